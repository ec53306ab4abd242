// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/bild.h"
#include "map/karte.h"
#include "map/kueste.h"
#include "map/nachtgebiet.h"
#include "notation/feldwert.h"
#include "notation/versionstext.h"
#include "notation/zitat.h"
#include "sky/himmel.h"
#include "sky/mez.h"
#include "sky/sonne.h"
#include "sky/winkel.h"
#include "sky/zeitpunkt.h"

#include "bildlesen.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace umbrix {
namespace {

constexpr const char* Kuestendatei = "render_kueste.000"; // in the tests' data folder
// Time each child run may take. Starten records a failure when it is exceeded but still returns.
constexpr int WarteMs = 60000;
// Used as both the soft and the hard RLIMIT_FSIZE in the child, so no later call can raise it
// again.
constexpr rlim_t Dateigrenze = 1024; // bytes a process with a full disk may still write

// Result of one run of the program. Both streams are read in full after it ends.
struct Lauf {
    int Status; // -1: ended by a signal
    std::string Fehlerausgabe, Ausgabe;
};

// How the child is started besides its arguments.
struct Start {
    // nullptr keeps the inherited TZ. Otherwise the child gets the system environment with TZ set
    // to this zone.
    const char* Zeitzone = nullptr;
    bool OhneUmgebung = false;    // no variable at all: no HOME, no fonts
    std::function<void()> ImKind; // runs in the child before the program
    QString Ausgabedatei;         // standard output goes here
};

// Applies a Start to the process before it is started. OhneUmgebung is checked first: when it is
// set, Zeitzone is ignored.
void Vorbereiten(QProcess& P, const Start& S) {
    if (S.OhneUmgebung) {
        P.setProcessEnvironment(QProcessEnvironment());
    } else if (S.Zeitzone != nullptr) {
        QProcessEnvironment Umgebung = QProcessEnvironment::systemEnvironment();
        Umgebung.insert("TZ", S.Zeitzone);
        P.setProcessEnvironment(Umgebung);
    }
    if (S.ImKind) {
        // Qt calls the modifier in the forked child before exec. It may therefore make only calls
        // valid there, as SchreibrechtAblegen and the setrlimit lambdas do.
        P.setChildProcessModifier(S.ImKind);
    }
    if (!S.Ausgabedatei.isEmpty()) {
        // With standard output sent to a file, Lauf::Ausgabe comes back empty.
        P.setStandardOutputFile(S.Ausgabedatei);
    }
}

// Each helper sets one field of an otherwise default Start. The tests pass one of them, or none,
// per run.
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

// Runs UMBRIX_RENDER with the arguments and waits up to WarteMs. A run ended by a signal reports
// status -1, so no exit code can be mistaken for a crash.
Lauf Starten(const QStringList& Argumente, const Start& S = {}) {
    QProcess P;
    Vorbereiten(P, S);
    P.start(UMBRIX_RENDER, Argumente);
    // A function that returns a value cannot use ASSERT, so this uses EXPECT. A run that times out
    // still yields whatever it produced for the caller's checks.
    EXPECT_TRUE(P.waitForFinished(WarteMs));
    return {P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1,
            P.readAllStandardError().toStdString(), P.readAllStandardOutput().toStdString()};
}

// Renders in-process what the program should write for moment V. It uses the coastline from
// Kuestendatei, the classic sun model, an empty optional base map and the given grid and
// sun-marker flags. Tests compare decoded colours against it, not file bytes.
Bitmap Erwartet(int32_t W, int32_t H, const Feldmoment& V, bool GradNetz, bool SonnenOrt = true) {
    std::vector<KuestenPunkt> Kueste;
    int32_t KuestenAnzahl = 0;
    KuesteLaden(Kueste, KuestenAnzahl, Kuestendatei);
    std::optional<Basiskarte> Karte;
    Bild Frame;
    return BildZeichnen(Karte, Frame,
                        {.Breite = W, .Hoehe = H, .GradNetz = GradNetz, .SonnenOrt = SonnenOrt},
                        KlassischeGeometrie(V), GezeichneteKueste(Kueste, KuestenAnzahl));
}

std::string Dateiinhalt(const QString& Pfad) {
    return DateiInhalt(Pfad.toStdString());
}

// ASSERT_TRUE returns only from this helper, so the caller carries on after a failed open.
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
    // An empty text fails at once, since back() below needs a character.
    ASSERT_FALSE(Text.empty());
    EXPECT_EQ(Text.back(), '\n') << Text;
    // Everything before the final newline must be free of bytes below 0x20. A second newline, a
    // tab or an escape inside the message fails.
    const std::string Rumpf = Text.substr(0, Text.size() - 1);
    EXPECT_TRUE(std::none_of(Rumpf.begin(), Rumpf.end(), [](char c) {
        // Cast to unsigned char so that UTF-8 bytes of 0x80 and above, negative as plain char, do
        // not count as control bytes.
        return static_cast<unsigned char>(c) < 0x20;
    })) << Text;
}

// The photographs of marble-qt-data, which the photographic style reads by
// default.
constexpr const char* Tagesfoto = "/usr/share/marble/data/maps/earth/bluemarble/bluemarble.jpg";
constexpr const char* Nachtfoto = "/usr/share/marble/data/maps/earth/citylights/citylights.jpg";

// The photographic cases need both files. Without them the tests either skip or leave those cases
// out.
bool FotosDa() {
    return QFileInfo::exists(Tagesfoto) && QFileInfo::exists(Nachtfoto);
}

// Renders each case with the program and compares its decoded pixels with Erwartet for the same
// size, moment and flags. A PNG must also be a bare 8-bit palette image, and a second run to
// another name must give identical bytes.
TEST(Render, BildWieImFenster) {
    struct Fall {
        const char* Name;
        QStringList Argumente;
        int32_t W, H;
        Feldmoment V;
        bool GradNetz;
        bool SonnenOrt = true;
    };
    // In the second case the fields are read from text: '= 7' gives day 7, '$C' gives month 12 and
    // 'x10' gives hour 16. Summer time, the sun marker and the grid are all off.
    const Fall Faelle[] = {
        {"window size, PNG",
         {"--size", "1036x633", "--day", "21", "--month", "6", "--hour", "14", "--minute", "0",
          "--year", "2026", "--output", "bild.png"},
         1036,
         633,
         {21, 6, 14, 0, 2026, true},
         true},
        {"field texts, options, PPM",
         {"--size=181x90", "--day= 7", "--month", "$C", "--hour", "x10", "--minute", "12 ",
          "--year", "2024", "--no-dst", "--no-sun", "--no-grid", "--output", "bild.ppm"},
         181,
         90,
         {7, 12, 16, 0, 2024, false},
         false,
         false},
        {"odd small size, BMP",
         {"--size", "7x3", "--day", "1", "--month", "7", "--hour", "0", "--minute", "30", "--year",
          "2026", "--output", "klein.bmp"},
         7,
         3,
         {1, 7, 0, 30, 2026, true},
         true},
        {"suffix in capitals, PNG",
         {"--size", "301x151", "--day", "1", "--month", "1", "--hour", "9", "--minute", "15",
          "--year", "2025", "--output", "GROSS.Png"},
         301,
         151,
         {1, 1, 9, 15, 2025, true},
         true},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        QTemporaryDir Ordner;
        // The output name is the case's last argument. It and a second name are made absolute
        // inside the fresh folder.
        const QString Datei = Ordner.filePath(f.Argumente.last());
        const QString Zweite = Ordner.filePath("zweite_" + f.Argumente.last());
        QStringList Argumente = f.Argumente;
        Argumente.last() = Datei;
        // The coastline option is appended after the output path, so last() above still named the
        // output.
        Argumente << "--coast" << Kuestendatei;
        const Lauf L = Starten(Argumente);
        ASSERT_EQ(L.Status, 0) << L.Fehlerausgabe;
        EXPECT_EQ(L.Fehlerausgabe, "");
        EXPECT_EQ(L.Ausgabe, "");

        const Bitmap Bild = Erwartet(f.W, f.H, f.V, f.GradNetz, f.SonnenOrt);
        const QImage Gelesen(Datei);
        ASSERT_EQ(Gelesen.width(), f.W);
        ASSERT_EQ(Gelesen.height(), f.H);
        // Comparing decoded colours makes the check the same for PNG, PPM and BMP.
        EXPECT_EQ(Farbwerte(Gelesen), Farbwerte(Bild));

        const std::string Bytes = Dateiinhalt(Datei);
        if (Datei.endsWith(".png", Qt::CaseInsensitive)) {
            // The palette must be exactly the set of colours in the reference image. The file may
            // hold no chunk beyond IHDR, PLTE, IDAT and IEND.
            const PngKopf K = PngKopfLesen(Bytes);
            EXPECT_EQ(K.Farbtyp, PngPalette);
            EXPECT_EQ(K.Tiefe, 8);
            EXPECT_EQ(K.Palette, Farbmenge(Farbwerte(Bild)));
            EXPECT_EQ(K.Bloecke, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
        }

        // The same frame again gives the same bytes.
        Argumente[Argumente.indexOf(Datei)] = Zweite;
        ASSERT_EQ(Starten(Argumente).Status, 0);
        // EXPECT_TRUE on == keeps a mismatch from printing the bytes of both files.
        EXPECT_TRUE(Bytes == Dateiinhalt(Zweite)) << "two runs differ";
    }
}

// Unset fields and year come from Central European time, in every zone.
TEST(Render, OhneFelderMitteleuropaeischeZeit) {
    constexpr int32_t W = 360;
    constexpr int32_t H = 160;
    // The current Central European wall time with the summer-time flag set, which the program must
    // use for every field left unset.
    const auto Vorgabe = [] {
        const Wanduhrzeit Z = MitteleuropaeischeZeit(std::chrono::system_clock::now());
        return Feldmoment{Z.Tag, Z.Monat, Z.Stunde, Z.Minute, static_cast<uint16_t>(Z.Jahr), true};
    };
    // The child's TZ varies but the expected image does not, so the program must not read the
    // local zone.
    for (const char* Zone : {"UTC", "America/New_York", "Asia/Tokyo"}) {
        SCOPED_TRACE(Zone);
        QTemporaryDir Ordner;
        const QString Datei = Ordner.filePath("jetzt.ppm");
        // Taken before the run and again after it. If the minute turns over in between, the image
        // matches one of the two.
        const Feldmoment Vorher = Vorgabe();
        const Lauf L = Starten({"--size", "360x160", "--coast", Kuestendatei, "--output", Datei},
                               MitZeitzone(Zone));
        ASSERT_EQ(L.Status, 0) << L.Fehlerausgabe;
        const std::vector<uint32_t> Gelesen = Farbwerte(QImage(Datei));
        EXPECT_TRUE(Gelesen == Farbwerte(Erwartet(W, H, Vorher, true)) ||
                    Gelesen == Farbwerte(Erwartet(W, H, Vorgabe(), true)));
    }
}

// A fixed moment and the coastline, appended to image commands so their frames are comparable.
const QStringList Fest{"--day",    "21", "--month", "6",    "--hour",  "14",
                       "--minute", "0",  "--year",  "2026", "--coast", Kuestendatei};

TEST(Render, PngAufStandardausgabe) {
    QTemporaryDir Ordner;
    const QString Datei = Ordner.filePath("bild.png");
    // First the image is written to a file, then the same frame goes to standard output through
    // '-'. Both must be the same bytes.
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
        // Status 1 marks a failure to write, unlike status 2 for a bad command line.
        EXPECT_EQ(F.Status, 1);
        EXPECT_EQ(F.Fehlerausgabe, f.Meldung);
    }
    ::close(Haupt);
}

