// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "map/bitmap.h"
#include "sky/fehler.h"

#include <cstdint>
#include <span>

// Image files of a frame, written without a toolkit: PNG, JPEG, binary PPM
// and uncompressed BMP. The same frame always gives the same bytes; no file
// holds a time stamp or anything else that changes from one run to the next.
namespace umbrix {

enum class Bildformat { Png, Ppm, Bmp, Jpeg };

// A failure of an encoder itself rather than of its Bytesenke: what() says
// why, without naming where the bytes were to go.
class Kodierfehler : public Fehler {
public:
    using Fehler::Fehler;
};

// Where an encoder puts its bytes. Schreiben throws Fehler, whose text names
// the destination and the reason, when they cannot be stored.
class Bytesenke {
public:
    virtual ~Bytesenke() = default;
    virtual void Schreiben(std::span<const uint8_t> Bytes) = 0;
};

// How a palette PNG's deflate stream is made by libpng: a zlib level (0 to 9) and strategy
// (Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE), the row filters
// libpng may choose from (PNG_FILTER_NONE ... PNG_ALL_FILTERS), and the size
// of the buffer that becomes one IDAT chunk.
struct PngVerfahren {
    int32_t Stufe;
    int32_t Strategie;
    int32_t Filter;
    uint32_t Blockbytes;
};

// The setting the renderer writes the map's frames with;
// bench/bilddatei_bench.cpp measures it against the others.
extern const PngVerfahren PngStandard;

// The PNG row filters, applied to every row alike, or chosen row by row
// (Beste: the filter whose bytes, read as signed, sum to the least in
// magnitude, libpng's own choice).
enum class Zeilenfilter : uint8_t { Keiner, Sub, Up, Average, Paeth, Beste };

// How an RGB PNG's deflate stream is made: libdeflate's level (0 to 12), the
// row filter and the most bytes of one IDAT chunk.
struct RgbPngVerfahren {
    int32_t Stufe;
    Zeilenfilter Filter;
    uint32_t Blockbytes;
};

// The setting photographs are written with; bench/bilddatei_bench.cpp
// measures it against the others and against libpng's.
extern const RgbPngVerfahren RgbPngStandard;

// The most colours a palette PNG holds.
inline constexpr std::size_t PaletteGroesse = 256;

// A PNG of 8-bit palette indices whose palette is exactly the frame's colours
// in ascending order of their 0xRRGGBB value, written by libpng as V says; a
// frame of more than PaletteGroesse colours, a photograph, becomes an 8-bit
// RGB image as R says. Throws Kodierfehler, or the Bytesenke's Fehler.
void PngSchreiben(const Bitmap& B, Bytesenke& Senke, const PngVerfahren& V = PngStandard,
                  const RgbPngVerfahren& R = RgbPngStandard);

// The JPEG quality scale of libjpeg (its quantisation tables scaled), and the
// quality written when none is given.
inline constexpr int32_t KleinsteJpegQualitaet = 1;
inline constexpr int32_t GroessteJpegQualitaet = 100;
inline constexpr int32_t JpegStandardqualitaet = 90;

// A baseline JFIF JPEG of the frame at Qualitaet (KleinsteJpegQualitaet to
// GroessteJpegQualitaet), colour not subsampled. Throws Kodierfehler, also for
// a quality outside the scale, or the Bytesenke's Fehler.
void JpegSchreiben(const Bitmap& B, Bytesenke& Senke, int32_t Qualitaet);
// Binary PPM (P6), 8 bits per sample.
void PpmSchreiben(const Bitmap& B, Bytesenke& Senke);
// Uncompressed 24-bit BMP, rows bottom-up, each padded to four bytes. Throws
// Kodierfehler for a frame too large for the format's 32-bit sizes.
void BmpSchreiben(const Bitmap& B, Bytesenke& Senke);

// JpegQualitaet applies to Bildformat::Jpeg alone.
void BildSchreiben(const Bitmap& B, Bildformat Format, Bytesenke& Senke,
                   int32_t JpegQualitaet = JpegStandardqualitaet);

} // namespace umbrix
