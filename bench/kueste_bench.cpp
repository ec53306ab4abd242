// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Loading the shipped coastline file, which the window repeats at every
// resize, beside reading the same file's bytes, the floor of any loader. Run
// with --benchmark_repetitions=10 --benchmark_report_aggregates_only=true for
// the median.
#include "map/kueste.h"

#include "sky/fehler.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

void DateiLesenMessen(benchmark::State& Zustand) {
    for (auto _ : Zustand) {
        std::ifstream Ein(UMBRIX_KUESTENDATEI, std::ios::binary | std::ios::ate);
        const std::streamoff Groesse = Ein ? static_cast<std::streamoff>(Ein.tellg()) : 0;
        std::string Inhalt(static_cast<std::size_t>(std::max<std::streamoff>(Groesse, 0)), '\0');
        Ein.seekg(0);
        if (Inhalt.empty() ||
            !Ein.read(Inhalt.data(), static_cast<std::streamsize>(Inhalt.size()))) {
            Zustand.SkipWithError("cannot read " UMBRIX_KUESTENDATEI);
            return;
        }
        benchmark::DoNotOptimize(Inhalt.data());
    }
}

void KuesteLadenMessen(benchmark::State& Zustand) {
    std::vector<umbrix::KuestenPunkt> Kueste;
    int32_t KuestenAnzahl = 0;
    try {
        for (auto _ : Zustand) {
            umbrix::KuesteLaden(Kueste, KuestenAnzahl, UMBRIX_KUESTENDATEI);
            benchmark::DoNotOptimize(Kueste.data());
        }
    } catch (const umbrix::Fehler& e) {
        Zustand.SkipWithError(e.what());
        return;
    }
    Zustand.SetLabel(std::to_string(KuestenAnzahl) + " lines");
}

BENCHMARK(DateiLesenMessen)->Unit(benchmark::kMillisecond);
BENCHMARK(KuesteLadenMessen)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
