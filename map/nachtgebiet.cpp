// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/nachtgebiet.h"

#include "sky/kalender.h"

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

Sonnenstand VorgabeSonnenstand(const Bildvorgabe& V) {
    const uint16_t N =
        TagImJahr(static_cast<uint8_t>(V.Tag), static_cast<uint8_t>(V.Monat), V.Jahr);
    int32_t Stunde = V.Stunde;
    if (V.Sommerzeit && IstSommerzeit(V.Tag, V.Monat, V.Jahr)) {
        // Two's-complement wrap, as the field's 32-bit integer does.
        Stunde = static_cast<int32_t>(static_cast<uint32_t>(Stunde) - 1U);
    }
    return SonnenstandBerechnen(N, Stunde, V.Minute);
}

Nachtgebiet NachtgebietBerechnen(const Bildvorgabe& V) {
    Nachtgebiet G{};
    G.Sonne = VorgabeSonnenstand(V);
    G.Moment = ModellZeitpunkt(V.Jahr, G.Sonne.JahresTag, G.Sonne.Stunde, G.Sonne.Minute);
    const long double Tangens = TangensDeklination(G.Sonne);
    // The boundary on the subsolar meridian lies about 90 degrees from the
    // subsolar latitude, so no scale of the map's rows turns this comparison
    // round: the frame's comparison of pixel rows decides alike.
    G.NachtImNorden = G.Sonne.SonnenBreite < Grenzbreite(G.Sonne, G.Sonne.SonnenLaenge, Tangens);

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

} // namespace umbrix
