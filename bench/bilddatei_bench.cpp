// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Encoding one frame into an image file in memory, measured against a plain
// copy of the same frame in the same run. Each PNG figure shows its CPU time,
// "xMemcpy" (that time as a multiple of the copy's), "Bytes" (the file's
// size) and, as its label, the deflate setting: zlib level, strategy, row
// filters and IDAT buffer size. The first setting is the one umbrix-render
// writes with (PngStandard).
//
// The photograph (BM_Foto*) is made of the photographic style's default day
// and night textures scaled up bilinearly to 3840 x 2160: an RGB PNG
// by libdeflate at each level and row filter (the first RgbPngStandard), the
// same through libpng and zlib for comparison, and JPEG at a few qualities.
#include "map/bild.h"
#include "map/karte.h"
#include "map/kueste.h"
#include "render/bilddatei.h"
#include "sky/fehler.h"

#include <benchmark/benchmark.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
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

// The RGB PNG's settings: RgbPngStandard first, then each libdeflate level
// of 1 to 6 with each row filter.
struct RgbVerfahren {
    std::string Name;
    RgbPngVerfahren V;
};

constexpr std::array<std::pair<Zeilenfilter, const char*>, 6> Filternamen{{
    {Zeilenfilter::Keiner, "none"},
    {Zeilenfilter::Sub, "sub"},
    {Zeilenfilter::Up, "up"},
    {Zeilenfilter::Average, "average"},
    {Zeilenfilter::Paeth, "paeth"},
    {Zeilenfilter::Beste, "per row"},
}};
constexpr int32_t HoechsteGemesseneStufe = 6;

std::vector<RgbVerfahren> RgbVerfahrenListe() {
    std::vector<RgbVerfahren> Liste{{"standard", RgbPngStandard}};
    for (int32_t Stufe = 1; Stufe <= HoechsteGemesseneStufe; ++Stufe) {
        for (const auto& [Filter, Name] : Filternamen) {
            Liste.push_back({"libdeflate L" + std::to_string(Stufe) + " " + Name,
                             {Stufe, Filter, GrosserBlock}});
        }
    }
    return Liste;
}
const std::vector<RgbVerfahren> RgbVerfahren_ = RgbVerfahrenListe();

// libpng's row filters, for the comparison through libpng and zlib.
constexpr std::array<std::pair<int, const char*>, 6> LibpngFilter{{
    {PNG_FILTER_NONE, "none"},
    {PNG_FILTER_SUB, "sub"},
    {PNG_FILTER_UP, "up"},
    {PNG_FILTER_AVG, "average"},
    {PNG_FILTER_PAETH, "paeth"},
    {PNG_ALL_FILTERS, "per row"},
}};

constexpr std::array JpegQualitaeten{75, 90, 100};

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

// The photograph, made once at start, and the median CPU time of its copy.
Bitmap Foto;
double FotoMemcpySekunden = 0;

// Reads the JPEG Datei as 8-bit RGB rows; a bench need not survive a broken file.
std::vector<uint8_t> JpegLesen(const char* Datei, int32_t& Breite, int32_t& Hoehe) {
    FILE* f = std::fopen(Datei, "rb");
    if (f == nullptr) {
        throw Fehler(std::string("cannot open ") + Datei);
    }
    jpeg_decompress_struct D{};
    jpeg_error_mgr E{};
    D.err = jpeg_std_error(&E);
    jpeg_create_decompress(&D);
    jpeg_stdio_src(&D, f);
    jpeg_read_header(&D, TRUE);
    D.out_color_space = JCS_RGB;
    jpeg_start_decompress(&D);
    Breite = static_cast<int32_t>(D.output_width);
    Hoehe = static_cast<int32_t>(D.output_height);
    const std::size_t Zeile = static_cast<std::size_t>(Breite) * 3;
    std::vector<uint8_t> Rgb(Zeile * static_cast<std::size_t>(Hoehe));
    while (D.output_scanline < D.output_height) {
        JSAMPROW z = &Rgb[D.output_scanline * Zeile];
        jpeg_read_scanlines(&D, &z, 1);
    }
    jpeg_finish_decompress(&D);
    jpeg_destroy_decompress(&D);
    std::fclose(f);
    return Rgb;
}

