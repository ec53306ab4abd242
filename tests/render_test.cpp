#include "app/feldwert.h"
#include "map/bild.h"
#include "map/karte.h"
#include "map/kueste.h"
#include "notation/zitat.h"
#include "sky/mez.h"

#include "bildlesen.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace umbrix {
namespace {

constexpr const char* Kuestendatei = "render_kueste.000"; // in the tests' data folder
constexpr int WarteMs = 60000;
constexpr uid_t Niemand = 65534;     // nobody and nogroup
constexpr rlim_t Dateigrenze = 1024; // bytes a process with a full disk may still write
constexpr const char* Zwischenname = ".umbrix-render-";

struct Lauf {
    int Status; // -1: ended by a signal
    std::string Fehlerausgabe, Ausgabe;
};

// How the child is started besides its arguments.
struct Start {
    const char* Zeitzone = nullptr;
    bool OhneUmgebung = false;    // no variable at all: no HOME, no fonts
    std::function<void()> ImKind; // runs in the child before the program
    QString Ausgabedatei;         // standard output goes here
};

void Vorbereiten(QProcess& P, const Start& S) {
    if (S.OhneUmgebung) {
        P.setProcessEnvironment(QProcessEnvironment());
    } else if (S.Zeitzone != nullptr) {
        QProcessEnvironment Umgebung = QProcessEnvironment::systemEnvironment();
        Umgebung.insert("TZ", S.Zeitzone);
        P.setProcessEnvironment(Umgebung);
    }
    if (S.ImKind) {
        P.setChildProcessModifier(S.ImKind);
    }
    if (!S.Ausgabedatei.isEmpty()) {
        P.setStandardOutputFile(S.Ausgabedatei);
    }
}

Start MitZeitzone(const char* Zone) {
    Start S;
    S.Zeitzone = Zone;
    return S;
}
Start OhneUmgebung() {
    Start S;
    S.OhneUmgebung = true;
    return S;
}
Start MitKind(std::function<void()> ImKind) {
    Start S;
    S.ImKind = std::move(ImKind);
    return S;
}
Start MitAusgabedatei(const QString& Datei) {
    Start S;
    S.Ausgabedatei = Datei;
    return S;
}

Lauf Starten(const QStringList& Argumente, const Start& S = {}) {
    QProcess P;
    Vorbereiten(P, S);
    P.start(UMBRIX_RENDER, Argumente);
    EXPECT_TRUE(P.waitForFinished(WarteMs));
    return {P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1,
            P.readAllStandardError().toStdString(), P.readAllStandardOutput().toStdString()};
}

Bitmap Erwartet(int32_t W, int32_t H, const Bildvorgabe& V, bool GradNetz) {
    std::vector<KuestenPunkt> Kueste;
    int32_t KuestenAnzahl = 0;
    KuesteLaden(Kueste, KuestenAnzahl, Kuestendatei);
    std::optional<Basiskarte> Karte;
    Bild Frame;
    return BildZeichnen(Karte, Frame, {W, H, 1, GradNetz, V},
                        GezeichneteKueste(Kueste, KuestenAnzahl));
}

std::string Dateiinhalt(const QString& Pfad) {
    return DateiInhalt(Pfad.toStdString());
}

void Anlegen(const QString& Pfad, const std::string& Inhalt) {
    QFile Datei(Pfad);
    ASSERT_TRUE(Datei.open(QIODevice::WriteOnly));
    Datei.write(Inhalt.data(), static_cast<qint64>(Inhalt.size()));
}

// Every entry under Ordner, hidden ones too, with the content of each file.
std::vector<std::string> Bestand(const QString& Ordner) {
    std::vector<std::string> Eintraege;
    QDirIterator Weg(Ordner, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                     QDirIterator::Subdirectories);
    while (Weg.hasNext()) {
        const QString Pfad = Weg.next();
        Eintraege.push_back(Pfad.toStdString() + "=" +
                            (QFileInfo(Pfad).isFile() ? Dateiinhalt(Pfad) : "(folder)"));
    }
    std::sort(Eintraege.begin(), Eintraege.end());
    return Eintraege;
}

// A message is one line of printable text: quoted input shows no raw
// control byte.
void EineZeile(const std::string& Text) {
    ASSERT_FALSE(Text.empty());
    EXPECT_EQ(Text.back(), '\n') << Text;
    const std::string Rumpf = Text.substr(0, Text.size() - 1);
    EXPECT_TRUE(std::none_of(Rumpf.begin(), Rumpf.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20;
    })) << Text;
}

