// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/kueste.h"

#include "notation/zitat.h"
#include "sky/fehler.h"

#include "fehlermeldung.h"
#include "tempordner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace umbrix {

static void PrintTo(const KuestenPunkt& p, std::ostream* os) {
    *os << '(' << p.Breite << ' ' << p.Laenge << ' ' << p.Stift << ')';
}

namespace {

namespace fs = std::filesystem;

constexpr KuestenPunkt Null{0.0, 0.0, 0};

// Line k of a generated file: latitude k / 1000, longitude -k / 100, pen flag k % 2.
KuestenPunkt Erzeugt(int k) {
    return {k / 1000.0, -k / 100.0, k % 2};
}

void ErzeugteDateiSchreiben(const std::string& Pfad, int Zeilen) {
    std::ofstream Aus(Pfad, std::ios::binary);
    for (int k = 1; k <= Zeilen; ++k) {
        Aus << k << "e-3 -" << k << "e-2 " << k % 2 << '\n';
    }
}

void DateiSchreiben(const std::string& Pfad, std::string_view Inhalt) {
    std::ofstream Aus(Pfad, std::ios::binary);
    Aus.write(Inhalt.data(), static_cast<std::streamsize>(Inhalt.size()));
}

// What a failing call reports: the message and the line of the Kuestenfehler
// it throws. Any other exception fails the test.
struct Ausgang {
    std::string Meldung;
    int64_t Zeile;
    bool operator==(const Ausgang&) const = default;
};

void PrintTo(const Ausgang& a, std::ostream* os) {
    *os << "line " << a.Zeile << ": " << testing::PrintToString(a.Meldung);
}

template <typename F> Ausgang Fehlerausgang(F&& Aufruf) {
    try {
        Aufruf();
    } catch (const Kuestenfehler& e) {
        return {e.what(), e.Zeile};
    }
    return {"(no error)", -1};
}

const std::string Bom = "\xEF\xBB\xBF";

// The message about a field shown as Zitat that is not a number of Art.
std::string Feldmeldung(std::string_view Zitat, std::string_view Art) {
    std::string Text = "'";
    Text.append(Zitat).append("' is not a valid ").append(Art).append(" value");
    return Text;
}

// The text Zitieren makes of a field of ZitatLaenge digits or more.
std::string Gekuerzt(const std::string& Feld) {
    return Feld.substr(0, ZitatLaenge).append("...");
}

// --- Splitting one line -----------------------------------------------------

TEST(ZeileZerlegen, GueltigeZeilen) {
    struct Fall {
        const char* Zeile;
        KuestenPunkt Erwartet;
    };
    for (const Fall f : {
             Fall{"54.5 10.25 0", {54.5, 10.25, 0}},
             {"-54.123 -170.456 1", {-54.123, -170.456, 1}},
             {"10 200 -1", {10, 200, -1}},
             {"1e1 -2.5E-1 2", {10, -0.25, 2}},
             {"45.5 1", {45.5, 0, 1}},   // one blank: the longitude is empty
             {"1", {0, 0, 1}},           // no blank: both coordinates are empty
             {"10 20   1", {10, 20, 1}}, // blanks before the pen flag are skipped
             {"+ - 1", {0, 0, 1}},       // a lone sign stands for 0
             {"10 20 -0", {10, 20, 0}},
             {"10 20 $0", {10, 20, 0}},
             {"10 20 0x0", {10, 20, 0}},
             {"10 20 $1", {10, 20, 1}},
             {"10 20 x1", {10, 20, 1}},
             {"10 20 $FFFFFFFF", {10, 20, -1}},
             {"10 20 2147483647", {10, 20, INT32_MAX}},
             {"1e-400 -1e-400 1", {0, 0, 1}}, // underflow passes as zero
         }) {
        KuestenPunkt p{111, 222, 333};
        ZeileZerlegen(f.Zeile, p.Breite, p.Laenge, p.Stift);
        EXPECT_EQ(p, f.Erwartet) << '"' << f.Zeile << '"';
    }
}

// A failing field leaves itself and the fields after it as they were.
TEST(ZeileZerlegen, FehlerNenntDasFeldUndLaesstDieRestlichenWerte) {
    struct Fall {
        const char* Zeile;
        const char* Meldung;
        KuestenPunkt Danach;
    };
    constexpr double B = 111, L = 222;
    constexpr int32_t S = 333;
    for (const Fall f : {
             Fall{"", "'' is not a valid integer value", {0, 0, S}},
             {"10 20 1 ", "'1 ' is not a valid integer value", {10, 20, S}},
             {"10 20 1.0", "'1.0' is not a valid integer value", {10, 20, S}},
             {"10 20 1 1", "'1 1' is not a valid integer value", {10, 20, S}},
             {"10 20   ", "'  ' is not a valid integer value", {10, 20, S}},
             {"10 20 2147483648", "'2147483648' is not a valid integer value", {10, 20, S}},
             {"10 20 -$1", "'-$1' is not a valid integer value", {10, 20, S}},
             {"10\t20\t1", "'10\\x0920\\x091' is not a valid integer value", {0, 0, S}},
             {" 10 20 1", "'20 1' is not a valid integer value", {0, 10, S}},
             {"10  20 1", "'20 1' is not a valid integer value", {10, 0, S}},
             {"10 12,5 1", "'12,5' is not a valid floating point value", {10, L, S}},
             {"12.5x 20 1", "'12.5x' is not a valid floating point value", {B, L, S}},
             {"-3.5x 20 1", "'-3.5x' is not a valid floating point value", {B, L, S}},
             {"10 . 1", "'.' is not a valid floating point value", {10, L, S}},
             {"10 1e999 1", "'1e999' is not a valid floating point value", {10, L, S}},
             {"-1e400 20 1", "'-1e400' is not a valid floating point value", {B, L, S}},
         }) {
        KuestenPunkt p{B, L, S};
        // A lone line has no number.
        EXPECT_EQ(Fehlerausgang([&] { ZeileZerlegen(f.Zeile, p.Breite, p.Laenge, p.Stift); }),
                  (Ausgang{f.Meldung, 0}))
            << '"' << f.Zeile << '"';
        EXPECT_EQ(p, f.Danach) << '"' << f.Zeile << '"';
    }
}

// A field in a message never brings control bytes or invalid UTF-8 to the
// terminal, and a huge one is cut.
TEST(ZeileZerlegen, FeldImTextZitiert) {
    const std::string Riesig(1000000, '9');
    struct Fall {
        const char* Name;
        std::string Zeile;
        std::string Meldung;
    };
    const Fall Faelle[] = {
        {"ESC and BEL", "10 20 \x1B]0;x\x07", "'\\x1B]0;x\\x07' is not a valid integer value"},
        {"NUL", std::string("1\0 20 1", 7), "'1\\x00' is not a valid floating point value"},
        {"CSI as a C1 character",
         "10 \xC2\x9B"
         "2J 1",
         "'\\xC2\\x9B2J' is not a valid floating point value"},
        {"invalid UTF-8", "10 20 \xFF\xC0", "'\\xFF\\xC0' is not a valid integer value"},
        {"printable UTF-8 stays", "10 20 \xC3\x9C", "'\xC3\x9C' is not a valid integer value"},
        {"huge field", "10 20 " + Riesig, Feldmeldung(Gekuerzt(Riesig), "integer")},
    };
    for (const Fall& f : Faelle) {
        double B = 0, L = 0;
        int32_t S = 0;
        EXPECT_EQ(Fehlerausgang([&] { ZeileZerlegen(f.Zeile, B, L, S); }), (Ausgang{f.Meldung, 0}))
            << f.Name;
    }
}

// --- Loading the file -------------------------------------------------------

const KuestenPunkt DreiZeilen[] = {{54.5, 10.25, 0}, {54.75, 10.5, 1}, {-3.5, 200, 1}};

TEST(KuesteLaden, ZeilenumbruecheGebenDieselbenPunkte) {
    for (const char* Datei : {"lf.000", "crlf.000", "cr.000", "ohne_umbruch.000", "nul.000"}) {
        std::vector<KuestenPunkt> Kueste;
        int32_t Anzahl = 0;
        KuesteLaden(Kueste, Anzahl, Datei);
        ASSERT_EQ(Anzahl, 3) << Datei;
        EXPECT_EQ(Kueste.size(), KuestenMindestlaenge) << Datei;
        EXPECT_EQ(Kueste[0], Null) << Datei;
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(Kueste[k], DreiZeilen[k - 1]) << Datei << " line " << k;
        }
        EXPECT_EQ(Kueste[4], Null) << Datei;
    }
}

