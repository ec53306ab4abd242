// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/optionen.h"

#include "notation/zitat.h"
#include "sky/fehler.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace umbrix {

// Printed by main for --help. The limits it states are the ones enforced below: GroessteSeite for
// each side, SkalaMindestens and SkalaHoechstens for --scale, 65535 for --year, and the four names
// in Formate.
const char* const Hilfetext =
    R"(Usage: umbrix-render --size WxH --output FILE [options]
       umbrix-render --output FILE.geojson [--time MOMENT] [--no-sun]
       umbrix-render --help | --version

Renders the day-and-night world map for one moment into an image file, the
frame the Umbrix window shows for the same fields and options, or writes the
night region, the day-night boundary and the subsolar point of that moment
as GeoJSON for a web map.

  --size WxH       image size in pixels, 1 to 16384 each (the window's map
                   area is 1036x633)
  --output FILE    output file; its suffix, in any case, picks the format:
                   .png (palette PNG), .ppm (binary PPM), .bmp (24-bit BMP)
                   or .geojson (GeoJSON, RFC 7946); - writes to standard
                   output, a PNG unless --format says otherwise. An existing
                   FILE is replaced only once the new file is complete.
  --format F       png, ppm, bmp or geojson: the format for standard output
                   or for a FILE whose suffix names none; it must agree with
                   a suffix that does
  --scale R        device pixels per pixel of the window's layout, a decimal
                   number from 1 to 4 (default 1)
  --time MOMENT    the moment to show, in place of the fields below: now, or
                   an ISO 8601 date and time with Z or an offset from UTC,
                   YYYY-MM-DDThh:mm[:ss](Z|+hh:mm|-hh:mm), years 0001 to
                   9999, e.g. 2026-06-21T10:00Z or 2026-06-21T12:00+02:00;
                   seconds are ignored
  --day TEXT       day of the month     \  field texts as typed into the
  --month TEXT     month                 | window (e.g. 7, +7, $1F); text
  --hour TEXT      hour, Central Europe  | that is not a number counts as 0.
  --minute TEXT    minute               /  Unset: Central European time now.
  --year Y         year of the date, 0 to 65535 (default: the current year
                   in Central Europe)
  --no-dst         do not take summer time into account
  --no-sun         leave out the sun marker (in GeoJSON: the subsolar point)
  --no-grid        leave out the graticule
  --coast FILE     coastline file (default: erde2.000 in the current folder,
                   else the installed one in ../share/umbrix/ from the
                   program's folder)
  --help           show this text
  --version        show the version

GeoJSON output holds the night region as a Polygon, the day-night boundary
as a LineString and the subsolar point as a Point, in degrees of longitude
and latitude, with the moment (UTC), the declination and the equation of
time in each feature's properties. --size, --scale, --no-grid and --coast
shape only images and are refused with it.

Errors go to standard error. The exit status is 0 on success, 1 when
rendering or writing fails (the old FILE is then left as it was) and 2 when
the command line cannot be used.
)";

