#include "tools/render/optionen.h"

#include "notation/zitat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace umbrix {

const char* const Hilfetext =
    R"(Usage: umbrix-render --size WxH --output FILE [options]
       umbrix-render --help | --version

Renders the day-and-night world map for one moment into an image file, the
frame the Umbrix window shows for the same fields and options.

  --size WxH       image size in pixels, 1 to 16384 each (the window's map
                   area is 1036x633)
  --output FILE    image file; its suffix, in any case, picks the format:
                   .png (palette PNG), .ppm (binary PPM) or .bmp (24-bit
                   BMP); - writes a PNG to standard output. An existing FILE
                   is replaced only once the new image is complete.
  --scale R        device pixels per pixel of the window's layout, a decimal
                   number from 1 to 4 (default 1)
  --day TEXT       day of the month     \  field texts as typed into the
  --month TEXT     month                 | window (e.g. 7, +7, $1F); text
  --hour TEXT      hour, Central Europe  | that is not a number counts as 0.
  --minute TEXT    minute               /  Unset: Central European time now.
  --year Y         year of the date, 0 to 65535 (default: the current year
                   in Central Europe)
  --no-dst         do not take summer time into account
  --no-sun         leave out the sun marker
  --no-grid        leave out the graticule
  --coast FILE     coastline file (default: erde2.000 in the current folder,
                   else the installed one in ../share/umbrix/ from the
                   program's folder)
  --help           show this text
  --version        show the version

Errors go to standard error. The exit status is 0 on success, 1 when
rendering or writing fails (the old FILE is then left as it was) and 2 when
the command line cannot be used.
)";

namespace {

constexpr double SkalaMindestens = 1;
constexpr double SkalaHoechstens = 4;

std::string Zitat(std::string_view Text) {
    std::string Mit(1, '\'');
    Mit += Zitieren(Text);
    Mit += '\'';
    return Mit;
}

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

uint16_t JahrLesen(std::string_view Text) {
    uint32_t Wert = 0;
    const auto [Ende, Fehler] = std::from_chars(Text.data(), Text.data() + Text.size(), Wert);
    if (Text.empty() || Fehler != std::errc{} || Ende != Text.data() + Text.size() ||
        Wert > std::numeric_limits<uint16_t>::max()) {
        throw Aufruffehler("invalid year " + Zitat(Text) + " (expected 0 to 65535)");
    }
    return static_cast<uint16_t>(Wert);
}

bool Ziffern(std::string_view Text) {
    return !Text.empty() &&
           std::all_of(Text.begin(), Text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Digits, optionally a point and more digits: no sign, exponent, blank or
// hexadecimal form, so no NaN or infinity either.
double SkalaLesen(std::string_view Text) {
    const std::size_t Punkt = Text.find('.');
    const bool Dezimal =
        Ziffern(Text.substr(0, Punkt)) && (Punkt == Text.npos || Ziffern(Text.substr(Punkt + 1)));
    double Wert = 0;
    const auto [Ende, Fehler] =
        std::from_chars(Text.data(), Text.data() + Text.size(), Wert, std::chars_format::fixed);
    if (!Dezimal || Fehler != std::errc{} || Ende != Text.data() + Text.size() ||
        !std::isfinite(Wert) || Wert < SkalaMindestens || Wert > SkalaHoechstens) {
        throw Aufruffehler("invalid value " + Zitat(Text) +
                           " for --scale (expected a decimal number from 1 to 4)");
    }
    return Wert;
}

} // namespace

Renderauftrag OptionenLesen(std::span<const std::string_view> Argumente) {
    Renderauftrag A;
    bool MitGroesse = false;
    for (std::size_t i = 0; i < Argumente.size(); ++i) {
        std::string_view Name = Argumente[i];
        std::optional<std::string_view> Wert;
        if (const auto Gleich = Name.find('='); Name.starts_with("--") && Gleich != Name.npos) {
            Wert = Name.substr(Gleich + 1);
            Name = Name.substr(0, Gleich);
        }
        const auto Schalter = [&](bool& Ziel) {
            if (Wert) {
                throw Aufruffehler("option " + std::string(Name) + " takes no value");
            }
            Ziel = false;
        };
        const auto Argument = [&]() -> std::string_view {
            if (Wert) {
                return *Wert;
            }
            if (i + 1 >= Argumente.size()) {
                throw Aufruffehler("option " + std::string(Name) + " needs a value");
            }
            return Argumente[++i];
        };
        if (Name == "--help") {
            A.Hilfe = true;
        } else if (Name == "--version") {
            A.Version = true;
        } else if (Name == "--no-dst") {
            Schalter(A.Sommerzeit);
        } else if (Name == "--no-sun") {
            Schalter(A.SonnenOrt);
        } else if (Name == "--no-grid") {
            Schalter(A.GradNetz);
        } else if (Name == "--size") {
            const std::string_view Groesse = Argument();
            const auto x = Groesse.find('x');
            if (x == Groesse.npos) {
                Seite("", Groesse);
            }
            A.Breite = Seite(Groesse.substr(0, x), Groesse);
            A.Hoehe = Seite(Groesse.substr(x + 1), Groesse);
            MitGroesse = true;
        } else if (Name == "--day") {
            A.Tag = std::string(Argument());
        } else if (Name == "--month") {
            A.Monat = std::string(Argument());
        } else if (Name == "--hour") {
            A.Stunde = std::string(Argument());
        } else if (Name == "--minute") {
            A.Minute = std::string(Argument());
        } else if (Name == "--year") {
            A.Jahr = JahrLesen(Argument());
        } else if (Name == "--scale") {
            A.Skala = SkalaLesen(Argument());
        } else if (Name == "--coast") {
            A.Kuestendatei = std::string(Argument());
        } else if (Name == "--output") {
            A.Ausgabe = std::string(Argument());
        } else {
            throw Aufruffehler("unknown option " + Zitat(Argumente[i]));
        }
    }
    if (A.Hilfe || A.Version) {
        return A;
    }
    if (!MitGroesse) {
        throw Aufruffehler("--size is required");
    }
    if (A.Ausgabe.empty()) {
        throw Aufruffehler("--output is required");
    }
    const std::optional<Bildformat> Format = FormatZurEndung(A.Ausgabe);
    if (!Format) {
        throw Aufruffehler("no image format for " + Zitat(A.Ausgabe) +
                           ": the suffix must be .png, .ppm or .bmp, in any case, or the name "
                           "- for a PNG on standard output");
    }
    A.Format = *Format;
    return A;
}

} // namespace umbrix
