// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bezug.h"

#include "sky/mez.h"
#include "sky/sonnengeometrie.h"
#include "sky/winkel.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>

namespace umbrix {

namespace {

// Fields per row: name, UTC, DUT1, Sun longitude and latitude, Moon longitude and latitude,
// illuminated fraction, waxing flag.
constexpr std::size_t Spalten = 9;
constexpr double Pi = std::numbers::pi;
// The boundary is sampled at 360 whole longitudes, -180 to 179 inclusive.
constexpr int32_t ErsteLaenge = -180;
constexpr int32_t LetzteLaenge = 179;

struct Vektor {
    double x, y, z;
};

// Unit vector of a place: x points to longitude 0 on the equator, y to longitude 90 east, z to the
// north pole.
Vektor Richtung(const Erdort& O) {
    const double Laenge = O.Laenge * Pi / Halbkreis;
    const double Breite = O.Breite * Pi / Halbkreis;
    return {std::cos(Breite) * std::cos(Laenge), std::cos(Breite) * std::sin(Laenge),
            std::sin(Breite)};
}

} // namespace

std::vector<Bezug> BezugLesen(const std::string& Pfad) {
    std::ifstream Datei(Pfad);
    if (!Datei) {
        throw std::runtime_error("cannot open " + Pfad);
    }
    std::vector<Bezug> Zeilen;
    std::string Zeile;
    while (std::getline(Datei, Zeile)) {
        if (Zeile.empty() || Zeile.front() == '#') {
            continue;
        }
        std::istringstream Felder(Zeile);
        std::vector<std::string> f;
        // A trailing comma yields no empty last field, so such a row comes up one field short and
        // is rejected.
        for (std::string Feld; std::getline(Felder, Feld, ',');) {
            f.push_back(Feld);
        }
        if (f.size() != Spalten) {
            throw std::runtime_error(Pfad + ": malformed row: " + Zeile);
        }
        // std::stod throws std::invalid_argument or std::out_of_range on a bad number; Zunehmend
        // is true only for the exact text "1".
        Zeilen.push_back({f[0],
                          f[1],
                          std::stod(f[2]),
                          {std::stod(f[3]), std::stod(f[4])},
                          {std::stod(f[5]), std::stod(f[6])},
                          std::stod(f[7]),
                          f[8] == "1"});
    }
    return Zeilen;
}

double Winkelabstand(const Erdort& a, const Erdort& b) {
    const Vektor u = Richtung(a);
    const Vektor v = Richtung(b);
    // Example: places (0, 0) and (90, 0) give u = (1,0,0), v = (0,1,0), cross (0,0,1), so the sine
    // is 1, the cosine 0, and atan2 gives a quarter turn, 90 degrees.
    const Vektor k{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const double Sinus = std::sqrt(k.x * k.x + k.y * k.y + k.z * k.z);
    return std::atan2(Sinus, u.x * v.x + u.y * v.y + u.z * v.z) * Halbkreis / Pi;
}

int32_t UtcJahr(const Augenblick& Utc) {
    using namespace std::chrono;
    // floor, not a cast, so moments before the epoch still fall on their own date.
    return static_cast<int32_t>(year_month_day{floor<days>(Utc.Minute)}.year());
}

KlassischeAbweichung KlassischeAbweichungMessen(const Augenblick& Utc, const Erdort& Sonne) {
    const Wanduhrzeit Z = MitteleuropaeischeNormalzeit(Utc.Minute);
    const Sonnengeometrie G = KlassischeGeometrie(
        {Z.Tag, Z.Monat, Z.Stunde, Z.Minute, static_cast<uint16_t>(Z.Jahr), false});
    // Computed once here and reused by every Grenzbreite call in the loop.
    const Erweitert Tangens = TangensDeklination(G.Stand);
    double Grenze = 0;
    // Each boundary point should lie exactly 90 degrees from the subsolar point, so the largest
    // absolute excess over all 360 longitudes is the boundary's error.
    for (int32_t Laenge = ErsteLaenge; Laenge <= LetzteLaenge; ++Laenge) {
        const Erdort P{static_cast<double>(Laenge), Grenzbreite(G.Stand, Laenge, Tangens)};
        Grenze = std::max(Grenze, std::fabs(Winkelabstand(P, Sonne) - Viertelkreis));
    }
    return {Winkelabstand(G.Sonnenort, Sonne), Grenze};
}

} // namespace umbrix
