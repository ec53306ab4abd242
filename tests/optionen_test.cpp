// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/optionen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace umbrix {
namespace {

using namespace std::chrono;
using Argumentliste = std::vector<std::string_view>;

// The defaults, changed by Aendern: what OptionenLesen must make of a line.
template <typename F> Renderauftrag Mit(F Aendern) {
    // Starts from a default-constructed job, so an expected value differs from the defaults only
    // in what Aendern sets. Every field a case leaves alone must therefore stay at its default
    // after OptionenLesen.
    Renderauftrag A;
    Aendern(A);
    return A;
}

// The expected job for an image: size, output and format. Png is the default, matching outputs
// ending in .png and the bare "-".
Renderauftrag Bild(int32_t Breite, int32_t Hoehe, const char* Ausgabe,
                   Bildformat Format = Bildformat::Png) {
    return Mit([&](Renderauftrag& A) {
        A.Bild.Breite = Breite;
        A.Bild.Hoehe = Hoehe;
        A.Ausgabe = Ausgabe;
        A.Format = Format;
    });
}

// The expected job for GeoJSON output. It has no size, since a size is refused for GeoJSON.
Renderauftrag GeoJson(const char* Ausgabe) {
    return Mit([&](Renderauftrag& A) {
        A.Ausgabe = Ausgabe;
        A.GeoJson = true;
    });
}

// Takes the job by value, so the result of Bild or GeoJson can be extended case by case.
template <typename F> Renderauftrag Dazu(Renderauftrag A, F Aendern) {
    Aendern(A);
    return A;
}

// The instant is the minute as a time point plus the seconds as a double. This lets a leap
// second's 60.x be held, which a plain time point could not.
Augenblick Um(sys_days Tag, hours Stunde, minutes Minute, double Sekunden) {
    return {Tag + Stunde + Minute, Sekunden};
}

// The day shared by the --time cases.
constexpr sys_days Sonnenwende = 2026y / June / 21;

// Returns a modifier for Dazu that sets only the JPEG quality.
auto Qualitaet(int32_t Wert) {
    return [=](Renderauftrag& A) { A.Qualitaet = Wert; };
}

TEST(Optionen, GueltigeAufrufe) {
    struct Fall {
        const char* Name;
        Argumentliste Argumente;
        Renderauftrag Erwartet;
    };
    // Makes a modifier for the precise model with the given DUT1 and twilight and moon switches.
    // Cases that also need a time call it and then set the time themselves.
    const auto Genau = [](double Dut1, bool Daemmerung, bool Mond) {
        return [=](Renderauftrag& A) {
            A.Moment.Modell = Sonnenmodell::Genau;
            A.Moment.Dut1 = Dut1;
            A.Bild.Daemmerung = Daemmerung;
            A.Bild.Mond = Mond;
        };
    };
    // Short options take their value either from the next argument or from the rest of the same
    // one. Only long options split at '=', so "-o=a.png" keeps the '='. When an option is
    // repeated, the last one wins.
    const Fall Faelle[] = {
        {"long forms", {"--size", "400x250", "--output", "a.png"}, Bild(400, 250, "a.png")},
        {"= forms", {"--size=400x250", "--output=a.ppm"}, Bild(400, 250, "a.ppm", Bildformat::Ppm)},
        {"short forms", {"-s", "400x250", "-o", "a.bmp"}, Bild(400, 250, "a.bmp", Bildformat::Bmp)},
        {"attached short values", {"-s400x250", "-oA.PNG"}, Bild(400, 250, "A.PNG")},
        {"short output to standard output", {"-o", "-", "-s", "5x5"}, Bild(5, 5, "-")},
        {"a short value attached keeps its =", {"-s5x5", "-o=a.png"}, Bild(5, 5, "=a.png")},
        {"a short value may start with -", {"-s5x5", "-o", "-x.png"}, Bild(5, 5, "-x.png")},
        {"the last output wins",
         {"-s5x5", "-o", "a.png", "--output", "b.ppm"},
         Bild(5, 5, "b.ppm", Bildformat::Ppm)},
        {"the fields",
         {"-s5x5", "-oa.png", "--day", "$1F", "--month=+7", "--hour", "x", "--minute", "59",
          "--year", "2026", "--no-dst"},
         Dazu(Bild(5, 5, "a.png"),
              [](Renderauftrag& A) {
                  // Day, month, hour and minute are kept as the text given, even "$1F" or "x".
                  // Only the year is read as a number here.
                  A.Moment.Tag = "$1F";
                  A.Moment.Monat = "+7";
                  A.Moment.Stunde = "x";
                  A.Moment.Minute = "59";
                  A.Moment.Jahr = 2026;
                  A.Moment.Sommerzeit = false;
              })},
        {"what the image shows",
         {"-s5x5", "-o-", "--format", "bmp", "--no-sun", "--no-grid", "--scale", "2.5",
          "--coast=k.000"},
         Dazu(Bild(5, 5, "-", Bildformat::Bmp),
              [](Renderauftrag& A) {
                  // --no-sun and --no-grid clear their flags. --format bmp chooses the format for
                  // "-", which has no suffix to go by.
                  A.Bild.SonnenOrt = false;
                  A.Bild.GradNetz = false;
                  A.Bild.Skala = 2.5;
                  A.Bild.Kuestendatei = "k.000";
              })},
        {"short time keeps seconds and fraction",
         {"-t", "2026-06-21T10:00:30.25Z", "-o", "a.geojson"},
         Dazu(GeoJson("a.geojson"),
              [](Renderauftrag& A) {
                  // The fraction of a second survives: 10:00:30.25Z gives 30.25 seconds on the
                  // minute 10:00.
                  A.Moment.Zeit = Zeitangabe{false, Um(Sonnenwende, 10h, 0min, 30.25)};
              })},
        {"a leap second written with an offset, its fraction cut",
         {"--time", "2017-01-01T00:59:60.9999999999999999+01:00", "-oa.geojson"},
         Dazu(GeoJson("a.geojson"),
              [](Renderauftrag& A) {
                  // The +01:00 offset moves 00:59 on 1 January 2017 back to 23:59 on 31 December
                  // 2016, the minute of a leap second. The sixteen nines of the fraction are
                  // stored cut to twelve.
                  A.Moment.Zeit =
                      Zeitangabe{false, Um(2016y / December / 31, 23h, 59min, 60.999999999999)};
              })},
        {"long time with an offset",
         {"--time=2026-06-21T12:05+02:00", "--output", "a.geojson"},
         Dazu(GeoJson("a.geojson"),
              [](Renderauftrag& A) {
                  // 12:05 at +02:00 is 10:05 UTC.
                  A.Moment.Zeit = Zeitangabe{false, Um(Sonnenwende, 10h, 5min, 0)};
              })},
        {"attached now",
         {"-tnow", "-oa.geojson"},
         Dazu(GeoJson("a.geojson"),
              [](Renderauftrag& A) {
                  // "now" attached to -t sets the first flag and leaves the instant at its
                  // default.
                  A.Moment.Zeit = Zeitangabe{true, {}};
              })},
        {"GeoJSON by --format",
         {"-o-", "--format=geojson", "--no-sun"},
         Dazu(GeoJson("-"), [](Renderauftrag& A) { A.Bild.SonnenOrt = false; })},
        {"classic model named", {"-s5x5", "-oa.png", "--model", "classic"}, Bild(5, 5, "a.png")},
        {"precise model alone",
         {"-s5x5", "-oa.png", "--model=precise"},
         Dazu(Bild(5, 5, "a.png"), Genau(0, false, false))},
        {"precise model with everything",
         {"-s5x5", "-oa.png", "--model", "precise", "--twilight", "--moon", "--dut1", "-0.9"},
         Dazu(Bild(5, 5, "a.png"), Genau(-0.9, true, true))},
        {"precise model named after its options",
         {"--twilight", "--dut1=+0.9", "--model", "precise", "-oa.geojson"},
         Dazu(GeoJson("a.geojson"), Genau(0.9, true, false))},
        {"dut1 of zero",
         {"-oa.geojson", "--model", "precise", "--dut1", "0"},
         Dazu(GeoJson("a.geojson"), Genau(0, false, false))},
        {"dut1 with many digits",
         {"-oa.geojson", "--model", "precise", "--dut1", "-00.1250"},
         Dazu(GeoJson("a.geojson"), Genau(-0.125, false, false))},
        {"moon in GeoJSON at a moment",
         {"-t2026-06-21T10:00Z", "-oa.geojson", "--model", "precise", "--moon"},
         Dazu(GeoJson("a.geojson"),
              [&](Renderauftrag& A) {
                  // Applies the precise-model modifier first, then sets the moment given by -t.
                  Genau(0, false, true)(A);
                  A.Moment.Zeit = Zeitangabe{false, Um(Sonnenwende, 10h, 0min, 0)};
              })},
        {"short help", {"-h"}, Mit([](Renderauftrag& A) { A.Hilfe = true; })},
        {"short version", {"-V"}, Mit([](Renderauftrag& A) { A.Version = true; })},
        {"grouped switches", {"-hV"}, Mit([](Renderauftrag& A) {
             // -hV is read letter by letter as two switches.
             A.Hilfe = true;
             A.Version = true;
         })},
        {"a switch grouped before a value", {"-hs5x5"}, Mit([](Renderauftrag& A) {
             // After the switch h, the letter s takes the rest of the argument, "5x5", as its
             // value.
             A.Hilfe = true;
             A.Bild.Breite = 5;
             A.Bild.Hoehe = 5;
         })},
        {"the largest size and year",
         {"-s16384x1", "-oa.png", "--year", "65535"},
         Dazu(Bild(16384, 1, "a.png"), [](Renderauftrag& A) { A.Moment.Jahr = 65535; })},
        {"the smallest year",
         {"-s1x16384", "-oa.png", "--year", "0"},
         Dazu(Bild(1, 16384, "a.png"), [](Renderauftrag& A) { A.Moment.Jahr = 0; })},
        {"the map style by name", {"-s5x5", "-oa.png", "--style", "map"}, Bild(5, 5, "a.png")},
        {"the photographic style takes the precise model",
         {"-s8x4", "-oa.png", "--style=photo"},
         Dazu(Bild(8, 4, "a.png"),
              [](Renderauftrag& A) {
                  // The photographic style alone switches the model to precise, without --model.
                  A.Bild.Art = Stil::Foto;
                  A.Moment.Modell = Sonnenmodell::Genau;
              })},
        {"the photographic style with all its options",
         {"--model",
          "precise",
          "-s8x4",
          "-oa.png",
          "--style",
          "photo",
          "--day-image",
          "t g.jpg",
          "--night-image=n.PNG",
          "--blend",
          "0",
          "--grid",
          "--coastlines",
          "--terminator",
          "--twilight",
          "--moon",
          "--no-sun",
          "--scale",
          "2",
          "--coast",
          "k.000"},
         Dazu(Bild(8, 4, "a.png"),
              [&](Renderauftrag& A) {
                  Genau(0, true, true)(A);
                  A.Bild.Art = Stil::Foto;
                  // The day and night images are kept as given, including the blank and the
                  // capitals. The blend is the 0 from --blend, and the three true flags come from
                  // --grid, --coastlines and --terminator.
                  A.Bild.Foto = {"t g.jpg", "n.PNG", 0, true, true, true};
                  A.Bild.SonnenOrt = false;
                  A.Bild.Skala = 2;
                  A.Bild.Kuestendatei = "k.000";
              })},
        {"the widest blend",
         {"-s8x4", "-oa.png", "--style", "photo", "--blend", "+18.000"},
         Dazu(Bild(8, 4, "a.png"),
              [](Renderauftrag& A) {
                  A.Bild.Art = Stil::Foto;
                  A.Moment.Modell = Sonnenmodell::Genau;
                  // "+18.000" is accepted as exactly 18, the upper limit; the sign and the
                  // trailing zeros do not matter.
                  A.Bild.Foto.Uebergang = 18;
              })},
        {"help skips the checks after reading", {"--twilight", "-h"}, Mit([](Renderauftrag& A) {
             // With help asked for, the checks after reading are skipped. --twilight without the
             // precise model is then no error, but its flag is still set.
             A.Hilfe = true;
             A.Bild.Daemmerung = true;
         })},
        {"JPEG by its short suffix, at the default quality",
         {"-s5x5", "-oa.jpg"},
         Bild(5, 5, "a.jpg", Bildformat::Jpeg)},
        {"JPEG by its long suffix in capitals",
         {"-s5x5", "-oA.JPEG", "--quality", "75"},
         Dazu(Bild(5, 5, "A.JPEG", Bildformat::Jpeg), Qualitaet(75))},
        {"JPEG by a suffix in mixed case, format and quality before it",
         {"--format=jpeg", "--quality=100", "-s5x5", "-oa.JpG"},
         Dazu(Bild(5, 5, "a.JpG", Bildformat::Jpeg), Qualitaet(100))},
        {"JPEG to standard output, the last quality wins",
         {"-o-", "-s5x5", "--format", "jpeg", "--quality", "50", "--quality=01"},
         Dazu(Bild(5, 5, "-", Bildformat::Jpeg), Qualitaet(1))},
    };
    // Each member is compared on its own, so a failure shows which part of the job differs.
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        const Renderauftrag A = OptionenLesen(f.Argumente);
        EXPECT_EQ(A.Moment, f.Erwartet.Moment);
        EXPECT_EQ(A.Bild, f.Erwartet.Bild);
        EXPECT_EQ(A.Ausgabe, f.Erwartet.Ausgabe);
        EXPECT_EQ(A.GeoJson, f.Erwartet.GeoJson);
        EXPECT_EQ(A.Format, f.Erwartet.Format);
        EXPECT_EQ(A.Qualitaet, f.Erwartet.Qualitaet);
        EXPECT_EQ(A.Hilfe, f.Erwartet.Hilfe);
        EXPECT_EQ(A.Version, f.Erwartet.Version);
    }
}

