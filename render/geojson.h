// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "map/kappe.h"
#include "map/nachtgebiet.h"
#include "sky/himmel.h"
#include "sky/zeitpunkt.h"

#include <optional>
#include <string>
#include <vector>

// The night region as GeoJSON (RFC 7946) text.
namespace umbrix {

// Decimals of every coordinate: about 0.1 m on the ground.
inline constexpr int32_t Koordinatenstellen = 6;

// A FeatureCollection of the night region (a Polygon, or a MultiPolygon for
// more than one ring), the day-night boundary (LineString) and, when MitSonnenort holds, the
// subsolar point (Point). The moment in ISO 8601 UTC (null when the model's moment has no
// four-digit year), the declination in degrees and the equation of time in minutes, as the model
// has them, and the night's side ("north" or "south") stand in the properties of every feature and
// in the collection's member "umbrix". Coordinates carry Koordinatenstellen decimals, the other
// numbers the shortest text that reads back as the same double; nothing depends on the locale, and
// the same region always gives the same text. Throws Fehler for a number that is not finite, which
// JSON cannot hold. The collection's member "umbrix" also names the model, "classic", and "dut1",
// 0; the night's properties carry its "sunAltitude", 0.
std::string GeoJsonText(const Nachtgebiet& G, bool MitSonnenort);

// One region of the precise model: where the Sun stands lower than Hoehe.
struct Schattengebiet {
    double Hoehe;                          // degrees
    std::optional<const char*> Daemmerung; // "civil", "nautical", "astronomical"; empty: the night
    std::vector<Ring> Flaeche;             // its polygons
};

// What the precise model's GeoJSON holds.
struct GenauesGebiet {
    Augenblick Moment; // UTC
    double Dut1;       // UT1 - UTC, seconds
    Erdort Sonnenort;  // degrees
    // The night first, then the twilights from the lightest down.
    std::vector<Schattengebiet> Schatten;
    std::vector<std::vector<Erdort>> Grenze; // the night's edge
    std::optional<Mondstand> Mond;
};

// The precise model's regions at Utc (Dut1 = UT1 - UTC, seconds) for the
// subsolar point Sonnenort (degrees): the night, and with MitDaemmerung the
// three twilights; its edge; and Mond as given.
GenauesGebiet GenauesGebietBerechnen(const Augenblick& Utc, double Dut1, const Erdort& Sonnenort,
                                     bool MitDaemmerung, const std::optional<Mondstand>& Mond);

// A FeatureCollection of the regions of G (kind "night", and "twilight" with
// a member "twilight"), each a Polygon or, when cut, a MultiPolygon with its
// "sunAltitude"; the night's edge (kind "terminator", a LineString or a
// MultiLineString); the subsolar point when MitSonnenort holds; and the
// sublunar point (kind "sublunarPoint", with "illuminatedFraction" and
// "waxing") when G has the Moon. Every feature's properties and the
// collection's member "umbrix" hold the moment in UTC to the millisecond and
// the declination, but neither an equation of time, which the model does not
// have, nor a night side; "umbrix" also names the model, "precise", and
// "dut1". Numbers are written as for the classic model.
std::string GeoJsonText(const GenauesGebiet& G, bool MitSonnenort);

} // namespace umbrix
