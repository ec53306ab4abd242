// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sky/zeitpunkt.h"
#include "tools/render/bilddatei.h"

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
    Zeitpunkt Utc{}; // when not Jetzt
};

struct Renderauftrag {
    int32_t Breite = 0;
    int32_t Hoehe = 0;
    // Field texts as a user types them; absent ones come from the Central
    // European time now.
    std::optional<std::string> Tag, Monat, Stunde, Minute;
    // Instead of the fields: the frame for exactly this moment, in Central
    // European standard time with the summer-time correction off.
    std::optional<Zeitangabe> Zeit;
    std::optional<uint16_t> Jahr; // absent: the current Central European year
    bool Sommerzeit = true;
    bool SonnenOrt = true;
    bool GradNetz = true;
    double Skala = 1;                        // device pixels per layout pixel, 1 to 4
    std::optional<std::string> Kuestendatei; // absent: searched in Kuestenorte()
    std::string Ausgabe;                     // "-": standard output
    // From --format or the suffix of Ausgabe: GeoJSON of the night region, or
    // an image in Format.
    bool GeoJson = false;
    Bildformat Format = Bildformat::Png;
    bool Hilfe = false;
    bool Version = false;
};

// Reads the arguments after the program name: "--name value" or
// "--name=value". Throws Aufruffehler, whose text quotes what the user typed
// with Zitieren; --help and --version need no other option. --time excludes
// the fields, the year and --no-dst; GeoJSON excludes the options that shape
// only an image (--size, --scale, --no-grid, --coast).
Renderauftrag OptionenLesen(std::span<const std::string_view> Argumente);

extern const char* const Hilfetext;

} // namespace umbrix
