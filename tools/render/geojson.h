// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "map/nachtgebiet.h"

#include <string>

// The night region as GeoJSON (RFC 7946) text.
namespace umbrix {

// Decimals of every coordinate: about 0.1 m on the ground.
inline constexpr int32_t Koordinatenstellen = 6;

// A FeatureCollection of the night region (Polygon), the day-night boundary
// (LineString) and, when MitSonnenort holds, the subsolar point (Point). The
// moment in ISO 8601 UTC (null when the model's moment has no four-digit
// year), the declination in degrees and the equation of time in minutes, as
// the model has them, and the night's side ("north" or "south") stand in the
// properties of every feature and in the collection's member "umbrix".
// Coordinates carry Koordinatenstellen decimals, the other numbers the
// shortest text that reads back as the same double; nothing depends on the
// locale, and the same region always gives the same text. Throws Fehler for a
// number that is not finite, which JSON cannot hold.
std::string GeoJsonText(const Nachtgebiet& G, bool MitSonnenort);

} // namespace umbrix