namespace {

// Inclusive bounds: SkalaLesen refuses only values below the first or above the second, so 1 and 4
// both pass.
constexpr double SkalaMindestens = 1;
constexpr double SkalaHoechstens = 4;

// Zitieren's text between single quotes, the form every Aufruffehler here uses to show what the
// user typed.
std::string Zitat(std::string_view Text) {
    std::string Mit(1, '\'');
    Mit += Zitieren(Text);
    Mit += '\'';
    return Mit;
}

// Reads one side of --size; Groesse is the whole option text, so the message repeats what was
// typed. All of Text must be read and the value must lie in 1 to GroessteSeite: for 0x10 the first
// part is 0 and throws, and a value past int32_t fails inside from_chars.
int32_t Seite(std::string_view Text, std::string_view Groesse) {
    int32_t Wert = 0;
    const auto [Ende, Fehler] = std::from_chars(Text.data(), Text.data() + Text.size(), Wert);
    if (Text.empty() || Fehler != std::errc{} || Ende != Text.data() + Text.size() || Wert < 1 ||
        Wert > GroessteSeite) {
        throw Aufruffehler("invalid size " + Zitat(Groesse) + " (expected WxH, 1 to " +
                           std::to_string(GroessteSeite) + " each)");
    }
    return Wert;
}

// Read as uint32_t so that 70000 reaches the range test instead of wrapping. Unsigned from_chars
// refuses a sign, and values past uint32_t report an error.
uint16_t JahrLesen(std::string_view Text) {
    uint32_t Wert = 0;
    const auto [Ende, Fehler] = std::from_chars(Text.data(), Text.data() + Text.size(), Wert);
    if (Text.empty() || Fehler != std::errc{} || Ende != Text.data() + Text.size() ||
        Wert > std::numeric_limits<uint16_t>::max()) {
        throw Aufruffehler("invalid year " + Zitat(Text) + " (expected 0 to 65535)");
    }
    return static_cast<uint16_t>(Wert);
}

// Empty text does not count as digits, so .5 and 1. are refused below.
bool Ziffern(std::string_view Text) {
    return !Text.empty() &&
           std::all_of(Text.begin(), Text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits, optionally a point and more digits: no sign, exponent, blank or
// hexadecimal form, so no NaN or infinity either.
double SkalaLesen(std::string_view Text) {
    const std::size_t Punkt = Text.find('.');
    // For 1.5, both sides of the point are digits. For 2 there is no point, so the whole text is
    // the first side. 1.2.3 fails because its second side holds a point.
    const bool Dezimal =
        Ziffern(Text.substr(0, Punkt)) && (Punkt == Text.npos || Ziffern(Text.substr(Punkt + 1)));
    double Wert = 0;
    // fixed stops from_chars from taking an exponent. The range is checked after parsing, so 4.0
    // passes and 4.0001 throws.
    const auto [Ende, Fehler] =
        std::from_chars(Text.data(), Text.data() + Text.size(), Wert, std::chars_format::fixed);
    if (!Dezimal || Fehler != std::errc{} || Ende != Text.data() + Text.size() ||
        !std::isfinite(Wert) || Wert < SkalaMindestens || Wert > SkalaHoechstens) {
        throw Aufruffehler("invalid value " + Zitat(Text) +
                           " for --scale (expected a decimal number from 1 to 4)");
    }
    return Wert;
}

// What --format names, and what the same name names as a file's suffix.
struct Formatwahl {
    std::string_view Name;
    std::optional<Bildformat> Bild; // empty: GeoJSON
};
// Names are lower case and matched exactly; FormatZurEndung lower-cases a suffix before looking it
// up.
constexpr std::array Formate{
    Formatwahl{"png", Bildformat::Png},
    Formatwahl{"ppm", Bildformat::Ppm},
    Formatwahl{"bmp", Bildformat::Bmp},
    Formatwahl{"geojson", std::nullopt},
};

// Returns a pointer into Formate, or nullptr. The same name always yields the same pointer, which
// lets OptionenLesen compare --format with the suffix by address.
const Formatwahl* FormatNamens(std::string_view Name) {
    const auto* Treffer = std::find_if(Formate.begin(), Formate.end(),
                                       [&](const Formatwahl& F) { return F.Name == Name; });
    return Treffer == Formate.end() ? nullptr : Treffer;
}

// The format the suffix of Datei's last part names, in any case.
const Formatwahl* FormatZurEndung(std::string_view Datei) {
    // With no slash, rfind gives npos and npos + 1 wraps to 0, so the whole name is used.
    // out/map.PNG gives the suffix png, dir.png/file has no point in its last part and gives
    // nullptr, and map. gives an empty suffix that no entry names.
    const std::string_view Name = Datei.substr(Datei.rfind('/') + 1);
    const std::size_t Punkt = Name.rfind('.');
    if (Punkt == std::string_view::npos) {
        return nullptr;
    }
    std::string Endung(Name.substr(Punkt + 1));
    // Only ASCII capitals change, independent of the locale.
    std::transform(Endung.begin(), Endung.end(), Endung.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return FormatNamens(Endung);
}

// Only the exact text now means the moment the program runs, with Utc left at its default. Any
// Fehler from ZeitpunktLesen becomes an Aufruffehler, so main reports it with exit status 2.
Zeitangabe ZeitLesen(std::string_view Text) {
    if (Text == "now") {
        return {true, {}};
    }
    try {
        return {false, ZeitpunktLesen(Text)};
    } catch (const Fehler& e) {
        throw Aufruffehler("invalid moment " + Zitat(Text) + " for --time: " + e.what());
    }
}

} // namespace

// One pass reads every option, and a later value replaces an earlier one: --size 10x10 --size
// 20x20 gives 20x20. Options are checked against each other only after the loop, so their order
// does not matter.
Renderauftrag OptionenLesen(std::span<const std::string_view> Argumente) {
    Renderauftrag A;
    bool MitGroesse = false;
    const Formatwahl* Format = nullptr;
    // The first option given of those that --time or GeoJSON exclude.
    std::optional<std::string_view> Feldoption;
    std::optional<std::string_view> Bildoption;
    for (std::size_t i = 0; i < Argumente.size(); ++i) {
        std::string_view Name = Argumente[i];
        std::optional<std::string_view> Wert;
        // Only arguments that start with -- are split, at the first =. So --size=640x480 gives the
        // name --size and the value 640x480, and --output=a=b gives the file a=b.
        if (const auto Gleich = Name.find('='); Name.starts_with("--") && Gleich != Name.npos) {
            Wert = Name.substr(Gleich + 1);
            Name = Name.substr(0, Gleich);
        }
        // Each switch turns off a feature that is on by default; --no-grid=1 is refused.
        const auto Schalter = [&](bool& Ziel) {
            if (Wert) {
                throw Aufruffehler("option " + std::string(Name) + " takes no value");
            }
            Ziel = false;
        };
        // Takes the inline value or consumes the next argument, advancing i so the loop skips it.
        // That argument is taken as it stands, so --output --help names a file called --help.
        const auto Argument = [&]() -> std::string_view {
            if (Wert) {
                return *Wert;
            }
            if (i + 1 >= Argumente.size()) {
                throw Aufruffehler("option " + std::string(Name) + " needs a value");
            }
            return Argumente[++i];
        };
        // Keeps only the first name, so the error names the first conflicting option.
        const auto Merken = [&](std::optional<std::string_view>& Erste) {
            if (!Erste) {
                Erste = Name;
            }
        };
        if (Name == "--help") {
            A.Hilfe = true;
        } else if (Name == "--version") {
            A.Version = true;
        } else if (Name == "--no-dst") {
            Schalter(A.Sommerzeit);
            Merken(Feldoption);
        } else if (Name == "--no-sun") {
            // --no-sun shapes both images and GeoJSON, so it joins neither list.
            Schalter(A.SonnenOrt);
        } else if (Name == "--no-grid") {
            Schalter(A.GradNetz);
            Merken(Bildoption);
        } else if (Name == "--size") {
            const std::string_view Groesse = Argument();
            const auto x = Groesse.find('x');
            // Without an x, Seite on the empty text throws with the whole text in its message. The
            // first x splits the text, so 10x20x30 fails on 20x30, and a capital X is not
            // accepted.
            if (x == Groesse.npos) {
                Seite("", Groesse);
            }
            A.Breite = Seite(Groesse.substr(0, x), Groesse);
            A.Hoehe = Seite(Groesse.substr(x + 1), Groesse);
            MitGroesse = true;
            Merken(Bildoption);
        } else if (Name == "--day") {
            A.Tag = std::string(Argument());
            Merken(Feldoption);
        } else if (Name == "--month") {
            A.Monat = std::string(Argument());
            Merken(Feldoption);
        } else if (Name == "--hour") {
            A.Stunde = std::string(Argument());
            Merken(Feldoption);
        } else if (Name == "--minute") {
            A.Minute = std::string(Argument());
            Merken(Feldoption);
        } else if (Name == "--year") {
            A.Jahr = JahrLesen(Argument());
            Merken(Feldoption);
        } else if (Name == "--time") {
            // Not remembered: --time is the other side of the Feldoption conflict checked after
            // the loop.
            A.Zeit = ZeitLesen(Argument());
        } else if (Name == "--scale") {
            A.Skala = SkalaLesen(Argument());
            Merken(Bildoption);
        } else if (Name == "--coast") {
            A.Kuestendatei = std::string(Argument());
            Merken(Bildoption);
        } else if (Name == "--output") {
            A.Ausgabe = std::string(Argument());
        } else if (Name == "--format") {
            const std::string_view Text = Argument();
            Format = FormatNamens(Text);
            if (Format == nullptr) {
                throw Aufruffehler("invalid format " + Zitat(Text) +
                                   " (expected png, ppm, bmp or geojson)");
            }
        } else {
            // Quotes the whole argument, including any =value.
            throw Aufruffehler("unknown option " + Zitat(Argumente[i]));
        }
    }
    // Skips only the checks below. An unknown or malformed option has already thrown in the loop,
    // but --help alone needs no --output.
    if (A.Hilfe || A.Version) {
        return A;
    }
    if (A.Zeit && Feldoption) {
        throw Aufruffehler("option --time cannot be combined with " + std::string(*Feldoption));
    }
    if (A.Ausgabe.empty()) {
        throw Aufruffehler("--output is required");
    }
    // Standard output has no suffix to consult.
    const Formatwahl* Endung = A.Ausgabe == "-" ? nullptr : FormatZurEndung(A.Ausgabe);
    // Both pointers point into Formate, so different addresses mean different formats.
    if (Format != nullptr && Endung != nullptr && Format != Endung) {
        throw Aufruffehler("--format " + std::string(Format->Name) +
                           " does not match the suffix of " + Zitat(A.Ausgabe));
    }
    if (Format == nullptr) {
        Format = A.Ausgabe == "-" ? FormatNamens("png") : Endung;
    }
    // Reached for a name such as map.jpg, or map with no suffix, when --format is absent.
    if (Format == nullptr) {
        throw Aufruffehler("no format for " + Zitat(A.Ausgabe) +
                           ": the suffix must be .png, .ppm, .bmp or .geojson, in any case, or "
                           "--format must name one; - alone writes a PNG to standard output");
    }
    // For GeoJSON, value_or leaves A.Format at Png, which Rendern does not read on that path.
    A.GeoJson = !Format->Bild;
    A.Format = Format->Bild.value_or(A.Format);
    // Checked only now, because --format may come after the image options.
    if (A.GeoJson && Bildoption) {
        throw Aufruffehler("option " + std::string(*Bildoption) +
                           " does not apply to GeoJSON output");
    }
    // An image needs --size; GeoJSON has no size.
    if (!A.GeoJson && !MitGroesse) {
        throw Aufruffehler("--size is required");
    }
    return A;
}

} // namespace umbrix
