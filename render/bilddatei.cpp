// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/bilddatei.h"

#include "map/simd.h"
#include "sky/fehler.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <exception>
#include <limits>
#include <string>
#include <vector>

namespace umbrix {

// A frame is long runs of one colour whose rows mostly repeat the row
// above: the Up filter turns those into zeros and run-length matching packs
// both. That costs a few per cent more time than no filter for a third fewer
// bytes; deflate's own match search is as fast at level 1 with files twice
// as large, and more than twice as slow from level 6 on with files still
// larger (bench/bilddatei_bench.cpp).
const PngVerfahren PngStandard{1, Z_RLE, PNG_FILTER_UP, 1U << 16};

namespace {

constexpr uint32_t RgbMaske = 0x00FFFFFF; // a pixel word without its unused top byte
constexpr int32_t Rotlage = 16;           // bit positions in 0xFFRRGGBB
constexpr int32_t Gruenlage = 8;
constexpr int32_t Kanalbytes = 3; // bytes of one RGB pixel in every format written here
constexpr int32_t Kanaltiefe = 8; // bits per sample

uint8_t Rotwert(uint32_t Pixel) {
    return static_cast<uint8_t>(Pixel >> Rotlage);
}
uint8_t Gruenwert(uint32_t Pixel) {
    return static_cast<uint8_t>(Pixel >> Gruenlage);
}
uint8_t Blauwert(uint32_t Pixel) {
    return static_cast<uint8_t>(Pixel);
}

std::span<const uint32_t> Bildzeile(const Bitmap& B, int32_t y) {
    return std::span(B.Pixel).subspan(static_cast<std::size_t>(y) * B.Breite, B.Breite);
}

void TextSchreiben(Bytesenke& Senke, std::string_view Text) {
    Senke.Schreiben(std::span(reinterpret_cast<const uint8_t*>(Text.data()), Text.size()));
}

// ---- PNG -----------------------------------------------------------------

constexpr std::size_t Meldungslaenge = 200;

#if UMBRIX_SSE2
using Farbblock = __m128i;

Farbblock Gleichfarbig(uint32_t Farbe) {
    return _mm_set1_epi32(static_cast<int>(Farbe));
}

// Whether the pixels of the block from P on all have the colour Farbe (masked).
bool BlockGleich(const uint32_t* P, Farbblock Farbe) {
    constexpr int32_t AlleBytesGleich = 0xFFFF; // one movemask bit per byte
    const __m128i Maske = _mm_set1_epi32(static_cast<int>(RgbMaske));
    const __m128i Werte =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(P)), Maske);
    return _mm_movemask_epi8(_mm_cmpeq_epi32(Werte, Farbe)) == AlleBytesGleich;
}
#else
// The same four pixels in one 128-bit register on every target that has one.
using Farbblock = uint32_t __attribute__((vector_size(4 * sizeof(uint32_t))));

Farbblock Gleichfarbig(uint32_t Farbe) {
    return Farbblock{Farbe, Farbe, Farbe, Farbe};
}

// Whether the pixels of the block from P on all have the colour Farbe
// (masked): the bits that differ, folded into two words without comparing
// lane by lane.
bool BlockGleich(const uint32_t* P, Farbblock Farbe) {
    Farbblock Werte;
    std::memcpy(&Werte, P, sizeof Werte);
    const Farbblock Abweichung = (Werte ^ Farbe) & RgbMaske;
    std::array<uint64_t, sizeof(Farbblock) / sizeof(uint64_t)> Haelften;
    std::memcpy(Haelften.data(), &Abweichung, sizeof Abweichung);
    return (Haelften[0] | Haelften[1]) == 0;
}
#endif

// Pixels compared at once with the colour of a run.
constexpr std::size_t Block = sizeof(Farbblock) / sizeof(uint32_t);