TEST(Render, BildWieImFenster) {
    struct Fall {
        const char* Name;
        QStringList Argumente;
        int32_t W, H;
        Bildvorgabe V;
        bool GradNetz;
    };
    const Fall Faelle[] = {
        {"window size, PNG",
         {"--size", "1036x633", "--day", "21", "--month", "6", "--hour", "14", "--minute", "0",
          "--year", "2026", "--output", "bild.png"},
         1036,
         633,
         {21, 6, 14, 0, 2026, true, true},
         true},
        {"field texts, options, PPM",
         {"--size=181x90", "--day= 7", "--month", "$C", "--hour", "x10", "--minute", "12 ",
          "--year", "2024", "--no-dst", "--no-sun", "--no-grid", "--output", "bild.ppm"},
         181,
         90,
         {7, 12, 16, 0, 2024, false, false},
         false},
        {"odd small size, BMP",
         {"--size", "7x3", "--day", "1", "--month", "7", "--hour", "0", "--minute", "30", "--year",
          "2026", "--output", "klein.bmp"},
         7,
         3,
         {1, 7, 0, 30, 2026, true, true},
         true},
        {"suffix in capitals, PNG",
         {"--size", "301x151", "--day", "1", "--month", "1", "--hour", "9", "--minute", "15",
          "--year", "2025", "--output", "GROSS.Png"},
         301,
         151,
         {1, 1, 9, 15, 2025, true, true},
         true},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        QTemporaryDir Ordner;
        const QString Datei = Ordner.filePath(f.Argumente.last());
        const QString Zweite = Ordner.filePath("zweite_" + f.Argumente.last());
        QStringList Argumente = f.Argumente;
        Argumente.last() = Datei;
        Argumente << "--coast" << Kuestendatei;
        const Lauf L = Starten(Argumente);
        ASSERT_EQ(L.Status, 0) << L.Fehlerausgabe;
        EXPECT_EQ(L.Fehlerausgabe, "");
        EXPECT_EQ(L.Ausgabe, "");

        const Bitmap Bild = Erwartet(f.W, f.H, f.V, f.GradNetz);
        const QImage Gelesen(Datei);
        ASSERT_EQ(Gelesen.width(), f.W);
        ASSERT_EQ(Gelesen.height(), f.H);
        EXPECT_EQ(Farbwerte(Gelesen), Farbwerte(Bild));

        const std::string Bytes = Dateiinhalt(Datei);
        if (Datei.endsWith(".png", Qt::CaseInsensitive)) {
            const PngKopf K = PngKopfLesen(Bytes);
            EXPECT_EQ(K.Farbtyp, PngPalette);
            EXPECT_EQ(K.Tiefe, 8);
            EXPECT_EQ(K.Palette, Farbmenge(Farbwerte(Bild)));
            EXPECT_EQ(K.Bloecke, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
        }

        // The same frame again gives the same bytes.
        Argumente[Argumente.indexOf(Datei)] = Zweite;
        ASSERT_EQ(Starten(Argumente).Status, 0);
        EXPECT_TRUE(Bytes == Dateiinhalt(Zweite)) << "two runs differ";
    }
}

// Unset fields and year come from Central European time, in every zone.
TEST(Render, OhneFelderMitteleuropaeischeZeit) {
    constexpr int32_t W = 360;
    constexpr int32_t H = 160;
    const auto Vorgabe = [] {
        const Wanduhrzeit Z = MitteleuropaeischeZeit(std::chrono::system_clock::now());
        return Bildvorgabe{Z.Tag, Z.Monat, Z.Stunde, Z.Minute, static_cast<uint16_t>(Z.Jahr),
                           true,  true};
    };
    for (const char* Zone : {"UTC", "America/New_York", "Asia/Tokyo"}) {
        SCOPED_TRACE(Zone);
        QTemporaryDir Ordner;
        const QString Datei = Ordner.filePath("jetzt.ppm");
        const Bildvorgabe Vorher = Vorgabe();
        const Lauf L = Starten({"--size", "360x160", "--coast", Kuestendatei, "--output", Datei},
                               MitZeitzone(Zone));
        ASSERT_EQ(L.Status, 0) << L.Fehlerausgabe;
        const std::vector<uint32_t> Gelesen = Farbwerte(QImage(Datei));
        EXPECT_TRUE(Gelesen == Farbwerte(Erwartet(W, H, Vorher, true)) ||
                    Gelesen == Farbwerte(Erwartet(W, H, Vorgabe(), true)));
    }
}

const QStringList Fest{"--day",    "21", "--month", "6",    "--hour",  "14",
                       "--minute", "0",  "--year",  "2026", "--coast", Kuestendatei};

TEST(Render, PngAufStandardausgabe) {
    QTemporaryDir Ordner;
    const QString Datei = Ordner.filePath("bild.png");
    ASSERT_EQ(Starten(QStringList{"--size", "400x250", "--output", Datei} + Fest).Status, 0);
    const Lauf L = Starten(QStringList{"--size", "400x250", "--output", "-"} + Fest);
    ASSERT_EQ(L.Status, 0) << L.Fehlerausgabe;
    EXPECT_EQ(L.Fehlerausgabe, "");
    EXPECT_TRUE(L.Ausgabe == Dateiinhalt(Datei)) << "standard output differs from the file";

    // Standard output that cannot take the image.
    int Haupt = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(Haupt, 0);
    ASSERT_EQ(::grantpt(Haupt), 0);
    ASSERT_EQ(::unlockpt(Haupt), 0);
    struct Fall {
        const char* Name;
        QString Ausgabedatei;
        const char* Meldung;
    };
    const Fall Faelle[] = {
        {"full device", "/dev/full",
         "umbrix-render: cannot write standard output: No space left on device\n"},
        {"terminal", ::ptsname(Haupt),
         "umbrix-render: standard output is a terminal; redirect it to a file or a pipe, or name "
         "a file with --output\n"},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        const Lauf F = Starten(QStringList{"--size", "400x250", "--output", "-"} + Fest,
                               MitAusgabedatei(f.Ausgabedatei));
        EXPECT_EQ(F.Status, 1);
        EXPECT_EQ(F.Fehlerausgabe, f.Meldung);
    }
    ::close(Haupt);
}

TEST(Render, Aufruffehler) {
    struct Fall {
        const char* Name;
        QStringList Argumente;
        const char* Meldung;
    };
    const QStringList Gross{"--size", "5x5", "--coast", Kuestendatei};
    const auto Skala = [&](const char* Wert) {
        return Gross + QStringList{"--scale", Wert, "--output", "a.png"};
    };
    const auto Ausgabe = [&](const char* Name) { return Gross + QStringList{"--output", Name}; };
    const char* FalscheSkala = "for --scale (expected a decimal number from 1 to 4)";
    const Fall Faelle[] = {
        {"zero size", {"--size", "0x40", "--output", "a.png"}, "invalid size '0x40'"},
        {"no size", {"--output", "a.png"}, "--size is required"},
        {"no output", {"--size", "5x5"}, "--output is required"},
        {"bad year", {"--size", "5x5", "--year", "70000", "--output", "a.png"}, "invalid year"},
        {"unknown option", {"--size", "5x5", "--farbe", "--output", "a.png"}, "unknown option"},
        {"value missing", {"--size", "5x5", "--output"}, "needs a value"},
        {"scale below 1", Skala("0.99"), FalscheSkala},
        {"scale above 4", Skala("4.0001"), FalscheSkala},
        {"scale zero", Skala("0"), FalscheSkala},
        {"scale negative", Skala("-2"), FalscheSkala},
        {"scale NaN", Skala("nan"), "invalid value 'nan' for --scale"},
        {"scale infinite", Skala("inf"), FalscheSkala},
        {"scale with exponent", Skala("2e0"), FalscheSkala},
        {"scale with sign", Skala("+2"), FalscheSkala},
        {"scale with blank", Skala(" 2"), FalscheSkala},
        {"scale hexadecimal", Skala("0x2"), FalscheSkala},
        {"scale with comma", Skala("1,5"), FalscheSkala},
        {"scale with bare point", Skala("2."), FalscheSkala},
        {"scale empty", Skala(""), FalscheSkala},
        {"scale with control bytes", Skala("2\x1b[2J"), "invalid value '2\\x1B[2J' for --scale"},
        {"scale too large for a double", Skala(std::string(400, '9').c_str()), FalscheSkala},
        {"unknown suffix", Ausgabe("a.xyz"), "no image format for "},
        {"suffix of another toolkit", Ausgabe("a.jpg"), ".png, .ppm or .bmp"},
        {"no suffix", Ausgabe("a"), "no image format for "},
        {"folder name", Ausgabe("a.png/"), "no image format for "},
        {"suffix with control bytes", Ausgabe("a\x1b]0;x\x07\n.xyz"),
         "/a\\x1B]0;x\\x07\\x0A.xyz': the suffix"},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        QTemporaryDir Ordner;
        QStringList Argumente = f.Argumente;
        const qsizetype Stelle = Argumente.indexOf("--output");
        if (Stelle >= 0 && Stelle + 1 < Argumente.size()) {
            Argumente[Stelle + 1] = Ordner.filePath(Argumente[Stelle + 1]);
        }
        const Lauf L = Starten(Argumente);
        EXPECT_EQ(L.Status, 2);
        EXPECT_NE(L.Fehlerausgabe.find(f.Meldung), std::string::npos) << L.Fehlerausgabe;
        EXPECT_TRUE(L.Fehlerausgabe.starts_with("umbrix-render: ")) << L.Fehlerausgabe;
        EXPECT_TRUE(L.Fehlerausgabe.ends_with("\nTry 'umbrix-render --help'.\n"));
        EXPECT_TRUE(Bestand(Ordner.path()).empty()) << "no file on failure";
    }
}

TEST(Render, SkalaVonEinsBisVier) {
    for (const char* Wert : {"1", "4", "2.5", "1.0000000000000000000001", "3.999", "01.5"}) {
        SCOPED_TRACE(Wert);
        QTemporaryDir Ordner;
        const Lauf L = Starten({"--size", "40x20", "--no-grid", "--coast", Kuestendatei, "--scale",
                                Wert, "--output", Ordner.filePath("a.png")});
        EXPECT_EQ(L.Status, 0) << L.Fehlerausgabe;
    }
}

// Every failure to render or write: status 1, one line that names what failed
// and why, the old image untouched and no temporary file left.
TEST(Render, FehlerLassenDieAlteDateiStehen) {
    struct Fall {
        const char* Name;
        QStringList Argumente; // "ZIEL" stands for the output path
        QString Ziel;          // relative to a fresh folder
        std::function<void(QTemporaryDir&)> Vorbereitung;
        std::function<void()> ImKind;
        QString Meldung; // "ZIEL" stands for the output path
    };
    const QStringList Normal = QStringList{"--size", "1036x633", "--output", "ZIEL"} + Fest;
    const auto AlteDatei = [](const QString& Pfad) {
        return [Pfad](QTemporaryDir& O) { Anlegen(O.filePath(Pfad), "altes Bild"); };
    };
    const bool Root = ::geteuid() == 0;
    const Fall Faelle[] = {
        {"missing coastline file",
         {"--size", "50x40", "--coast", "fehlt.000", "--output", "ZIEL"},
         "a.png",
         AlteDatei("a.png"),
         {},
         "umbrix-render: fehlt.000: "},
        {"arithmetic error",
         {"--size", "50x40", "--day", "1", "--month", "1", "--hour", "-6840", "--no-dst", "--coast",
          Kuestendatei, "--output", "ZIEL"},
         "a.png",
         AlteDatei("a.png"),
         {},
         "umbrix-render: Floating point division by zero\n"},
        {"output is a folder",
         Normal,
         "ordner.png",
         [](QTemporaryDir& O) { ASSERT_TRUE(QDir(O.path()).mkdir("ordner.png")); },
         {},
         "umbrix-render: cannot write 'ZIEL': Is a directory\n"},
        {"output in a missing folder",
         Normal,
         "fehlt\x1b[1m/a.png",
         {},
         {},
         "umbrix-render: cannot write 'ZIEL': No such file or directory\n"},
        {"output in a folder not writable", Normal, "nur_lesen/a.png",
         [](QTemporaryDir& O) {
             ASSERT_TRUE(QDir(O.path()).mkdir("nur_lesen"));
             Anlegen(O.filePath("nur_lesen/a.png"), "altes Bild");
             ASSERT_EQ(::chmod(O.filePath("nur_lesen").toLocal8Bit().constData(), 0555), 0);
             // Root writes anywhere; the child runs as nobody then, who needs
             // to reach the folder.
             ASSERT_EQ(::chmod(O.path().toLocal8Bit().constData(), 0755), 0);
         },
         [Root] {
             if (Root && (::setgroups(0, nullptr) != 0 || ::setgid(Niemand) != 0 ||
                          ::setuid(Niemand) != 0)) {
                 ::_exit(127);
             }
         },
         "umbrix-render: cannot write 'ZIEL': Permission denied\n"},
        {"disk full", Normal, "a.png", AlteDatei("a.png"),
         [] {
             const rlimit Grenze{Dateigrenze, Dateigrenze};
             ::setrlimit(RLIMIT_FSIZE, &Grenze);
             ::signal(SIGXFSZ, SIG_IGN);
         },
         "umbrix-render: cannot write 'ZIEL': File too large\n"},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        QTemporaryDir Ordner;
        if (f.Vorbereitung) {
            f.Vorbereitung(Ordner);
        }
        const QString Ziel = Ordner.filePath(f.Ziel);
        const std::vector<std::string> Vorher = Bestand(Ordner.path());
        QStringList Argumente = f.Argumente;
        Argumente.replaceInStrings("ZIEL", Ziel);
        const Lauf L = Starten(Argumente, MitKind(f.ImKind));
        EXPECT_EQ(L.Status, 1);
        QString Meldung = f.Meldung;
        Meldung.replace("ZIEL", QString::fromStdString(Zitieren(Ziel.toStdString())));
        EXPECT_TRUE(L.Fehlerausgabe.starts_with(Meldung.toStdString())) << L.Fehlerausgabe;
        EineZeile(L.Fehlerausgabe);
        EXPECT_EQ(Bestand(Ordner.path()), Vorher);
        ::chmod(Ordner.filePath("nur_lesen").toLocal8Bit().constData(), 0755);
    }
}

// A coastline failure names file and line as a compiler does.
TEST(Render, KuestenfehlerNenntDateiUndZeile) {
    QTemporaryDir Ordner;
    const Lauf L = Starten(
        {"--size", "50x40", "--coast", "stift_fehler.000", "--output", Ordner.filePath("a.png")});
    EXPECT_EQ(L.Status, 1);
    EXPECT_TRUE(L.Fehlerausgabe.starts_with("umbrix-render: stift_fehler.000:2: '"))
        << L.Fehlerausgabe;
    EineZeile(L.Fehlerausgabe);
}

// The new image replaces the old one whole, with the permissions of a newly
// created file.
TEST(Render, ErsetztDieAlteDateiMitDenRechtenDerUmask) {
    QTemporaryDir Ordner;
    const QString Ziel = Ordner.filePath("a.png");
    Anlegen(Ziel, "altes Bild");
    ASSERT_EQ(::chmod(Ziel.toLocal8Bit().constData(), 0600), 0);
    constexpr mode_t Maske = 027;
    const Lauf L = Starten(QStringList{"--size", "100x60", "--output", Ziel} + Fest,
                           MitKind([] { ::umask(Maske); }));
    ASSERT_EQ(L.Status, 0) << L.Fehlerausgabe;
    struct stat Angaben {};
    ASSERT_EQ(::stat(Ziel.toLocal8Bit().constData(), &Angaben), 0);
    EXPECT_EQ(Angaben.st_mode & 0777, 0666 & ~Maske);
    EXPECT_EQ(QImage(Ziel).size(), QSize(100, 60));
    EXPECT_EQ(Bestand(Ordner.path()).size(), 1U) << "no temporary file left";
}

TEST(Render, OhneUmgebungNichtsAufStandardfehler) {
    QTemporaryDir Ordner;
    const QString Ziel = Ordner.filePath("a.png");
    const Lauf L =
        Starten(QStringList{"--size", "1036x633", "--output", Ziel} + Fest, OhneUmgebung());
    EXPECT_EQ(L.Status, 0);
    EXPECT_EQ(L.Fehlerausgabe, "");
    EXPECT_EQ(L.Ausgabe, "");
    EXPECT_TRUE(QFileInfo(Ziel).isFile());
}

// Ended by a signal while it writes, the program takes its temporary file
// with it.
TEST(Render, SignalNimmtDieZwischendateiMit) {
    QTemporaryDir Ordner;
    QProcess P;
    P.start(UMBRIX_RENDER,
            QStringList{"--size", "6000x6000", "--output", Ordner.filePath("gross.ppm")} + Fest);
    const auto Kind = static_cast<pid_t>(P.processId());
    ASSERT_GT(Kind, 0);
    bool Gesehen = false;
    // Until the child is reaped, which only waitForFinished does, its pid
    // stays its own.
    while (!Gesehen && !P.waitForFinished(1)) {
        const QDir Inhalt(Ordner.path(), "", QDir::NoSort, QDir::Files | QDir::Hidden);
        for (const QString& Name : Inhalt.entryList()) {
            Gesehen = Gesehen || Name.startsWith(Zwischenname);
        }
        if (Gesehen) {
            ::kill(Kind, SIGTERM);
        }
    }
    ASSERT_TRUE(P.state() == QProcess::NotRunning || P.waitForFinished(WarteMs));
    ASSERT_TRUE(Gesehen) << "finished before its temporary file was seen";
    EXPECT_EQ(P.exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(Bestand(Ordner.path()).empty()) << "temporary file left";
}

TEST(Render, HilfeUndVersion) {
    const Lauf Hilfe = Starten({"--help"});
    EXPECT_EQ(Hilfe.Status, 0);
    for (const char* Teil : {"--size WxH", "--output FILE", "--no-dst", "--coast FILE", "--year",
                             "--scale R", "--version", ".ppm", ".bmp"}) {
        EXPECT_NE(Hilfe.Ausgabe.find(Teil), std::string::npos) << Teil;
    }
    const Lauf Version = Starten({"--version"});
    EXPECT_EQ(Version.Status, 0);
    EXPECT_EQ(Version.Ausgabe, std::string("umbrix-render ") + UMBRIX_VERSION + "\n");
    EXPECT_EQ(Version.Fehlerausgabe, "");

    const Lauf Voll = Starten({"--help"}, MitAusgabedatei("/dev/full"));
    EXPECT_EQ(Voll.Status, 1);
    EXPECT_EQ(Voll.Fehlerausgabe, "umbrix-render: cannot write standard output\n");
}

} // namespace
} // namespace umbrix
