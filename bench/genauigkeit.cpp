// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How far each sun model puts the Sun, and the day-night boundary, from an
// independent reference: the table of tests/data/ephemeride.csv, made by
// astronomy-engine. For the table's moments of 1990 to 2035, the largest
// angle between the models' subsolar points and the reference's, and the
// largest distance of the models' boundary (the Sun's centre on the
// geometric horizon) from the reference's. tests/klassikgenauigkeit_test
// holds the classic figures to the README's; this program prints them, and
// how far the classic model strays between the table's moments: sampled
// through the same years against the precise model, which lies within
// seconds of arc of the reference.
//   genauigkeit [table, default tests/data/ephemeride.csv]
#include "map/kappe.h"
#include "sky/himmel.h"
#include "sky/winkel.h"
#include "sky/zeitpunkt.h"
#include "tests/bezug.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace umbrix;
using namespace std::chrono;

constexpr double Bogensekunden = 3600;
// A day and a little more: over the years the samples pass through every
// hour, minute and second of the day.
constexpr seconds Schritt = days{1} + hours{1} + minutes{1} + seconds{37};

// The angle between two places, radians.
double Winkel(const Erdort& A, const Erdort& B) {
    return Winkelabstand(A, B) * GradInBogen;
}

struct Groesste {
    int32_t Momente = 0;
    double Sonnenort = 0; // degrees
    double Grenze = 0;    // degrees

    void Nehmen(const KlassischeAbweichung& A) {
        ++Momente;
        Sonnenort = std::max(Sonnenort, A.Sonnenort);
        Grenze = std::max(Grenze, A.Grenze);
    }
};

// The classic model against the precise one at every Schritt from the
// first moment of KlassikErstesJahr to the end of KlassikLetztesJahr (UTC).
Groesste KlassischZwischenDenMomenten() {
    Groesste G;
    const sys_seconds Ende = sys_days{year{KlassikLetztesJahr + 1} / January / 1};
    for (sys_seconds t = sys_days{year{KlassikErstesJahr} / January / 1}; t < Ende; t += Schritt) {
        const Zeitpunkt Minute = floor<minutes>(t);
        const Augenblick Moment{Minute, static_cast<double>((t - Minute).count())};
        G.Nehmen(KlassischeAbweichungMessen(Moment, GenauerSonnenort(Moment, 0)));
    }
    return G;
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
    double GenauWinkel = 0;
    Groesste Klassisch;
    for (const Bezug& B : Tabelle) {
        const Augenblick Moment = AugenblickLesen(B.Utc);
        if (UtcJahr(Moment) < KlassikErstesJahr || UtcJahr(Moment) > KlassikLetztesJahr) {
            continue;
        }
        GenauWinkel = std::max(GenauWinkel, Winkel(GenauerSonnenort(Moment, B.Dut1), B.Sonne));
        Klassisch.Nehmen(KlassischeAbweichungMessen(Moment, B.Sonne));
    }
    if (Klassisch.Momente == 0) {
        std::fprintf(stderr, "genauigkeit: no moments of %d to %d in the table\n",
                     KlassikErstesJahr, KlassikLetztesJahr);
        return 1;
    }
    std::printf("%d moments of %d to %d against astronomy-engine\n", Klassisch.Momente,
                KlassikErstesJahr, KlassikLetztesJahr);
    std::printf("%-34s %16s %16s\n", "model", "subsolar point", "boundary");
    // The precise boundary is the subsolar point's circle: it lies as far off
    // as the point.
    std::printf("%-34s %14.2f\" %13.3f km\n", "precise (ERFA)",
                GenauWinkel / GradInBogen * Bogensekunden, GenauWinkel * Erdradius);
    std::printf("%-34s %14.2f° %13.1f km\n", "classic (the window's model)", Klassisch.Sonnenort,
                Klassisch.Grenze * GradInBogen * Erdradius);
    const Groesste Zwischen = KlassischZwischenDenMomenten();
    std::printf("\n%d moments of %d to %d, one every %lld s, against the precise model\n",
                Zwischen.Momente, KlassikErstesJahr, KlassikLetztesJahr,
                static_cast<long long>(Schritt.count()));
    std::printf("%-34s %14.2f° %13.1f km\n", "classic (the window's model)", Zwischen.Sonnenort,
                Zwischen.Grenze * GradInBogen * Erdradius);
    return 0;
}