// Every case must end with status 2 and one message. That message must start with 'umbrix-render:
// ', contain the case's fragment and end with the --help hint, and the output folder must stay
// empty.
TEST(Render, Aufruffehler) {
    struct Fall {
        const char* Name;
        QStringList Argumente;
        const char* Meldung;
    };
    // A valid image command with a tiny size. The helpers below append the option under test.
    const QStringList Gross{"--size", "5x5", "--coast", Kuestendatei};
    const auto Skala = [&](const char* Wert) {
        return Gross + QStringList{"--scale", Wert, "--output", "a.png"};
    };
    const auto Ausgabe = [&](const char* Name) { return Gross + QStringList{"--output", Name}; };
    // Geo gives a valid GeoJSON command, so options that only images take are then refused by
    // name.
    const auto Geo = [](const char* Name) {
        return QStringList{"--time", "2026-06-21T10:00Z", "--output", Name};
    };
    // Two moment cases rest on arithmetic. 9999-12-31T23:30Z is 10000-01-01T00:30 in UTC+1 and is
    // refused. 2016-12-31T23:59:60+01:00 is 22:59:60 UTC, an hour before the leap second, so its
    // second 60 does not exist.
    const auto Zeit = [](const char* Moment) {
        return QStringList{"--time", Moment, "--output", "a.geojson"};
    };
    // One message covers every value that is not a plain decimal from 1 to 4: blanks, exponents,
    // hexadecimal, commas, a bare trailing point, empty text, 400 nines and values out of range.
    // Only 'nan' and a value with control bytes get their own message.
    const char* FalscheSkala = "for --scale (expected a decimal number from 1 to 4)";
    // '4.0000000000000001' is refused although as a double it is exactly 4, so the range is judged
    // beyond double precision. Control bytes in a value or a path appear escaped in the message,
    // 0x1B as \x1B.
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
        {"scale above 4 by its last digit", Skala("4.0000000000000001"), FalscheSkala},
        {"scale with blank", Skala(" 2"), FalscheSkala},
        {"scale hexadecimal", Skala("0x2"), FalscheSkala},
        {"scale with comma", Skala("1,5"), FalscheSkala},
        {"scale with bare point", Skala("2."), FalscheSkala},
        {"scale empty", Skala(""), FalscheSkala},
        {"scale with control bytes", Skala("2\x1b[2J"), "invalid value '2\\x1B[2J' for --scale"},
        {"scale too large for a double", Skala(std::string(400, '9').c_str()), FalscheSkala},
        {"unknown suffix", Ausgabe("a.xyz"), "no format for "},
        {"suffix of another toolkit", Ausgabe("a.gif"),
         ".png, .ppm, .bmp, .jpg, .jpeg or .geojson"},
        {"no suffix", Ausgabe("a"), "no format for "},
        {"folder name", Ausgabe("a.png/"), "no format for "},
        {"suffix with control bytes", Ausgabe("a\x1b]0;x\x07\n.xyz"),
         "/a\\x1B]0;x\\x07\\x0A.xyz': the suffix"},
        {"unknown format", Ausgabe("a") + QStringList{"--format", "gif"},
         "invalid format 'gif' (expected png, ppm, bmp, jpeg or geojson)"},
        {"quality for a PNG", Ausgabe("a.png") + QStringList{"--quality", "90"},
         "option --quality applies only to JPEG output"},
        {"quality out of range", Ausgabe("a.jpg") + QStringList{"--quality", "0"},
         "invalid value '0' for --quality"},
        {"format in capitals", Ausgabe("a") + QStringList{"--format", "PNG"},
         "invalid format 'PNG'"},
        {"format against the suffix", Ausgabe("a.png") + QStringList{"--format", "ppm"},
         "--format ppm does not match the suffix of '"},
        {"GeoJSON format against an image suffix",
         Ausgabe("a.png") + QStringList{"--format", "geojson"},
         "--format geojson does not match the suffix of '"},
        {"image format against the GeoJSON suffix",
         Geo("a.geojson") + QStringList{"--format", "png"},
         "--format png does not match the suffix of '"},
        {"GeoJSON with --size", Geo("a.geojson") + QStringList{"--size", "5x5"},
         "option --size does not apply to GeoJSON output"},
        {"GeoJSON with --scale", Geo("nacht") + QStringList{"--format", "geojson", "--scale", "2"},
         "option --scale does not apply to GeoJSON output"},
        {"GeoJSON with --no-grid", Geo("a.geojson") + QStringList{"--no-grid"},
         "option --no-grid does not apply to GeoJSON output"},
        {"GeoJSON with --coast", Geo("a.geojson") + QStringList{"--coast", Kuestendatei},
         "option --coast does not apply to GeoJSON output"},
        {"--twilight without the precise model", Geo("a.geojson") + QStringList{"--twilight"},
         "option --twilight needs --model precise"},
        {"--time with --day", Zeit("now") + QStringList{"--day", "3"},
         "option --time cannot be combined with --day"},
        {"--time with --month", Zeit("now") + QStringList{"--month=3"},
         "option --time cannot be combined with --month"},
        {"--time with --hour", Zeit("now") + QStringList{"--hour", "3"},
         "option --time cannot be combined with --hour"},
        {"--time with --minute", Zeit("now") + QStringList{"--minute", "3"},
         "option --time cannot be combined with --minute"},
        {"--time with --year", Zeit("now") + QStringList{"--year", "2026"},
         "option --time cannot be combined with --year"},
        {"--time after --no-dst", QStringList{"--no-dst"} + Zeit("2026-06-21T10:00Z"),
         "option --time cannot be combined with --no-dst"},
        {"moment without its zone", Zeit("2026-06-21T10:00"),
         "invalid moment '2026-06-21T10:00' for --time: expected YYYY-MM-DDThh:mm[:ss] followed "
         "by Z, +hh:mm or -hh:mm\n"},
        {"moment with a blank", Zeit("2026-06-21 10:00Z"),
         "invalid moment '2026-06-21 10:00Z' for --time: expected"},
        {"moment in lower case", Zeit("2026-06-21t10:00z"), "invalid moment '2026-06-21t10:00z'"},
        {"offset in basic form", Zeit("2026-06-21T12:00+0200"),
         "invalid moment '2026-06-21T12:00+0200' for --time: expected"},
        {"now in capitals", Zeit("NOW"), "invalid moment 'NOW' for --time: expected"},
        {"no such date", Zeit("2026-02-30T10:00Z"),
         "invalid moment '2026-02-30T10:00Z' for --time: no such date\n"},
        {"no such time", Zeit("2026-06-21T24:00Z"), "for --time: no such time of day\n"},
        {"offset beyond 14:00", Zeit("2026-06-21T10:00+14:30"),
         "invalid moment '2026-06-21T10:00+14:30' for --time: the offset lies beyond 14:00\n"},
        {"offset west beyond 14:00", Zeit("2026-06-21T10:00-15:00"),
         "the offset lies beyond 14:00"},
        {"year 0", Zeit("0000-06-21T10:00Z"),
         "invalid moment '0000-06-21T10:00Z' for --time: the year must lie between 0001 and "
         "9999\n"},
        {"carried past 9999 in Central Europe", Zeit("9999-12-31T23:30Z"),
         "invalid moment '9999-12-31T23:30Z' for --time: the moment falls outside the years 0001 "
         "to 9999 in Central European time (UTC+1)\n"},
        {"second 60 without a leap second", Zeit("2026-03-20T12:00:60Z"),
         "invalid moment '2026-03-20T12:00:60Z' for --time: second 60 exists only in a leap "
         "second"},
        {"second 60 in the hour before a leap second", Zeit("2016-12-31T23:59:60+01:00"),
         "invalid moment '2016-12-31T23:59:60+01:00' for --time: second 60 exists only"},
        {"moment with control bytes", Zeit("2026\x1b[2J-06-21T10:00Z"),
         "invalid moment '2026\\x1B[2J-06-21T10:00Z' for --time"},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        QTemporaryDir Ordner;
        QStringList Argumente = f.Argumente;
        // The output name goes into the fresh folder, so any file written shows up in Bestand. The
        // bounds check leaves the 'value missing' case, where --output comes last, unchanged.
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
    // Accepted values include both ends and a leading zero. '1.0000000000000000000001' is also
    // accepted: it lies just above 1 in decimal, though as a double it equals 1.
    for (const char* Wert : {"1", "4", "2.5", "1.0000000000000000000001", "3.999", "01.5"}) {
        SCOPED_TRACE(Wert);
        QTemporaryDir Ordner;
        const Lauf L = Starten({"--size", "40x20", "--no-grid", "--coast", Kuestendatei, "--scale",
                                Wert, "--output", Ordner.filePath("a.png")});
        EXPECT_EQ(L.Status, 0) << L.Fehlerausgabe;
    }
}

