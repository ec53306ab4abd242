// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How far each sun model puts the Sun, and the day-night boundary, from an
// independent reference: the table of tests/data/ephemeride.csv, made by
// astronomy-engine. For the moments of 1990 to 2035, the largest angle
// between the models' subsolar points and the reference's, and the largest
// distance of the models' boundary (the Sun's centre on the geometric
// horizon) from the reference's. The classic model takes the moment as the
// renderer's --time gives it, in Central European standard time.
//   genauigkeit [table, default tests/data/ephemeride.csv]
#include "map/kappe.h"
#include "sky/himmel.h"
#include "sky/mez.h"
#include "sky/sonnengeometrie.h"
#include "sky/zeitpunkt.h"
#include "tests/bezug.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace umbrix;

constexpr double Bogen = std::numbers::pi / 180;
constexpr double Bogensekunden = 3600;
constexpr int32_t Von = 1990;
constexpr int32_t Bis = 2035;
constexpr int32_t Laengenschritte = 3600; // points on the boundary, every 0.1 degree

// The angle between two places, radians.
double Winkel(const Erdort& A, const Erdort& B) {
    return Winkelabstand(A, B) * Bogen;
}

int32_t Jahr(const Augenblick& U) {
    return static_cast<int32_t>(
        std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(U.Minute)}.year());
}

// The largest distance, km, of the classic boundary from the reference's
// geometric horizon: each boundary point's angle from the reference Sun less
// 90 degrees.
double KlassischeGrenzabweichung(const Sonnengeometrie& G, const Erdort& Sonne) {
    const long double Tangens = TangensDeklination(G.Stand);
    double Groesste = 0;
    for (int32_t i = 0; i < Laengenschritte; ++i) {
        const double Laenge = -180 + 360.0 * i / Laengenschritte;
        const Erdort P{Laenge, Grenzbreite(G.Stand, Laenge, Tangens)};
        Groesste = std::max(Groesste, std::fabs(Winkel(P, Sonne) - std::numbers::pi / 2));
    }
    return Groesste * Erdradius;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<Bezug> Tabelle;
    try {
        Tabelle = BezugLesen(argc > 1 ? argv[1] : "tests/data/ephemeride.csv");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "genauigkeit: %s\n", e.what());
        return 1;
    }
    double GenauWinkel = 0, KlassischWinkel = 0, KlassischGrenze = 0;
    int32_t Momente = 0;
    for (const Bezug& B : Tabelle) {
        const Augenblick Moment = AugenblickLesen(B.Utc);
        if (Jahr(Moment) < Von || Jahr(Moment) > Bis) {
            continue;
        }
        ++Momente;
        GenauWinkel = std::max(GenauWinkel, Winkel(GenauerSonnenort(Moment, B.Dut1), B.Sonne));
        const Wanduhrzeit Z = MitteleuropaeischeNormalzeit(Moment.Minute);
        const Sonnengeometrie K = KlassischeGeometrie(
            {Z.Tag, Z.Monat, Z.Stunde, Z.Minute, static_cast<uint16_t>(Z.Jahr), false});
        KlassischWinkel = std::max(KlassischWinkel, Winkel(K.Sonnenort, B.Sonne));
        KlassischGrenze = std::max(KlassischGrenze, KlassischeGrenzabweichung(K, B.Sonne));
    }
    if (Momente == 0) {
        std::fprintf(stderr, "genauigkeit: no moments of %d to %d in the table\n", Von, Bis);
        return 1;
    }
    std::printf("%d moments of %d to %d against astronomy-engine\n", Momente, Von, Bis);
    std::printf("%-34s %16s %16s\n", "model", "subsolar point", "boundary");
    // The precise boundary is the subsolar point's circle: it lies as far off
    // as the point.
    std::printf("%-34s %14.2f\" %13.3f km\n", "precise (ERFA)", GenauWinkel / Bogen * Bogensekunden,
                GenauWinkel * Erdradius);
    std::printf("%-34s %14.2f° %13.1f km\n", "classic (the window's model)",
                KlassischWinkel / Bogen, KlassischGrenze);
    return 0;
}