// A byte-order mark before the first line is no part of it.
TEST(KuesteLaden, BytereihenfolgemarkeAmAnfang) {
    std::vector<KuestenPunkt> Ohne, Mit;
    int32_t AnzahlOhne = 0, AnzahlMit = 0;
    KuesteLaden(Ohne, AnzahlOhne, "lf.000");
    KuesteLaden(Mit, AnzahlMit, "bom.000");
    EXPECT_EQ(AnzahlMit, 3);
    EXPECT_EQ(Mit, Ohne);
}

TEST(KuesteLaden, ZweimalGeladenGleich) {
    std::vector<KuestenPunkt> Kueste;
    int32_t Anzahl = 0;
    KuesteLaden(Kueste, Anzahl, "lf.000");
    const std::vector<KuestenPunkt> Erstes = Kueste;
    KuesteLaden(Kueste, Anzahl, "lf.000");
    EXPECT_EQ(Anzahl, 3);
    EXPECT_EQ(Kueste, Erstes);
}

TEST(KuesteLaden, KuerzereDateiLaesstDieUebrigenPunkte) {
    std::vector<KuestenPunkt> Kueste;
    int32_t Anzahl = 0;
    KuesteLaden(Kueste, Anzahl, "lf.000");
    KuesteLaden(Kueste, Anzahl, "kurz.000");
    EXPECT_EQ(Anzahl, 1);
    EXPECT_EQ(Kueste[1], (KuestenPunkt{7, 8, 0}));
    EXPECT_EQ(Kueste[2], DreiZeilen[1]);
    EXPECT_EQ(Kueste[3], DreiZeilen[2]);
}