// Root writes anywhere through CAP_DAC_OVERRIDE. A child started with this
// gives it up, from the bounding set too, so that the program it runs meets
// the permission bits as any user does, wherever the program lies. Runs
// between fork and exec: system calls only. False where it cannot be done,
// as in a container that withholds CAP_SETPCAP from root.
bool SchreibrechtAblegen() {
    ::prctl(PR_CAP_AMBIENT, PR_CAP_AMBIENT_CLEAR_ALL, 0, 0, 0);
    ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
    // Ambient capabilities are cleared and the right is dropped from the bounding set first. Those
    // results are not checked; the final bounding-set read decides. Header version 3 with pid 0
    // addresses the calling thread.
    __user_cap_header_struct Kopf{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 uses two 32-bit words, covering capabilities 0 to 63.
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> Rechte{};
    if (::syscall(SYS_capget, &Kopf, Rechte.data()) != 0) {
        return false;
    }
    // CAP_TO_INDEX picks the word that holds the capability and CAP_TO_MASK its bit.
    // CAP_DAC_OVERRIDE, number 1, is bit 1 of word 0.
    __user_cap_data_struct& Wort = Rechte[CAP_TO_INDEX(CAP_DAC_OVERRIDE)];
    const uint32_t Ohne = ~CAP_TO_MASK(CAP_DAC_OVERRIDE);
    Wort.effective &= Ohne;
    Wort.permitted &= Ohne;
    Wort.inheritable &= Ohne;
    if (::syscall(SYS_capset, &Kopf, Rechte.data()) != 0) {
        return false;
    }
    // A program root starts gets what the bounding set holds.
    return ::geteuid() != 0 || ::prctl(PR_CAPBSET_READ, CAP_DAC_OVERRIDE, 0, 0, 0) == 0;
}

// Whether a child of this process can give the right up.
bool SchreibrechtAblegbar() {
    // The attempt runs in a forked child, so the test process keeps its own capabilities. _exit
    // skips the exit handlers and test teardown the child inherited through fork.
    const pid_t Kind = ::fork();
    if (Kind == 0) {
        ::_exit(SchreibrechtAblegen() ? 0 : 1);
    }
    int Status = 0;
    // A failed fork or wait, or an abnormal end of the child, counts as not possible.
    return Kind > 0 && ::waitpid(Kind, &Status, 0) == Kind && WIFEXITED(Status) &&
           WEXITSTATUS(Status) == 0;
}

// A failure to render or write: status 1, one line that names what failed
// and why, the old image untouched and no temporary file left.
struct Fehlschlag {
    const char* Name;
    QStringList Argumente; // "ZIEL" stands for the output path
    QString Ziel;          // relative to a fresh folder
    // Vorbereitung runs in the test process on the fresh folder, before the snapshot. ImKind runs
    // in the child before exec.
    std::function<void(QTemporaryDir&)> Vorbereitung;
    std::function<void()> ImKind;
    QString Meldung; // "ZIEL" stands for the output path
};

// An image command at the window size. FehlschlagPruefen replaces ZIEL with the target path.
const QStringList Normal = QStringList{"--size", "1036x633", "--output", "ZIEL"} + Fest;

// Puts a placeholder file at Pfad, so the snapshot can show that the failed run left the old
// content.
std::function<void(QTemporaryDir&)> AlteDatei(const QString& Pfad) {
    return [Pfad](QTemporaryDir& O) { Anlegen(O.filePath(Pfad), "altes Bild"); };
}

// The steps come in a fixed order: prepare the folder, take a snapshot, run, then take a second
// snapshot. Any new, removed or changed entry fails the check, a leftover temporary file included.
void FehlschlagPruefen(const Fehlschlag& f) {
    SCOPED_TRACE(f.Name);
    QTemporaryDir Ordner;
    if (f.Vorbereitung) {
        f.Vorbereitung(Ordner);
    }
    const QString Ziel = Ordner.filePath(f.Ziel);
    const std::vector<std::string> Vorher = Bestand(Ordner.path());
    QStringList Argumente = f.Argumente;
    // replaceInStrings swaps ZIEL anywhere inside an argument, not only in whole arguments.
    Argumente.replaceInStrings("ZIEL", Ziel);
    const Lauf L = Starten(Argumente, MitKind(f.ImKind));
    EXPECT_EQ(L.Status, 1);
    QString Meldung = f.Meldung;
    // The expected message quotes the path the way Zitieren does, so a path with control bytes
    // matches its escaped form.
    Meldung.replace("ZIEL", QString::fromStdString(Zitieren(Ziel.toStdString())));
    // A prefix match, so the message may go on after the expected text. EineZeile then demands a
    // single line.
    EXPECT_TRUE(L.Fehlerausgabe.starts_with(Meldung.toStdString())) << L.Fehlerausgabe;
    EineZeile(L.Fehlerausgabe);
    // After the comparison, a folder named nur_lesen is made writable again so QTemporaryDir can
    // remove it. Where no such folder exists, the chmod simply fails.
    EXPECT_EQ(Bestand(Ordner.path()), Vorher);
    ::chmod(Ordner.filePath("nur_lesen").toLocal8Bit().constData(), 0755);
}

TEST(Render, FehlerLassenDieAlteDateiStehen) {
    // In the child, files may grow only to Dateigrenze bytes. With SIGXFSZ ignored, a larger write
    // fails with EFBIG, 'File too large', instead of killing the process.
    const auto Platte = [] {
        const rlimit Grenze{Dateigrenze, Dateigrenze};
        ::setrlimit(RLIMIT_FSIZE, &Grenze);
        ::signal(SIGXFSZ, SIG_IGN);
    };
    // Coastline and arithmetic failures happen before anything is written and still must leave the
    // old file. The missing-folder case puts an escape byte in the path, so the quoted form in the
    // message is checked too.
    const Fehlschlag Faelle[] = {
        {"missing coastline file",
         {"--size", "50x40", "--coast", "fehlt.000", "--output", "ZIEL"},
         "a.png",
         AlteDatei("a.png"),
         {},
         "umbrix-render: fehlt.000: No such file or directory\n"},
        {"coastline file with an empty name",
         {"--size", "50x40", "--coast", "", "--output", "ZIEL"},
         "a.png",
         AlteDatei("a.png"),
         {},
         "umbrix-render: '': No such file or directory\n"},
        {"coastline file without lines",
         {"--size", "50x40", "--coast", "leer.000", "--output", "ZIEL"},
         "a.png",
         AlteDatei("a.png"),
         {},
         "umbrix-render: leer.000: the file has no lines\n"},
        {"coastline point beyond the arithmetic",
         {"--size", "50x40", "--coast", "riesig.000", "--output", "ZIEL"},
         "a.png",
         AlteDatei("a.png"),
         {},
         "umbrix-render: riesig.000:2: cannot draw this point: Invalid floating point "
         "operation\n"},
        {"arithmetic error",
         {"--size", "50x40", "--day", "1", "--month", "1", "--hour", "-6840", "--no-dst", "--coast",
          Kuestendatei, "--output", "ZIEL"},
         "a.png",
         AlteDatei("a.png"),
         {},
         "umbrix-render: Floating point division by zero\n"},
        {"arithmetic error, GeoJSON",
         {"--day", "1", "--month", "1", "--hour", "-6840", "--no-dst", "--output", "ZIEL"},
         "a.geojson",
         AlteDatei("a.geojson"),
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
        {"disk full", Normal, "a.png", AlteDatei("a.png"), Platte,
         "umbrix-render: cannot write 'ZIEL': File too large\n"},
        {"disk full, GeoJSON",
         {"--time", "2026-06-21T10:00Z", "--output", "ZIEL"},
         "a.geojson",
         AlteDatei("a.geojson"),
         Platte,
         "umbrix-render: cannot write 'ZIEL': File too large\n"},
    };
    for (const Fehlschlag& f : Faelle) {
        FehlschlagPruefen(f);
    }
}

TEST(Render, NichtBeschreibbarerOrdnerLaesstDieAlteDateiStehen) {
    // A root child that keeps CAP_DAC_OVERRIDE could write into the 0555 folder, and the case
    // would show nothing.
    if (!SchreibrechtAblegbar()) {
        GTEST_SKIP() << "root here cannot give up CAP_DAC_OVERRIDE for a child (no CAP_SETPCAP), "
                        "so no folder is closed to it";
    }
    FehlschlagPruefen({"output in a folder not writable", Normal, "nur_lesen/a.png",
                       [](QTemporaryDir& O) {
                           // A read-only folder holding the old file. FehlschlagPruefen restores
                           // its mode afterwards.
                           ASSERT_TRUE(QDir(O.path()).mkdir("nur_lesen"));
                           Anlegen(O.filePath("nur_lesen/a.png"), "altes Bild");
                           ASSERT_EQ(
                               ::chmod(O.filePath("nur_lesen").toLocal8Bit().constData(), 0555), 0);
                       },
                       [] {
                           // In the child, exit with status 127 when the right cannot be dropped.
                           // That status then fails the status-1 check instead of passing
                           // unnoticed.
                           if (!SchreibrechtAblegen()) {
                               ::_exit(127);
                           }
                       },
                       "umbrix-render: cannot write 'ZIEL': Permission denied\n"});
}

// A coastline failure names file and line as a compiler does.
TEST(Render, KuestenfehlerNenntDateiUndZeile) {
    QTemporaryDir Ordner;
    // stift_fehler.000 fails on its second line. The message must name the file and the line,
    // followed by a quoted part.
    const Lauf L = Starten(
        {"--size", "50x40", "--coast", "stift_fehler.000", "--output", Ordner.filePath("a.png")});
    EXPECT_EQ(L.Status, 1);
    EXPECT_TRUE(L.Fehlerausgabe.starts_with("umbrix-render: stift_fehler.000:2: '"))
        << L.Fehlerausgabe;
    EineZeile(L.Fehlerausgabe);
}

// Under any limit on its address space the program ends in order: with its
// output (status 0), or with one line that says memory ran out and, past the
// start, what it was making (status 1), the old file untouched and nothing
// left beside it. Only the loader, before the program runs, fails otherwise.
// The limit is found by bisection and then lowered step by step, so each
// stage of the run (start, coastlines, frame, encoder) runs out in turn.
TEST(Render, SpeichergrenzeEndetMitMeldung) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space up front";
#endif
    constexpr rlim_t Kibibyte = 1024;
    // Wenig, 1 MiB, must fail and Viel, 2 GiB, must succeed. These are the starting bounds of the
    // bisection.
    constexpr rlim_t Wenig = 1024 * Kibibyte, Viel = rlim_t{2048} * 1024 * Kibibyte;
    constexpr rlim_t Schritt = 16 * Kibibyte;
    // After the bisection, up to 24 more runs, each one Schritt lower than the last.
    constexpr int Schritte = 24;
    // The exit status the test reads as a failure of the loader. Such a run counts as failed, and
    // its message is not checked.
    constexpr int Ladefehler = 127;
    struct Fall {
        const char* Name;
        QStringList Argumente; // "ZIEL" stands for the output path
        QString Ziel;          // empty: the output is standard output
        QStringList Meldungen; // patterns of the line on failure; "ZIEL" as above
    };
    // The patterns are anchored regular expressions over the whole of standard error. Anfang
    // matches a failure reported before any stage is named, and Schreiben one reported while
    // writing.
    const QString Anfang = "^umbrix-render: not enough memory\\n$";
    const QString Schreiben = "^umbrix-render: cannot write 'ZIEL': not enough memory\\n$";
    const Fall Faelle[] = {
        {"version", {"--version"}, "", {Anfang}},
        {"precise GeoJSON",
         {"--time", "2026-03-20T12:00Z", "--model", "precise", "--twilight", "--moon", "--output",
          "ZIEL"},
         "a.geojson",
         {Anfang, Schreiben}},
        {"PNG",
         QStringList{"--size", "2000x1500", "--coast", Kuestendatei, "--output", "ZIEL"} + Fest,
         "a.png",
         {Anfang, Schreiben, "^umbrix-render: render_kueste\\.000: not enough memory\\n$",
          "^umbrix-render: not enough memory for a frame of 2000x1500 pixels\\n$",
          "^umbrix-render: cannot write 'ZIEL': cannot encode the PNG: [^\\n]*memory\\n$"}},
        {"photograph, two threads at a time",
         {"--size", "1200x600", "--style", "photo", "--moon", "-t", "2026-06-21T12:00Z", "--output",
          "ZIEL"},
         "a.png",
         {Anfang, Schreiben, "^umbrix-render: '[^'\\n]*': [^\\n]*memory[^\\n]*\\n$",
          "^umbrix-render: not enough memory for a photograph of 1200x600 pixels\\n$",
          "^umbrix-render: cannot write 'ZIEL': cannot encode the PNG: [^\\n]*memory\\n$"}},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        // The photographic case needs the marble-qt-data photographs and is left out without them.
        if (f.Argumente.contains("photo") && !FotosDa()) {
            continue;
        }
        // Whether the run under Grenze bytes succeeded; a failure is checked here.
        const auto Versuch = [&f](rlim_t Grenze) {
            SCOPED_TRACE(std::to_string(Grenze / Kibibyte) + " KiB");
            QTemporaryDir Ordner;
            const QString Ziel = Ordner.filePath(f.Ziel);
            // With an empty Ziel no placeholder is written, and success is judged by standard
            // output instead.
            if (!f.Ziel.isEmpty()) {
                Anlegen(Ziel, "altes Bild");
            }
            const std::vector<std::string> Vorher = Bestand(Ordner.path());
            QStringList Argumente = f.Argumente;
            Argumente.replaceInStrings("ZIEL", Ziel);
            // RLIMIT_AS is set in the child before exec, so the limit covers the loader, the
            // libraries and the whole run.
            const Lauf L = Starten(Argumente, MitKind([Grenze] {
                                       const rlimit R{Grenze, Grenze};
                                       ::setrlimit(RLIMIT_AS, &R);
                                   }));
            if (L.Status == 0) {
                EXPECT_EQ(L.Fehlerausgabe, "");
                EXPECT_TRUE(f.Ziel.isEmpty() ? !L.Ausgabe.empty()
                                             : Dateiinhalt(Ziel) != "altes Bild");
                return true;
            }
            // On any failure the folder must be as before: no new file, no leftover, and the old
            // content intact.
            EXPECT_EQ(Bestand(Ordner.path()), Vorher);
            // The dynamic loader's own failure; the program never uses 127.
            if (L.Status == Ladefehler) {
                return false;
            }
            EXPECT_EQ(L.Status, 1) << L.Fehlerausgabe;
            // The quoted path is regex-escaped, so its characters match literally once substituted
            // for ZIEL.
            const QString Zitiert =
                QRegularExpression::escape(QString::fromStdString(Zitieren(Ziel.toStdString())));
            const QString Text = QString::fromStdString(L.Fehlerausgabe);
            // Muster is taken by value, so replace changes a copy and the case's patterns stay
            // intact for the next limit.
            EXPECT_TRUE(std::any_of(f.Meldungen.begin(), f.Meldungen.end(), [&](QString Muster) {
                return QRegularExpression(Muster.replace("ZIEL", Zitiert)).match(Text).hasMatch();
            })) << L.Fehlerausgabe;
            return false;
        };
        // The bisection keeps one invariant: a run at Unten fails and a run at Oben succeeds. From
        // 1 MiB to 2 GiB the gap is 2047 MiB, and 17 halvings bring it to 16 KiB or less.
        rlim_t Unten = Wenig, Oben = Viel;
        ASSERT_FALSE(Versuch(Unten));
        ASSERT_TRUE(Versuch(Oben));
        while (Oben - Unten > Schritt) {
            const rlim_t Mitte = Unten + (Oben - Unten) / 2;
            (Versuch(Mitte) ? Oben : Unten) = Mitte;
        }
        // Then the limit is lowered below the smallest success in 16 KiB steps, stopping before
        // Wenig, so each stage in turn is the first to run out. Each of these runs must either
        // fail in order or succeed.
        for (int k = 1; k <= Schritte && Oben > Wenig + k * Schritt; ++k) {
            Versuch(Oben - k * Schritt);
        }
    }
}

// The new image replaces the old one whole, with the permissions of a newly
// created file.
TEST(Render, ErsetztDieAlteDateiMitDenRechtenDerUmask) {
    QTemporaryDir Ordner;
    const QString Ziel = Ordner.filePath("a.png");
    Anlegen(Ziel, "altes Bild");
    ASSERT_EQ(::chmod(Ziel.toLocal8Bit().constData(), 0600), 0);
    // With umask 027 a new file gets 0666 & ~027 = 0640. That is neither the old file's 0600 nor
    // the full 0666.
    constexpr mode_t Maske = 027;
    const Lauf L = Starten(QStringList{"--size", "100x60", "--output", Ziel} + Fest,
                           MitKind([] { ::umask(Maske); }));
    ASSERT_EQ(L.Status, 0) << L.Fehlerausgabe;
    struct stat Angaben {};
    ASSERT_EQ(::stat(Ziel.toLocal8Bit().constData(), &Angaben), 0);
    EXPECT_EQ(Angaben.st_mode & 0777, 0666 & ~Maske);
    EXPECT_EQ(QImage(Ziel).size(), QSize(100, 60));
    // Exactly one entry is left: the replaced image, with no temporary file beside it.
    EXPECT_EQ(Bestand(Ordner.path()).size(), 1U) << "no temporary file left";
}

TEST(Render, OhneUmgebungNichtsAufStandardfehler) {
    // Even with an empty environment the program must render the image and print nothing on either
    // stream.
    QTemporaryDir Ordner;
    const QString Ziel = Ordner.filePath("a.png");
    const Lauf L =
        Starten(QStringList{"--size", "1036x633", "--output", Ziel} + Fest, OhneUmgebung());
    EXPECT_EQ(L.Status, 0);
    EXPECT_EQ(L.Fehlerausgabe, "");
    EXPECT_EQ(L.Ausgabe, "");
    EXPECT_TRUE(QFileInfo(Ziel).isFile());
}

// Whether the process holds a file open in Ordner: its output, named or not.
bool HaeltOffen(pid_t Kind, const QString& Ordner) {
    // The folder is made canonical because /proc/PID/fd links show resolved paths. The trailing
    // slash stops a sibling folder that shares the prefix from matching.
    const std::string Darin = QFileInfo(Ordner).canonicalFilePath().toStdString() + "/";
    const QString Nummern = QString("/proc/%1/fd").arg(Kind);
    for (const QString& N :
         QDir(Nummern).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        std::array<char, PATH_MAX> Ziel{};
        const std::string Verweis = (Nummern + "/" + N).toStdString();
        // readlink adds no terminating NUL, so only Laenge bytes are used.
        const ssize_t Laenge = ::readlink(Verweis.c_str(), Ziel.data(), Ziel.size());
        if (Laenge > 0 &&
            std::string_view(Ziel.data(), static_cast<std::size_t>(Laenge)).starts_with(Darin)) {
            return true;
        }
    }
    return false;
}

// Whether the process is stopped or has ended: its state, after its name in
// /proc/PID/stat, or no such file.
bool Angehalten(pid_t Kind) {
    const std::string Stand = DateiInhalt("/proc/" + std::to_string(Kind) + "/stat");
    // The last ') ' ends the command name, which may itself contain spaces or parentheses. The
    // state letter follows it.
    const std::size_t Klammer = Stand.rfind(") ");
    // t and T mean stopped, Z and X mean ended. An empty or short text, as when the process is
    // gone, also counts as ended.
    return Klammer == std::string::npos || Klammer + 2 >= Stand.size() ||
           std::string_view("tTZX").find(Stand[Klammer + 2]) != std::string_view::npos;
}

// Ended by a signal while it writes, caught or not, the program leaves the
// old file and nothing beside it. The process is stopped while its output is
// open and the folder shows no other name, which is before the new file gets
// one: whatever the timing, the signal comes before that.
TEST(Render, SignalLaesstNichtsZurueck) {
    // Signals the program may catch, plus SIGKILL, which it cannot. In each case the run must end
    // through the signal.
    for (const int Signal : {SIGTERM, SIGKILL, SIGALRM, SIGUSR1}) {
        SCOPED_TRACE(sigabbrev_np(Signal));
        QTemporaryDir Ordner;
        const QString Ziel = Ordner.filePath("gross.ppm");
        Anlegen(Ziel, "altes Bild");
        const std::vector<std::string> Vorher = Bestand(Ordner.path());
        QProcess P;
        // A 6000x6000 PPM takes long enough to write that the open output can be seen.
        P.start(UMBRIX_RENDER, QStringList{"--size", "6000x6000", "--output", Ziel} + Fest);
        const auto Kind = static_cast<pid_t>(P.processId());
        ASSERT_GT(Kind, 0);
        bool Gesendet = false;
        // Until the child is reaped, which only waitForFinished does, its pid
        // stays its own.
        while (!Gesendet && !P.waitForFinished(1)) {
            // Polls every millisecond until the program holds a file open in the folder.
            if (!HaeltOffen(Kind, Ordner.path())) {
                continue;
            }
            ::kill(Kind, SIGSTOP);
            // Waits until the stop has taken effect. Only then do the open file and the folder
            // hold still for the recheck.
            while (!Angehalten(Kind)) {
                std::this_thread::yield();
            }
            // Rechecked while the process is stopped. If the output is still open and the folder
            // shows no new name, the signal lands before the new file gets a name.
            if (HaeltOffen(Kind, Ordner.path()) && Bestand(Ordner.path()) == Vorher) {
                ::kill(Kind, Signal);
                // SIGCONT is sent either way. A stopped process does not act on SIGTERM, SIGALRM
                // or SIGUSR1 until it continues, and one left stopped would never finish.
                Gesendet = true;
            }
            ::kill(Kind, SIGCONT);
        }
        // waitForFinished in the loop may already have reaped the child; otherwise the test waits
        // for it here.
        ASSERT_TRUE(P.state() == QProcess::NotRunning || P.waitForFinished(WarteMs));
        ASSERT_TRUE(Gesendet)
            << "finished before its output was seen open with no other name beside it";
        // CrashExit means the process ended by a signal. A handler the program installs must
        // therefore still let the signal end it.
        EXPECT_EQ(P.exitStatus(), QProcess::CrashExit);
        EXPECT_EQ(Bestand(Ordner.path()), Vorher);
    }
}

// ---- GeoJSON and --time ---------------------------------------------------

using Json = nlohmann::json;

constexpr double GrenzAbstand = 0.5; // degrees: grid points this close to the boundary are skipped
constexpr double FeinerSchritt = 0.005;  // degrees of longitude between the test's boundary samples
constexpr double Rundung = 5.0000001e-7; // the most a coordinate with 6 decimals is off
constexpr double Abtastschritt = 0.25;   // the most the boundary's samples may lie apart

// The sun model for the moment a GeoJSON file names: its Central European
// standard time, the summer-time correction off.
Feldmoment VorgabeZumMoment(Zeitpunkt Utc) {
    // Standard time, UTC+1 all year, with the summer-time flag false.
    const Wanduhrzeit Z = MitteleuropaeischeNormalzeit(Utc);
    return {Z.Tag, Z.Monat, Z.Stunde, Z.Minute, static_cast<uint16_t>(Z.Jahr), false};
}

bool NachtImNorden(const Sonnenstand& S) {
    // True when the declination lies below the model's boundary latitude at the subsolar
    // longitude. GeoJsonPruefen reads that as night in the north.
    return S.SonnenBreite < Grenzbreite(S, S.SonnenLaenge);
}

// Twice the signed area of a closed ring, longitude as x and latitude as y:
// positive when it runs counter-clockwise.
double DoppelteFlaeche(const Json& Ring) {
    // A shoelace sum. The ring repeats its first point at the end, so the pairs i, i+1 cover every
    // edge. The unit square run counter-clockwise gives 2.
    double Summe = 0;
    for (std::size_t i = 0; i + 1 < Ring.size(); ++i) {
        Summe += Ring[i][0].get<double>() * Ring[i + 1][1].get<double>() -
                 Ring[i + 1][0].get<double>() * Ring[i][1].get<double>();
    }
    return Summe;
}

// Even-odd rule: a ray to the east crosses the closed ring an odd number of
// times. The ring as pairs of plain numbers, longitude first.
bool ImRing(const std::vector<std::array<double, 2>>& Ring, double x, double y) {
    bool Innen = false;
    for (std::size_t i = 0; i + 1 < Ring.size(); ++i) {
        const auto [x1, y1] = Ring[i];
        const auto [x2, y2] = Ring[i + 1];
        // The first test skips horizontal edges, so y2 - y1 is never zero in the division. Each
        // crossing east of x flips the result.
        if ((y1 > y) != (y2 > y) && x < x1 + (y - y1) * (x2 - x1) / (y2 - y1)) {
            Innen = !Innen;
        }
    }
    return Innen;
}

double StreckenAbstand(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    const double Laenge2 = dx * dx + dy * dy;
    // t is the projection of P onto AB, clamped to the segment's ends. A zero-length segment
    // measures the distance to A.
    const double t =
        Laenge2 == 0 ? 0 : std::clamp(((px - ax) * dx + (py - ay) * dy) / Laenge2, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

void PositionPruefen(const Json& P) {
    // ASSERT leaves only this helper when a position is malformed. The ranges are those of
    // longitude and latitude.
    ASSERT_TRUE(P.is_array());
    ASSERT_EQ(P.size(), 2U);
    ASSERT_TRUE(P[0].is_number() && P[1].is_number());
    EXPECT_GE(P[0].get<double>(), -180);
    EXPECT_LE(P[0].get<double>(), 180);
    EXPECT_GE(P[1].get<double>(), -90);
    EXPECT_LE(P[1].get<double>(), 90);
}

// The structure RFC 7946 asks for, the model's values in the properties, the
// boundary and the subsolar point where the model has them, and the polygon's
// inside exactly where the model puts the night.
void GeoJsonPruefen(const Json& J, const Sonnenstand& S, const std::string& Moment,
                    bool MitSonnenort) {
    ASSERT_TRUE(J.is_object());
    EXPECT_EQ(J.at("type"), "FeatureCollection");
    const Json& Merkmale = J.at("features");
    ASSERT_TRUE(Merkmale.is_array());
    // The features must come in this order: the night polygon, the terminator line, then the
    // subsolar point when it is present.
    const std::vector<std::pair<std::string, std::string>> Arten{
        {"night", "Polygon"}, {"terminator", "LineString"}, {"subsolarPoint", "Point"}};
    ASSERT_EQ(Merkmale.size(), MitSonnenort ? 3U : 2U);
    const bool Norden = NachtImNorden(S);
    const auto AngabenPruefen = [&](const Json& A) {
        ASSERT_TRUE(A.is_object());
        EXPECT_EQ(A.at("moment"), Moment);
        // Exact equality: the file must carry the model's doubles unrounded, unlike the
        // coordinates.
        EXPECT_EQ(A.at("declination").get<double>(), S.SonnenBreite);
        EXPECT_EQ(A.at("equationOfTime").get<double>(), S.Zeitgleichung);
        EXPECT_EQ(A.at("nightSide"), Norden ? "north" : "south");
    };
    AngabenPruefen(J.at("umbrix"));
    for (std::size_t k = 0; k < Merkmale.size(); ++k) {
        const Json& M = Merkmale[k];
        EXPECT_EQ(M.at("type"), "Feature");
        AngabenPruefen(M.at("properties"));
        EXPECT_EQ(M.at("properties").at("kind"), Arten[k].first);
        EXPECT_EQ(M.at("geometry").at("type"), Arten[k].second);
        // Coordinates belong only inside geometry.
        EXPECT_FALSE(M.contains("coordinates"));
    }

    const Json& Ringe = Merkmale[0].at("geometry").at("coordinates");
    ASSERT_EQ(Ringe.size(), 1U);
    const Json& Ring = Ringe[0];
    // A closed ring needs at least four positions: three distinct ones and the repeated first.
    ASSERT_GE(Ring.size(), 4U);
    EXPECT_EQ(Ring.front(), Ring.back()) << "ring not closed";
    for (const Json& P : Ring) {
        PositionPruefen(P);
    }
    // A positive area means counter-clockwise, the orientation RFC 7946 gives an exterior ring.
    EXPECT_GT(DoppelteFlaeche(Ring), 0) << "ring not counter-clockwise";

    const Json& Linie = Merkmale[1].at("geometry").at("coordinates");
    ASSERT_GE(Linie.size(), 2U);
    // The line spans the full map width in ascending longitude, with gaps of at most
    // Abtastschritt. Each of its points lies on the model's boundary within rounding.
    EXPECT_EQ(Linie.front()[0], -180);
    EXPECT_EQ(Linie.back()[0], 180);
    for (std::size_t i = 0; i < Linie.size(); ++i) {
        PositionPruefen(Linie[i]);
        const double Laenge = Linie[i][0];
        EXPECT_NEAR(Linie[i][1].get<double>(), Grenzbreite(S, Laenge), Rundung) << Laenge;
        if (i > 0) {
            const double Schritt = Laenge - Linie[i - 1][0].get<double>();
            EXPECT_TRUE(Schritt > 0 && Schritt <= Abtastschritt) << Laenge;
        }
    }
    if (MitSonnenort) {
        const Json& Punkt = Merkmale[2].at("geometry").at("coordinates");
        PositionPruefen(Punkt);
        // remainder with 360 brings any longitude into -180..180, the range of the written point.
        EXPECT_NEAR(Punkt[0].get<double>(), std::remainder(S.SonnenLaenge, 360.0), Rundung);
        EXPECT_NEAR(Punkt[1].get<double>(), S.SonnenBreite, Rundung);
    }

    // The model's boundary, finely, to tell which grid points lie near it.
    std::vector<double> Fein;
    // 360 / 0.005 + 1 = 72001 samples, from -180 to 180 inclusive.
    const auto Feinzahl = static_cast<std::size_t>(std::lround(360 / FeinerSchritt)) + 1;
    for (std::size_t i = 0; i < Feinzahl; ++i) {
        Fein.push_back(Grenzbreite(S, -180 + static_cast<double>(i) * FeinerSchritt));
    }
    const auto Zahlen = Ring.get<std::vector<std::array<double, 2>>>();
    int32_t Geprueft = 0;
    // Cell centres at half degrees give 360 x 180 = 64800 points. At least 60000 of them must lie
    // farther than GrenzAbstand from the boundary.
    for (double x = -179.5; x < 180; x += 1) {
        for (double y = -89.5; y < 90; y += 1) {
            // A sample more than GrenzAbstand away in longitude is also that far away in distance,
            // so only samples within 0.5 degrees of x are searched. Bis is capped so that Fein[i +
            // 1] stays in range.
            const auto Von =
                static_cast<std::size_t>(std::max(0.0, (x + 180 - GrenzAbstand) / FeinerSchritt));
            const auto Bis =
                std::min(Feinzahl - 1,
                         static_cast<std::size_t>((x + 180 + GrenzAbstand) / FeinerSchritt) + 1);
            double Abstand = std::numeric_limits<double>::max();
            for (std::size_t i = Von; i < Bis; ++i) {
                const double ax = -180 + static_cast<double>(i) * FeinerSchritt;
                Abstand = std::min(
                    Abstand, StreckenAbstand(x, y, ax, Fein[i], ax + FeinerSchritt, Fein[i + 1]));
            }
            if (Abstand <= GrenzAbstand) {
                continue;
            }
            const double B = Grenzbreite(S, x);
            // With night in the north, points above the boundary latitude are night; otherwise the
            // points below it are.
            const bool Nacht = Norden ? y > B : y < B;
            ASSERT_EQ(ImRing(Zahlen, x, y), Nacht) << x << " " << y;
            ++Geprueft;
        }
    }
    EXPECT_GT(Geprueft, 60000) << "too few grid points away from the boundary";
}

TEST(Render, GeoJsonNachRfc7946) {
    constexpr double Keine = std::numeric_limits<double>::quiet_NaN();
    constexpr double Deklinationsspanne = 0.05; // degrees
    struct Fall {
        const char* Name;
        QStringList Argumente;
        const char* Moment; // nullptr: the moment the program ran
        bool MitSonnenort;
        const char* Nachtseite; // nullptr: either
        double Deklination;     // about, in degrees; NaN: any
    };
    // In the offset case, 16:03 at -05:00 is 21:03 UTC. The fields case is Central European
    // standard time, so 03:07 on 15 January is 02:07 UTC.
    const Fall Faelle[] = {
        {"June solstice",
         {"--time", "2026-06-21T10:00Z"},
         "2026-06-21T10:00:00Z",
         true,
         "south",
         23.44},
        {"December solstice, an offset",
         {"--time", "2026-12-21T16:03-05:00"},
         "2026-12-21T21:03:00Z",
         true,
         "north",
         -23.44},
        {"a day before the March equinox",
         {"--time", "2026-03-21T11:00Z"},
         "2026-03-21T11:00:00Z",
         true,
         "north",
         -0.2},
        {"polar night in the north, fields, no sun",
         {"--day", "15", "--month", "1", "--hour", "3", "--minute", "7", "--year", "2027",
          "--no-sun"},
         "2027-01-15T02:07:00Z",
         false,
         "north",
         Keine},
        {"now", {"--time", "now"}, nullptr, true, nullptr, Keine},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        QTemporaryDir Ordner;
        const QString Datei = Ordner.filePath("nacht.geojson");
        // Both bounds are floored to the minute, and the written 'now' moment must lie between
        // them.
        const Zeitpunkt Vorher = floor<std::chrono::minutes>(std::chrono::system_clock::now());
        const Lauf L = Starten(f.Argumente + QStringList{"--output", Datei});
        const Zeitpunkt Nachher = floor<std::chrono::minutes>(std::chrono::system_clock::now());
        ASSERT_EQ(L.Status, 0) << L.Fehlerausgabe;
        EXPECT_EQ(L.Fehlerausgabe, "");
        const std::string Text = Dateiinhalt(Datei);
        Json J;
        ASSERT_NO_THROW(J = Json::parse(Text));
        const std::string Moment = J.at("umbrix").at("moment");
        const Zeitpunkt Utc = ZeitpunktLesen(Moment);
        if (f.Moment != nullptr) {
            EXPECT_EQ(Moment, f.Moment);
        } else {
            EXPECT_TRUE(Vorher <= Utc && Utc <= Nachher) << Moment;
        }
        if (f.Nachtseite != nullptr) {
            EXPECT_EQ(J.at("umbrix").at("nightSide"), f.Nachtseite);
        }
        if (!std::isnan(f.Deklination)) {
            EXPECT_NEAR(J.at("umbrix").at("declination").get<double>(), f.Deklination,
                        Deklinationsspanne);
        }
        // The file is checked against the classic model at the Central European standard time of
        // the written moment.
        GeoJsonPruefen(J, KlassischeGeometrie(VorgabeZumMoment(Utc)).Stand, Moment, f.MitSonnenort);

        if (f.Moment != nullptr) {
            // For a fixed moment, a second run to standard output with the format named must give
            // the same text byte for byte.
            const Lauf Nochmal =
                Starten(f.Argumente + QStringList{"--format", "geojson", "--output", "-"});
            ASSERT_EQ(Nochmal.Status, 0);
            EXPECT_TRUE(Nochmal.Ausgabe == Text) << "a second run or standard output differs";
        }
    }
}

// The largest of a measure over the map, and where it was taken.
struct Hoechstwert {
    // Starts at 0, so Ort stays empty unless some value is positive.
    double Wert = 0;
    std::string Ort;
    void Nehmen(double Neu, double x, double y) {
        if (Neu > Wert) {
            Wert = Neu;
            Ort = std::to_string(x) + ", " + std::to_string(y);
        }
    }
};

// The polygon's edge, projected with the map's geometry, against the
// boundary the frame draws: every black pixel lies close to the edge and the
// edge close to a black pixel; where the boundary is not steep (far from the
// equinoxes), the edge's pixel in every column is within one pixel of a black
// one in that column; and away from the edge the frame shades exactly the
// pixels inside the polygon.
TEST(Render, GeoJsonDecktSichMitDemBild) {
    constexpr int32_t W = 1036;
    constexpr int32_t H = 633;
    constexpr int32_t Spaltentoleranz = 1;  // pixels, along the column
    constexpr double Linientoleranz = 1.75; // pixels, from a black pixel to the edge
    constexpr double Kantentoleranz = 1.75; // pixels, from the edge to a black pixel
    constexpr double Flaechenrand = 2;      // pixels near the edge whose shade is not compared
    constexpr double Kantenschritt = 0.1;   // pixels between the edge's points
    // Geo maps a longitude and latitude to pixels: x = cx + longitude * sx and y = cy - latitude *
    // sy.
    const Geometrie Geo = GeometrieBerechnen(W, H);
    struct Fall {
        const char* Moment;
        bool Spaltenweise;
    };
    // Spaltenweise is false for the two equinox moments, where the boundary is steep.
    for (const Fall& f : {Fall{"2026-06-21T10:00Z", true}, Fall{"2026-12-21T21:03Z", true},
                          Fall{"2026-04-20T06:30Z", true}, Fall{"2026-10-25T18:45Z", true},
                          Fall{"2026-03-21T11:00Z", false}, Fall{"2026-09-23T00:00Z", false}}) {
        SCOPED_TRACE(f.Moment);
        QTemporaryDir Ordner;
        const QString Datei = Ordner.filePath("nacht.geojson");
        const Lauf L = Starten({"--time", f.Moment, "--output", Datei});
        ASSERT_EQ(L.Status, 0) << L.Fehlerausgabe;
        const Json J = Json::parse(Dateiinhalt(Datei));
        const Json& Ring = J.at("features")[0].at("geometry").at("coordinates")[0];
        const Json& Linie = J.at("features")[1].at("geometry").at("coordinates");

        // The ring is the boundary and two corners on the pole's line.
        std::vector<Json> Grenzteil, Polteil;
        // Points at latitude ±90 are the ring's two pole corners. The remaining points, sorted by
        // longitude, must equal the terminator line exactly. The closing point is skipped.
        for (std::size_t i = 0; i + 1 < Ring.size(); ++i) {
            (std::abs(Ring[i][1].get<double>()) == 90 ? Polteil : Grenzteil).push_back(Ring[i]);
        }
        ASSERT_EQ(Polteil.size(), 2U);
        std::sort(Grenzteil.begin(), Grenzteil.end(), [](const Json& a, const Json& b) {
            return a[0].get<double>() < b[0].get<double>();
        });
        EXPECT_TRUE(Grenzteil == std::vector<Json>(Linie.begin(), Linie.end()));

        const Feldmoment V = VorgabeZumMoment(ZeitpunktLesen(f.Moment));
        Bild Frame;
        // Drawn without grid, sun marker or coastline, so its only black pixels are the boundary
        // line.
        const Bitmap& B =
            BildZeichnen(Frame, {.Breite = W, .Hoehe = H, .GradNetz = false, .SonnenOrt = false},
                         KlassischeGeometrie(V), {});
        const auto IstSchwarz = [&](int32_t x, int32_t y) {
            return x >= 0 && x < W && y >= 0 && y < H && PixelLesen(B, x, y) == Schwarz;
        };

        // The edge in pixels, a few degrees past each side as the boundary
        // goes on round the globe, for the frame's line at the map's sides.
        struct Ort {
            double x, y;
        };
        std::vector<Ort> Kante;
        constexpr double Ueber = 4; // degrees
        const auto Anfuegen = [&](double Laenge, double Breite) {
            Kante.push_back({Geo.cx + Laenge * Geo.sx, Geo.cy - Breite * Geo.sy});
        };
        // Points within 4 degrees west of 180 are repeated 360 degrees to the west, and points
        // within 4 degrees east of -180 are repeated to the east. The edge keeps ascending x as it
        // runs past both map sides.
        for (const Json& P : Linie) {
            if (P[0].get<double>() >= 180 - Ueber && P[0].get<double>() < 180) {
                Anfuegen(P[0].get<double>() - 360, P[1]);
            }
        }
        for (const Json& P : Linie) {
            Anfuegen(P[0], P[1]);
        }
        for (const Json& P : Linie) {
            if (P[0].get<double>() > -180 && P[0].get<double>() <= -180 + Ueber) {
                Anfuegen(P[0].get<double>() + 360, P[1]);
            }
        }

        // From every point along the edge inside the map to the nearest black pixel.
        Hoechstwert KanteZuSchwarz;
        // At every 0.1 px along each edge segment inside the map, the nearest black pixel is
        // sought in a square of ±2 px, int(1.75) + 1. If none is found, d stays the largest
        // double, which fails the check.
        for (std::size_t i = 0; i + 1 < Kante.size(); ++i) {
            const Ort a = Kante[i], b = Kante[i + 1];
            const auto Schritte =
                static_cast<int32_t>(std::hypot(b.x - a.x, b.y - a.y) / Kantenschritt) + 1;
            for (int32_t k = 0; k <= Schritte; ++k) {
                const double t = static_cast<double>(k) / Schritte;
                const double px = a.x + t * (b.x - a.x), py = a.y + t * (b.y - a.y);
                if (px < 0 || px > W - 1 || py < 0 || py > H - 1) {
                    continue;
                }
                double d = std::numeric_limits<double>::max();
                const auto Weit = static_cast<int32_t>(Kantentoleranz) + 1;
                for (int32_t y = static_cast<int32_t>(py) - Weit; y <= py + Weit; ++y) {
                    for (int32_t x = static_cast<int32_t>(px) - Weit; x <= px + Weit; ++x) {
                        if (IstSchwarz(x, y)) {
                            d = std::min(d, std::hypot(x - px, y - py));
                        }
                    }
                }
                KanteZuSchwarz.Nehmen(d, px, py);
            }
        }

        Hoechstwert SchwarzZurKante;
        Hoechstwert InSpalte;
        int64_t FalschSchattiert = 0;
        std::string ErstesFalsches;
        for (int32_t x = 0; x < W; ++x) {
            // The edge's pieces near the column, and where it crosses its centre.
            std::vector<std::size_t> Nahe;
            std::optional<double> Mitte;
            for (std::size_t i = 0; i + 1 < Kante.size(); ++i) {
                const Ort a = Kante[i], b = Kante[i + 1];
                // Segments reaching within Flaechenrand + 1 px of the column. Only these are
                // searched for a pixel's distance to the edge.
                if (b.x >= x - Flaechenrand - 1 && a.x <= x + Flaechenrand + 1) {
                    Nahe.push_back(i);
                }
                // The edge runs in ascending x, so a segment spanning the column gives the edge's
                // y at the column's centre.
                if (a.x <= x && x <= b.x) {
                    Mitte = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
                }
            }
            // Every column must have a crossing. The edge's extension past both sides reaches the
            // outermost columns.
            ASSERT_TRUE(Mitte.has_value()) << x;
            const auto ZurKante = [&](double px, double py) {
                double d = std::numeric_limits<double>::max();
                for (const std::size_t i : Nahe) {
                    d = std::min(d, StreckenAbstand(px, py, Kante[i].x, Kante[i].y, Kante[i + 1].x,
                                                    Kante[i + 1].y));
                }
                return d;
            };

            // The ring's crossings with the column's centre line.
            const double Laenge = (x - Geo.cx) / Geo.sx;
            std::vector<double> Schnitte;
            for (std::size_t i = 0; i + 1 < Ring.size(); ++i) {
                const double l1 = Ring[i][0], b1 = Ring[i][1];
                const double l2 = Ring[i + 1][0], b2 = Ring[i + 1][1];
                // A ring edge whose ends lie on either side of the column's longitude yields the
                // latitude where it crosses.
                if ((l1 <= Laenge) != (l2 <= Laenge)) {
                    Schnitte.push_back(b1 + (b2 - b1) * (Laenge - l1) / (l2 - l1));
                }
            }

            // The edge's pixel in the column, as the map's geometry rounds a point.
            const auto Zeile = static_cast<int32_t>(std::lround(*Mitte));
            int32_t Naechste = std::numeric_limits<int32_t>::max();
            for (int32_t y = 0; y < H; ++y) {
                const Farbe F = PixelLesen(B, x, y);
                const double Abstand = ZurKante(x, y);
                if (F == Schwarz) {
                    Naechste = std::min(Naechste, std::abs(y - Zeile));
                    SchwarzZurKante.Nehmen(Abstand, x, y);
                }
                // Pixels within Flaechenrand of the edge are not compared for shade.
                if (Abstand <= Flaechenrand) {
                    continue;
                }
                const double Breite = (Geo.cy - y) / Geo.sy;
                // An odd number of ring crossings above the pixel's latitude puts it inside the
                // polygon, where the frame must be Hellgrau. Outside it must be Weiss.
                const auto Darueber = std::count_if(Schnitte.begin(), Schnitte.end(),
                                                    [&](double s) { return s > Breite; });
                // Counts every mismatch but records only the position of the first.
                if (F != (Darueber % 2 == 1 ? Hellgrau : Weiss) && FalschSchattiert++ == 0) {
                    ErstesFalsches = std::to_string(x) + ", " + std::to_string(y);
                }
            }
            // A column whose edge row falls off the map has no pixel to compare.
            if (Zeile < 0 || Zeile >= H) {
                continue;
            }
            InSpalte.Nehmen(Naechste, x, Zeile);
        }
        EXPECT_LE(KanteZuSchwarz.Wert, Kantentoleranz) << "edge at " << KanteZuSchwarz.Ort;
        EXPECT_LE(SchwarzZurKante.Wert, Linientoleranz) << "black pixel at " << SchwarzZurKante.Ort;
        if (f.Spaltenweise) {
            EXPECT_LE(InSpalte.Wert, Spaltentoleranz) << "edge's pixel at " << InSpalte.Ort;
        }
        EXPECT_EQ(FalschSchattiert, 0)
            << "pixels shaded unlike the polygon, the first at " << ErstesFalsches;
        // The measured distances are printed for each moment, even when they are within tolerance.
        std::cout << f.Moment << ": declination " << KlassischeGeometrie(V).Stand.SonnenBreite
                  << "; edge's pixel to the nearest black one in its column " << InSpalte.Wert
                  << " px; black pixel to the edge " << SchwarzZurKante.Wert
                  << " px; edge to a black pixel " << KanteZuSchwarz.Wert << " px\n";
    }
}

// --time shows the same frame as the fields of its Central European standard
// time with the summer-time correction off.
TEST(Render, ZeitWieDieFelder) {
    struct Fall {
        const char* Name;
        const char* Zeit;
        QStringList Felder;
    };
    const auto Felder = [](const char* Tag, const char* Monat, const char* Stunde,
                           const char* Minute, const char* Jahr) {
        return QStringList{"--day",    Tag,    "--month", Monat, "--hour",  Stunde,
                           "--minute", Minute, "--year",  Jahr,  "--no-dst"};
    };
    // Expected fields, worked out. 10:00 UTC is 11:00 in UTC+1. 23:30 UTC on 31 December is 00:30
    // of the next year. 20:00 at -05:00 on 1 March is 01:00 UTC on 2 March, hence 02:00. 01:30 UTC
    // on 29 March is 02:30 with no summer time. The leap second falls in minute 23:59 UTC, which
    // is 00:59 in UTC+1.
    const Fall Faelle[] = {
        {"UTC", "2026-06-21T10:00Z", Felder("21", "6", "11", "0", "2026")},
        {"an offset east", "2026-06-21T12:00+02:00", Felder("21", "6", "11", "0", "2026")},
        {"seconds ignored", "2026-06-21T10:00:59.9Z", Felder("21", "6", "11", "0", "2026")},
        {"across the year", "2026-12-31T23:30Z", Felder("1", "1", "0", "30", "2027")},
        {"an offset west, across the day", "2026-03-01T20:00-05:00",
         Felder("2", "3", "2", "0", "2026")},
        {"into a leap day", "2024-02-28T23:30Z", Felder("29", "2", "0", "30", "2024")},
        {"summer time left out", "2026-03-29T01:30Z", Felder("29", "3", "2", "30", "2026")},
        {"a leap second, its minute", "2016-12-31T23:59:60.5Z",
         Felder("1", "1", "0", "59", "2017")},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        QTemporaryDir Ordner;
        const QStringList Gemeinsam{"--size", "360x160", "--coast", Kuestendatei, "--output"};
        const QString Mit = Ordner.filePath("zeit.png");
        const QString Ohne = Ordner.filePath("felder.png");
        const Lauf A = Starten(QStringList{"--time", f.Zeit} + Gemeinsam + QStringList{Mit});
        ASSERT_EQ(A.Status, 0) << A.Fehlerausgabe;
        ASSERT_EQ(Starten(f.Felder + Gemeinsam + QStringList{Ohne}).Status, 0);
        // Byte equality of the two PNG files.
        EXPECT_TRUE(Dateiinhalt(Mit) == Dateiinhalt(Ohne)) << "frames differ";
    }
}

// --format picks the format where the name does not, and must agree with a
// suffix that names one.
TEST(Render, FormatWahl) {
    struct Fall {
        const char* Name;
        QStringList Argumente;
        const char* Ausgabe; // "-": standard output
        const char* Anfang;  // the first bytes written
    };
    const QStringList Bild = QStringList{"--size", "40x20"} + Fest;
    const QStringList Zeit{"--time", "2026-06-21T10:00Z"};
    // Suffixes match regardless of case. The expected starts are the formats' well-known
    // signatures, and for PPM its header with the size.
    const Fall Faelle[] = {
        {"suffix in mixed case", Zeit, "nacht.GeoJSON", "{\"type\":\"FeatureCollection\""},
        {"--format for a name without suffix", Zeit + QStringList{"--format", "geojson"},
         "nacht.json", "{\"type\":\"FeatureCollection\""},
        {"--format agreeing with the suffix", Bild + QStringList{"--format", "png"}, "a.PNG",
         "\x89PNG"},
        {"GeoJSON to standard output", Zeit + QStringList{"--format", "geojson"}, "-",
         "{\"type\":\"FeatureCollection\""},
        {"PPM to standard output", Bild + QStringList{"--format", "ppm"}, "-", "P6\n40 20\n"},
        {"BMP to standard output", Bild + QStringList{"--format=bmp"}, "-", "BM"},
        {"JPEG to standard output", Bild + QStringList{"--format=jpeg", "--quality=50"}, "-",
         "\xFF\xD8\xFF\xE0"},
        {"JPEG by its suffix", Bild, "a.Jpeg", "\xFF\xD8\xFF\xE0"},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        QTemporaryDir Ordner;
        // '-' stays as it is; any other name goes into the fresh folder.
        const QString Ziel = std::string_view(f.Ausgabe) == "-" ? "-" : Ordner.filePath(f.Ausgabe);
        const Lauf L = Starten(f.Argumente + QStringList{"--output", Ziel});
        ASSERT_EQ(L.Status, 0) << L.Fehlerausgabe;
        EXPECT_EQ(L.Fehlerausgabe, "");
        const std::string Inhalt = Ziel == "-" ? L.Ausgabe : Dateiinhalt(Ziel);
        EXPECT_TRUE(Inhalt.starts_with(f.Anfang)) << Inhalt.substr(0, 40);
    }
}

// GeoJSON is text: unlike an image it may go to a terminal.
TEST(Render, GeoJsonAufEinTerminal) {
    const int Haupt = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(Haupt, 0);
    ASSERT_EQ(::grantpt(Haupt), 0);
    ASSERT_EQ(::unlockpt(Haupt), 0);
    // Non-blocking, so read returns at once when the terminal holds nothing, and the loop goes on
    // polling the process.
    ASSERT_EQ(::fcntl(Haupt, F_SETFL, O_NONBLOCK), 0);
    QProcess P;
    P.setStandardOutputFile(::ptsname(Haupt));
    P.start(UMBRIX_RENDER, {"--time", "2026-06-21T10:00Z", "--format", "geojson", "--output", "-"});
    std::string Gelesen;
    std::array<char, 4096> Puffer{};
    // The terminal holds only a few kilobytes: it is read while the program writes.
    bool Fertig = false;
    // The inner loop runs once more after the process ends, so output written just before the end
    // is still read.
    while (!Fertig) {
        Fertig = P.waitForFinished(1);
        ssize_t n = 0;
        while ((n = ::read(Haupt, Puffer.data(), Puffer.size())) > 0) {
            Gelesen.append(Puffer.data(), static_cast<std::size_t>(n));
        }
    }
    ::close(Haupt);
    EXPECT_EQ(P.exitCode(), 0) << P.readAllStandardError().toStdString();
    EXPECT_TRUE(Gelesen.starts_with("{\"type\":\"FeatureCollection\"")) << Gelesen.substr(0, 40);
    // The closing ']}' shows that the end of the text arrived.
    EXPECT_NE(Gelesen.find("]}"), std::string::npos) << "not all of it arrived";
}

// The precise model as the program runs it: the image is the frame of the
// Sun (and Moon) that sky/himmel computes for the moment, to its fraction of a
// second and with its DUT1, and the GeoJSON's night lies on the same Sun's
// circle at -0.833 degrees.
TEST(Render, GenauWieDerHimmel) {
    struct Fall {
        const char* Moment;
        double Dut1;
    };
    constexpr int32_t W = 360;
    constexpr int32_t H = 160;
    constexpr double Bogensekunde = 1.0 / 3600;
    // Tolerance on the Sun's altitude at each written position.
    constexpr double Hoehentoleranz = 5 * Bogensekunde; // degrees
    const Fall Faelle[] = {{"2026-12-13T03:00:00Z", 0},
                           {"2026-06-21T12:00:30.5+02:00", 0.4},
                           {"2026-03-20T14:46:00Z", -0.9}};
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Moment);
        QTemporaryDir Ordner;
        const QString Dut1 = QString::number(f.Dut1);
        // The image with twilight and the Moon, for the moment and DUT1 of the case.
        const Lauf Bild_ = Starten({"-s", "360x160", "-t", f.Moment, "--model", "precise", "--dut1",
                                    Dut1, "--twilight", "--moon", "--coast", Kuestendatei, "-o",
                                    Ordner.filePath("a.ppm")});
        ASSERT_EQ(Bild_.Status, 0) << Bild_.Fehlerausgabe;
        const Augenblick Utc = AugenblickLesen(f.Moment);
        const Erdort Sonne = GenauerSonnenort(Utc, f.Dut1);
        std::vector<KuestenPunkt> Kueste;
        int32_t KuestenAnzahl = 0;
        KuesteLaden(Kueste, KuestenAnzahl, Kuestendatei);
        Bild Frame;
        // The reference frame, built in-process from the Sun and Moon positions for the same
        // moment and DUT1.
        Himmelswert Himmel = GenaueGeometrie(Sonne);
        Himmel.Mond = GenauerMondstand(Utc, f.Dut1);
        const Bitmap& Soll = BildZeichnen(Frame, {.Breite = W, .Hoehe = H, .Daemmerung = true},
                                          Himmel, GezeichneteKueste(Kueste, KuestenAnzahl));
        EXPECT_EQ(Farbwerte(QImage(Ordner.filePath("a.ppm"))), Farbwerte(Soll));

        const QString Datei = Ordner.filePath("a.geojson");
        const Lauf Geo =
            Starten({"-t", f.Moment, "--model", "precise", "--dut1", Dut1, "-o", Datei});
        ASSERT_EQ(Geo.Status, 0) << Geo.Fehlerausgabe;
        const Json J = Json::parse(Dateiinhalt(Datei));
        EXPECT_EQ(J.at("umbrix").at("dut1").get<double>(), f.Dut1);
        const Json& Nacht = J.at("features").at(0);
        ASSERT_EQ(Nacht.at("properties").at("kind"), "night");
        // A Polygon is wrapped in an array, so it is walked the same way as the polygons of a
        // MultiPolygon.
        const Json& Flaechen = Nacht.at("geometry").at("type") == "Polygon"
                                   ? Json::array({Nacht.at("geometry").at("coordinates")})
                                   : Nacht.at("geometry").at("coordinates");
        // The altitude of the Sun at a place, degrees, straight from the
        // subsolar point.
        const auto Hoehe = [&](double Laenge, double Breite) {
            // sin h = sin(latitude) sin(declination) + cos(latitude) cos(declination)
            // cos(longitude difference), computed in long double. The clamp keeps rounding from
            // pushing s outside the domain of asin.
            constexpr long double Grad = GradInBogen_v<long double>;
            const long double s = sinl(Breite * Grad) * sinl(Sonne.Breite * Grad) +
                                  cosl(Breite * Grad) * cosl(Sonne.Breite * Grad) *
                                      cosl((Laenge - Sonne.Laenge) * Grad);
            return static_cast<double>(asinl(std::clamp(s, -1.0L, 1.0L)) / Grad);
        };
        std::size_t AmKreis = 0;
        for (const Json& Flaeche : Flaechen) {
            for (const Json& P : Flaeche.at(0)) {
                const double Laenge = P[0].get<double>();
                const double Breite = P[1].get<double>();
                // Six decimals of a degree, 0.0000005 at most each way.
                if (std::abs(Breite) < 90 && std::abs(Laenge) < 180) {
                    // Positions at ±90 latitude or ±180 longitude are skipped. Every other
                    // position must lie on the circle at Horizonthoehe.
                    EXPECT_NEAR(Hoehe(Laenge, Breite), Horizonthoehe, Hoehentoleranz + 1e-6)
                        << Laenge << " " << Breite;
                    ++AmKreis;
                }
            }
        }
        // At least 100 positions must have been checked.
        EXPECT_GT(AmKreis, 100U);
    }
}

// The precise model takes the years 1900 to 2100 in UTC, whichever way the
// moment is given; others are a command line it cannot use.
TEST(Render, GenauNurIn1900Bis2100) {
    struct Fall {
        QStringList Argumente;
        int Status;
    };
    // 2101-01-01T00:30+01:00 is 2100-12-31T23:30 UTC and is accepted. The fields 00:30 on 1
    // January 1900 are Central European time, 23:30 UTC on the last day of 1899, and are refused.
    const Fall Faelle[] = {
        {{"-t", "1899-12-31T23:59:59Z"}, 2},
        {{"-t", "1900-01-01T00:00Z"}, 0},
        {{"-t", "2100-12-31T23:59:59.999Z"}, 0},
        {{"-t", "2101-01-01T00:30+01:00"}, 0},
        {{"-t", "2101-01-01T00:00Z"}, 2},
        {{"--day", "1", "--month", "1", "--hour", "0", "--minute", "30", "--year", "1900"}, 2},
        {{"--day", "1", "--month", "6", "--hour", "12", "--minute", "0", "--year", "2200"}, 2},
        {{"-t", "now"}, 0},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Argumente.join(' ').toStdString());
        QTemporaryDir Ordner;
        const Lauf L = Starten(
            f.Argumente + QStringList{"--model", "precise", "-o", Ordner.filePath("a.geojson")});
        EXPECT_EQ(L.Status, f.Status) << L.Fehlerausgabe;
        if (f.Status == 2) {
            // A moment of --time is named with the option.
            const std::string Moment =
                f.Argumente[0] == "-t"
                    ? "invalid moment '" + f.Argumente[1].toStdString() + "' for -t: "
                    : "";
            // The whole of standard error must match, with the moment named only when it came from
            // -t.
            EXPECT_EQ(L.Fehlerausgabe, "umbrix-render: " + Moment +
                                           "--model precise takes moments in the years 1900 to "
                                           "2100 (UTC)\nTry 'umbrix-render --help'.\n");
            // A refused run leaves no output file.
            EXPECT_TRUE(Bestand(Ordner.path()).empty());
        }
    }
}

