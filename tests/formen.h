// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Shapes and bitmap copies that only the tests draw: the frame composed step
// by step, as a reference for the fast composition, and pictures for the
// rasterisers; and the checks of polygons in longitude and latitude. The
// bitmap shapes follow the raster layer's rules: bounds inclusive on the
// left and top, exclusive on the right and bottom, brush inside, pen on the
// outline, everything outside the bitmap clipped.
#include "map/bitmap.h"
#include "map/kappe.h"

#include <cstdint>
#include <span>
#include <string>

namespace umbrix {

// The box between the two corners (in either order): brush inside, pen on its
// rim. Any 64-bit corners.
void Rechteck(Bitmap& B, Punkt LinksOben, Punkt RechtsUnten);

// Fills every pixel whose centre lies inside (even-odd rule) with the brush,
// then draws every edge, the closing one included, with the pen. Vertex
// coordinates must lie within +-2^60.
void Vieleck(Bitmap& B, std::span<const Punkt> Ecken);

// The ellipse inscribed in the box of Rechteck: pixels whose centre lies inside
// it, those with a 4-neighbour outside in the pen colour, the others in the
// brush colour. Box sides must stay below 2^31.
void Ellipse(Bitmap& B, Punkt LinksOben, Punkt RechtsUnten);

// Lays Quelle onto Ziel with its top-left corner at Ort: a plain copy, or a
// bitwise AND of both pixels.
void Kopieren(Bitmap& Ziel, Punkt Ort, const Bitmap& Quelle);
void UndKopieren(Bitmap& Ziel, Punkt Ort, const Bitmap& Quelle);

// A white bitmap with a black pen and a light grey brush.
Bitmap Neu(int32_t Breite, int32_t Hoehe);

// The Breite x Hoehe window at (Links, Oben) of a larger bitmap.
Bitmap Ausschnitt(const Bitmap& Ganz, int32_t Links, int32_t Oben, int32_t Breite, int32_t Hoehe);

// A picture as text, a line per row: '.' white, 'S' black, 'G' light grey,
// '?' any other colour.
std::string Bildtext(const Bitmap& B);

// ---- Polygons in longitude and latitude, as GeoJSON has them --------------

// What keeps Ringe, each the exterior ring of one polygon, from being a valid
// Polygon or MultiPolygon (RFC 7946, and the simple features GEOS and GDAL
// check), once every coordinate is rounded to Stellen decimals of a degree as
// the GeoJSON is written (0 <= Stellen <= 12): a ring not closed or with
// fewer than four positions, two equal positions in a row, a coordinate beyond
// ±180 or ±90, a ring running clockwise (longitude as x, latitude as y), or
// two edges that meet anywhere but at the vertex two neighbours share, within
// a ring or between rings: a crossing, a vertex on another edge (a ring
// touching itself) or an edge running back along its neighbour (a spike).
// Returns the first fault found, described; empty when there is none.
std::string FlaechenFehler(std::span<const Ring> Ringe, int32_t Stellen);

// Whether P lies inside Ringe by the even-odd rule, on the coordinates as
// given.
bool InFlaeche(std::span<const Ring> Ringe, const Erdort& P);

} // namespace umbrix
