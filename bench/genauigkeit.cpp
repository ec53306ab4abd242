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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace umbrix;

constexpr double Bogen = std::numbers::pi / 180;
constexpr double Bogensekunden = 3600;
constexpr int32_t Von = 1990;
constexpr int32_t Bis = 2035;
constexpr int32_t Laengenschritte = 3600; // points on the boundary, every 0.1 degree

struct Vektor {
    double x, y, z;
};
Vektor AlsVektor(const Erdort& O) {
    return {std::cos(O.Breite * Bogen) * std::cos(O.Laenge * Bogen),
            std::cos(O.Breite * Bogen) * std::sin(O.Laenge * Bogen), std::sin(O.Breite * Bogen)};
}
// The angle between two places, radians, from the chord: no arccos.
double Winkel(const Erdort& A, const Erdort& B) {
    const Vektor a = AlsVektor(A), b = AlsVektor(B);
    const double Kreuz = std::hypot(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z,
                                    a.x * b.y - a.y * b.x);
    return std::atan2(Kreuz, a.x * b.x + a.y * b.y + a.z * b.z);
}

struct Bezug {
    Augenblick Moment;
    double Dut1;
    Erdort Sonne;
};

std::vector<Bezug> Lesen(const char* Pfad) {
    std::vector<Bezug> Zeilen;
    std::ifstream Datei(Pfad);
    std::string Zeile;
    while (std::getline(Datei, Zeile)) {
        if (Zeile.empty() || Zeile.front() == '#') {
            continue;
        }
        std::istringstream Felder(Zeile);
        std::vector<std::string> f;
        for (std::string Feld; std::getline(Felder, Feld, ',');) {
            f.push_back(Feld);
        }
        Zeilen.push_back({AugenblickLesen(f.at(1)), std::stod(f.at(2)),
                          {std::stod(f.at(3)), std::stod(f.at(4))}});
    }
    return Zeilen;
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
    const std::vector<Bezug> Tabelle = Lesen(argc > 1 ? argv[1] : "tests/data/ephemeride.csv");
    double GenauWinkel = 0, KlassischWinkel = 0, KlassischGrenze = 0;
    int32_t Momente = 0;
    for (const Bezug& B : Tabelle) {
        if (Jahr(B.Moment) < Von || Jahr(B.Moment) > Bis) {
            continue;
        }
        ++Momente;
        GenauWinkel = std::max(GenauWinkel, Winkel(GenauerSonnenort(B.Moment, B.Dut1), B.Sonne));
        const Wanduhrzeit Z = MitteleuropaeischeNormalzeit(B.Moment.Minute);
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
    std::printf("%-34s %14.2f\" %13.3f km\n", "precise (ERFA)",
                GenauWinkel / Bogen * Bogensekunden, GenauWinkel * Erdradius);
    std::printf("%-34s %14.2f° %13.1f km\n", "classic (the window's model)",
                KlassischWinkel / Bogen, KlassischGrenze);
    return 0;
}
