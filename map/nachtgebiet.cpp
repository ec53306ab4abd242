// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/nachtgebiet.h"
#include "sky/winkel.h"

#include <cmath>

namespace umbrix {

namespace {

constexpr auto WestRand = -Halbkreis_v<int32_t>;
constexpr auto OstRand = Halbkreis_v<int32_t>;
constexpr double Pol = Viertelkreis;
constexpr std::size_t Grenzpunkte = (OstRand - WestRand) * GrenzpunkteProGrad + 1;
constexpr std::size_t Polecken = 2; // the two corners on the pole's line

// The night region between the boundary's points Von and Bis (indices, Von <
// Bis): their boundary closed over the night's pole (Nachtpol, +-90 degrees),
// along the meridians -180 and 180 where the piece reaches the map's edge
// off that pole. At a pinch (Eingeschnuert) the boundary's point is taken on
// the pole's line itself.
Ring Stueck(const std::vector<Erdort>& Grenze, std::size_t Von, std::size_t Bis, double Nachtpol,
            const std::vector<bool>& Eingeschnuert) {
    const auto Punkt = [&](std::size_t i) {
        return Eingeschnuert[i] ? Erdort{Grenze[i].Laenge, Nachtpol} : Grenze[i];
    };
    const bool WestEcke = Von == 0 && !Eingeschnuert[Von];
    const bool OstEcke = Bis + 1 == Grenze.size() && !Eingeschnuert[Bis];
    Ring R;
    R.reserve(Bis - Von + 1 + Polecken + 1);
    // Counter-clockwise: with the night in the north the boundary runs east
    // below it and the pole's line west above it; with the night in the south
    // the pole's line runs east below and the boundary west above.
    if (Nachtpol > 0) {
        for (std::size_t i = Von; i <= Bis; ++i) {
            R.push_back(Punkt(i));
        }
        if (OstEcke) {
            R.push_back({OstRand, Nachtpol});
        }
        if (WestEcke) {
            R.push_back({WestRand, Nachtpol});
        }
    } else {
        R.push_back(Punkt(Von));
        if (WestEcke) {
            R.push_back({WestRand, Nachtpol});
        }
        if (OstEcke) {
            R.push_back({OstRand, Nachtpol});
        }
        for (std::size_t i = Bis; i > Von; --i) {
            R.push_back(Punkt(i));
        }
    }
    R.push_back(R.front());
    return R;
}

// The night region of the boundary Grenze with the night on the side of Nachtpol.
std::vector<Ring> Nachtflaeche(const std::vector<Erdort>& Grenze, double Nachtpol) {
    std::vector<bool> Eingeschnuert(Grenze.size());
    for (std::size_t i = 0; i < Grenze.size(); ++i) {
        Eingeschnuert[i] = std::fabs(Nachtpol - Grenze[i].Breite) <= Polnaehe;
    }
    std::vector<Ring> Flaeche;
    std::size_t Von = 0;
    bool Flach = Eingeschnuert[0]; // the piece so far lies on the pole's line
    for (std::size_t i = 1; i < Grenze.size(); ++i) {
        Flach = Flach && Eingeschnuert[i];
        if (Eingeschnuert[i] || i + 1 == Grenze.size()) {
            if (!Flach) {
                Flaeche.push_back(Stueck(Grenze, Von, i, Nachtpol, Eingeschnuert));
            }
            Von = i;
            Flach = Eingeschnuert[i];
        }
    }
    return Flaeche;
}

} // namespace

KlassischeGrenze::KlassischeGrenze(const Sonnenstand& S) : S_(S), Tangens_(TangensDeklination(S)) {}

Erdort KlassischeGrenze::Punkt(std::size_t k) const {
    const double Laenge = ErsterGrad + static_cast<double>(k) / GrenzpunkteProGrad;
    return {Laenge, Grenzbreite(S_, Laenge, Tangens_)};
}

Nachtgebiet NachtgebietBerechnen(const Sonnengeometrie& S, uint16_t Jahr) {
    Nachtgebiet G{};
    G.Sonne = S.Stand;
    G.Moment = ModellZeitpunkt(Jahr, G.Sonne.JahresTag, G.Sonne.Stunde, G.Sonne.Minute);
    G.NachtImNorden = NachtImNorden(S);

    const KlassischeGrenze Abtastung(G.Sonne);
    G.Grenze.reserve(Grenzpunkte);
    for (std::size_t k = KlassischeGrenze::Index(WestRand); k <= KlassischeGrenze::Index(OstRand);
         ++k) {
        G.Grenze.push_back(Abtastung.Punkt(k));
    }

    G.Flaeche = Nachtflaeche(G.Grenze, G.NachtImNorden ? Pol : -Pol);

    // IEEE remainder is exact and leaves values within -180 .. 180 as they are.
    G.Sonnenort = {std::remainder(G.Sonne.SonnenLaenge, Vollkreis), G.Sonne.SonnenBreite};
    return G;
}

Kappe Schattenkappe(const Erdort& Sonnenort, double Hoehe) {
    // The pole's angle from the equator is the quarter circle the cap's
    // radius counts from. The longitude is folded before the half turn is
    // added, which a longitude of 2^55 degrees or more would round away.
    const double Gegenlaenge = std::remainder(Sonnenort.Laenge, Vollkreis) + Vollkreis / 2;
    return {{std::remainder(Gegenlaenge, Vollkreis), -Sonnenort.Breite}, Pol + Hoehe};
}

} // namespace umbrix
