// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/ausgabe.h"

#include "notation/zitat.h"
#include "sky/fehler.h"

#include "tempordner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace umbrix {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view Zwischenname = ".umbrix-render-";
constexpr mode_t Maske = 027;                      // a umask that differs from the usual one
constexpr uid_t Fremder = 65534;                   // nobody: owns the links of another user
constexpr std::size_t Viel = std::size_t{1} << 20; // bytes: more than one buffer's worth
constexpr auto Kindfrist = std::chrono::seconds(60);

std::string Lesen(const std::string& Pfad) {
    std::ifstream Ein(Pfad, std::ios::binary);
    std::ostringstream Inhalt;
    Inhalt << Ein.rdbuf();
    return Inhalt.str();
}

void Anlegen(const std::string& Pfad, std::string_view Inhalt) {
    std::ofstream Aus(Pfad, std::ios::binary);
    Aus.write(Inhalt.data(), static_cast<std::streamsize>(Inhalt.size()));
}

constexpr std::size_t Kurz = 32; // bytes of a file shown whole in Bestand

// A file's content, or its size when it is long.
std::string Kurzinhalt(const std::string& Pfad) {
    const std::string Inhalt = Lesen(Pfad);
    return Inhalt.size() <= Kurz ? Inhalt : std::to_string(Inhalt.size()) + " bytes";
}

// Every entry under O, as "name=content" for a file, "name -> target" for a
// link, "name/" for a folder and "name (special)" for anything else; links
// are not followed.
std::vector<std::string> Bestand(const Tempordner& O) {
    std::vector<std::string> Eintraege;
    for (const fs::directory_entry& E : fs::recursive_directory_iterator(O.Pfad())) {
        const std::string Name = E.path().lexically_relative(O.Pfad()).string();
        if (E.is_symlink()) {
            Eintraege.push_back(Name + " -> " + fs::read_symlink(E.path()).string());
        } else if (E.is_regular_file()) {
            Eintraege.push_back(Name + "=" + Kurzinhalt(E.path().string()));
        } else if (E.is_directory()) {
            Eintraege.push_back(Name + "/");
        } else {
            Eintraege.push_back(Name + " (special)");
        }
    }
    std::sort(Eintraege.begin(), Eintraege.end());
    return Eintraege;
}

void Schreiben(Ausgabe& A, std::string_view Text) {
    A.Schreiben({reinterpret_cast<const uint8_t*>(Text.data()), Text.size()});
}

// What AusgabeOeffnen and Abschliessen report, or "" when they succeed.
std::string Meldung(const std::string& Ziel, std::string_view Text,
                    Ausgabeinhalt Inhalt = Ausgabeinhalt::Bild) {
    try {
        const std::unique_ptr<Ausgabe> A = AusgabeOeffnen(Ziel, Inhalt);
        Schreiben(*A, Text);
        A->Abschliessen();
    } catch (const Fehler& e) {
        return e.what();
    }
    return "";
}

std::string Schreibfehler(const std::string& Ziel, int Nummer) {
    return "cannot write '" + Zitieren(Ziel) + "': " + std::strerror(Nummer);
}