// The precise model's moment goes into the GeoJSON cut to the millisecond,
// never rounded into the next second; a leap second of the table, however it
// is written, is computed at its instant.
TEST(Render, GenauerMomentBleibtInSeinerSekunde) {
    struct Fall {
        const char* Moment;
        const char* Geschrieben;
    };
    // Fractions are cut to milliseconds: .9999… stays .999 instead of carrying into the next
    // second or minute. 00:59:60.5 at +01:00 is the leap second 23:59:60.5 UTC.
    const Fall Faelle[] = {
        {"2016-12-31T23:59:60.9999999999999999Z", "2016-12-31T23:59:60.999Z"},
        {"2017-01-01T00:59:60.5+01:00", "2016-12-31T23:59:60.500Z"},
        {"2026-12-31T23:59:59.99999999999999999Z", "2026-12-31T23:59:59.999Z"},
        {"2026-06-21T10:00:59.9999Z", "2026-06-21T10:00:59.999Z"},
        {"2026-06-21T10:00:01.001Z", "2026-06-21T10:00:01.001Z"},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Moment);
        QTemporaryDir Ordner;
        const QString Datei = Ordner.filePath("a.geojson");
        const Lauf L = Starten({"-t", f.Moment, "--model", "precise", "-o", Datei});
        ASSERT_EQ(L.Status, 0) << L.Fehlerausgabe;
        const Json J = Json::parse(Dateiinhalt(Datei));
        EXPECT_EQ(J.at("umbrix").at("moment"), f.Geschrieben);
        // The expected subsolar point at the moment as given, with DUT1 0, since the command names
        // none.
        const Erdort Sonne = GenauerSonnenort(AugenblickLesen(f.Moment), 0.0);
        const Json* Punkt = nullptr;
        for (const Json& M : J.at("features")) {
            if (M.at("properties").at("kind") == "subsolarPoint") {
                Punkt = &M.at("geometry").at("coordinates");
            }
        }
        ASSERT_NE(Punkt, nullptr);
        // Six decimals of a degree; the point moves 0.004 degrees a second.
        EXPECT_NEAR((*Punkt)[0].get<double>(), Sonne.Laenge, 1e-6);
        EXPECT_NEAR((*Punkt)[1].get<double>(), Sonne.Breite, 1e-6);
    }
}

