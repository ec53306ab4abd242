// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/nachtgebiet.h"


#include <cmath>

namespace umbrix {

namespace {

constexpr int32_t WestRand = -180;
constexpr int32_t OstRand = 180;
constexpr double Pol = 90;
constexpr double Vollkreis = 360;
constexpr std::size_t Grenzpunkte = (OstRand - WestRand) * GrenzpunkteProGrad + 1;
constexpr std::size_t Polecken = 2; // the two corners on the pole's line
constexpr std::size_t Umrisspunkte = Grenzpunkte + Polecken + 1;

} // namespace

Nachtgebiet NachtgebietBerechnen(const Sonnengeometrie& S, uint16_t Jahr) {
    Nachtgebiet G{};
    G.Sonne = S.Stand;
    G.Moment = ModellZeitpunkt(Jahr, G.Sonne.JahresTag, G.Sonne.Stunde, G.Sonne.Minute);
    const Erweitert Tangens = TangensDeklination(G.Sonne);
    G.NachtImNorden = NachtImNorden(S);

    G.Grenze.reserve(Grenzpunkte);
    for (std::size_t i = 0; i < Grenzpunkte; ++i) {
        // Exact: a multiple of a quarter degree.
        const double Laenge = WestRand + static_cast<double>(i) / GrenzpunkteProGrad;
        G.Grenze.push_back({Laenge, Grenzbreite(G.Sonne, Laenge, Tangens)});
    }

    // Counter-clockwise: with the night in the north the boundary runs east
    // below it and the pole's line west above it; with the night in the south
    // the pole's line runs east below and the boundary west above.
    G.Umriss.reserve(Umrisspunkte);
    if (G.NachtImNorden) {
        G.Umriss.assign(G.Grenze.begin(), G.Grenze.end());
        G.Umriss.push_back({OstRand, Pol});
        G.Umriss.push_back({WestRand, Pol});
    } else {
        G.Umriss.push_back(G.Grenze.front());
        G.Umriss.push_back({WestRand, -Pol});
        G.Umriss.push_back({OstRand, -Pol});
        G.Umriss.insert(G.Umriss.end(), G.Grenze.rbegin(), G.Grenze.rend() - 1);
    }
    G.Umriss.push_back(G.Umriss.front());

    // IEEE remainder is exact and leaves values within -180 .. 180 as they are.
    G.Sonnenort = {std::remainder(G.Sonne.SonnenLaenge, Vollkreis), G.Sonne.SonnenBreite};
    return G;
}

Kappe Schattenkappe(const Erdort& Sonnenort, double Hoehe) {
    // The pole's angle from the equator is the quarter circle the cap's
    // radius counts from.
    return {{std::remainder(Sonnenort.Laenge + Vollkreis / 2, Vollkreis), -Sonnenort.Breite},
            Pol + Hoehe};
}

} // namespace umbrix
