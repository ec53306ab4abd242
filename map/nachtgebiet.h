// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "map/kappe.h"
#include "sky/erdort.h"
#include "sky/sonnengeometrie.h"
#include "sky/zeitpunkt.h"

#include <cstdint>
#include <optional>
#include <vector>

// The night side of a frame's moment in longitude and latitude, for output
// that carries the map's content instead of its pixels.
namespace umbrix {

// The boundary is sampled this many times per degree of longitude.
inline constexpr int32_t GrenzpunkteProGrad = 4;

// The classic model's day-night boundary, sampled once for every use: point k
// lies at longitude ErsterGrad + k / GrenzpunkteProGrad degrees east (exact:
// a multiple of a quarter degree), k = 0 .. Punkte - 1, at the latitude
// Grenzbreite gives there. The range reaches a degree past -180 and three
// past 180, where the frame closes its night polygon off the map's edges.
// The GeoJSON projects the points from -180 to 180, the frame every
// GrenzpunkteProGrad-th (the whole degrees) onto its pixels. A point is
// computed when it is asked for, so each pays for the points it projects.
class KlassischeGrenze {
public:
    static constexpr int32_t ErsterGrad = -181;
    static constexpr int32_t LetzterGrad = 183;
    static constexpr std::size_t Punkte =
        static_cast<std::size_t>((LetzterGrad - ErsterGrad) * GrenzpunkteProGrad + 1);

    explicit KlassischeGrenze(const Sonnenstand& S);

    // The index of the point at Grad, a whole degree from ErsterGrad to LetzterGrad.
    static constexpr std::size_t Index(int32_t Grad) {
        return static_cast<std::size_t>((Grad - ErsterGrad) * GrenzpunkteProGrad);
    }

    // Point k, degrees east and north.
    Erdort Punkt(std::size_t k) const;

private:
    Sonnenstand S_;
    Erweitert Tangens_;
};

struct Nachtgebiet {
    Sonnenstand Sonne;
    // The moment the model computes for, in UTC; empty outside the years
    // ErstesJahr .. LetztesJahr.
    std::optional<Zeitpunkt> Moment;
    // The side of the boundary the night lies on, as the frame has it.
    bool NachtImNorden;
    // The day-night boundary from -180 to 180 degrees east, west to east,
    // every 1 / GrenzpunkteProGrad degree.
    std::vector<Erdort> Grenze;
    // The night region: the boundary closed over the pole on the night side
    // along the meridians -180 and 180 and the pole's line of latitude, one
    // ring counter-clockwise with longitude as x and latitude as y, the first
    // point repeated at the end. Where the boundary reaches that pole's line
    // (within Polnaehe) the night is pinched to nothing: it is cut there into
    // rings of their own, each a polygon, and pieces without area are left
    // out. That happens at declinations within rounding of zero, where the
    // boundary runs along the poles' lines and the night fills whole
    // meridians.
    std::vector<Ring> Flaeche;
    // The subsolar point, its longitude folded into -180 .. 180.
    Erdort Sonnenort;
};

// The classic model's night region of S, whose fields name a date in Jahr.
// Throws Fehler where the model fails, as the frame does for the same fields.
Nachtgebiet NachtgebietBerechnen(const Sonnengeometrie& S, uint16_t Jahr);

// The precise model's region where the Sun, overhead at Sonnenort (degrees),
// stands lower than Hoehe (degrees, -90 < Hoehe <= 0): the cap around the
// antisolar point with angular radius 90 + Hoehe.
Kappe Schattenkappe(const Erdort& Sonnenort, double Hoehe);

} // namespace umbrix
