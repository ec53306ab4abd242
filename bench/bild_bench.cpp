// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Frame composition and base-map building, measured against a plain copy of
// one 1036 x 633 frame. Besides its CPU time each figure shows "xMemcpy", that
// time as a multiple of the copy, and "Seitenfehler", minor page faults per run.
#include "map/bild.h"
#include "map/karte.h"
#include "map/kueste.h"
#include "sky/fehler.h"
#include "sky/winkel.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace umbrix {
namespace {

constexpr int32_t FensterBreite = 1036; // the paint area of the window's layout
constexpr int32_t FensterHoehe = 633;
constexpr std::size_t Rahmenbytes = std::size_t{FensterBreite} * FensterHoehe * sizeof(uint32_t);

long Seitenfehler() {
    rusage Nutzung{};
    getrusage(RUSAGE_SELF, &Nutzung);
    return Nutzung.ru_minflt;
}

double MemcpySekunden = 0; // median CPU time of one frame copy, measured at start

double CpuSekunden() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Starts the figures of one run: CPU time and page faults so far.
struct Messung {
    double Sekunden = CpuSekunden();
    long Fehler = Seitenfehler();
};

void Kennzahlen(benchmark::State& State, const Messung& Anfang) {
    const auto Runden = static_cast<double>(State.iterations());
    State.counters["xMemcpy"] = (CpuSekunden() - Anfang.Sekunden) / Runden / MemcpySekunden;
    State.counters["Seitenfehler"] = static_cast<double>(Seitenfehler() - Anfang.Fehler) / Runden;
}

double MemcpyMessen() {
    std::vector<uint32_t> Quelle(Rahmenbytes / sizeof(uint32_t), 0xFFFFFFFF);
    std::vector<uint32_t> Ziel(Quelle.size());
    std::vector<double> Zeiten;
    for (int i = 0; i < 301; ++i) {
        const double Anfang = CpuSekunden();
        std::memcpy(Ziel.data(), Quelle.data(), Rahmenbytes);
        benchmark::DoNotOptimize(Ziel.data());
        benchmark::ClobberMemory();
        Zeiten.push_back(CpuSekunden() - Anfang);
    }
    std::nth_element(Zeiten.begin(), Zeiten.begin() + 150, Zeiten.end());
    return Zeiten[150];
}

// The shipped coastlines, loaded once at start.
struct Kuestendaten {
    std::vector<KuestenPunkt> Kueste;
    int32_t KuestenAnzahl = 0;
};
Kuestendaten Kuestenlinien;

const Kuestendaten& GeteilteKueste() {
    return Kuestenlinien;
}

void BM_Memcpy(benchmark::State& State) {
    std::vector<uint32_t> Quelle(Rahmenbytes / sizeof(uint32_t), 0xFFFFFFFF);
    std::vector<uint32_t> Ziel(Quelle.size());
    const Messung Anfang;
    for (auto _ : State) {
        std::memcpy(Ziel.data(), Quelle.data(), Rahmenbytes);
        benchmark::DoNotOptimize(Ziel.data());
        benchmark::ClobberMemory();
    }
    Kennzahlen(State, Anfang);
}

// A simulation: two minutes further at every frame, each written only where
// it differs from the one before.
void BM_Bild(benchmark::State& State) {
    const auto W = static_cast<int32_t>(State.range(0));
    const auto H = static_cast<int32_t>(State.range(1));
    const Kuestendaten& K = GeteilteKueste();
    const auto Kueste = GezeichneteKueste(K.Kueste, K.KuestenAnzahl);
    std::optional<Basiskarte> Karte;
    Bild Frame;
    const Bildauftrag A{.Breite = W, .Hoehe = H};
    Feldmoment M{21, 6, 0, 0, 2026, true};
    BildZeichnen(Karte, Frame, A, KlassischeGeometrie(M), Kueste);
    const Messung Anfang;
    for (auto _ : State) {
        M.Minute = (M.Minute + 2) % (24 * 60);
        BildZeichnen(Karte, Frame, A, KlassischeGeometrie(M), Kueste);
        benchmark::DoNotOptimize(Frame.Raster.Pixel.data());
        benchmark::ClobberMemory();
    }
    Kennzahlen(State, Anfang);
}

// Which frame BM_BildGanz composes.
enum Ganzbild : int64_t { Klassisch, GenauMitDaemmerung };

// A whole frame composed afresh on a kept base map, as after a resize or on
// a day step: two base maps of the same content take turns, so no frame can
// be written as a change of the one before. The precise frame, with the
// twilight bands, is made for the classic model's subsolar point.
void BM_BildGanz(benchmark::State& State) {
    const auto W = static_cast<int32_t>(State.range(0));
    const auto H = static_cast<int32_t>(State.range(1));
    const bool Genau = State.range(2) == GenauMitDaemmerung;
    State.SetLabel(Genau ? "precise, twilight" : "classic");
    const Kuestendaten& K = GeteilteKueste();
    const auto Kueste = GezeichneteKueste(K.Kueste, K.KuestenAnzahl);
    const Bildauftrag A{.Breite = W, .Hoehe = H, .Daemmerung = Genau};
    const Sonnengeometrie Klassik = KlassischeGeometrie({21, 6, 12, 0, 2026, true});
    const Sonnengeometrie S = Genau ? GenaueGeometrie(Klassik.Sonnenort) : Klassik;
    std::optional<Basiskarte> Karten[2];
    Bild Frame;
    BildZeichnen(Karten[1], Frame, A, S, Kueste);
    BildZeichnen(Karten[0], Frame, A, S, Kueste);
    std::size_t Welche = 0;
    const Messung Anfang;
    for (auto _ : State) {
        Welche = 1 - Welche;
        BildZeichnen(Karten[Welche], Frame, A, S, Kueste);
        benchmark::DoNotOptimize(Frame.Raster.Pixel.data());
        benchmark::ClobberMemory();
    }
    Kennzahlen(State, Anfang);
}

// The precise model's frame, composed afresh at every frame: the subsolar
// point two minutes further each time, with or without the twilight bands.
void BM_BildGenau(benchmark::State& State) {
    constexpr double GradJeSchritt = 0.5; // the Sun's westward motion in two minutes
    constexpr double Deklination = 23.44; // the June solstice
    const auto W = static_cast<int32_t>(State.range(0));
    const auto H = static_cast<int32_t>(State.range(1));
    const Kuestendaten& K = GeteilteKueste();
    const auto Kueste = GezeichneteKueste(K.Kueste, K.KuestenAnzahl);
    std::optional<Basiskarte> Karte;
    Bild Frame;
    const Bildauftrag A{.Breite = W, .Hoehe = H, .Daemmerung = State.range(2) != 0};
    Erdort Sonnenort{0, Deklination};
    BildZeichnen(Karte, Frame, A, GenaueGeometrie(Sonnenort), Kueste);
    const Messung Anfang;
    for (auto _ : State) {
        Sonnenort.Laenge -= GradJeSchritt;
        if (Sonnenort.Laenge < -Vollkreis / 2) {
            Sonnenort.Laenge += Vollkreis;
        }
        BildZeichnen(Karte, Frame, A, GenaueGeometrie(Sonnenort), Kueste);
        benchmark::DoNotOptimize(Frame.Raster.Pixel.data());
        benchmark::ClobberMemory();
    }
    Kennzahlen(State, Anfang);
}

void BM_KarteAufbauen(benchmark::State& State) {
    const Kuestendaten& K = GeteilteKueste();
    State.SetLabel(std::to_string(K.KuestenAnzahl) + " records");
    std::optional<Basiskarte> Karte;
    const Messung Anfang;
    for (auto _ : State) {
        Karte.reset();
        KarteAufbauen(Karte, FensterBreite, FensterHoehe, 1, true,
                      GezeichneteKueste(K.Kueste, K.KuestenAnzahl));
        benchmark::DoNotOptimize(Karte->Bild.Pixel.data());
    }
    Kennzahlen(State, Anfang);
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_Bild)->Args({FensterBreite, FensterHoehe})->Args({1920, 1080})->Args({3840, 2160});
BENCHMARK(BM_BildGanz)
    ->Args({FensterBreite, FensterHoehe, Klassisch})
    ->Args({FensterBreite, FensterHoehe, GenauMitDaemmerung})
    ->Args({3840, 2160, Klassisch})
    ->Args({3840, 2160, GenauMitDaemmerung});
BENCHMARK(BM_BildGenau)
    ->Args({FensterBreite, FensterHoehe, false})
    ->Args({FensterBreite, FensterHoehe, true})
    ->Args({3840, 2160, true});
BENCHMARK(BM_KarteAufbauen)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace umbrix

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    try {
        umbrix::KuesteLaden(umbrix::Kuestenlinien.Kueste, umbrix::Kuestenlinien.KuestenAnzahl,
                            UMBRIX_KUESTENDATEI);
    } catch (const umbrix::Fehler& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    umbrix::MemcpySekunden = umbrix::MemcpyMessen();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