// An 8-bit RGB image read from a JPEG file.
struct Rgbbild {
    int32_t Breite = 0;
    int32_t Hoehe = 0;
    std::vector<uint8_t> Rgb;

    explicit Rgbbild(const char* Datei) : Rgb(JpegLesen(Datei, Breite, Hoehe)) {}

    // Sample k (0 red, 1 green, 2 blue) at x, y in pixels of a W x H image
    // over the same area, bilinear, pixel centres on pixel centres.
    double Wert(int32_t x, int32_t y, int32_t W, int32_t H, int32_t k) const {
        const double u = std::clamp((x + 0.5) * Breite / W - 0.5, 0.0, Breite - 1.0);
        const double v = std::clamp((y + 0.5) * Hoehe / H - 0.5, 0.0, Hoehe - 1.0);
        const auto x0 = static_cast<int32_t>(u);
        const auto y0 = static_cast<int32_t>(v);
        const int32_t x1 = std::min(x0 + 1, Breite - 1);
        const int32_t y1 = std::min(y0 + 1, Hoehe - 1);
        const auto Texel = [&](int32_t tx, int32_t ty) {
            return static_cast<double>(Rgb[(static_cast<std::size_t>(ty) * Breite + tx) * 3 + k]);
        };
        return std::lerp(std::lerp(Texel(x0, y0), Texel(x1, y0), u - x0),
                         std::lerp(Texel(x0, y1), Texel(x1, y1), u - x0), v - y0);
    }
};

constexpr double Daemmerungsbreite = 0.1; // of the frame's width

// W x H pixels of the day photograph in the western half and the night one
// in the eastern, blended across a band in between, as the photographic
// style shows them at an equinox.
Bitmap FotoMachen(const char* TagDatei, const char* NachtDatei, int32_t W, int32_t H) {
    const Rgbbild Tag(TagDatei);
    const Rgbbild Nacht(NachtDatei);
    Bitmap B;
    BitmapAnlegen(B, W, H);
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            const double d = std::clamp(0.5 + (0.5 - (x + 0.5) / W) / Daemmerungsbreite, 0.0, 1.0);
            uint32_t Pixel = 0xFF000000;
            for (int32_t k = 0; k < 3; ++k) {
                const double Wert =
                    std::lerp(Nacht.Wert(x, y, W, H, k), Tag.Wert(x, y, W, H, k), d);
                Pixel |= static_cast<uint32_t>(std::lround(Wert)) << (16 - 8 * k);
            }
            B.Pixel[static_cast<std::size_t>(y) * W + x] = Pixel;
        }
    }
    return B;
}

// Runs Kodieren on B, whose copy takes Memcpy seconds, and sets the figures.
template <typename F>
void MessenAn(benchmark::State& State, const Bitmap& B, double Memcpy, F&& Kodieren) {
    Speichersenke S;
    const double Anfang = CpuSekunden();
    for (auto _ : State) {
        S.Bytes.clear();
        Kodieren(B, S);
        benchmark::DoNotOptimize(S.Bytes.data());
    }
    const auto Runden = static_cast<double>(State.iterations());
    State.counters["xMemcpy"] = (CpuSekunden() - Anfang) / Runden / Memcpy;
    State.counters["Bytes"] = static_cast<double>(S.Bytes.size());
}

// The same for the map frame of the state's size.
template <typename F> void Messen(benchmark::State& State, F&& Kodieren) {
    const auto G = Groesse(State);
    MessenAn(State, Rahmen.at(G), MemcpySekunden.at(G), std::forward<F>(Kodieren));
}