// Calls Lauf(Farbe, Anfang, Laenge) for each run of one colour (masked) in
// Pixel, from the left, until Lauf returns false. A frame is mostly long
// runs, so a run is followed a block of pixels at a time.
template <class F> void Farblaeufe(std::span<const uint32_t> Pixel, F&& Lauf) {
    const std::size_t n = Pixel.size();
    std::size_t Anfang = 0;
    while (Anfang < n) {
        const uint32_t Farbe = Pixel[Anfang] & RgbMaske;
        const Farbblock Gesucht = Gleichfarbig(Farbe);
        std::size_t Ende = Anfang + 1;
        while (Ende + Block <= n && BlockGleich(&Pixel[Ende], Gesucht)) {
            Ende += Block;
        }
        while (Ende < n && (Pixel[Ende] & RgbMaske) == Farbe) {
            ++Ende;
        }
        if (!Lauf(Farbe, Anfang, Ende - Anfang)) {
            return;
        }
        Anfang = Ende;
    }
}

// The frame's distinct colours in ascending order, or none when it has more
// than a palette holds; only the colour of each run is looked up.
std::vector<uint32_t> Farbliste(const Bitmap& B) {
    std::vector<uint32_t> Farben;
    Farben.reserve(PaletteGroesse);
    bool Passt = true;
    Farblaeufe(B.Pixel, [&](uint32_t Farbe, std::size_t, std::size_t) {
        const auto Stelle = std::lower_bound(Farben.begin(), Farben.end(), Farbe);
        if (Stelle == Farben.end() || *Stelle != Farbe) {
            Passt = Farben.size() < PaletteGroesse;
            if (Passt) {
                Farben.insert(Stelle, Farbe);
            }
        }
        return Passt;
    });
    if (!Passt) {
        Farben.clear();
    }
    return Farben;
}

// What the libpng calls of one image share with their callbacks.
struct PngLauf {
    const Bitmap& Bild;
    Bytesenke& Senke;
    const std::vector<uint32_t>& Farben; // empty: an RGB image
    std::array<png_color, PaletteGroesse> Palette{};
    std::vector<uint8_t> Zeile;
    std::exception_ptr Senkenfehler; // what the sink threw
    std::array<char, Meldungslaenge> Meldung{};
};

void ZeileFuellen(PngLauf& L, int32_t y) noexcept {
    const std::span<const uint32_t> Pixel = Bildzeile(L.Bild, y);
    uint8_t* Ziel = L.Zeile.data();
    if (L.Farben.empty()) {
        for (const uint32_t P : Pixel) {
            *Ziel++ = Rotwert(P);
            *Ziel++ = Gruenwert(P);
            *Ziel++ = Blauwert(P);
        }
        return;
    }
    Farblaeufe(Pixel, [&](uint32_t Farbe, std::size_t Anfang, std::size_t Laenge) {
        const auto Index = static_cast<uint8_t>(
            std::lower_bound(L.Farben.begin(), L.Farben.end(), Farbe) - L.Farben.begin());
        std::memset(Ziel + Anfang, Index, Laenge);
        return true;
    });
}

// libpng reports an error by calling this, which must not return: it keeps
// the text and jumps back to the setjmp in PngAblauf.
[[noreturn]] void PngFehler(png_structp Png, png_const_charp Text) {
    auto* L = static_cast<PngLauf*>(png_get_error_ptr(Png));
    std::strncpy(L->Meldung.data(), Text, L->Meldung.size() - 1);
    png_longjmp(Png, 1);
}

// Warnings would go to standard error; none of them makes the file wrong.
void PngWarnung(png_structp, png_const_charp) {}

// An exception must not unwind through libpng's C frames: the sink's is kept
// and turned into a libpng error once its handler has been left.
void PngDatenSchreiben(png_structp Png, png_bytep Daten, png_size_t Laenge) {
    auto* L = static_cast<PngLauf*>(png_get_io_ptr(Png));
    try {
        L->Senke.Schreiben(std::span<const uint8_t>(Daten, Laenge));
        return;
    } catch (...) {
        L->Senkenfehler = std::current_exception();
    }
    png_error(Png, "write failed");
}