TEST(Optionen, Aufruffehler) {
    // Arguments that are valid apart from the DUT1 value, so any error comes from that value
    // alone.
    const auto Dut1 = [](std::string_view Wert) {
        return Argumentliste{"-oa.geojson", "--model", "precise", "--dut1", Wert};
    };
    const auto FalscheDut1 = [](const std::string& Zitat) {
        return "invalid value " + Zitat + " for --dut1 (expected seconds from -0.9 to 0.9)";
    };
    const std::string FalschesModell = " for --model (expected classic or precise)";
    // Arguments that are valid for JPEG output apart from the quality value.
    const auto Jpeg = [](std::string_view Wert) {
        return Argumentliste{"-s5x5", "-oa.jpeg", "--quality", Wert};
    };
    const auto FalscheQualitaet = [](const std::string& Zitat) {
        return "invalid value " + Zitat + " for --quality (expected a whole number from 1 to 100)";
    };
    struct Fall {
        const char* Name;
        Argumentliste Argumente;
        std::string Meldung;
    };
    // The model checks run after every argument is read: a later --model classic undoes an earlier
    // precise. When several options need the precise model, the first one given is named.
    const Fall Faelle[] = {
        {"unknown model",
         {"-s5x5", "-oa.png", "--model", "exact"},
         "invalid model 'exact'" + FalschesModell},
        {"model in capitals",
         {"-s5x5", "-oa.png", "--model=Precise"},
         "invalid model 'Precise'" + FalschesModell},
        {"model empty", {"-s5x5", "-oa.png", "--model="}, "invalid model ''" + FalschesModell},
        {"model with control bytes",
         {"-s5x5", "-oa.png", "--model", "precise\x1b[2J"},
         "invalid model 'precise\\x1B[2J'" + FalschesModell},
        {"model without its value",
         {"-s5x5", "-oa.png", "--model"},
         "option --model needs a value"},
        {"twilight without a model",
         {"-s5x5", "-oa.png", "--twilight"},
         "option --twilight needs --model precise"},
        {"moon with the classic model",
         {"-oa.geojson", "--model", "classic", "--moon"},
         "option --moon needs --model precise"},
        {"dut1 without a model",
         {"-oa.geojson", "--dut1", "0"},
         "option --dut1 needs --model precise"},
        {"the first of them is named",
         {"-oa.geojson", "--moon", "--twilight"},
         "option --moon needs --model precise"},
        {"precise model given, then classic",
         {"-oa.geojson", "--model", "precise", "--twilight", "--model", "classic"},
         "option --twilight needs --model precise"},
        {"twilight with a value",
         {"-oa.geojson", "--model", "precise", "--twilight=yes"},
         "option --twilight takes no value"},
        {"moon with an empty value",
         {"-oa.geojson", "--model", "precise", "--moon="},
         "option --moon takes no value"},
        {"dut1 not a number", Dut1("x"), FalscheDut1("'x'")},
        {"dut1 NaN", Dut1("nan"), FalscheDut1("'nan'")},
        {"dut1 infinite", Dut1("inf"), FalscheDut1("'inf'")},
        {"dut1 negative infinite", Dut1("-inf"), FalscheDut1("'-inf'")},
        {"dut1 with exponent", Dut1("1e-1"), FalscheDut1("'1e-1'")},
        {"dut1 hexadecimal", Dut1("0x1"), FalscheDut1("'0x1'")},
        {"dut1 with two points", Dut1("1.0.0"), FalscheDut1("'1.0.0'")},
        {"dut1 below -0.9", Dut1("-0.95"), FalscheDut1("'-0.95'")},
        {"dut1 above 0.9", Dut1("0.91"), FalscheDut1("'0.91'")},
        {"dut1 just above 0.9", Dut1("0.9000001"), FalscheDut1("'0.9000001'")},
        {"dut1 empty", Dut1(""), FalscheDut1("''")},
        {"dut1 empty after =", {"-oa.geojson", "--model", "precise", "--dut1="}, FalscheDut1("''")},
        {"dut1 sign alone", Dut1("-"), FalscheDut1("'-'")},
        {"dut1 two signs", Dut1("+-0.1"), FalscheDut1("'+-0.1'")},
        {"dut1 with blank", Dut1(" 0.1"), FalscheDut1("' 0.1'")},
        {"dut1 bare point", Dut1(".5"), FalscheDut1("'.5'")},
        {"dut1 point without decimals", Dut1("1."), FalscheDut1("'1.'")},
        {"dut1 with comma", Dut1("0,5"), FalscheDut1("'0,5'")},
        {"dut1 with control bytes", Dut1("0.1\x1b[2J"), FalscheDut1("'0.1\\x1B[2J'")},
        {"dut1 without its value",
         {"-oa.geojson", "--model", "precise", "--dut1"},
         "option --dut1 needs a value"},
        {"short size without value", {"-oa.png", "-s"}, "option -s needs a value"},
        {"short output without value", {"-s5x5", "-o"}, "option -o needs a value"},
        {"short time without value", {"-oa.geojson", "-t"}, "option -t needs a value"},
        {"grouped short option without value", {"-s5x5", "-ho"}, "option -o needs a value"},
        {"unknown short option", {"-s5x5", "-oa.png", "-x"}, "unknown option '-x'"},
        {"short option in the wrong case", {"-S5x5", "-oa.png"}, "unknown option '-S5x5'"},
        {"lower-case version", {"-v"}, "unknown option '-v'"},
        {"unknown in a group", {"-Vx"}, "unknown option '-x'"},
        {"unknown after a group of switches", {"-hVq"}, "unknown option '-q'"},
        {"dash alone", {"-s5x5", "-oa.png", "-"}, "unknown option '-'"},
        {"two dashes alone", {"-s5x5", "-oa.png", "--"}, "unknown option '--'"},
        {"non-ASCII short option", {"-\xc3\xa4"}, "unknown option '-\xc3\xa4'"},
        {"short option with control bytes", {"-\x1b[2J"}, "unknown option '-\\x1B[2J'"},
        {"argument that is no option", {"a.png"}, "unknown option 'a.png'"},
        {"unknown long option", {"--farbe=rot"}, "unknown option '--farbe=rot'"},
        {"long option by a prefix", {"--out", "a.png"}, "unknown option '--out'"},
        {"short size out of range",
         {"-s", "0x40", "-oa.png"},
         "invalid size '0x40' (expected WxH, 1 to 16384 each)"},
        {"short moment malformed",
         {"-tsoon", "-oa.geojson"},
         "invalid moment 'soon' for -t: expected YYYY-MM-DDThh:mm[:ss] followed by Z, +hh:mm "
         "or -hh:mm"},
        {"long moment malformed",
         {"--time=2026-02-30T10:00Z", "-oa.geojson"},
         "invalid moment '2026-02-30T10:00Z' for --time: no such date"},
        {"precise model before its years",
         {"-t", "1899-12-31T23:59:59.999Z", "--model", "precise", "-oa.geojson"},
         "invalid moment '1899-12-31T23:59:59.999Z' for -t: --model precise takes moments in the "
         "years 1900 to 2100 (UTC)"},
        {"precise model named after a moment past its years",
         {"--model", "classic", "--time=2101-01-01T00:00Z", "--model", "precise", "-oa.geojson"},
         "invalid moment '2101-01-01T00:00Z' for --time: --model precise takes moments in the "
         "years 1900 to 2100 (UTC)"},
        {"second 60 without a leap second",
         {"-t", "2026-03-20T12:00:60Z", "-oa.geojson"},
         "invalid moment '2026-03-20T12:00:60Z' for -t: second 60 exists only in a leap second, "
         "and the leap-second table has none at the end of this minute"},
        {"a leap second an hour off",
         {"--time", "2016-12-31T23:59:60+01:00", "--model", "precise", "-oa.geojson"},
         "invalid moment '2016-12-31T23:59:60+01:00' for --time: second 60 exists only in a leap "
         "second, and the leap-second table has none at the end of this minute"},
        {"short time with a field",
         {"-t", "now", "--day", "3", "-oa.geojson"},
         "option -t cannot be combined with --day"},
        {"long time after --no-dst",
         {"--no-dst", "--year=2026", "--time", "now", "-oa.geojson"},
         "option --time cannot be combined with --no-dst"},
        {"short size with GeoJSON",
         {"-s5x5", "-oa.geojson"},
         "option -s does not apply to GeoJSON output"},
        {"long size with GeoJSON",
         {"--size=5x5", "-o", "a.geojson"},
         "option --size does not apply to GeoJSON output"},
        {"grid with GeoJSON by format",
         {"-o-", "--format", "geojson", "--no-grid"},
         "option --no-grid does not apply to GeoJSON output"},
        {"photographs by the classic model",
         {"-s5x5", "-oa.png", "--style", "photo", "--model", "classic"},
         "option --style photo cannot be combined with --model classic: the photographs are "
         "blended by the precise model"},
        {"the classic model before the photographs",
         {"--model=classic", "-s5x5", "-oa.png", "--style", "photo"},
         "option --style photo cannot be combined with --model classic: the photographs are "
         "blended by the precise model"},
        {"the map's graticule switch on photographs",
         {"-s5x5", "-oa.png", "--style", "photo", "--no-grid"},
         "option --no-grid does not apply to --style photo"},
        {"a photograph without the style",
         {"-s5x5", "-oa.png", "--day-image", "t.jpg"},
         "option --day-image needs --style photo"},
        {"an overlay of the photographs on the map",
         {"-s5x5", "-oa.png", "--style", "map", "--terminator"},
         "option --terminator needs --style photo"},
        {"photographs as GeoJSON",
         {"-oa.geojson", "--style", "photo"},
         "--style photo does not apply to GeoJSON output"},
        {"unknown style",
         {"-s5x5", "-oa.png", "--style", "foto"},
         "invalid style 'foto' for --style (expected map or photo)"},
        {"blend beyond astronomical twilight",
         {"-s5x5", "-oa.png", "--style", "photo", "--blend", "18.0000000001"},
         "invalid value '18.0000000001' for --blend (expected degrees from 0 to 18)"},
        {"negative blend",
         {"-s5x5", "-oa.png", "--style", "photo", "--blend=-1"},
         "invalid value '-1' for --blend (expected degrees from 0 to 18)"},
        {"blend not a number",
         {"-s5x5", "-oa.png", "--style", "photo", "--blend", "6°"},
         "invalid value '6\u00B0' for --blend (expected degrees from 0 to 18)"},
        {"no output", {"-s5x5"}, "--output is required"},
        {"no size", {"-o", "a.png"}, "--size is required"},
        {"format against the suffix",
         {"-s5x5", "-oa.png", "--format=ppm"},
         "--format ppm does not match the suffix of 'a.png'"},
        {"switch given a value", {"--no-dst=1"}, "option --no-dst takes no value"},
        {"width one above the largest",
         {"-s16385x5", "-oa.png"},
         "invalid size '16385x5' (expected WxH, 1 to 16384 each)"},
        {"negative height",
         {"-s5x-1", "-oa.png"},
         "invalid size '5x-1' (expected WxH, 1 to 16384 each)"},
        {"width beyond 64 bits",
         {"-s99999999999999999999x5", "-oa.png"},
         "invalid size '99999999999999999999x5' (expected WxH, 1 to 16384 each)"},
        {"year one above the largest",
         {"-s5x5", "-oa.png", "--year", "65536"},
         "invalid year '65536' (expected 0 to 65535)"},
        {"negative year",
         {"-s5x5", "-oa.png", "--year=-1"},
         "invalid year '-1' (expected 0 to 65535)"},
        {"year with a sign",
         {"-s5x5", "-oa.png", "--year=+2026"},
         "invalid year '+2026' (expected 0 to 65535)"},
        {"quality 0", Jpeg("0"), FalscheQualitaet("'0'")},
        {"quality 101", Jpeg("101"), FalscheQualitaet("'101'")},
        {"quality negative", Jpeg("-5"), FalscheQualitaet("'-5'")},
        {"quality with a sign", Jpeg("+5"), FalscheQualitaet("'+5'")},
        {"quality a decimal", Jpeg("90.0"), FalscheQualitaet("'90.0'")},
        {"quality with exponent", Jpeg("1e2"), FalscheQualitaet("'1e2'")},
        {"quality beyond 32 bits", Jpeg("4294967386"), FalscheQualitaet("'4294967386'")},
        {"quality with blank", Jpeg(" 90"), FalscheQualitaet("' 90'")},
        {"quality empty", Jpeg(""), FalscheQualitaet("''")},
        {"quality a word", Jpeg("high"), FalscheQualitaet("'high'")},
        {"quality with control bytes", Jpeg("9\x1b[2J"), FalscheQualitaet("'9\\x1B[2J'")},
        {"quality without its value",
         {"-s5x5", "-oa.jpg", "--quality"},
         "option --quality needs a value"},
        {"quality for a PNG",
         {"-s5x5", "-oa.png", "--quality", "90"},
         "option --quality applies only to JPEG output"},
        {"quality for a BMP on standard output",
         {"-s5x5", "-o-", "--format=bmp", "--quality=90"},
         "option --quality applies only to JPEG output"},
        {"quality for GeoJSON",
         {"--quality=50", "-oa.geojson"},
         "option --quality applies only to JPEG output"},
        {"format named by the suffix only",
         {"-s5x5", "-o-", "--format=jpg"},
         "invalid format 'jpg' (expected png, ppm, bmp, jpeg or geojson)"},
        {"JPEG format against the suffix",
         {"-s5x5", "-oa.jpg", "--format=png"},
         "--format png does not match the suffix of 'a.jpg'"},
        {"unknown suffix",
         {"-s5x5", "-oa.jpe"},
         "no format for 'a.jpe': the suffix must be .png, .ppm, .bmp, .jpg, .jpeg or .geojson, in "
         "any case, or --format must name one; - alone writes a PNG to standard output"},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        try {
            OptionenLesen(f.Argumente);
            // Reached only when OptionenLesen returns normally. An exception of another type
            // escapes and fails the test.
            ADD_FAILURE() << "no Aufruffehler";
        } catch (const Aufruffehler& e) {
            // Field text in the messages is quoted, with control bytes escaped as \xNN and
            // printable UTF-8 left as it is.
            EXPECT_EQ(e.what(), f.Meldung);
        }
    }
}