// An RGB PNG through libpng and zlib at Stufe with libpng's row filters
// Filter, and Strategie or, without one, libpng's choice (Z_FILTERED for
// filtered rows).
void LibpngRgbSchreiben(const Bitmap& B, Speichersenke& S, int Stufe, std::optional<int> Strategie,
                        int Filter) {
    png_structp Png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop Info = png_create_info_struct(Png);
    png_set_write_fn(
        Png, &S,
        [](png_structp P, png_bytep Daten, png_size_t n) {
            static_cast<Speichersenke*>(png_get_io_ptr(P))->Schreiben({Daten, n});
        },
        nullptr);
    png_set_IHDR(Png, Info, static_cast<png_uint_32>(B.Breite), static_cast<png_uint_32>(B.Hoehe),
                 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(Png, Stufe);
    if (Strategie) {
        png_set_compression_strategy(Png, *Strategie);
    }
    png_set_filter(Png, PNG_FILTER_TYPE_BASE, Filter);
    png_set_compression_buffer_size(Png, GrosserBlock);
    png_write_info(Png, Info);
    std::vector<uint8_t> Zeile(static_cast<std::size_t>(B.Breite) * 3);
    for (int32_t y = 0; y < B.Hoehe; ++y) {
        uint8_t* z = Zeile.data();
        for (int32_t x = 0; x < B.Breite; ++x) {
            const uint32_t P = B.Pixel[static_cast<std::size_t>(y) * B.Breite + x];
            *z++ = static_cast<uint8_t>(P >> 16);
            *z++ = static_cast<uint8_t>(P >> 8);
            *z++ = static_cast<uint8_t>(P);
        }
        png_write_row(Png, Zeile.data());
    }
    png_write_end(Png, nullptr);
    png_destroy_write_struct(&Png, &Info);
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

void BM_FotoPng(benchmark::State& State) {
    const RgbVerfahren& V = RgbVerfahren_.at(static_cast<std::size_t>(State.range(0)));
    State.SetLabel(V.Name);
    MessenAn(State, Foto, FotoMemcpySekunden,
             [&](const Bitmap& B, Bytesenke& S) { PngSchreiben(B, S, PngStandard, V.V); });
}

void BM_FotoLibpng(benchmark::State& State) {
    const auto Stufe = static_cast<int>(State.range(0));
    const auto& [Filter, Name] = LibpngFilter.at(static_cast<std::size_t>(State.range(1)));
    State.SetLabel("zlib L" + std::to_string(Stufe) + " " + Name);
    MessenAn(State, Foto, FotoMemcpySekunden, [&](const Bitmap& B, Bytesenke& S) {
        LibpngRgbSchreiben(B, static_cast<Speichersenke&>(S), Stufe, std::nullopt, Filter);
    });
}

// As the renderer wrote every RGB PNG before: libpng with the palette's
// setting.
void BM_FotoLibpngVorher(benchmark::State& State) {
    State.SetLabel("zlib L1 rle up (PngStandard)");
    MessenAn(State, Foto, FotoMemcpySekunden, [&](const Bitmap& B, Bytesenke& S) {
        LibpngRgbSchreiben(B, static_cast<Speichersenke&>(S), PngStandard.Stufe,
                           PngStandard.Strategie, PngStandard.Filter);
    });
}

void BM_FotoJpeg(benchmark::State& State) {
    const auto Qualitaet = static_cast<int32_t>(State.range(0));
    State.SetLabel("quality " + std::to_string(Qualitaet));
    MessenAn(State, Foto, FotoMemcpySekunden,
             [&](const Bitmap& B, Bytesenke& S) { JpegSchreiben(B, S, Qualitaet); });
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
BENCHMARK(BM_FotoPng)
    ->DenseRange(0, static_cast<int64_t>(RgbVerfahren_.size()) - 1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FotoLibpng)
    ->ArgsProduct({benchmark::CreateDenseRange(1, HoechsteGemesseneStufe, 1),
                   benchmark::CreateDenseRange(0, LibpngFilter.size() - 1, 1)})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FotoLibpngVorher)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FotoJpeg)
    ->Arg(JpegQualitaeten[0])
    ->Arg(JpegQualitaeten[1])
    ->Arg(JpegQualitaeten[2])
    ->Unit(benchmark::kMillisecond);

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
        umbrix::Foto = umbrix::FotoMachen(UMBRIX_TAGFOTO, UMBRIX_NACHTFOTO, umbrix::UhdBreite,
                                          umbrix::UhdHoehe);
        umbrix::FotoMemcpySekunden = umbrix::MemcpyMessen(umbrix::Foto);
    } catch (const umbrix::Fehler& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
