// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/optionen.h"

#include "map/foto.h"
#include "map/karte.h"
#include "notation/zahltext.h"
#include "notation/zitat.h"
#include "sky/fehler.h"
#include "sky/himmel.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <utility>

namespace umbrix {

// A raw string literal, so the backslashes and slashes of the bracing columns print as typed. Its
// limits (16384, 1 to 4, -0.9 to 0.9, 0 to 18, 1 to 100) are written out here by hand. The parsers
// below read GroessteSeite, the Skala and Dut1 limits, GroessterUebergang and the JPEG constants,
// so changing any of those means changing this text too.
const char* const Hilfetext =
    R"(Usage: umbrix-render --size WxH --output FILE [options]
       umbrix-render --output FILE.geojson [--time MOMENT] [--no-sun] [options]
       umbrix-render --help | --version

Renders the day-and-night world map for one moment into an image file, the
frame the Umbrix window shows for the same fields and options, or writes the
night region, the day-night boundary and the subsolar point of that moment
as GeoJSON for a web map.

  -s, --size WxH       image size in pixels, 1 to 16384 each (the window's
                       map area is 1036x633)
  -o, --output FILE    output file; its suffix, in any case, picks the
                       format: .png (PNG), .ppm (binary PPM), .bmp (24-bit
                       BMP), .jpg or .jpeg (JPEG) or .geojson (GeoJSON, RFC
                       7946); - writes to standard output, a PNG unless
                       --format says otherwise. An existing FILE is
                       replaced only once the new file is complete.
      --format F       png, ppm, bmp, jpeg or geojson: the format for
                       standard output or for a FILE whose suffix names
                       none; it must agree with a suffix that does
      --quality N      JPEG quality, a whole number from 1 to 100 (default
                       90); only for JPEG output
      --scale R        device pixels per pixel of the window's layout, a
                       decimal number from 1 to 4 (default 1)
  -t, --time MOMENT    the moment to show, in place of the fields below: now,
                       or an ISO 8601 date and time with Z or an offset from
                       UTC, YYYY-MM-DDThh:mm[:ss[.fff]](Z|+hh:mm|-hh:mm),
                       years 0001 to 9999, e.g. 2026-06-21T10:00Z or
                       2026-06-21T12:00+02:00; second 60 only in a leap
                       second (23:59:60 UTC); the classic model ignores the
                       seconds
      --day TEXT       day of the month     \  field texts as typed into the
      --month TEXT     month                 | window (e.g. 7, +7, $1F); text
      --hour TEXT      hour, Central Europe  | that is not a number counts as
      --minute TEXT    minute               /  0. Unset: Central European
                                               time now.
      --year Y         year of the date, 0 to 65535 (default: the current
                       year in Central Europe)
      --no-dst         do not take summer time into account
      --model M        the sun model: classic (default), the window's, or
                       precise, the apparent Sun (and Moon) from ERFA to the
                       second, with refraction
      --dut1 S         UT1 - UTC in seconds for the precise model, a decimal
                       number from -0.9 to 0.9 (default 0)
      --no-sun         leave out the sun marker (in GeoJSON: the subsolar
                       point)
      --twilight       also show civil, nautical and astronomical twilight
                       as three more bands, in images and GeoJSON (on the
                       photographs: their edges, as grey lines); needs
                       --model precise
      --moon           mark the sublunar point (in GeoJSON: a Point); needs
                       --model precise
      --no-grid        leave out the graticule
      --coast FILE     coastline file (default: erde2.000 in the current
                       folder, else the installed one in ../share/umbrix/
                       from the program's folder)
      --style S        map (default): the window's map; or photo: a
                       photograph of the Earth by day blended into one by
                       night at the Sun's altitude, in linear light, by the
                       precise model (--model classic is refused)
      --day-image FILE    \  the photographs for --style photo:
      --night-image FILE  /   equirectangular JPEG or PNG, twice as wide as
                       high, from longitude -180 and latitude +90 at the top
                       left (default: Blue Marble and Earth at Night from
                       the package marble-qt-data)
      --blend DEG      half-width of the blend from night to day, degrees of
                       the Sun's altitude, a decimal number from 0 to 18
                       (default 6)
      --grid           \  lay the graticule, the coastlines or the day-night
      --coastlines      | line over the photographs; none is shown unless
      --terminator     /   asked for
  -h, --help           show this text
  -V, --version        show the version

A short option takes its value as the next argument or attached (-oFILE);
short switches may be grouped. A long option takes it as the next argument
or after = (--size=WxH).

A decimal number (--scale, --dut1) is digits, optionally a point and more
digits, with an optional + or - before them, and must lie within its limits
exactly as written: 4.0000000000000001 lies above 4.

GeoJSON output holds the night region as a Polygon, the day-night boundary
as a LineString and the subsolar point as a Point, in degrees of longitude
and latitude, with the moment (UTC), the declination and the equation of
time in each feature's properties. --size, --scale, --no-grid and --coast
shape only images and are refused with it, as is --style photo.

Errors go to standard error. The exit status is 0 on success, 1 when
rendering or writing fails (the old FILE is then left as it was) and 2 when
the command line cannot be used.
)";

namespace {

// A whole number as an option's value: decimal digits, a minus before them
// at the most, nothing else; empty when the text is not one or its value lies
// outside Mindestens .. Hoechstens.
std::optional<int64_t> GanzzahlImBereich(std::string_view Text, int64_t Mindestens,
                                         int64_t Hoechstens) {
    // from_chars takes an optional minus and decimal digits only, so +7, leading spaces and 0x10
    // all fail. The end check refuses 12px, a value beyond int64 fails with result_out_of_range,
    // and 007 reads as 7.
    int64_t Wert = 0;
    const auto [Ende, Fehler] = std::from_chars(Text.data(), Text.data() + Text.size(), Wert);
    if (Text.empty() || Fehler != std::errc{} || Ende != Text.data() + Text.size() ||
        Wert < Mindestens || Wert > Hoechstens) {
        return std::nullopt;
    }
    return Wert;
}

// Groesse is the whole WxH text, and the message quotes it whichever side failed.
int32_t Seite(std::string_view Text, std::string_view Groesse) {
    const std::optional<int64_t> Wert = GanzzahlImBereich(Text, 1, GroessteSeite);
    if (!Wert) {
        throw Aufruffehler("invalid size " + Zitat(Groesse) + " (expected WxH, 1 to " +
                           std::to_string(GroessteSeite) + " each)");
    }
    return static_cast<int32_t>(*Wert);
}

// The range is exactly that of uint16_t, so the cast cannot change the value, and year 0 is
// accepted.
uint16_t JahrLesen(std::string_view Text) {
    const std::optional<int64_t> Wert =
        GanzzahlImBereich(Text, 0, std::numeric_limits<uint16_t>::max());
    if (!Wert) {
        throw Aufruffehler("invalid year " + Zitat(Text) + " (expected 0 to 65535)");
    }
    return static_cast<uint16_t>(*Wert);
}

double SkalaLesen(std::string_view Text) {
    const std::optional<double> Wert = DezimalzahlImBereich(Text, KleinsteSkala, GroessteSkala);
    // The message builds its limits with DezimalText from the same constants the check uses, so
    // the message and the check always agree.
    if (!Wert) {
        throw Aufruffehler("invalid value " + Zitat(Text) +
                           " for --scale (expected a decimal number from " +
                           DezimalText(KleinsteSkala) + " to " + DezimalText(GroessteSkala) + ")");
    }
    return *Wert;
}

double Dut1Lesen(std::string_view Text) {
    const std::optional<double> Wert = DezimalzahlImBereich(Text, -GroessteDut1, GroessteDut1);
    if (!Wert) {
        throw Aufruffehler("invalid value " + Zitat(Text) + " for --dut1 (expected seconds from " +
                           DezimalText(-GroessteDut1) + " to " + DezimalText(GroessteDut1) + ")");
    }
    return *Wert;
}

// The entry of a table of named choices whose Name is Text, or nullptr.
template <class Wahl, std::size_t N>
const Wahl* Namens(const std::array<Wahl, N>& Tabelle, std::string_view Text) {
    const auto* Treffer =
        std::find_if(Tabelle.begin(), Tabelle.end(), [&](const Wahl& W) { return W.Name == Text; });
    return Treffer == Tabelle.end() ? nullptr : Treffer;
}

struct Modellwahl {
    std::string_view Name;
    Sonnenmodell Modell;
};
constexpr std::array Modelle{
    Modellwahl{"classic", Sonnenmodell::Klassisch},
    Modellwahl{"precise", Sonnenmodell::Genau},
};

// Names are matched exactly as they stand in Modelle, so Classic or PRECISE is refused.
Sonnenmodell ModellLesen(std::string_view Text) {
    const Modellwahl* Treffer = Namens(Modelle, Text);
    if (Treffer == nullptr) {
        throw Aufruffehler("invalid model " + Zitat(Text) +
                           " for --model (expected classic or precise)");
    }
    return Treffer->Modell;
}

struct Stilwahl {
    std::string_view Name;
    Stil Art;
};
constexpr std::array Stile{
    Stilwahl{"map", Stil::Karte},
    Stilwahl{"photo", Stil::Foto},
};

Stil StilLesen(std::string_view Text) {
    const Stilwahl* Treffer = Namens(Stile, Text);
    if (Treffer == nullptr) {
        throw Aufruffehler("invalid style " + Zitat(Text) + " for --style (expected map or photo)");
    }
    return Treffer->Art;
}

double UebergangLesen(std::string_view Text) {
    // The lower limit is 0, so a blend half-width of 0 is accepted.
    const std::optional<double> Wert = DezimalzahlImBereich(Text, 0, GroessterUebergang);
    if (!Wert) {
        throw Aufruffehler("invalid value " + Zitat(Text) +
                           " for --blend (expected degrees from 0 to " +
                           DezimalText(GroessterUebergang) + ")");
    }
    return *Wert;
}

// What --format names, and what the same name names as a file's suffix.
struct Formatwahl {
    std::string_view Name;
    std::optional<Bildformat> Bild; // empty: GeoJSON
};
// Each Name is both the word that --format accepts and the suffix that FormatZurEndung looks up,
// so adding a format here makes both accept it.
constexpr std::array Formate{
    Formatwahl{"png", Bildformat::Png},  Formatwahl{"ppm", Bildformat::Ppm},
    Formatwahl{"bmp", Bildformat::Bmp},  Formatwahl{"jpeg", Bildformat::Jpeg},
    Formatwahl{"geojson", std::nullopt},
};
// A suffix that names a format by another name.
constexpr std::pair<std::string_view, std::string_view> Endungsnamen[] = {{"jpg", "jpeg"}};

const Formatwahl* FormatNamens(std::string_view Name) {
    return Namens(Formate, Name);
}

// The format the suffix of Datei's last part names, in any case.
const Formatwahl* FormatZurEndung(std::string_view Datei) {
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole text is taken. Worked
    // cases: out/Map.JPG gives JPG, lowered to jpg, then JPEG; dir.png/plot has no dot in plot and
    // gives nullptr; x. gives an empty suffix and nullptr. Only the ASCII letters A to Z are
    // lowered.
    const std::string_view Name = Datei.substr(Datei.rfind('/') + 1);
    const std::size_t Punkt = Name.rfind('.');
    if (Punkt == std::string_view::npos) {
        return nullptr;
    }
    std::string Endung(Name.substr(Punkt + 1));
    std::transform(Endung.begin(), Endung.end(), Endung.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    for (const auto& [Andere, Format] : Endungsnamen) {
        if (Endung == Andere) {
            return FormatNamens(Format);
        }
    }
    return FormatNamens(Endung);
}

int32_t QualitaetLesen(std::string_view Text) {
    const std::optional<int64_t> Wert =
        GanzzahlImBereich(Text, KleinsteJpegQualitaet, GroessteJpegQualitaet);
    if (!Wert) {
        throw Aufruffehler("invalid value " + Zitat(Text) +
                           " for --quality (expected a whole number from " +
                           std::to_string(KleinsteJpegQualitaet) + " to " +
                           std::to_string(GroessteJpegQualitaet) + ")");
    }
    return static_cast<int32_t>(*Wert);
}

// now must match exactly and leaves Utc at its default. Any Fehler from AugenblickLesen is
// rethrown as an Aufruffehler that names the option as typed, -t or --time.
Zeitangabe ZeitLesen(std::string_view Text, const std::string& Name) {
    if (Text == "now") {
        return {true, {}};
    }
    try {
        return {false, AugenblickLesen(Text)};
    } catch (const Fehler& e) {
        throw Aufruffehler("invalid moment " + Zitat(Text) + " for " + Name + ": " + e.what());
    }
}

// Sizes S.Erste, which Anwenden indexes by Optionsart, so every kind used in Tabelle must convert
// to a value below this count.
constexpr std::size_t Artenzahl = static_cast<std::size_t>(Optionsart::NurFoto) + 1;

} // namespace

// The state that the table's setters write into while the arguments are read, and that
// OptionenLesen checks afterwards.
struct Lesestand {
    Renderauftrag Auftrag;
    std::optional<std::string> Modelloption; // --model as typed, when given
    std::string Name;                        // the option being read, as typed: "--time" or "-t"
    // The time option as typed, set only by --time or -t. Together with Zeittext, it names the
    // moment in the later range error.
    std::optional<std::string> Zeitoption;
    std::string Zeittext; // its value
    // Points into Formate once --format has been read, and stays nullptr otherwise.
    const Formatwahl* Format = nullptr;
    // For each Optionsart, the first option given of that kind, as typed.
    std::array<std::optional<std::string>, Artenzahl> Erste;
};

namespace {

// Each entry holds a long name, a short letter or a zero char for none, a placeholder (empty for a
// switch), the kind checked after reading, and the setter. Setters assign, so a repeated option's
// last value wins, while Erste keeps the first spelling for messages.
constexpr std::array Tabelle{
    Option{"--size", 's', "WxH", Optionsart::NurBild,
           [](Lesestand& S, std::string_view Wert) {
               // find takes the first x, so 800x600 gives 800 and 600, while 800x600x2 leaves
               // 600x2 for the height, and that fails. With no x at all, Seite is called on empty
               // text, which always throws and quotes the whole value.
               const auto x = Wert.find('x');
               if (x == Wert.npos) {
                   Seite("", Wert);
               }
               S.Auftrag.Bild.Breite = Seite(Wert.substr(0, x), Wert);
               S.Auftrag.Bild.Hoehe = Seite(Wert.substr(x + 1), Wert);
           }},
    Option{"--output", 'o', "FILE", Optionsart::Frei,
           [](Lesestand& S, std::string_view Wert) { S.Auftrag.Ausgabe = std::string(Wert); }},
    Option{"--format", '\0', "F", Optionsart::Frei,
           [](Lesestand& S, std::string_view Wert) {
               S.Format = FormatNamens(Wert);
               if (S.Format == nullptr) {
                   throw Aufruffehler("invalid format " + Zitat(Wert) +
                                      " (expected png, ppm, bmp, jpeg or geojson)");
               }
           }},
    Option{"--quality", '\0', "N", Optionsart::NurJpeg,
           [](Lesestand& S, std::string_view Wert) { S.Auftrag.Qualitaet = QualitaetLesen(Wert); }},
    Option{"--scale", '\0', "R", Optionsart::NurBild,
           [](Lesestand& S, std::string_view Wert) { S.Auftrag.Bild.Skala = SkalaLesen(Wert); }},
    Option{"--time", 't', "MOMENT", Optionsart::Frei,
           [](Lesestand& S, std::string_view Wert) {
               // ZeitLesen reads S.Name, which Anwenden has just set, so its errors name the
               // option as the user typed it.
               S.Auftrag.Moment.Zeit = ZeitLesen(Wert, S.Name);
               // Kept for OptionenLesen, because the moment's year range can only be checked once
               // the model is known, and --model may come later on the command line.
               S.Zeitoption = S.Name;
               S.Zeittext = Wert;
           }},
    Option{"--day", '\0', "TEXT", Optionsart::Feld,
           [](Lesestand& S, std::string_view Wert) { S.Auftrag.Moment.Tag = std::string(Wert); }},
    Option{"--month", '\0', "TEXT", Optionsart::Feld,
           [](Lesestand& S, std::string_view Wert) { S.Auftrag.Moment.Monat = std::string(Wert); }},
    Option{
        "--hour", '\0', "TEXT", Optionsart::Feld,
        [](Lesestand& S, std::string_view Wert) { S.Auftrag.Moment.Stunde = std::string(Wert); }},
    Option{
        "--minute", '\0', "TEXT", Optionsart::Feld,
        [](Lesestand& S, std::string_view Wert) { S.Auftrag.Moment.Minute = std::string(Wert); }},
    Option{"--year", '\0', "Y", Optionsart::Feld,
           [](Lesestand& S, std::string_view Wert) { S.Auftrag.Moment.Jahr = JahrLesen(Wert); }},
    Option{"--no-dst", '\0', "", Optionsart::Feld,
           [](Lesestand& S, std::string_view) { S.Auftrag.Moment.Sommerzeit = false; }},
    Option{"--model", '\0', "M", Optionsart::Frei,
           [](Lesestand& S, std::string_view Wert) {
               S.Auftrag.Moment.Modell = ModellLesen(Wert);
               // Rebuilt as --model VALUE even when typed as --model=VALUE, because S.Name holds
               // only the part before the =.
               S.Modelloption = S.Name + " " + std::string(Wert);
           }},
    Option{"--dut1", '\0', "S", Optionsart::NurGenau,
           [](Lesestand& S, std::string_view Wert) { S.Auftrag.Moment.Dut1 = Dut1Lesen(Wert); }},
    Option{"--no-sun", '\0', "", Optionsart::Frei,
           [](Lesestand& S, std::string_view) { S.Auftrag.Bild.SonnenOrt = false; }},
    Option{"--twilight", '\0', "", Optionsart::NurGenau,
           [](Lesestand& S, std::string_view) { S.Auftrag.Bild.Daemmerung = true; }},
    Option{"--moon", '\0', "", Optionsart::NurGenau,
           [](Lesestand& S, std::string_view) { S.Auftrag.Bild.Mond = true; }},
    Option{"--style", '\0', "S", Optionsart::Frei,
           [](Lesestand& S, std::string_view Wert) { S.Auftrag.Bild.Art = StilLesen(Wert); }},
    Option{"--day-image", '\0', "FILE", Optionsart::NurFoto,
           [](Lesestand& S, std::string_view Wert) {
               S.Auftrag.Bild.Foto.Tagbild = std::string(Wert);
           }},
    Option{"--night-image", '\0', "FILE", Optionsart::NurFoto,
           [](Lesestand& S, std::string_view Wert) {
               S.Auftrag.Bild.Foto.Nachtbild = std::string(Wert);
           }},
    Option{"--blend", '\0', "DEG", Optionsart::NurFoto,
           [](Lesestand& S, std::string_view Wert) {
               S.Auftrag.Bild.Foto.Uebergang = UebergangLesen(Wert);
           }},
    Option{"--grid", '\0', "", Optionsart::NurFoto,
           [](Lesestand& S, std::string_view) { S.Auftrag.Bild.Foto.GradNetz = true; }},
    Option{"--coastlines", '\0', "", Optionsart::NurFoto,
           [](Lesestand& S, std::string_view) { S.Auftrag.Bild.Foto.Kueste = true; }},
    Option{"--terminator", '\0', "", Optionsart::NurFoto,
           [](Lesestand& S, std::string_view) { S.Auftrag.Bild.Foto.Grenze = true; }},
    Option{"--no-grid", '\0', "", Optionsart::NurKarte,
           [](Lesestand& S, std::string_view) { S.Auftrag.Bild.GradNetz = false; }},
    Option{"--coast", '\0', "FILE", Optionsart::NurBild,
           [](Lesestand& S, std::string_view Wert) {
               S.Auftrag.Bild.Kuestendatei = std::string(Wert);
           }},
    Option{"--help", 'h', "", Optionsart::Frei,
           [](Lesestand& S, std::string_view) { S.Auftrag.Hilfe = true; }},
    Option{"--version", 'V', "", Optionsart::Frei,
           [](Lesestand& S, std::string_view) { S.Auftrag.Version = true; }},
};

// Matches the full name exactly, so --siz or --SIZE is unknown.
const Option* LangeOption(std::string_view Name) {
    const auto* Treffer = std::find_if(Tabelle.begin(), Tabelle.end(),
                                       [&](const Option& O) { return O.Lang == Name; });
    return Treffer == Tabelle.end() ? nullptr : Treffer;
}

// Entries with no short letter are skipped, so they can never match a letter from the command
// line.
const Option* KurzeOption(char Kurz) {
    const auto* Treffer = std::find_if(Tabelle.begin(), Tabelle.end(), [&](const Option& O) {
        return O.Kurz != '\0' && O.Kurz == Kurz;
    });
    return Treffer == Tabelle.end() ? nullptr : Treffer;
}

// Only the first option of each kind is recorded, before Name is moved into S.Name, so later
// checks can quote it. The setter runs last so that it can read S.Name.
void Anwenden(Lesestand& S, const Option& O, std::string Name, std::string_view Wert) {
    auto& Erste = S.Erste[static_cast<std::size_t>(O.Art)];
    if (!Erste) {
        Erste = Name;
    }
    S.Name = std::move(Name);
    O.Setzen(S, Wert);
}

// The value of the option Name: the next argument, which i then passes.
std::string_view NaechstesArgument(std::span<const std::string_view> Argumente, std::size_t& i,
                                   const std::string& Name) {
    // The value is taken whatever it looks like: -o - gives the file -, and --output --size makes
    // --size the file name.
    if (i + 1 >= Argumente.size()) {
        throw Aufruffehler("option " + Name + " needs a value");
    }
    return Argumente[++i];
}

// Splits at the first =, so --size=800x600 gives --size and 800x600. --output= gives an empty
// value, which later counts as no --output at all. A switch written with = is refused, and an
// option that needs a value but has no = takes the next argument.
void LangeLesen(Lesestand& S, std::span<const std::string_view> Argumente, std::size_t& i) {
    std::string_view Name = Argumente[i];
    std::optional<std::string_view> Wert;
    if (const auto Gleich = Name.find('='); Gleich != Name.npos) {
        Wert = Name.substr(Gleich + 1);
        Name = Name.substr(0, Gleich);
    }
    const Option* O = LangeOption(Name);
    if (O == nullptr) {
        throw Aufruffehler("unknown option " + Zitat(Argumente[i]));
    }
    const std::string Typ(Name);
    if (O->Platzhalter.empty() && Wert) {
        throw Aufruffehler("option " + Typ + " takes no value");
    }
    if (!O->Platzhalter.empty() && !Wert) {
        Wert = NaechstesArgument(Argumente, i, Typ);
    }
    Anwenden(S, *O, Typ, Wert.value_or(std::string_view{}));
}

// -k, -kVALUE, -k VALUE, and switches grouped as -hV.
void KurzeLesen(Lesestand& S, std::span<const std::string_view> Argumente, std::size_t& i) {
    // Letters are read as switches until one needs a value; that option takes the rest of the
    // group, or the next argument when nothing is left, and ends the group. -Voout.png sets
    // --version and the output out.png. An unknown letter quotes the rest of the group from it, so
    // -hx reports -x.
    const std::string_view Gruppe = Argumente[i];
    for (std::size_t j = 1; j < Gruppe.size(); ++j) {
        const Option* O = KurzeOption(Gruppe[j]);
        if (O == nullptr) {
            throw Aufruffehler("unknown option " + Zitat("-" + std::string(Gruppe.substr(j))));
        }
        std::string Typ{'-', Gruppe[j]};
        if (O->Platzhalter.empty()) {
            Anwenden(S, *O, std::move(Typ), {});
            continue;
        }
        const std::string_view Rest = Gruppe.substr(j + 1);
        const std::string_view Wert = Rest.empty() ? NaechstesArgument(Argumente, i, Typ) : Rest;
        Anwenden(S, *O, std::move(Typ), Wert);
        return;
    }
}

} // namespace

// Shared with the range check in OptionenLesen. The years come from HimmelErstesJahr and
// HimmelLetztesJahr, not from the help text.
std::string Himmelsbereichsfehler() {
    return "--model precise takes moments in the years " + std::to_string(HimmelErstesJahr) +
           " to " + std::to_string(HimmelLetztesJahr) + " (UTC)";
}

// Exposes the table read-only; the span stays valid because Tabelle is a namespace-scope constant.
std::span<const Option> Optionstabelle() {
    return Tabelle;
}

// Every argument must be an option: a lone - or a word without a dash is refused as unknown, so -
// can reach --output only as its value. After the loop the checks run in this order, and the first
// one that fails decides the message.
Renderauftrag OptionenLesen(std::span<const std::string_view> Argumente) {
    Lesestand S;
    for (std::size_t i = 0; i < Argumente.size(); ++i) {
        const std::string_view Argument = Argumente[i];
        if (Argument.starts_with("--")) {
            LangeLesen(S, Argumente, i);
        } else if (Argument.starts_with('-') && Argument.size() > 1) {
            KurzeLesen(S, Argumente, i);
        } else {
            throw Aufruffehler("unknown option " + Zitat(Argument));
        }
    }
    Renderauftrag& A = S.Auftrag;
    // --help and --version skip every check that follows, even the one for a missing --output.
    if (A.Hilfe || A.Version) {
        return A;
    }
    const auto Erste = [&](Optionsart Welche) -> const std::optional<std::string>& {
        return S.Erste[static_cast<std::size_t>(Welche)];
    };
    // Photo style forces the precise model when no --model was given, and refuses an explicit
    // --model classic. Because the model is set here first, --twilight or --moon together with
    // --style photo passes the NurGenau check below.
    if (A.Bild.Art == Stil::Foto) {
        if (S.Modelloption && A.Moment.Modell != Sonnenmodell::Genau) {
            throw Aufruffehler("option --style photo cannot be combined with " + *S.Modelloption +
                               ": the photographs are blended by the precise model");
        }
        A.Moment.Modell = Sonnenmodell::Genau;
        if (Erste(Optionsart::NurKarte)) {
            throw Aufruffehler("option " + *Erste(Optionsart::NurKarte) +
                               " does not apply to --style photo");
        }
    } else if (Erste(Optionsart::NurFoto)) {
        throw Aufruffehler("option " + *Erste(Optionsart::NurFoto) + " needs --style photo");
    }
    // A moment given by --time or -t cannot be mixed with the field options --day, --month,
    // --hour, --minute, --year or --no-dst.
    if (S.Zeitoption && Erste(Optionsart::Feld)) {
        throw Aufruffehler("option " + *S.Zeitoption + " cannot be combined with " +
                           *Erste(Optionsart::Feld));
    }
    if (A.Moment.Modell != Sonnenmodell::Genau && Erste(Optionsart::NurGenau)) {
        throw Aufruffehler("option " + *Erste(Optionsart::NurGenau) + " needs --model precise");
    }
    const std::optional<Zeitangabe>& Zeit = A.Moment.Zeit;
    // Only an explicit moment under the precise model is checked against the sky's year range
    // here; now and classic-model moments are not.
    if (A.Moment.Modell == Sonnenmodell::Genau && Zeit && !Zeit->Jetzt &&
        !ImHimmelsbereich(Zeit->Utc)) {
        throw Aufruffehler("invalid moment " + Zitat(S.Zeittext) + " for " + *S.Zeitoption + ": " +
                           Himmelsbereichsfehler());
    }
    if (A.Ausgabe.empty()) {
        throw Aufruffehler("--output is required");
    }
    // Standard output has no suffix, and a file whose suffix names no format also gives nullptr
    // here.
    const Formatwahl* Endung = A.Ausgabe == "-" ? nullptr : FormatZurEndung(A.Ausgabe);
    const Formatwahl* Format = S.Format;
    // Both pointers point into Formate, so comparing them compares formats: out.jpg with --format
    // jpeg passes, and out.png with --format bmp is refused.
    if (Format != nullptr && Endung != nullptr && Format != Endung) {
        throw Aufruffehler("--format " + std::string(Format->Name) +
                           " does not match the suffix of " + Zitat(A.Ausgabe));
    }
    if (Format == nullptr) {
        // Without --format, standard output is PNG and a file takes its suffix's format.
        Format = A.Ausgabe == "-" ? FormatNamens("png") : Endung;
    }
    if (Format == nullptr) {
        throw Aufruffehler("no format for " + Zitat(A.Ausgabe) +
                           ": the suffix must be .png, .ppm, .bmp, .jpg, .jpeg or .geojson, in "
                           "any case, or --format must name one; - alone writes a PNG to "
                           "standard output");
    }
    // GeoJSON is the entry without a Bildformat, and for it A.Format keeps whatever value it
    // already held.
    A.GeoJson = !Format->Bild;
    A.Format = Format->Bild.value_or(A.Format);
    // Checked only now because --style photo on its own does not say whether the output is an
    // image.
    if (A.GeoJson && A.Bild.Art == Stil::Foto) {
        throw Aufruffehler("--style photo does not apply to GeoJSON output");
    }
    // --size, --scale and --coast are NurBild, and --no-grid is NurKarte, so any of them with
    // GeoJSON output is refused, quoting the first one given.
    for (const Optionsart Art : {Optionsart::NurBild, Optionsart::NurKarte}) {
        if (A.GeoJson && Erste(Art)) {
            throw Aufruffehler("option " + *Erste(Art) + " does not apply to GeoJSON output");
        }
    }
    // --quality is refused for GeoJSON and for every image format except JPEG.
    if ((A.GeoJson || A.Format != Bildformat::Jpeg) && Erste(Optionsart::NurJpeg)) {
        throw Aufruffehler("option " + *Erste(Optionsart::NurJpeg) +
                           " applies only to JPEG output");
    }
    // Seite() takes no side of 0, so a width of 0 means no --size.
    if (!A.GeoJson && A.Bild.Breite == 0) {
        throw Aufruffehler("--size is required");
    }
    return A;
}

} // namespace umbrix