TEST(Render, HilfeUndVersion) {
    const Lauf Hilfe = Starten({"--help"});
    EXPECT_EQ(Hilfe.Status, 0);
    // The help must mention each option, suffix and moment example listed here.
    for (const char* Teil : {"--size WxH", "--output FILE", "--no-dst", "--coast FILE", "--year",
                             "--scale R", "--version", ".ppm", ".bmp", "--time MOMENT",
                             "--format F", ".geojson", "2026-06-21T12:00+02:00"}) {
        EXPECT_NE(Hilfe.Ausgabe.find(Teil), std::string::npos) << Teil;
    }
    const Lauf Version = Starten({"--version"});
    EXPECT_EQ(Version.Status, 0);
    EXPECT_EQ(Version.Ausgabe, Versionstext("umbrix-render"));
    EXPECT_EQ(Version.Fehlerausgabe, "");

    // Help sent to /dev/full fails with status 1 and a message that gives no system reason.
    const Lauf Voll = Starten({"--help"}, MitAusgabedatei("/dev/full"));
    EXPECT_EQ(Voll.Status, 1);
    EXPECT_EQ(Voll.Fehlerausgabe, "umbrix-render: cannot write standard output\n");
}

} // namespace
} // namespace umbrix

namespace umbrix {
namespace {

// A small photographic image for a fixed moment. FehlschlagPruefen replaces ZIEL with the target
// path.
const QStringList Foto{"-s", "96x48", "--style", "photo", "-t", "2026-06-21T12:00Z", "-o", "ZIEL"};

// A bad photograph fails as rendering does: status 1, a message naming it,
// and the old output as it was.
TEST(Render, FotoFehlerLassenDieAlteDateiStehen) {
    if (!FotosDa()) {
        GTEST_SKIP() << "marble-qt-data is not installed";
    }
    const Fehlschlag Faelle[] = {
        {"missing day photograph",
         Foto + QStringList{"--day-image", "fehlt.jpg"},
         "a.png",
         AlteDatei("a.png"),
         {},
         "umbrix-render: 'fehlt.jpg': No such file or directory\n"},
        {"empty night photograph",
         Foto + QStringList{"--night-image", "leer.000"},
         "a.png",
         AlteDatei("a.png"),
         {},
         "umbrix-render: 'leer.000': the file is empty\n"},
        {"a folder as the day photograph",
         Foto + QStringList{"--day-image", "."},
         "a.png",
         AlteDatei("a.png"),
         {},
         "umbrix-render: '.': Is a directory\n"},
    };
    for (const Fehlschlag& f : Faelle) {
        FehlschlagPruefen(f);
    }
}

// The photographs of marble-qt-data at the June solstice, with the Moon:
// looked at once when it was made, compared by its bytes since. A change of
// the blend, the sampling, the sRGB coder or the PNG writer shows here; so
// does one of Debian's libjpeg-turbo or libdeflate, after which the new
// picture is to be looked at and taken as the fixture.
TEST(Render, FotoDerSonnenwendeWieGesehen) {
    if (!FotosDa()) {
        GTEST_SKIP() << "marble-qt-data is not installed";
    }
    QTemporaryDir Ordner;
    const QString Datei = Ordner.filePath("foto_sonnenwende.png");
    const Lauf L = Starten(
        {"-s", "480x270", "--style", "photo", "--moon", "-t", "2026-06-21T08:24Z", "-o", Datei});
    ASSERT_EQ(L.Status, 0) << L.Fehlerausgabe;
    const std::string Neu = Dateiinhalt(Datei);
    // Compared with foto_sonnenwende.png in the working directory. On a difference, the new
    // picture is saved in the test's temporary folder so it can be looked at.
    if (Neu != DateiInhalt("foto_sonnenwende.png")) {
        const std::string Ablage = ::testing::TempDir() + "foto_sonnenwende.png";
        Anlegen(QString::fromStdString(Ablage), Neu);
        ADD_FAILURE() << "the picture changed; the new one is " << Ablage;
    }
}

// Without marble-qt-data the message says which package and which option
// give a photograph. The package's folder is hidden by an empty one in a
// mount namespace of the child's own.
TEST(Render, FotoOhneMarbleNenntPaketUndOption) {
    if (!FotosDa()) {
        GTEST_SKIP() << "marble-qt-data is not installed";
    }
    const auto Verbergen = [] {
        // In the child: a new mount namespace, every mount made private so nothing propagates
        // back, then an empty tmpfs over /usr/share/marble. The child exits with 77 when any step
        // is not permitted.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("umbrix", "/usr/share/marble", "tmpfs", 0, nullptr) != 0) {
            ::_exit(77);
        }
    };
    QTemporaryDir Ordner;
    const QString Ziel = Ordner.filePath("a.png");
    const Lauf L = Starten({"-s", "96x48", "--style", "photo", "-o", Ziel}, MitKind(Verbergen));
    // Status 77 means the child could not hide the folder, so the case is skipped.
    if (L.Status == 77) {
        GTEST_SKIP() << "no mount namespace for this user";
    }
    EXPECT_EQ(L.Status, 1);
    EXPECT_EQ(L.Fehlerausgabe,
              "umbrix-render: '" + std::string(Tagesfoto) +
                  "': No such file or directory (install the package marble-qt-data, or name a "
                  "photograph with --day-image)\n");
    // The failed run leaves no output file behind.
    EXPECT_FALSE(QFileInfo::exists(Ziel));
}

} // namespace
} // namespace umbrix