void PngDatenLeeren(png_structp) {}

// Every libpng call of one image runs in here. A libpng error longjmps back
// to the setjmp below; this frame holds no object with a destructor, nor do
// the callbacks where they raise an error, so the jump skips none.
bool PngAblauf(png_structp Png, png_infop Info, PngLauf& L, const PngVerfahren& V) {
    if (setjmp(png_jmpbuf(Png)) != 0) {
        return false;
    }
    png_set_write_fn(Png, &L, PngDatenSchreiben, PngDatenLeeren);
    const bool MitPalette = !L.Farben.empty();
    png_set_IHDR(Png, Info, static_cast<png_uint_32>(L.Bild.Breite),
                 static_cast<png_uint_32>(L.Bild.Hoehe), Kanaltiefe,
                 MitPalette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (MitPalette) {
        png_set_PLTE(Png, Info, L.Palette.data(), static_cast<int>(L.Farben.size()));
    }
    png_set_compression_level(Png, V.Stufe);
    png_set_compression_strategy(Png, V.Strategie);
    png_set_filter(Png, PNG_FILTER_TYPE_BASE, V.Filter);
    png_set_compression_buffer_size(Png, V.Blockbytes);
    png_write_info(Png, Info);
    for (int32_t y = 0; y < L.Bild.Hoehe; ++y) {
        ZeileFuellen(L, y);
        png_write_row(Png, L.Zeile.data());
    }
    png_write_end(Png, nullptr);
    return true;
}

class PngSchreiber {
public:
    explicit PngSchreiber(PngLauf& L)
        : Png_(png_create_write_struct(PNG_LIBPNG_VER_STRING, &L, PngFehler, PngWarnung)),
          Info_(Png_ != nullptr ? png_create_info_struct(Png_) : nullptr) {
        if (Info_ == nullptr) {
            png_destroy_write_struct(&Png_, nullptr);
            throw Kodierfehler("not enough memory to encode a PNG");
        }
    }
    PngSchreiber(const PngSchreiber&) = delete;
    PngSchreiber& operator=(const PngSchreiber&) = delete;
    ~PngSchreiber() { png_destroy_write_struct(&Png_, &Info_); }
    png_structp Png() const { return Png_; }
    png_infop Info() const { return Info_; }

private:
    png_structp Png_;
    png_infop Info_;
};

// ---- BMP -----------------------------------------------------------------

constexpr uint32_t BmpDateikopf = 14; // BITMAPFILEHEADER
constexpr uint32_t BmpInfokopf = 40;  // BITMAPINFOHEADER
constexpr uint16_t BmpEbenen = 1;
constexpr uint16_t BmpBits = Kanalbytes * Kanaltiefe;
constexpr uint32_t BmpOhneKompression = 0; // BI_RGB
constexpr uint32_t BmpZeilenraster = 4;    // each row is padded to a multiple of this

void Klein16(std::vector<uint8_t>& Ziel, uint16_t Wert) {
    Ziel.push_back(static_cast<uint8_t>(Wert));
    Ziel.push_back(static_cast<uint8_t>(Wert >> Kanaltiefe));
}

void Klein32(std::vector<uint8_t>& Ziel, uint32_t Wert) {
    Klein16(Ziel, static_cast<uint16_t>(Wert));
    Klein16(Ziel, static_cast<uint16_t>(Wert >> (2 * Kanaltiefe)));
}

} // namespace

