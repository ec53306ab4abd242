// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/ausgabe.h"

#include "notation/zitat.h"
#include "sky/fehler.h"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <random>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <vector>

namespace umbrix {
namespace {

constexpr std::size_t Pufferbytes = std::size_t{1} << 16; // bytes gathered for one write()
constexpr mode_t NeueDateirechte = 0666;                  // before the umask, as open() does
constexpr std::string_view Zwischenvorlage = ".umbrix-render-XXXXXX";
constexpr int Standardausgabe = STDOUT_FILENO;
constexpr std::string_view Standardausgabeziel = "-";
constexpr int Verweisgrenze = 40;    // links followed in a row before ELOOP, as the kernel's limit
constexpr int Namensversuche = 1000; // names tried for the finished unnamed file
constexpr std::string_view Namenszeichen =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

constexpr std::string_view Standardausgabename = "standard output";

std::string Schreibfehler(const std::string& Wohin, int Nummer) {
    return "cannot write " + Wohin + ": " + std::strerror(Nummer);
}

// The folder a path names its file in: "." for a bare name.
std::string OrdnerVon(const std::string& Pfad) {
    const std::size_t Strich = Pfad.rfind('/');
    if (Strich == std::string::npos) {
        return ".";
    }
    return Strich == 0 ? "/" : Pfad.substr(0, Strich);
}

std::string ImOrdner(const std::string& Ordner, std::string_view Name) {
    std::string Pfad = Ordner;
    if (!Pfad.ends_with('/')) {
        Pfad += '/';
    }
    return Pfad.append(Name);
}

// The path under which the kernel reaches an open file by its number.
std::string OffeneDatei(int Nummer) {
    return "/proc/self/fd/" + std::to_string(Nummer);
}

// ---- removal of the temporary file on a fatal signal ---------------------

// A signal handler may only read plain memory and make async-signal-safe
// calls such as unlink, so the path waits here as a C string.
std::array<char, PATH_MAX> Aufraeumpfad{};
volatile std::sig_atomic_t AufraeumenAn = 0;
constexpr std::array AufraeumSignale{SIGHUP, SIGINT, SIGQUIT, SIGTERM};

extern "C" void Signalaufraeumen(int Signal) {
    if (AufraeumenAn != 0) {
        ::unlink(Aufraeumpfad.data());
    }
    ::signal(Signal, SIG_DFL);
    ::raise(Signal);
}

void AufraeumenAnmelden(const std::string& Pfad) {
    // A path that does not fit was refused by the call that made the file.
    if (Pfad.size() >= Aufraeumpfad.size()) {
        return;
    }
    std::memcpy(Aufraeumpfad.data(), Pfad.c_str(), Pfad.size() + 1);
    AufraeumenAn = 1;
    for (const int Signal : AufraeumSignale) {
        struct sigaction Bisher {};
        // A signal the caller had us ignore stays ignored.
        if (::sigaction(Signal, nullptr, &Bisher) != 0 || Bisher.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction Neu {};
        Neu.sa_handler = Signalaufraeumen;
        sigemptyset(&Neu.sa_mask);
        ::sigaction(Signal, &Neu, nullptr);
    }
}

void AufraeumenAbmelden() {
    AufraeumenAn = 0;
}

sigset_t AufraeumSignalmenge() {
    sigset_t Menge;
    sigemptyset(&Menge);
    for (const int Signal : AufraeumSignale) {
        sigaddset(&Menge, Signal);
    }
    return Menge;
}

sigset_t AlleSignale() {
    sigset_t Menge;
    sigfillset(&Menge);
    return Menge;
}

// Holds signals back while it lives, to be delivered when it ends: with the
// cleanup signals, one that arrives between creating the temporary file and
// registering it for removal finds the file registered, instead of ending the
// process with the file left behind.
class Signalsperre {
public:
    explicit Signalsperre(const sigset_t& Gesperrt) {
        ::sigprocmask(SIG_BLOCK, &Gesperrt, &Bisher_);
    }
    Signalsperre(const Signalsperre&) = delete;
    Signalsperre& operator=(const Signalsperre&) = delete;
    ~Signalsperre() { ::sigprocmask(SIG_SETMASK, &Bisher_, nullptr); }

private:
    sigset_t Bisher_{};
};

// ---- outputs -------------------------------------------------------------

// Bytes gathered into large pieces for a file descriptor; every write() is
// checked and a short one continued.
class Deskriptorausgabe : public Ausgabe {
public:
    void Schreiben(std::span<const uint8_t> Bytes) override {
        if (Puffer_.size() + Bytes.size() > Pufferbytes) {
            Leeren();
            if (Bytes.size() >= Pufferbytes) {
                AllesSchreiben(Bytes);
                return;
            }
        }
        Puffer_.insert(Puffer_.end(), Bytes.begin(), Bytes.end());
    }

protected:
    explicit Deskriptorausgabe(std::string Wohin) : Wohin_(std::move(Wohin)) {
        Puffer_.reserve(Pufferbytes);
    }

    void Leeren() {
        AllesSchreiben(Puffer_);
        Puffer_.clear();
    }

    [[noreturn]] void Scheitern(int Nummer) const { throw Fehler(Schreibfehler(Wohin_, Nummer)); }

    int Nummer_ = -1;

private:
    void AllesSchreiben(std::span<const uint8_t> Bytes) {
        while (!Bytes.empty()) {
            const ssize_t Geschrieben = ::write(Nummer_, Bytes.data(), Bytes.size());
            if (Geschrieben < 0 && errno == EINTR) {
                continue;
            }
            if (Geschrieben < 0) {
                Scheitern(errno);
            }
            // A regular file or pipe that takes no byte of a non-empty write is full.
            if (Geschrieben == 0) {
                Scheitern(ENOSPC);
            }
            Bytes = Bytes.subspan(static_cast<std::size_t>(Geschrieben));
        }
    }

    std::string Wohin_;
    std::vector<uint8_t> Puffer_;
};

class Standardausgabestrom : public Deskriptorausgabe {
public:
    explicit Standardausgabestrom(Ausgabeinhalt Inhalt)
        : Deskriptorausgabe(std::string(Standardausgabename)) {
        Nummer_ = Standardausgabe;
        if (Inhalt == Ausgabeinhalt::Bild && ::isatty(Nummer_) != 0) {
            throw Fehler("standard output is a terminal; redirect it to a file or a pipe, or "
                         "name a file with --output");
        }
    }
    void Abschliessen() override { Leeren(); }
};

// A device, FIFO or open file, written through as it is: opening a FIFO
// waits for a reader, as a shell's redirection does.
class Durchschrift : public Deskriptorausgabe {
public:
    Durchschrift(const std::string& Ziel, Ausgabeinhalt Inhalt) : Deskriptorausgabe(Zitat(Ziel)) {
        // O_TRUNC empties only a regular file, one reached through /proc.
        do {
            Nummer_ = ::open(Ziel.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
        } while (Nummer_ < 0 && errno == EINTR);
        if (Nummer_ < 0) {
            Scheitern(errno);
        }
        if (Inhalt == Ausgabeinhalt::Bild && ::isatty(Nummer_) != 0) {
            Schliessen();
            throw Fehler(Zitat(Ziel) + " is a terminal; name a file or a pipe for an image");
        }
    }

    Durchschrift(const Durchschrift&) = delete;
    Durchschrift& operator=(const Durchschrift&) = delete;

    ~Durchschrift() override { Schliessen(); }

    void Abschliessen() override {
        Leeren();
        const int Nummer = Nummer_;
        Nummer_ = -1; // closed by close() even when it fails
        if (::close(Nummer) != 0) {
            Scheitern(errno);
        }
    }

private:
    void Schliessen() noexcept {
        if (Nummer_ >= 0) {
            ::close(Nummer_);
            Nummer_ = -1;
        }
    }
};

// A name for the temporary file beside the target, not yet taken perhaps.
std::string Zwischenname() {
    static std::minstd_rand Zufall(std::random_device{}());
    std::uniform_int_distribution<std::size_t> Zeichen(0, Namenszeichen.size() - 1);
    std::string Name(Zwischenvorlage);
    for (std::size_t k = Name.find('X'); k < Name.size(); ++k) {
        Name[k] = Namenszeichen[Zeichen(Zufall)];
    }
    return Name;
}

// The new content of a regular file, written beside it in its folder and
// renamed over it by Abschliessen.
class Ersatzdatei : public Deskriptorausgabe {
public:
    Ersatzdatei(const std::string& Ziel, std::string Pfad, Zwischendatei Art)
        : Deskriptorausgabe(Zitat(Ziel)), Pfad_(std::move(Pfad)), Ordner_(OrdnerVon(Pfad_)) {
        if (Art == Zwischendatei::Benannt || !UnbenanntOeffnen()) {
            BenanntOeffnen();
        }
    }

    Ersatzdatei(const Ersatzdatei&) = delete;
    Ersatzdatei& operator=(const Ersatzdatei&) = delete;

    ~Ersatzdatei() override { Verwerfen(); }

    void Abschliessen() override {
        Leeren();
        // On disk before it takes the target's place, so a crash leaves the
        // old file or the whole new one.
        if (::fsync(Nummer_) != 0) {
            Scheitern(errno);
        }
        if (!Zwischen_.empty()) {
            Umbenennen();
            return;
        }
        // From the link to the rename the unnamed file has a name: no signal
        // but SIGKILL may end the process in between and leave it.
        const Signalsperre Sperre(AlleSignale());
        Benennen();
        Umbenennen();
    }

private:
    // An unnamed file in the folder, which nothing that ends the process
    // leaves behind. False where the file system makes none, or where /proc,
    // through which it gets its name, is missing.
    bool UnbenanntOeffnen() {
        Nummer_ = ::open(Ordner_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, NeueDateirechte);
        if (Nummer_ < 0) {
            const int Grund = errno;
            if (Grund == EOPNOTSUPP || Grund == EISDIR || Grund == EINVAL) {
                return false;
            }
            Scheitern(Grund);
        }
        if (::access(OffeneDatei(Nummer_).c_str(), F_OK) != 0) {
            ::close(Nummer_);
            Nummer_ = -1;
            return false;
        }
        return true;
    }

    void BenanntOeffnen() {
        std::string Pfad = ImOrdner(Ordner_, Zwischenvorlage);
        {
            const Signalsperre Sperre(AufraeumSignalmenge());
            Nummer_ = ::mkostemp(Pfad.data(), O_CLOEXEC);
            if (Nummer_ < 0) {
                Scheitern(errno);
            }
            Zwischen_ = Pfad;
            AufraeumenAnmelden(Zwischen_);
        }
        // mkstemp makes the file readable by its owner alone.
        const mode_t Maske = ::umask(0);
        ::umask(Maske);
        if (::fchmod(Nummer_, NeueDateirechte & ~Maske) != 0) {
            const int Nummer = errno;
            Verwerfen();
            Scheitern(Nummer);
        }
    }

    // Gives the finished unnamed file a name beside the target.
    void Benennen() {
        const std::string Offen = OffeneDatei(Nummer_);
        for (int Versuch = 0; Versuch < Namensversuche; ++Versuch) {
            std::string Name = ImOrdner(Ordner_, Zwischenname());
            if (::linkat(AT_FDCWD, Offen.c_str(), AT_FDCWD, Name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                Zwischen_ = std::move(Name);
                AufraeumenAnmelden(Zwischen_);
                return;
            }
            if (errno != EEXIST) {
                Scheitern(errno);
            }
        }
        Scheitern(EEXIST);
    }

    void Umbenennen() {
        const int Nummer = Nummer_;
        Nummer_ = -1; // closed by close() even when it fails
        if (::close(Nummer) != 0) {
            Scheitern(errno);
        }
        if (::rename(Zwischen_.c_str(), Pfad_.c_str()) != 0) {
            Scheitern(errno);
        }
        Zwischen_.clear();
        AufraeumenAbmelden();
    }

    void Verwerfen() noexcept {
        if (Nummer_ >= 0) {
            ::close(Nummer_);
            Nummer_ = -1;
        }
        if (!Zwischen_.empty()) {
            ::unlink(Zwischen_.c_str());
            Zwischen_.clear();
            AufraeumenAbmelden();
        }
    }

    std::string Pfad_;     // the regular file replaced, links followed
    std::string Ordner_;   // its folder, where the new file is made
    std::string Zwischen_; // the temporary file while it has a name
};

// Whether a link may be followed: in a sticky folder that anyone may write
// to, only the caller's own links and those of the folder's owner are, as the
// kernel's protected_symlinks has it. Else anyone could point another user's
// output, root's above all, at any file.
bool Folgbar(const struct stat& Verweis, const std::string& Ordner) {
    struct stat Angaben {};
    if (::stat(Ordner.c_str(), &Angaben) != 0) {
        return false;
    }
    const bool FuerAlle = (Angaben.st_mode & S_ISVTX) != 0 && (Angaben.st_mode & S_IWOTH) != 0;
    return !FuerAlle || Verweis.st_uid == ::geteuid() || Verweis.st_uid == Angaben.st_uid;
}

// What a name leads to once the links in its last part are followed, each
// relative one from its own folder.
struct Ort {
    bool Durchschreiben;
    std::string Pfad; // the regular file to replace or to make
};

Ort OrtFinden(const std::string& Ziel) {
    const auto Scheitern = [&Ziel](int Nummer) {
        throw Fehler(Schreibfehler(Zitat(Ziel), Nummer));
    };
    std::string Pfad = Ziel;
    for (int Verweise = 0;; ++Verweise) {
        struct stat Angaben {};
        if (::lstat(Pfad.c_str(), &Angaben) != 0) {
            // A new file, perhaps the one a dangling link names; a missing
            // folder is reported when the file is made.
            if (errno == ENOENT) {
                return {false, Pfad};
            }
            Scheitern(errno);
        }
        if (S_ISDIR(Angaben.st_mode)) {
            Scheitern(EISDIR);
        }
        if (S_ISREG(Angaben.st_mode)) {
            return {false, Pfad};
        }
        if (!S_ISLNK(Angaben.st_mode)) {
            return {true, Ziel};
        }
        if (Verweise == Verweisgrenze) {
            Scheitern(ELOOP);
        }
        const std::string Ordner = OrdnerVon(Pfad);
        // The links under /proc/PID/fd stand for open files, not names:
        // /dev/stdout may be a pipe, or a file that has no name any more.
        struct statfs Dateisystem {};
        if (::statfs(Ordner.c_str(), &Dateisystem) == 0 && Dateisystem.f_type == PROC_SUPER_MAGIC) {
            return {true, Ziel};
        }
        if (!Folgbar(Angaben, Ordner)) {
            Scheitern(EACCES);
        }
        std::array<char, PATH_MAX> Inhalt{};
        const ssize_t Laenge = ::readlink(Pfad.c_str(), Inhalt.data(), Inhalt.size());
        if (Laenge < 0) {
            Scheitern(errno);
        }
        if (static_cast<std::size_t>(Laenge) == Inhalt.size()) {
            Scheitern(ENAMETOOLONG);
        }
        const std::string_view Verweisziel(Inhalt.data(), static_cast<std::size_t>(Laenge));
        Pfad =
            Verweisziel.starts_with('/') ? std::string(Verweisziel) : ImOrdner(Ordner, Verweisziel);
    }
}

} // namespace

std::string Ausgabefehler(const std::string& Ziel, std::string_view Grund) {
    std::string Text = "cannot write ";
    Text.append(Ziel == Standardausgabeziel ? std::string(Standardausgabename) : Zitat(Ziel));
    return Text.append(": ").append(Grund);
}

std::unique_ptr<Ausgabe> AusgabeOeffnen(const std::string& Ziel, Ausgabeinhalt Inhalt,
                                        Zwischendatei Art) {
    if (Ziel == Standardausgabeziel) {
        return std::make_unique<Standardausgabestrom>(Inhalt);
    }
    const Ort O = OrtFinden(Ziel);
    if (O.Durchschreiben) {
        return std::make_unique<Durchschrift>(Ziel, Inhalt);
    }
    return std::make_unique<Ersatzdatei>(Ziel, O.Pfad, Art);
}

} // namespace umbrix
