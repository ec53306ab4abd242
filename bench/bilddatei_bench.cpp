// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Encoding one frame into an image file in memory, measured against a plain
// copy of the same frame in the same run. Each PNG figure shows its CPU time,
// "xMemcpy" (that time as a multiple of the copy's), "Bytes" (the file's
// size) and, as its label, the deflate setting: zlib level, strategy, row
// filters and IDAT buffer size. The first setting is the one umbrix-render
// writes with (PngStandard).
#include "map/bild.h"
#include "map/karte.h"
#include "map/kueste.h"
#include "render/bilddatei.h"
#include "sky/fehler.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace umbrix {
namespace {

constexpr int32_t FensterBreite = 1036; // the window's map area
constexpr int32_t FensterHoehe = 633;
constexpr int32_t UhdBreite = 3840;
constexpr int32_t UhdHoehe = 2160;
constexpr uint32_t KleinerBlock = 8192; // libpng's own IDAT buffer size
constexpr uint32_t GrosserBlock = 1U << 16;
constexpr int MemcpyRunden = 101;

struct Verfahren {
    const char* Name;
    PngVerfahren V;
};

const std::array Verfahren_{
    Verfahren{"standard", PngStandard},
    Verfahren{"L6 default none 8K (libpng's own)",
              {6, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE, KleinerBlock}},
    Verfahren{"L6 default all 8K", {6, Z_DEFAULT_STRATEGY, PNG_ALL_FILTERS, KleinerBlock}},
    Verfahren{"L9 default none 64K", {9, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE, GrosserBlock}},
    Verfahren{"L1 default none 64K", {1, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE, GrosserBlock}},
    Verfahren{"L3 default none 64K", {3, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE, GrosserBlock}},
    Verfahren{"L6 default up 64K", {6, Z_DEFAULT_STRATEGY, PNG_FILTER_UP, GrosserBlock}},
    Verfahren{"L1 rle none 64K", {1, Z_RLE, PNG_FILTER_NONE, GrosserBlock}},
    Verfahren{"L1 rle none 8K", {1, Z_RLE, PNG_FILTER_NONE, KleinerBlock}},
    Verfahren{"L9 rle up 64K", {9, Z_RLE, PNG_FILTER_UP, GrosserBlock}},
    Verfahren{"L1 rle sub 64K", {1, Z_RLE, PNG_FILTER_SUB, GrosserBlock}},
    Verfahren{"L1 rle none+up 64K", {1, Z_RLE, PNG_FILTER_NONE | PNG_FILTER_UP, GrosserBlock}},
    Verfahren{"L1 rle all 64K", {1, Z_RLE, PNG_ALL_FILTERS, GrosserBlock}},
    Verfahren{"L1 huffman none 64K", {1, Z_HUFFMAN_ONLY, PNG_FILTER_NONE, GrosserBlock}},
    Verfahren{"L0 stored none 64K", {0, Z_DEFAULT_STRATEGY, PNG_FILTER_NONE, GrosserBlock}},
};

double CpuSekunden() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Bytes kept in memory, as a file would hold them.
struct Speichersenke : Bytesenke {
    std::vector<uint8_t> Bytes;
    void Schreiben(std::span<const uint8_t> Teil) override {
        Bytes.insert(Bytes.end(), Teil.begin(), Teil.end());
    }
};

// The frames, made once at start from the shipped coastlines.
std::map<std::pair<int32_t, int32_t>, Bitmap> Rahmen;
// Median CPU time of one copy of each frame, measured at start.
std::map<std::pair<int32_t, int32_t>, double> MemcpySekunden;

Bitmap RahmenZeichnen(const std::vector<KuestenPunkt>& Kueste, int32_t KuestenAnzahl, int32_t W,
                      int32_t H) {
    std::optional<Basiskarte> Karte;
    Bild Frame;
    return BildZeichnen(Karte, Frame, {.Breite = W, .Hoehe = H},
                        KlassischeGeometrie({21, 6, 14, 0, 2026, true}),
                        GezeichneteKueste(Kueste, KuestenAnzahl));
}

double MemcpyMessen(const Bitmap& B) {
    std::vector<uint32_t> Ziel(B.Pixel.size());
    std::vector<double> Zeiten;
    for (int i = 0; i < MemcpyRunden; ++i) {
        const double Anfang = CpuSekunden();
        std::memcpy(Ziel.data(), B.Pixel.data(), B.Pixel.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(Ziel.data());
        benchmark::ClobberMemory();
        Zeiten.push_back(CpuSekunden() - Anfang);
    }
    std::nth_element(Zeiten.begin(), Zeiten.begin() + MemcpyRunden / 2, Zeiten.end());
    return Zeiten[MemcpyRunden / 2];
}

std::pair<int32_t, int32_t> Groesse(const benchmark::State& State) {
    return {static_cast<int32_t>(State.range(0)), static_cast<int32_t>(State.range(1))};
}

// Runs Kodieren on the frame of the state's size and sets the figures.
template <typename F> void Messen(benchmark::State& State, F&& Kodieren) {
    const auto G = Groesse(State);
    const Bitmap& B = Rahmen.at(G);
    Speichersenke S;
    const double Anfang = CpuSekunden();
    for (auto _ : State) {
        S.Bytes.clear();
        Kodieren(B, S);
        benchmark::DoNotOptimize(S.Bytes.data());
    }
    const auto Runden = static_cast<double>(State.iterations());
    State.counters["xMemcpy"] = (CpuSekunden() - Anfang) / Runden / MemcpySekunden.at(G);
    State.counters["Bytes"] = static_cast<double>(S.Bytes.size());
}

void BM_Memcpy(benchmark::State& State) {
    const Bitmap& B = Rahmen.at(Groesse(State));
    std::vector<uint32_t> Ziel(B.Pixel.size());
    for (auto _ : State) {
        std::memcpy(Ziel.data(), B.Pixel.data(), B.Pixel.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(Ziel.data());
        benchmark::ClobberMemory();
    }
    State.counters["Bytes"] = static_cast<double>(B.Pixel.size() * sizeof(uint32_t));
}

void BM_Png(benchmark::State& State) {
    const Verfahren& V = Verfahren_.at(static_cast<std::size_t>(State.range(2)));
    State.SetLabel(V.Name);
    Messen(State, [&](const Bitmap& B, Bytesenke& S) { PngSchreiben(B, S, V.V); });
}

void BM_Ppm(benchmark::State& State) {
    Messen(State, [](const Bitmap& B, Bytesenke& S) { PpmSchreiben(B, S); });
}

void BM_Bmp(benchmark::State& State) {
    Messen(State, [](const Bitmap& B, Bytesenke& S) { BmpSchreiben(B, S); });
}

void Groessen(benchmark::internal::Benchmark* B) {
    for (const auto& [W, H] : {std::pair{FensterBreite, FensterHoehe}, {UhdBreite, UhdHoehe}}) {
        B->Args({W, H});
    }
}

void GroessenUndVerfahren(benchmark::internal::Benchmark* B) {
    for (const auto& [W, H] : {std::pair{FensterBreite, FensterHoehe}, {UhdBreite, UhdHoehe}}) {
        for (std::size_t i = 0; i < Verfahren_.size(); ++i) {
            B->Args({W, H, static_cast<int64_t>(i)});
        }
    }
}

BENCHMARK(BM_Memcpy)->Apply(Groessen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Png)->Apply(GroessenUndVerfahren)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ppm)->Apply(Groessen)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bmp)->Apply(Groessen)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace umbrix

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    try {
        std::vector<umbrix::KuestenPunkt> Kueste;
        int32_t KuestenAnzahl = 0;
        umbrix::KuesteLaden(Kueste, KuestenAnzahl, UMBRIX_KUESTENDATEI);
        for (const auto& [W, H] : {std::pair{umbrix::FensterBreite, umbrix::FensterHoehe},
                                   {umbrix::UhdBreite, umbrix::UhdHoehe}}) {
            const umbrix::Bitmap& B = umbrix::Rahmen[{W, H}] =
                umbrix::RahmenZeichnen(Kueste, KuestenAnzahl, W, H);
            umbrix::MemcpySekunden[{W, H}] = umbrix::MemcpyMessen(B);
        }
    } catch (const umbrix::Fehler& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