// --scale and --dut1 take one notation, an optional sign included, and
// compare it exactly with their limits: what lies beyond one by a trailing
// digit is refused even where it reads back as the limit's double.
TEST(Optionen, DezimalwerteAnDenGrenzen) {
    // A digit at the 324th decimal place lies below the smallest subnormal double. It reads back
    // as zero and is accepted as a DUT1 of 0.
    const std::string Winzig = "0." + std::string(323, '0') + "1"; // 1e-324
    struct Fall {
        std::string_view Option; // "--scale" or "--dut1"
        std::string_view Text;
        std::optional<double> Wert; // empty: refused
    };
    // The limits are compared as written, not as doubles. "0.90000000000000001" would round to 0.9
    // but is refused. "-0" is refused for --scale, whose range starts at 1, yet accepted as 0 for
    // --dut1.
    const Fall Faelle[] = {
        {"--scale", "1", 1.0},
        {"--scale", "+1", 1.0},
        {"--scale", "0.99999999999999999", std::nullopt},
        {"--scale", "4", 4.0},
        {"--scale", "0004.000", 4.0},
        {"--scale", "4.0000000000000001", std::nullopt},
        {"--scale", "-0", std::nullopt},
        {"--scale", "+-2", std::nullopt},
        {"--dut1", "0.9", 0.9},
        {"--dut1", "+0.9", 0.9},
        {"--dut1", "-0.9", -0.9},
        {"--dut1", "0.90000000000000001", std::nullopt},
        {"--dut1", "-0.90000000000000001", std::nullopt},
        {"--dut1", "1", std::nullopt},
        {"--dut1", Winzig, 0.0},
        {"--dut1", "-0", 0.0},
        {"--dut1", "+0", 0.0},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(std::string(f.Option) + " " + std::string(f.Text).substr(0, 40));
        const bool Skala = f.Option == "--scale";
        const Argumentliste Argumente =
            Skala ? Argumentliste{"-s5x5", "-oa.png", "--scale", f.Text}
                  : Argumentliste{"-oa.geojson", "--model", "precise", "--dut1", f.Text};
        std::optional<double> Wert;
        // A refused value leaves Wert empty, which the case marks with nullopt.
        try {
            const Renderauftrag A = OptionenLesen(Argumente);
            Wert = Skala ? A.Bild.Skala : A.Moment.Dut1;
        } catch (const Aufruffehler&) {
        }
        EXPECT_EQ(Wert, f.Wert);
        // Comparing the optional with 0.0 is false when it is empty, so only accepted zeros are
        // checked. "-0" for --dut1 must give positive zero.
        if (Wert == 0.0) {
            EXPECT_FALSE(std::signbit(*Wert)) << "a zero is written without a sign";
        }
    }
}