void PngSchreiben(const Bitmap& B, Bytesenke& Senke, const PngVerfahren& V) {
    const std::vector<uint32_t> Farben = Farbliste(B);
    PngLauf L{B, Senke, Farben, {}, {}, {}, {}};
    for (std::size_t i = 0; i < Farben.size(); ++i) {
        L.Palette[i] = {Rotwert(Farben[i]), Gruenwert(Farben[i]), Blauwert(Farben[i])};
    }
    L.Zeile.resize(static_cast<std::size_t>(B.Breite) * (Farben.empty() ? Kanalbytes : 1));
    const PngSchreiber S(L);
    if (PngAblauf(S.Png(), S.Info(), L, V)) {
        return;
    }
    if (L.Senkenfehler) {
        std::rethrow_exception(L.Senkenfehler);
    }
    throw Kodierfehler(std::string("cannot encode the PNG: ") + L.Meldung.data());
}

void PpmSchreiben(const Bitmap& B, Bytesenke& Senke) {
    TextSchreiben(Senke,
                  "P6\n" + std::to_string(B.Breite) + " " + std::to_string(B.Hoehe) + "\n255\n");
    std::vector<uint8_t> Zeile(static_cast<std::size_t>(B.Breite) * Kanalbytes);
    for (int32_t y = 0; y < B.Hoehe; ++y) {
        uint8_t* Ziel = Zeile.data();
        for (const uint32_t P : Bildzeile(B, y)) {
            *Ziel++ = Rotwert(P);
            *Ziel++ = Gruenwert(P);
            *Ziel++ = Blauwert(P);
        }
        Senke.Schreiben(Zeile);
    }
}

void BmpSchreiben(const Bitmap& B, Bytesenke& Senke) {
    const uint64_t Zeilenbytes =
        (uint64_t{static_cast<uint32_t>(B.Breite)} * Kanalbytes + BmpZeilenraster - 1) /
        BmpZeilenraster * BmpZeilenraster;
    const uint64_t Datenbytes = Zeilenbytes * static_cast<uint32_t>(B.Hoehe);
    if (Datenbytes > std::numeric_limits<uint32_t>::max() - BmpDateikopf - BmpInfokopf) {
        throw Kodierfehler("a frame of " + std::to_string(B.Breite) + "x" +
                           std::to_string(B.Hoehe) + " pixels is too large for a BMP file");
    }
    std::vector<uint8_t> Kopf;
    Kopf.push_back('B');
    Kopf.push_back('M');
    Klein32(Kopf, BmpDateikopf + BmpInfokopf + static_cast<uint32_t>(Datenbytes));
    Klein32(Kopf, 0); // two reserved words
    Klein32(Kopf, BmpDateikopf + BmpInfokopf);
    Klein32(Kopf, BmpInfokopf);
    Klein32(Kopf, static_cast<uint32_t>(B.Breite));
    Klein32(Kopf, static_cast<uint32_t>(B.Hoehe)); // positive: the bottom row comes first
    Klein16(Kopf, BmpEbenen);
    Klein16(Kopf, BmpBits);
    Klein32(Kopf, BmpOhneKompression);
    Klein32(Kopf, static_cast<uint32_t>(Datenbytes));
    Klein32(Kopf, 0); // no resolution, as in the PNG and PPM files
    Klein32(Kopf, 0);
    Klein32(Kopf, 0); // no colour table
    Klein32(Kopf, 0);
    Senke.Schreiben(Kopf);

    std::vector<uint8_t> Zeile(Zeilenbytes, 0);
    for (int32_t y = B.Hoehe - 1; y >= 0; --y) {
        uint8_t* Ziel = Zeile.data();
        for (const uint32_t P : Bildzeile(B, y)) {
            *Ziel++ = Blauwert(P);
            *Ziel++ = Gruenwert(P);
            *Ziel++ = Rotwert(P);
        }
        Senke.Schreiben(Zeile);
    }
}

void BildSchreiben(const Bitmap& B, Bildformat Format, Bytesenke& Senke) {
    switch (Format) {
    case Bildformat::Png:
        PngSchreiben(B, Senke);
        return;
    case Bildformat::Ppm:
        PpmSchreiben(B, Senke);
        return;
    case Bildformat::Bmp:
        BmpSchreiben(B, Senke);
        return;
    }
}

} // namespace umbrix
