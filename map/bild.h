#pragma once

#include "map/bitmap.h"
#include "map/karte.h"
#include "map/kueste.h"

#include <cstdint>
#include <optional>
#include <span>

// One frame: the base map with the night side, the day-night line and the
// sun marker. The window, the renderer, the tests and the benchmarks all make
// their frames here.
namespace umbrix {

// The field values and display options of one frame.
struct Bildvorgabe {
    int32_t Tag; // field values, as FeldWert reads them
    int32_t Monat;
    int32_t Stunde;
    int32_t Minute;
    uint16_t Jahr;   // year of the date
    bool Sommerzeit; // take an hour off inside the summer-time period
    bool SonnenOrt;  // draw the sun marker
};

struct Bildauftrag {
    int32_t Breite = 0; // device pixels; the geometry follows them
    int32_t Hoehe = 0;
    double Skala = 1;     // device pixels per layout pixel, KleinsteSkala .. GroessteSkala
    bool GradNetz = true; // the base map's graticule
    Bildvorgabe Vorgabe{};
};

// Composes the frame for A into Bild and returns it. Karte is rebuilt from
// Kueste first when it is absent or was built for another size, scale or
// graticule; new coastlines are the caller's to announce by dropping Karte.
// Bild keeps its storage from one frame to the next. Throws Fehler for an
// arithmetic error; Bild is then unspecified and must not be shown, while
// Karte keeps what was drawn of it.
const Bitmap& BildZeichnen(std::optional<Basiskarte>& Karte, Bitmap& Bild, const Bildauftrag& A,
                           std::span<const KuestenPunkt> Kueste);

} // namespace umbrix