// The help lists each option of the table as it is read: its short form,
// long name and placeholder, at the start of a line.
TEST(Optionen, HilfeNenntJedeOption) {
    const std::string Hilfe = Hilfetext;
    std::set<std::string_view> Namen;
    std::set<char> Buchstaben;
    // Long names must be unique. Short letters must be unique among the options that have one;
    // '\0' stands for no short form.
    for (const Option& O : Optionstabelle()) {
        SCOPED_TRACE(std::string(O.Lang));
        EXPECT_TRUE(Namen.insert(O.Lang).second) << "long name twice";
        EXPECT_TRUE(O.Kurz == '\0' || Buchstaben.insert(O.Kurz).second) << "short letter twice";
        // An option with a letter starts "\n  -x, ", one without is indented six blanks so the
        // long names line up. The two blanks after name and placeholder keep a name from matching
        // a longer one that begins with it.
        std::string Zeile = O.Kurz == '\0' ? "\n      " : std::string("\n  -") + O.Kurz + ", ";
        Zeile.append(O.Lang);
        if (!O.Platzhalter.empty()) {
            Zeile.append(" ").append(O.Platzhalter);
        }
        Zeile.append("  ");
        EXPECT_NE(Hilfe.find(Zeile), std::string::npos) << Zeile;
    }
    // With every insertion checked, equal sizes confirm that the set holds exactly one long name
    // per table entry.
    EXPECT_EQ(Namen.size(), Optionstabelle().size());
}

} // namespace
} // namespace umbrix