// Whether the file system under O makes unnamed files; where it does not,
// the output falls back to a named one.
bool OhneNamenMoeglich(const Tempordner& O) {
    const int Nummer = ::open(O.Pfad().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (Nummer < 0) {
        return false;
    }
    ::close(Nummer);
    return true;
}

class Umask {
public:
    explicit Umask(mode_t Neu) : Bisher_(::umask(Neu)) {}
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;
    ~Umask() { ::umask(Bisher_); }

private:
    mode_t Bisher_;
};

const char* Name(Zwischendatei Art) {
    return Art == Zwischendatei::Unbenannt ? "unnamed" : "named";
}

// ---- replacing a regular file --------------------------------------------

// The target keeps its old content until Abschliessen and then holds the new
// one with the permissions of a new file; no other name appears in the folder
// but the named temporary file while it is written, when one is asked for.
TEST(Ausgabe, ErsetztErstAmEnde) {
    const Umask M(Maske);
    for (const Zwischendatei Art : {Zwischendatei::Unbenannt, Zwischendatei::Benannt}) {
        for (const bool Vorhanden : {true, false}) {
            SCOPED_TRACE(std::string(Name(Art)) + (Vorhanden ? ", old file" : ", new file"));
            const Tempordner O("ausgabe_test");
            const std::string Ziel = O / "a.png";
            if (Vorhanden) {
                Anlegen(Ziel, "alt");
                ASSERT_EQ(::chmod(Ziel.c_str(), 0600), 0);
            }
            const std::vector<std::string> Vorher = Bestand(O);
            const std::unique_ptr<Ausgabe> A = AusgabeOeffnen(Ziel, Ausgabeinhalt::Bild, Art);
            Schreiben(*A, std::string(Viel, 'n'));
            const std::vector<std::string> Waehrend = Bestand(O);
            if (Art == Zwischendatei::Benannt) {
                ASSERT_EQ(Waehrend.size(), Vorher.size() + 1);
                EXPECT_TRUE(std::any_of(Waehrend.begin(), Waehrend.end(),
                                        [](const auto& E) { return E.starts_with(Zwischenname); }));
            } else if (OhneNamenMoeglich(O)) {
                EXPECT_EQ(Waehrend, Vorher);
            }
            A->Abschliessen();
            EXPECT_EQ(Bestand(O), std::vector<std::string>{"a.png=" + Kurzinhalt(Ziel)});
            EXPECT_EQ(Lesen(Ziel), std::string(Viel, 'n'));
            struct stat Angaben {};
            ASSERT_EQ(::stat(Ziel.c_str(), &Angaben), 0);
            EXPECT_EQ(Angaben.st_mode & 07777, 0666 & ~Maske);
        }
    }
}

TEST(Ausgabe, VerwerfenLaesstAllesStehen) {
    for (const Zwischendatei Art : {Zwischendatei::Unbenannt, Zwischendatei::Benannt}) {
        SCOPED_TRACE(Name(Art));
        const Tempordner O("ausgabe_test");
        Anlegen(O / "a.png", "alt");
        const std::vector<std::string> Vorher = Bestand(O);
        {
            const std::unique_ptr<Ausgabe> A =
                AusgabeOeffnen(O / "a.png", Ausgabeinhalt::Bild, Art);
            Schreiben(*A, std::string(Viel, 'n'));
        }
        EXPECT_EQ(Bestand(O), Vorher);
    }
}

// Waits for the child, at most Kindfrist, and kills it if it is still there.
int KindAbwarten(pid_t Kind) {
    const auto Ende = std::chrono::steady_clock::now() + Kindfrist;
    int Status = 0;
    while (::waitpid(Kind, &Status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > Ende) {
            ::kill(Kind, SIGKILL);
            ::waitpid(Kind, &Status, 0);
            ADD_FAILURE() << "the child did not end";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return Status;
}

// A process ended by a signal while it writes leaves the old target and
// nothing else: whatever the signal with the unnamed file, the four that
// are caught with the named one. The child says when it has written, so the
// signal comes mid-write without any timing.
TEST(Ausgabe, SignalLaesstNichtsZurueck) {
    struct Fall {
        Zwischendatei Art;
        int Signal;
    };
    const Fall Faelle[] = {
        {Zwischendatei::Unbenannt, SIGKILL}, {Zwischendatei::Unbenannt, SIGALRM},
        {Zwischendatei::Unbenannt, SIGUSR1}, {Zwischendatei::Unbenannt, SIGXCPU},
        {Zwischendatei::Unbenannt, SIGTERM}, {Zwischendatei::Benannt, SIGHUP},
        {Zwischendatei::Benannt, SIGINT},    {Zwischendatei::Benannt, SIGQUIT},
        {Zwischendatei::Benannt, SIGTERM},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(std::string(Name(f.Art)) + ", " + sigabbrev_np(f.Signal));
        const Tempordner O("ausgabe_test");
        Anlegen(O / "a.png", "alt");
        const std::vector<std::string> Vorher = Bestand(O);
        std::array<int, 2> Meldeweg{};
        ASSERT_EQ(::pipe2(Meldeweg.data(), O_CLOEXEC), 0);
        const pid_t Kind = ::fork();
        ASSERT_GE(Kind, 0);
        if (Kind == 0) {
            // Whatever the test runner ignores, the child takes the signal.
            ::signal(f.Signal, SIG_DFL);
            try {
                const std::unique_ptr<Ausgabe> A =
                    AusgabeOeffnen(O / "a.png", Ausgabeinhalt::Bild, f.Art);
                Schreiben(*A, std::string(Viel, 'n'));
                if (::write(Meldeweg[1], "g", 1) != 1) {
                    ::_exit(1);
                }
                for (;;) {
                    ::pause();
                }
            } catch (...) {
                ::_exit(1);
            }
        }
        ::close(Meldeweg[1]);
        char Geschrieben = 0;
        const ssize_t Gelesen = ::read(Meldeweg[0], &Geschrieben, 1);
        ::close(Meldeweg[0]);
        if (Gelesen == 1) {
            ::kill(Kind, f.Signal);
        }
        const int Status = KindAbwarten(Kind);
        ASSERT_EQ(Gelesen, 1) << "the child failed before it had written";
        ASSERT_TRUE(WIFSIGNALED(Status));
        EXPECT_EQ(WTERMSIG(Status), f.Signal);
        EXPECT_EQ(Bestand(O), Vorher);
    }
}

// ---- writing through -----------------------------------------------------

// A device node like the system's, made in O where we may (so that a fault
// could destroy only the copy), else the system's own.
std::string Geraet(const Tempordner& O, const std::string& Name, unsigned Haupt, unsigned Neben) {
    const std::string Pfad = O / Name;
    if (::mknod(Pfad.c_str(), S_IFCHR | 0666, makedev(Haupt, Neben)) == 0) {
        return Pfad;
    }
    return "/dev/" + Name;
}

// A FIFO and character devices are written through and stay what they were:
// the FIFO's reader gets the bytes, a full device's error is reported. The
// FIFO comes first: a fault that replaces it stops the test before a device
// is tried.
TEST(Ausgabe, SchreibtDurchGeraetUndFifo) {
    const Tempordner O("ausgabe_test");
    const std::string Fifo = O / "fifo";
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
    // A reader is there before the output opens, so opening cannot wait.
    const int Leser = ::open(Fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(Leser, 0);
    ASSERT_EQ(Meldung(Fifo, "Bild"), "");
    std::array<char, 16> Puffer{};
    const ssize_t Gelesen = ::read(Leser, Puffer.data(), Puffer.size());
    ::close(Leser);
    EXPECT_EQ(std::string(Puffer.data(), static_cast<std::size_t>(std::max<ssize_t>(Gelesen, 0))),
              "Bild");
    struct stat Angaben {};
    ASSERT_EQ(::lstat(Fifo.c_str(), &Angaben), 0);
    ASSERT_TRUE(S_ISFIFO(Angaben.st_mode)) << "the FIFO was replaced";
    ASSERT_EQ(Bestand(O), std::vector<std::string>{"fifo (special)"});

    struct Fall {
        const char* Name;
        unsigned Haupt, Neben;
        int Fehler; // 0: written
    };
    for (const Fall& f : {Fall{"null", 1, 3, 0}, Fall{"full", 1, 7, ENOSPC}}) {
        const std::string Pfad = Geraet(O, f.Name, f.Haupt, f.Neben);
        SCOPED_TRACE(Pfad);
        struct stat Vorher {};
        ASSERT_EQ(::lstat(Pfad.c_str(), &Vorher), 0);
        EXPECT_EQ(Meldung(Pfad, std::string(Viel, 'n')),
                  f.Fehler == 0 ? "" : Schreibfehler(Pfad, f.Fehler));
        struct stat Nachher {};
        ASSERT_EQ(::lstat(Pfad.c_str(), &Nachher), 0);
        EXPECT_TRUE(S_ISCHR(Nachher.st_mode));
        EXPECT_EQ(Nachher.st_rdev, makedev(f.Haupt, f.Neben));
        EXPECT_EQ(Nachher.st_ino, Vorher.st_ino);
        EXPECT_EQ(Nachher.st_mode, Vorher.st_mode);
    }
}

// A socket cannot be opened as a file: the system's reason, and the socket
// stays.
TEST(Ausgabe, SocketMitDemGrundDesSystems) {
    const Tempordner O("ausgabe_test");
    const std::string Pfad = O / "sock";
    const int Socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(Socket, 0);
    sockaddr_un Adresse{};
    Adresse.sun_family = AF_UNIX;
    ASSERT_LT(Pfad.size(), sizeof Adresse.sun_path);
    std::memcpy(Adresse.sun_path, Pfad.c_str(), Pfad.size() + 1);
    ASSERT_EQ(::bind(Socket, reinterpret_cast<const sockaddr*>(&Adresse), sizeof Adresse), 0);
    EXPECT_EQ(Meldung(Pfad, "Bild"), Schreibfehler(Pfad, ENXIO));
    ::close(Socket);
    struct stat Angaben {};
    ASSERT_EQ(::lstat(Pfad.c_str(), &Angaben), 0);
    EXPECT_TRUE(S_ISSOCK(Angaben.st_mode));
}

// A named terminal takes text but no image, as standard output does.
TEST(Ausgabe, TerminalNurFuerText) {
    const int Haupt = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (Haupt < 0 || ::grantpt(Haupt) != 0 || ::unlockpt(Haupt) != 0) {
        GTEST_SKIP() << "no pseudo-terminal here";
    }
    const std::string Terminal = ::ptsname(Haupt);
    EXPECT_EQ(Meldung(Terminal, "Bild"),
              "'" + Zitieren(Terminal) + "' is a terminal; name a file or a pipe for an image");
    EXPECT_EQ(Meldung(Terminal, "Text", Ausgabeinhalt::Text), "");
    std::array<char, 16> Puffer{};
    const ssize_t Gelesen = ::read(Haupt, Puffer.data(), Puffer.size());
    EXPECT_EQ(std::string(Puffer.data(), static_cast<std::size_t>(std::max<ssize_t>(Gelesen, 0))),
              "Text");
    ::close(Haupt);
}

// /dev/stdout and /dev/fd/N lead to /proc/self/fd/N, which stands for an open
// file rather than a name: it is written through, even when the file it
// opens has no name left.
TEST(Ausgabe, OffeneDateiUnterProc) {
    const Tempordner O("ausgabe_test");
    const std::string Datei = O / "offen";
    Anlegen(Datei, "alter, laengerer Inhalt");
    const int Nummer = ::open(Datei.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(Nummer, 0);
    ASSERT_EQ(::unlink(Datei.c_str()), 0);
    EXPECT_EQ(Meldung("/proc/self/fd/" + std::to_string(Nummer), "neu"), "");
    std::array<char, 64> Puffer{};
    const ssize_t Gelesen = ::pread(Nummer, Puffer.data(), Puffer.size(), 0);
    ::close(Nummer);
    EXPECT_EQ(std::string(Puffer.data(), static_cast<std::size_t>(std::max<ssize_t>(Gelesen, 0))),
              "neu");
    EXPECT_TRUE(Bestand(O).empty());

    std::array<int, 2> Rohr{};
    ASSERT_EQ(::pipe2(Rohr.data(), O_CLOEXEC | O_NONBLOCK), 0);
    EXPECT_EQ(Meldung("/dev/fd/" + std::to_string(Rohr[1]), "Bild"), "");
    Puffer = {};
    const ssize_t AusDemRohr = ::read(Rohr[0], Puffer.data(), Puffer.size());
    EXPECT_EQ(
        std::string(Puffer.data(), static_cast<std::size_t>(std::max<ssize_t>(AusDemRohr, 0))),
        "Bild");
    ::close(Rohr[0]);
    ::close(Rohr[1]);
}

// ---- symbolic links ------------------------------------------------------

void Verweis(const std::string& Pfad, const std::string& Ziel) {
    fs::create_symlink(Ziel, Pfad);
}

// A link is followed, relative targets from the link's own folder, and the
// file it names is replaced (or made) there; every link stays as it was.
TEST(Ausgabe, FolgtVerweisen) {
    struct Fall {
        const char* Name;
        std::function<void(const Tempordner&)> Anlegen;
        const char* Ziel;
        std::vector<std::string> Nachher; // "X" stands for the written text
    };
    const auto Ordnerpaar = [](const Tempordner& O) {
        fs::create_directories(O / "a");
        fs::create_directories(O / "b/tief");
    };
    const Fall Faelle[] = {
        {"relative link to a file in another folder",
         [&](const Tempordner& O) {
             Ordnerpaar(O);
             Anlegen(O / "b/bild.png", "alt");
             Verweis(O / "a/zeiger.png", "../b/bild.png");
         },
         "a/zeiger.png",
         {"a/", "a/zeiger.png -> ../b/bild.png", "b/", "b/bild.png=X", "b/tief/"}},
        {"absolute link",
         [&](const Tempordner& O) {
             Ordnerpaar(O);
             Anlegen(O / "b/bild.png", "alt");
             Verweis(O / "a/zeiger.png", O / "b/bild.png");
         },
         "a/zeiger.png",
         {"a/", "a/zeiger.png -> ABS/b/bild.png", "b/", "b/bild.png=X", "b/tief/"}},
        {"chain, each target relative to its own link's folder",
         [&](const Tempordner& O) {
             Ordnerpaar(O);
             Anlegen(O / "b/tief/bild.png", "alt");
             Anlegen(O / "a/bild.png", "daneben");
             Verweis(O / "a/eins", "../b/tief/zwei");
             Verweis(O / "b/tief/zwei", "bild.png");
         },
         "a/eins",
         {"a/", "a/bild.png=daneben", "a/eins -> ../b/tief/zwei", "b/", "b/tief/",
          "b/tief/bild.png=X", "b/tief/zwei -> bild.png"}},
        {"dangling link makes the file it names",
         [&](const Tempordner& O) {
             Ordnerpaar(O);
             Verweis(O / "a/zeiger.png", "../b/tief/neu.png");
         },
         "a/zeiger.png",
         {"a/", "a/zeiger.png -> ../b/tief/neu.png", "b/", "b/tief/", "b/tief/neu.png=X"}},
        {"link to a folder on the way",
         [&](const Tempordner& O) {
             Ordnerpaar(O);
             Anlegen(O / "b/bild.png", "alt");
             Verweis(O / "a/b", "../b");
         },
         "a/b/bild.png",
         {"a/", "a/b -> ../b", "b/", "b/bild.png=X", "b/tief/"}},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        const Tempordner O("ausgabe_test");
        f.Anlegen(O);
        ASSERT_EQ(Meldung(O / f.Ziel, "Bild"), "");
        std::vector<std::string> Erwartet;
        for (std::string E : f.Nachher) {
            if (const std::size_t Stelle = E.find("ABS"); Stelle != std::string::npos) {
                E.replace(Stelle, 3, O.Pfad().string());
            }
            if (E.ends_with("=X")) {
                E.replace(E.size() - 1, 1, "Bild");
            }
            Erwartet.push_back(E);
        }
        EXPECT_EQ(Bestand(O), Erwartet);
    }
}

// Links that lead nowhere usable are reported with the system's reason, for
// the name as given, and nothing changes.
TEST(Ausgabe, VerweisFehler) {
    struct Fall {
        const char* Name;
        std::function<void(const Tempordner&)> Anlegen;
        int Fehler;
    };
    const Fall Faelle[] = {
        {"loop of two",
         [](const Tempordner& O) {
             Verweis(O / "ziel.png", "zwei");
             Verweis(O / "zwei", "ziel.png");
         },
         ELOOP},
        {"link to itself", [](const Tempordner& O) { Verweis(O / "ziel.png", "ziel.png"); }, ELOOP},
        {"link to a folder",
         [](const Tempordner& O) {
             fs::create_directory(O / "ordner");
             Verweis(O / "ziel.png", "ordner");
         },
         EISDIR},
        {"dangling link into a missing folder",
         [](const Tempordner& O) { Verweis(O / "ziel.png", "fehlt/bild.png"); }, ENOENT},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        const Tempordner O("ausgabe_test");
        f.Anlegen(O);
        const std::vector<std::string> Vorher = Bestand(O);
        EXPECT_EQ(Meldung(O / "ziel.png", "Bild"), Schreibfehler(O / "ziel.png", f.Fehler));
        EXPECT_EQ(Bestand(O), Vorher);
    }
}

// In a sticky folder that anyone may write to, a link planted by another
// user is not followed: it could point a root's output at any file. The
// caller's own links and those of the folder's owner are.
TEST(Ausgabe, FremderVerweisImOffenenOrdner) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a link to another user";
    }
    struct Fall {
        const char* Name;
        uid_t Verweisbesitzer, Ordnerbesitzer;
        bool Gefolgt;
    };
    const Fall Faelle[] = {
        {"another user's link", Fremder, 0, false},
        {"own link", 0, Fremder, true},
        {"link of the folder's owner", Fremder, Fremder, true},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        const Tempordner O("ausgabe_test");
        fs::create_directory(O / "offen");
        Anlegen(O / "geheim", "alt");
        Verweis(O / "offen/bild.png", "../geheim");
        ASSERT_EQ(::lchown((O / "offen/bild.png").c_str(), f.Verweisbesitzer, 0), 0);
        ASSERT_EQ(::chown((O / "offen").c_str(), f.Ordnerbesitzer, 0), 0);
        ASSERT_EQ(::chmod((O / "offen").c_str(), 01777), 0);
        EXPECT_EQ(Meldung(O / "offen/bild.png", "Bild"),
                  f.Gefolgt ? "" : Schreibfehler(O / "offen/bild.png", EACCES));
        EXPECT_EQ(Lesen(O / "geheim"), f.Gefolgt ? "Bild" : "alt");
        EXPECT_TRUE(fs::is_symlink(O / "offen/bild.png"));
    }
}

} // namespace
} // namespace umbrix