TEST(KuesteLaden, FehlendeDateiBeimErstenLauf) {
    std::vector<KuestenPunkt> Kueste;
    int32_t Anzahl = 0;
    EXPECT_EQ(Meldung([&] { KuesteLaden(Kueste, Anzahl); }), "Cannot open file erde2.000");
    EXPECT_EQ(Anzahl, 0);
    ASSERT_EQ(Kueste.size(), KuestenMindestlaenge);
    for (const KuestenPunkt& p : Kueste) {
        ASSERT_EQ(p, Null);
    }
}

// The file in the current folder comes first, even a broken one, whose fault
// is then reported; the installed one serves where the current folder has
// none; with neither the first place is read and fails as before.
TEST(KuestendateiWaehlen, ErstesVorhandenes) {
    const Tempordner Ordner("kueste_test");
    fs::create_directories(Ordner.Datei("hier"));
    fs::create_directories(Ordner.Datei("installiert"));
    const std::string Hier = Ordner.Datei("hier/erde2.000");
    const std::string Installiert = Ordner.Datei("installiert/erde2.000");
    const std::vector<std::string> Orte{Hier, Installiert};
    struct Fall {
        const char* Name;
        std::optional<std::string_view> HierInhalt, InstalliertInhalt; // absent: no file
        std::string Gewaehlt;
    };
    const Fall Faelle[] = {
        {"only the current folder's", "1 2 0\n", {}, Hier},
        {"only the installed one", {}, "1 2 0\n", Installiert},
        {"both", "1 2 0\n", "3 4 0\n", Hier},
        {"a broken one in the current folder", "", "3 4 0\n", Hier},
        {"neither", {}, {}, Hier},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        fs::remove(Hier);
        fs::remove(Installiert);
        if (f.HierInhalt) {
            DateiSchreiben(Hier, *f.HierInhalt);
        }
        if (f.InstalliertInhalt) {
            DateiSchreiben(Installiert, *f.InstalliertInhalt);
        }
        EXPECT_EQ(KuestendateiWaehlen(Orte), f.Gewaehlt);
    }
}

