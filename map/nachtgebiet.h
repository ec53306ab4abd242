// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "map/bild.h"
#include "sky/erdort.h"
#include "sky/sonne.h"
#include "sky/zeitpunkt.h"

#include <cstdint>
#include <optional>
#include <vector>

// The night side of a frame's moment in longitude and latitude, for output
// that carries the map's content instead of its pixels.
namespace umbrix {

// The sun model's record for a frame's fields: the day of the year from the
// low bytes of day and month, and the hour one less inside the summer-time
// period when the correction is on. The frame computes with exactly this.
Sonnenstand VorgabeSonnenstand(const Bildvorgabe& V);

// The boundary is sampled this many times per degree of longitude.
inline constexpr int32_t GrenzpunkteProGrad = 4;

struct Nachtgebiet {
    Sonnenstand Sonne;
    // The moment the model computes for, in UTC; empty outside the years
    // ErstesJahr .. LetztesJahr.
    std::optional<Zeitpunkt> Moment;
    // The side of the boundary the night lies on, decided as the frame
    // decides it: north when the subsolar latitude is below the boundary's
    // latitude on the subsolar meridian.
    bool NachtImNorden;
    // The day-night boundary from -180 to 180 degrees east, west to east,
    // every 1 / GrenzpunkteProGrad degree.
    std::vector<Erdort> Grenze;
    // The night region's outline: the boundary closed over the pole on the
    // night side along the meridians -180 and 180 and the pole's line of
    // latitude, counter-clockwise with longitude as x and latitude as y,
    // the first point repeated at the end.
    std::vector<Erdort> Umriss;
    // The subsolar point, its longitude folded into -180 .. 180.
    Erdort Sonnenort;
};

// Throws Fehler where the model fails, as the frame does for the same fields.
Nachtgebiet NachtgebietBerechnen(const Bildvorgabe& V);

} // namespace umbrix
