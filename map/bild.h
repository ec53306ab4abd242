// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "map/bitmap.h"
#include "map/karte.h"
#include "map/kueste.h"
#include "sky/erdort.h"
#include "sky/himmelswert.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// One frame: the base map with the night side, the day-night line and the
// markers. The window, the renderer, the tests and the benchmarks all make
// their frames here.
namespace umbrix {

// What a frame shows of a moment's sky, and at what size: display choices
// only; the moment is the Himmelswert's.
struct Bildauftrag {
    int32_t Breite = 0; // device pixels; the geometry follows them
    int32_t Hoehe = 0;
    double Skala = 1;        // device pixels per layout pixel, KleinsteSkala .. GroessteSkala
    bool GradNetz = true;    // the base map's graticule
    bool SonnenOrt = true;   // the sun marker
    bool Daemmerung = false; // precise model: the twilight bands
};

// Device pixels: columns Links .. Rechts - 1 of rows Oben .. Unten - 1.
struct Bereich {
    int32_t Links;
    int32_t Oben;
    int32_t Rechts;
    int32_t Unten;

    bool operator==(const Bereich&) const = default;
};

namespace intern {
struct Bildgedaechtnis;
}

// A frame, and what the frame function keeps of it to make the next one: a
// frame that differs little from the one before, as a simulation step does,
// is written only where it differs.
struct Bild {
    Bild();
    ~Bild();
    Bild(Bild&&) noexcept;
    Bild& operator=(Bild&&) noexcept;

    Bitmap Raster;                  // the frame
    std::vector<Bereich> Geaendert; // where the last frame may differ from the one before
    std::unique_ptr<intern::Bildgedaechtnis> Gedaechtnis;
};

// Composes the frame of the sky H for A into B and returns it. The layers over
// the base map: the night (the classic model's night polygon, or the bands of
// the precise model's solar altitude), the day-night line, the sun marker and,
// when H has the Moon, the moon marker. Karte is rebuilt from Kueste
// first when it is absent or was built for another size, scale or graticule;
// new coastlines are the caller's to announce by dropping Karte. B keeps its
// storage from one frame to the next and lists in B.Geaendert the parts that
// changed: the whole frame when it was composed afresh. Throws Fehler for an
// arithmetic error; B then holds the frame before, while Karte keeps what was
// drawn of it.
const Bitmap& BildZeichnen(std::optional<Basiskarte>& Karte, Bild& B, const Bildauftrag& A,
                           const Himmelswert& H, std::span<const KuestenPunkt> Kueste);

// The same frame for a caller that keeps no base map, as a renderer of single
// images: the base map is built in B's own pixels and the frame composed over
// it, in the memory of one bitmap instead of two. Throws Fehler like the
// other; B then holds nothing to show.
const Bitmap& BildZeichnen(Bild& B, const Bildauftrag& A, const Himmelswert& H,
                           std::span<const KuestenPunkt> Kueste);

// The markers of a frame laid over any picture on the map's geometry, as a
// photograph: the sun marker when SonnenOrt holds, a disc of the pixels
// beneath ANDed with yellow in a black rim, and, when H has the Moon, the
// moon marker, white in a black rim. Skala as Bildauftrag's.
void MarkenZeichnen(Bitmap& B, double Skala, const Himmelswert& H, bool SonnenOrt);

} // namespace umbrix