// The tests' data folder has no erde2.000: with no installed one either, the
// load reports the file by its plain name, as it always has.
TEST(KuestendateiWaehlen, OhneDateiDieGewohnteMeldung) {
    const Tempordner Ordner("kueste_test");
    const std::vector<std::string> Orte{Kuestendateiname, Ordner.Datei("erde2.000")};
    std::vector<KuestenPunkt> Kueste;
    int32_t Anzahl = 0;
    EXPECT_EQ(Meldung([&] { KuesteLaden(Kueste, Anzahl, KuestendateiWaehlen(Orte)); }),
              "Cannot open file erde2.000");
}

// After the current folder, the data folder beside the running program's
// folder: for this test program in build/tests that is build/share/umbrix.
TEST(Kuestenorte, ArbeitsordnerDannDatenordnerNebenDemProgramm) {
    const std::vector<std::string> Orte = Kuestenorte();
    ASSERT_EQ(Orte.size(), 2u);
    EXPECT_EQ(Orte[0], "erde2.000");
    const fs::path Programm = fs::read_symlink("/proc/self/exe");
    EXPECT_EQ(fs::path(Orte[1]),
              Programm.parent_path().parent_path() / "share" / "umbrix" / "erde2.000");
}

// Every failure keeps the count of the run before, and the records of the
// lines before the failing one hold their new values. A failure about the
// whole file has line 0, one in a line carries that line's number.
TEST(KuesteLaden, FehlerLassenDieAnzahlDesVorigenLaufs) {
    struct Fall {
        std::string Datei;
        std::string Meldung;
        int64_t Zeile;
        std::vector<KuestenPunkt> Punkte1Bis3; // records 1 to 3 afterwards
    };
    const std::vector<KuestenPunkt> Unveraendert(std::begin(DreiZeilen), std::end(DreiZeilen));
    const Fall Faelle[] = {
        {"fehlt.000", "Cannot open file fehlt.000", 0, Unveraendert},
        {".", "Cannot open file .", 0, Unveraendert},
        {"leer.000", "List index out of bounds (0)", 0, Unveraendert},
        {"nul_anfang.000", "List index out of bounds (0)", 0, Unveraendert},
        {"bom_allein.000", "List index out of bounds (0)", 0, Unveraendert},
        {"leerzeile.000",
         "'' is not a valid integer value",
         3,
         {DreiZeilen[0], DreiZeilen[1], {0, 0, DreiZeilen[2].Stift}}},
        {"lf_cr.000",
         "'' is not a valid integer value",
         2,
         {DreiZeilen[0], {0, 0, DreiZeilen[1].Stift}, DreiZeilen[2]}},
        {"stift_fehler.000",
         "'x' is not a valid integer value",
         2,
         {{1, 2, 0}, {3, 4, DreiZeilen[1].Stift}, DreiZeilen[2]}},
        {"laenge_fehler.000",
         "'4,5' is not a valid floating point value",
         2,
         {{1, 2, 0}, {3, DreiZeilen[1].Laenge, DreiZeilen[1].Stift}, DreiZeilen[2]}},
        // Lines ended by CR LF, CR and LF are numbered alike.
        {"gemischt_fehler.000",
         "'x' is not a valid integer value",
         4,
         {{1, 2, 0}, {3, 4, 1}, {5, 6, 1}}},
        {"steuerzeichen.000",
         "'\\x1B]0;x\\x07' is not a valid floating point value",
         2,
         {{1, 2, 0}, {3, DreiZeilen[1].Laenge, DreiZeilen[1].Stift}, DreiZeilen[2]}},
        // Only the very start may carry the mark; elsewhere it is part of a
        // field. Half a mark is no mark.
        {"bom_zeile2.000", Feldmeldung(Zitieren(Bom + "54.75"), "floating point"), 2, Unveraendert},
        {"bom_doppelt.000", Feldmeldung(Zitieren(Bom + "1"), "floating point"), 1, Unveraendert},
        {"bom_halb.000", "'\\xEF\\xBB1' is not a valid floating point value", 1, Unveraendert},
    };
    for (const Fall& f : Faelle) {
        std::vector<KuestenPunkt> Kueste;
        int32_t Anzahl = 0;
        KuesteLaden(Kueste, Anzahl, "lf.000");
        EXPECT_EQ(Fehlerausgang([&] { KuesteLaden(Kueste, Anzahl, f.Datei); }),
                  (Ausgang{f.Meldung, f.Zeile}))
            << f.Datei;
        EXPECT_EQ(Anzahl, 3) << f.Datei;
        EXPECT_EQ(Kueste.size(), KuestenMindestlaenge) << f.Datei;
        EXPECT_EQ(Kueste[0], Null) << f.Datei;
        for (int k = 1; k <= 3; ++k) {
            EXPECT_EQ(Kueste[k], f.Punkte1Bis3[k - 1]) << f.Datei << " record " << k;
        }
    }
}

