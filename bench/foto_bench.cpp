// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The photographic frame beside the map's precise frame of the same size,
// both in wall-clock time (the photograph shares its rows among the cores):
// photographs with fewer texels than the frame has pixels (interpolated) and
// with more (footprints averaged).
#include "map/bild.h"
#include "map/foto.h"
#include "sky/sonnengeometrie.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace umbrix {
namespace {

// A photograph of noise, so no texel repeats its neighbour.
Textur Rauschen(int32_t Breite) {
    Textur T{Breite, Breite / 2, {}};
    std::mt19937 Zufall(Breite);
    std::uniform_int_distribution<int> Wert(0, 255);
    T.Rgb.resize(static_cast<std::size_t>(T.Breite) * static_cast<std::size_t>(T.Hoehe) * 3);
    for (uint8_t& b : T.Rgb) {
        b = static_cast<uint8_t>(Wert(Zufall));
    }
    return T;
}

const Himmelswert Sonnenwende = GenaueGeometrie({-30, 23.44});

void Foto(benchmark::State& State) {
    const auto W = static_cast<int32_t>(State.range(0));
    const auto H = static_cast<int32_t>(State.range(1));
    const Textur Tag = Rauschen(static_cast<int32_t>(State.range(2)));
    const Textur Nacht = Rauschen(static_cast<int32_t>(State.range(2)));
    const Fotoauftrag A{.Breite = W, .Hoehe = H, .Grenze = true};
    Bitmap B;
    for (auto _ : State) {
        benchmark::DoNotOptimize(FotoZeichnen(B, A, Sonnenwende, Tag, Nacht, {}).Pixel.data());
    }
}
BENCHMARK(Foto)
    ->ArgNames({"W", "H", "Texel"})
    ->Args({3840, 2160, 2700})
    ->Args({1920, 1080, 2700})
    ->Args({1920, 1080, 5400})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void Karte(benchmark::State& State) {
    const auto W = static_cast<int32_t>(State.range(0));
    const auto H = static_cast<int32_t>(State.range(1));
    const Bildauftrag A{.Breite = W, .Hoehe = H};
    Bild B;
    for (auto _ : State) {
        benchmark::DoNotOptimize(BildZeichnen(B, A, Sonnenwende, {}).Pixel.data());
    }
}
BENCHMARK(Karte)
    ->ArgNames({"W", "H"})
    ->Args({3840, 2160})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
} // namespace umbrix

BENCHMARK_MAIN();
