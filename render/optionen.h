// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "render/bilddatei.h"
#include "sky/sonnengeometrie.h"
#include "sky/zeitpunkt.h"

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

// The command line of umbrix-render.
namespace umbrix {

// A command line that cannot be used; what() says why.
class Aufruffehler : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr int32_t GroessteSeite = 16384; // pixels per side of the image

// --time: a moment, or the moment the program runs.
struct Zeitangabe {
    bool Jetzt = false;
    Augenblick Utc{}; // when not Jetzt; the classic model uses only its minute

    bool operator==(const Zeitangabe&) const = default;
};

// Which moment, by which model.
struct Momentangabe {
    // Field texts as a user types them; absent ones come from the Central
    // European time now.
    std::optional<std::string> Tag, Monat, Stunde, Minute;
    std::optional<uint16_t> Jahr; // absent: the current Central European year
    bool Sommerzeit = true;
    // Instead of the fields: exactly this moment, in Central European
    // standard time with the summer-time correction off.
    std::optional<Zeitangabe> Zeit;
    Sonnenmodell Modell = Sonnenmodell::Klassisch;
    double Dut1 = 0; // UT1 - UTC in seconds, for Sonnenmodell::Genau

    bool operator==(const Momentangabe&) const = default;
};

// How the output shows the moment: as the window's map, or as photographs of
// the Earth by day and by night blended at the Sun's altitude.
enum class Stil : uint8_t { Karte, Foto };

// What the photographic style takes beyond the map's choices.
struct Fotoangabe {
    // The day and night photographs; absent: StandardTagbild and
    // StandardNachtbild.
    std::optional<std::string> Tagbild, Nachtbild;
    double Uebergang = 6;  // --blend: half-width of the blend, degrees of the Sun's altitude
    bool GradNetz = false; // the graticule with its labels
    bool Kueste = false;   // the coastlines
    bool Grenze = false;   // the day-night line

    bool operator==(const Fotoangabe&) const = default;
};

// Where the photographic style finds its photographs by default: Debian's
// marble-qt-data, public-domain Blue Marble and Earth at Night.
inline constexpr const char* StandardTagbild =
    "/usr/share/marble/data/maps/earth/bluemarble/bluemarble.jpg";
inline constexpr const char* StandardNachtbild =
    "/usr/share/marble/data/maps/earth/citylights/citylights.jpg";
inline constexpr const char* Texturpaket = "marble-qt-data";

// What the output shows of the moment.
struct Darstellung {
    Stil Art = Stil::Karte;
    int32_t Breite = 0;
    int32_t Hoehe = 0;
    double Skala = 1; // device pixels per layout pixel, 1 to 4
    bool GradNetz = true;
    bool SonnenOrt = true;
    bool Daemmerung = false;                 // civil, nautical and astronomical twilight: bands
                                             // on the map, edges on the photographs
    bool Mond = false;                       // the sublunar point
    std::optional<std::string> Kuestendatei; // absent: searched in Kuestenorte()
    Fotoangabe Foto;                         // for Stil::Foto

    bool operator==(const Darstellung&) const = default;
};

struct Renderauftrag {
    Momentangabe Moment;
    Darstellung Bild;
    std::string Ausgabe; // "-": standard output
    // From --format or the suffix of Ausgabe: GeoJSON of the night region, or
    // an image in Format.
    bool GeoJson = false;
    Bildformat Format = Bildformat::Png;
    int32_t Qualitaet = JpegStandardqualitaet; // JPEG's, from --quality
    bool Hilfe = false;
    bool Version = false;
};

// Which other options an option is checked against once all are read.
enum class Optionsart : uint8_t {
    Frei,     // no restriction
    Feld,     // a field of the moment: --time excludes it
    NurBild,  // shapes only an image: GeoJSON output excludes it
    NurGenau, // needs --model precise (which --style photo implies)
    NurJpeg,  // shapes only a JPEG
    NurKarte, // shapes only the map style
    NurFoto,  // shapes only the photographic style
};

// What OptionenLesen collects while it reads; private to optionen.cpp.
struct Lesestand;

// One option of the command line.
struct Option {
    std::string_view Lang;        // "--size"
    char Kurz;                    // 's' for -s; '\0': none
    std::string_view Platzhalter; // the value's name in the help; empty: a switch
    Optionsart Art;
    void (*Setzen)(Lesestand&, std::string_view Wert); // Wert is empty for a switch
};

// Every option umbrix-render takes.
std::span<const Option> Optionstabelle();

// Reads the arguments after the program name: "--name value",
// "--name=value", "-k value" or "-kvalue"; short switches may be grouped
// ("-hV"). Throws Aufruffehler, whose text quotes what the user typed with
// Zitieren; --help and --version need no other option. --time excludes the
// fields, the year and --no-dst; GeoJSON excludes the options that shape only
// an image (--size, --scale, --no-grid, --coast) and --style photo;
// --twilight, --moon and --dut1 need --model precise, which takes a --time
// only in its years; --quality needs JPEG output. --style photo implies
// --model precise, refuses --model classic and the map style's own options
// (--no-grid), and the photographic options need it.
Renderauftrag OptionenLesen(std::span<const std::string_view> Argumente);

// Why --model precise refuses a moment outside HimmelErstesJahr ..
// HimmelLetztesJahr.
std::string Himmelsbereichsfehler();

extern const char* const Hilfetext;

} // namespace umbrix