// A file name is quoted like a field: control bytes escaped, a long one cut.
TEST(KuesteLaden, DateinameImTextZitiert) {
    const std::string Lang = std::string(300, 'a') + ".000";
    struct Fall {
        std::string Datei;
        std::string Meldung;
    };
    const Fall Faelle[] = {
        {"fehlt\x1B[2J\x07.000", "Cannot open file fehlt\\x1B[2J\\x07.000"},
        {std::string("lf.000\0x", 8), "Cannot open file lf.000\\x00x"},
        {Lang, "Cannot open file " + Gekuerzt(Lang)},
    };
    for (const Fall& f : Faelle) {
        std::vector<KuestenPunkt> Kueste;
        int32_t Anzahl = 0;
        EXPECT_EQ(Fehlerausgang([&] { KuesteLaden(Kueste, Anzahl, f.Datei); }),
                  (Ausgang{f.Meldung, 0}))
            << f.Meldung;
    }
}

// A field of a megabyte is cut in the message, and a failing line beyond the
// first 32000 carries its own number.
TEST(KuesteLaden, FehlerInLangenDateien) {
    Tempordner Temp("kueste_test");
    const std::string Riesig(1000000, '9');
    const std::string LangesFeld = Temp.Datei("feld.000");
    DateiSchreiben(LangesFeld, "1 2 0\n3 4 " + Riesig + "\n");
    std::vector<KuestenPunkt> Kueste;
    int32_t Anzahl = 0;
    EXPECT_EQ(Fehlerausgang([&] { KuesteLaden(Kueste, Anzahl, LangesFeld); }),
              (Ausgang{Feldmeldung(Gekuerzt(Riesig), "integer"), 2}));

    constexpr int Zeilen = 40000, Fehlerzeile = 35000;
    const std::string Spaet = Temp.Datei("spaet.000");
    ErzeugteDateiSchreiben(Spaet, Zeilen);
    {
        std::fstream Datei(Spaet, std::ios::in | std::ios::out | std::ios::binary);
        std::string Zeile;
        for (int k = 1; k < Fehlerzeile; ++k) {
            std::getline(Datei, Zeile);
        }
        Datei.seekp(Datei.tellg());
        Datei.put('x');
    }
    EXPECT_EQ(Fehlerausgang([&] { KuesteLaden(Kueste, Anzahl, Spaet); }).Zeile, Fehlerzeile);
    EXPECT_EQ(Anzahl, 0);
    EXPECT_EQ(Kueste[Fehlerzeile - 1], Erzeugt(Fehlerzeile - 1));
    EXPECT_EQ(Kueste[Fehlerzeile], Null);
}

TEST(KuesteLaden, LeereLetzteZeileBeimErstenLaufZeichnetNichts) {
    std::vector<KuestenPunkt> Kueste;
    int32_t Anzahl = 0;
    EXPECT_EQ(Meldung([&] { KuesteLaden(Kueste, Anzahl, "leerzeile.000"); }),
              "'' is not a valid integer value");
    EXPECT_EQ(Anzahl, 0);
    EXPECT_EQ(Kueste.size(), KuestenMindestlaenge);
}

