// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The classic model's day-night boundary along one row of the window's map,
// in the model's extended precision (x87's 80 bits on amd64, binary128 in
// software on arm64) beside the same formula in double. The double run also
// reports how far apart the two results lie.

#include "sky/sonne.h"
#include "sky/winkel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace umbrix {
namespace {

constexpr int32_t Spalten = 1036; // the window's map width
constexpr double MinutenProStunde = 60;
constexpr double MinutenProGrad = 4;
constexpr double GradProStunde = 15;
constexpr double Mittag = 12;

// Grenzbreite's formula, every step in double.
double GrenzbreiteInDouble(const Sonnenstand& S, double Laenge, double TanDeklination) {
    const double Sonnenzeit = S.Stunde + S.Minute / MinutenProStunde +
                              S.Zeitgleichung / MinutenProStunde +
                              (S.Bezugslaenge + Laenge) * MinutenProGrad / MinutenProStunde;
    const double Stundenwinkel = (Sonnenzeit - Mittag) * GradProStunde;
    return std::atan(-std::cos(Stundenwinkel * GradInBogen) / TanDeklination) / GradInBogen;
}

std::vector<double> Laengen() {
    std::vector<double> L(Spalten);
    for (int32_t x = 0; x < Spalten; ++x) {
        L[x] = (x + 0.5) * Vollkreis / Spalten - Vollkreis / 2;
    }
    return L;
}

// A solstice, an hour beside an equinox and a day between.
const Sonnenstand Momente[] = {SonnenstandBerechnen(172, 12, 0), SonnenstandBerechnen(81, 1, 0),
                               SonnenstandBerechnen(120, 7, 30)};

void BM_Grenzbreite(benchmark::State& State) {
    const std::vector<double> L = Laengen();
    const Sonnenstand& S = Momente[0];
    const Erweitert Tangens = TangensDeklination(S);
    for (auto _ : State) {
        for (double Laenge : L) {
            benchmark::DoNotOptimize(Grenzbreite(S, Laenge, Tangens));
        }
    }
    State.SetItemsProcessed(State.iterations() * Spalten);
}

void BM_GrenzbreiteDouble(benchmark::State& State) {
    const std::vector<double> L = Laengen();
    const Sonnenstand& S = Momente[0];
    const double Tangens = std::tan(S.Deklination);
    for (auto _ : State) {
        for (double Laenge : L) {
            benchmark::DoNotOptimize(GrenzbreiteInDouble(S, Laenge, Tangens));
        }
    }
    State.SetItemsProcessed(State.iterations() * Spalten);
    double Abweichung = 0;
    for (const Sonnenstand& M : Momente) {
        for (double Laenge : L) {
            Abweichung = std::max(
                Abweichung, std::abs(Grenzbreite(M, Laenge) -
                                     GrenzbreiteInDouble(M, Laenge, std::tan(M.Deklination))));
        }
    }
    State.counters["Abweichung_Grad"] = Abweichung;
}

BENCHMARK(BM_Grenzbreite);
BENCHMARK(BM_GrenzbreiteDouble);

} // namespace
} // namespace umbrix

BENCHMARK_MAIN();
