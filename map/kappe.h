// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sky/erdort.h"

#include <cstdint>
#include <vector>

// A spherical cap as polygons and lines in longitude and latitude, cut at the
// antimeridian the way RFC 7946 asks for GeoJSON.
namespace umbrix {

// All points whose great-circle distance from Mitte is less than Radius.
struct Kappe {
    Erdort Mitte;  // degrees east, degrees north; any finite longitude
    double Radius; // degrees of arc, 0 < Radius <= 90
};

// Closed: the last position equals the first.
using Ring = std::vector<Erdort>;

// The mean Earth sphere the deviation below is measured on.
inline constexpr double Erdradius = 6371.0088; // km

// The largest distance, in km on the Earth sphere, that a straight edge in
// longitude and latitude may lie from the cap's circle.
inline constexpr double GroessteKantenabweichung = 0.1;

// The polygons stay valid when every coordinate is rounded to this many
// decimals of a degree, or more (1e-6 degrees, about 0.1 m): a pole closer to
// the circle than Polnaehe counts as on it, so that no position comes nearer
// to a pole's line than such rounding can tell from it.
inline constexpr int32_t Kappenstellen = 6;
inline constexpr double Polnaehe = 1e-6; // degrees of arc, twice the rounding

// The cap as polygons: each ring an exterior ring, counter-clockwise with
// longitude as x and latitude as y; one ring makes a Polygon, more a
// MultiPolygon. Longitudes lie within -180 .. 180, latitudes within -90 .. 90,
// and no edge crosses the antimeridian: where the circle does, both sides get
// the exact crossing point, at -180 and at 180. A pole inside the cap is
// closed over along the meridian ±180 and the pole's line of latitude; a pole
// on the circle, or within Polnaehe of it, is a corner of the rings. A circle
// of radius 90 whose plane lies within 1e-5 degrees of the meridians 0 and
// 180 is taken as them, as rounding could not tell the strip between. Throws
// Fehler for a radius outside 0 .. 90 or a coordinate that is not finite or
// a latitude beyond ±90.
std::vector<Ring> KappenFlaeche(const Kappe& K);

// The cap's circle as lines (a LineString, or a MultiLineString for more than
// one), cut at the antimeridian and at a pole on the circle as the polygons
// are; an uncut circle is one closed line. Throws as KappenFlaeche.
std::vector<std::vector<Erdort>> KappenRand(const Kappe& K);

} // namespace umbrix