TEST(KuesteLaden, NurRegulaereDateien) {
    Tempordner Temp("kueste_test");
    const std::string Fifo = Temp.Datei("fifo.000");
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
    std::vector<KuestenPunkt> Kueste;
    int32_t Anzahl = 0;
    // Opening a FIFO for reading would wait for a writer; it must fail at once.
    EXPECT_EQ(Meldung([&] { KuesteLaden(Kueste, Anzahl, Fifo); }), "Cannot open file " + Fifo);
    EXPECT_EQ(Meldung([&] { KuesteLaden(Kueste, Anzahl, "/dev/null"); }),
              "Cannot open file /dev/null");
    EXPECT_EQ(Anzahl, 0);
}

// A program that names the file itself says where and why: the system's
// reason for a file it cannot read, the line of a bad field; the window's
// messages above stay as they are.
TEST(Kuestenbericht, NenntDateiZeileUndGrund) {
    Tempordner Temp("kueste_test");
    const std::string Fifo = Temp.Datei("fifo.000");
    ASSERT_EQ(::mkfifo(Fifo.c_str(), 0600), 0);
    const std::string Gesperrt = Temp.Datei("gesperrt.000");
    DateiSchreiben(Gesperrt, "1 2 0\n");
    const int Sperre = ::open(Gesperrt.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(Sperre, 0);
    ASSERT_EQ(::flock(Sperre, LOCK_EX | LOCK_NB), 0);
    struct Fall {
        std::string Datei;
        std::string Bericht;
    };
    const Fall Faelle[] = {
        {"fehlt.000", "fehlt.000: No such file or directory"},
        {"", "'': No such file or directory"},
        {"fehlt\x1B[2J.000", "fehlt\\x1B[2J.000: No such file or directory"},
        {std::string("lf.000\0x", 8), "lf.000\\x00x: a file name cannot hold a NUL byte"},
        {"lf.000/x", "lf.000/x: Not a directory"},
        {".", ".: Is a directory"},
        {Fifo, Fifo + ": not a regular file"},
        {"/dev/null", "/dev/null: not a regular file"},
        {Gesperrt, Gesperrt + ": locked by another program"},
        {"leer.000", "leer.000: the file has no lines"},
        {"nul_anfang.000", "nul_anfang.000: the file has no lines"},
        {"stift_fehler.000", "stift_fehler.000:2: 'x' is not a valid integer value"},
        {"laenge_fehler.000", "laenge_fehler.000:2: '4,5' is not a valid floating point value"},
    };
    for (const Fall& f : Faelle) {
        std::vector<KuestenPunkt> Kueste;
        int32_t Anzahl = 0;
        try {
            KuesteLaden(Kueste, Anzahl, f.Datei);
            ADD_FAILURE() << f.Bericht << ": no error";
        } catch (const Kuestenfehler& e) {
            EXPECT_EQ(Kuestenbericht(f.Datei, e), f.Bericht);
        }
    }
    ::close(Sperre);
}

TEST(KuesteLaden, SchreibsperreEinesAnderenHaeltDenLaderFern) {
    // flock locks belong to the open file description, so a second open in the
    // same process competes with the loader like another program would.
    const int Andere = ::open("lf.000", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(Andere, 0);
    std::vector<KuestenPunkt> Kueste;
    int32_t Anzahl = 0;

    ASSERT_EQ(::flock(Andere, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(Meldung([&] { KuesteLaden(Kueste, Anzahl, "lf.000"); }), "Cannot open file lf.000");
    EXPECT_EQ(Anzahl, 0);

    // Other readers are welcome.
    ASSERT_EQ(::flock(Andere, LOCK_SH | LOCK_NB), 0);
    KuesteLaden(Kueste, Anzahl, "lf.000");
    EXPECT_EQ(Anzahl, 3);
    ::close(Andere);
}

// The array grows once to exactly the records a longer file needs, never by
// doubling, and never shrinks.
TEST(KuesteLaden, MehrZeilenAlsDasFeldFasst) {
    for (const int Zeilen : {31999, 32000, 40000}) {
        Tempordner Temp("kueste_test");
        const std::string Datei = Temp.Datei("lang.000");
        ErzeugteDateiSchreiben(Datei, Zeilen);
        std::vector<KuestenPunkt> Kueste;
        int32_t Anzahl = 0;
        KuesteLaden(Kueste, Anzahl, Datei);
        ASSERT_EQ(Anzahl, Zeilen);
        const std::size_t Laenge = std::max<std::size_t>(KuestenMindestlaenge, Zeilen + 1);
        ASSERT_EQ(Kueste.size(), Laenge);
        EXPECT_EQ(Kueste.capacity(), Laenge);
        EXPECT_EQ(Kueste[0], Null);
        for (int k = 1; k <= Zeilen; ++k) {
            ASSERT_EQ(Kueste[k], Erzeugt(k)) << Zeilen << " lines, record " << k;
        }

        // A shorter file afterwards keeps the grown array and what lies beyond.
        KuesteLaden(Kueste, Anzahl, "lf.000");
        EXPECT_EQ(Anzahl, 3);
        EXPECT_EQ(Kueste.size(), Laenge);
        EXPECT_EQ(Kueste[Zeilen], Erzeugt(Zeilen));

        // A longer one grows an array that has grown before just as exactly.
        const int Mehr = Zeilen + 10000;
        ErzeugteDateiSchreiben(Datei, Mehr);
        KuesteLaden(Kueste, Anzahl, Datei);
        EXPECT_EQ(Anzahl, Mehr);
        EXPECT_EQ(Kueste.size(), static_cast<std::size_t>(Mehr) + 1);
        EXPECT_EQ(Kueste.capacity(), static_cast<std::size_t>(Mehr) + 1);
        EXPECT_EQ(Kueste[Mehr], Erzeugt(Mehr));
    }
}

// A file of more points than KuestenHoechstzahl is refused before anything is
// read into the array; one of exactly that many is read. The lines are the
// shortest valid ones, so the files stay small.
TEST(KuesteLaden, HoechstzahlDerPunkte) {
    Tempordner Temp("kueste_test");
    const std::string Grenze = Temp.Datei("grenze.000");
    const std::string Darueber = Temp.Datei("darueber.000");
    std::string Inhalt;
    Inhalt.reserve(2 * (KuestenHoechstzahl + 1));
    for (std::size_t k = 0; k < KuestenHoechstzahl; ++k) {
        Inhalt += "1\n";
    }
    DateiSchreiben(Grenze, Inhalt);
    DateiSchreiben(Darueber, Inhalt + "1");

    std::vector<KuestenPunkt> Kueste;
    int32_t Anzahl = 0;
    KuesteLaden(Kueste, Anzahl, "lf.000");
    EXPECT_EQ(Fehlerausgang([&] { KuesteLaden(Kueste, Anzahl, Darueber); }),
              (Ausgang{"Coastline file has more than 10000000 points", 0}));
    EXPECT_EQ(Anzahl, 3);
    EXPECT_EQ(Kueste.size(), KuestenMindestlaenge);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(Kueste[k], DreiZeilen[k - 1]) << "record " << k;
    }

    KuesteLaden(Kueste, Anzahl, Grenze);
    EXPECT_EQ(static_cast<std::size_t>(Anzahl), KuestenHoechstzahl);
    EXPECT_EQ(Kueste.size(), KuestenHoechstzahl + 1);
    EXPECT_EQ(Kueste[1], (KuestenPunkt{0, 0, 1}));
    EXPECT_EQ(Kueste[KuestenHoechstzahl], (KuestenPunkt{0, 0, 1}));
}

TEST(KuesteLaden, MitgelieferteDaten) {
    std::vector<KuestenPunkt> Kueste;
    int32_t Anzahl = 0;
    KuesteLaden(Kueste, Anzahl, UMBRIX_KUESTENDATEI);
    EXPECT_GT(Anzahl, 5000);
    EXPECT_LE(Anzahl, 31999);
    EXPECT_EQ(Kueste.size(), KuestenMindestlaenge);
    EXPECT_EQ(Kueste[1].Stift, 0) << "the first point starts a line";
    for (int k = 1; k <= Anzahl; ++k) {
        const KuestenPunkt& p = Kueste[k];
        ASSERT_LE(std::abs(p.Breite), 90.0) << "record " << k;
        ASSERT_LE(std::abs(p.Laenge), 180.0) << "record " << k;
        ASSERT_TRUE(p.Stift == 0 || p.Stift == 1) << "record " << k;
    }
}

} // namespace
} // namespace umbrix
