// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <vector>

// The pixels of a base map or a frame. Colours are given as 0x00BBGGRR (red
// in the low byte); pixels are held as 32-bit words 0xFFRRGGBB, the layout of
// a 32-bit RGB image in most toolkits, so a frame is shown or written without
// conversion.
namespace umbrix {

using Farbe = uint32_t; // 0x00BBGGRR

inline constexpr Farbe Weiss = 0xFFFFFF;
inline constexpr Farbe Schwarz = 0x000000;
inline constexpr Farbe Silber = 0xC0C0C0;
inline constexpr Farbe Rot = 0x0000FF;
inline constexpr Farbe Blau = 0xFF0000;
inline constexpr Farbe Hellgrau = 0xF0F0F0;
inline constexpr Farbe Gelb = 0x00FFFF;

struct Punkt {
    int64_t x;
    int64_t y;
};

// Pixels row-major, Breite * Hoehe words; the pen and brush serve the drawing
// of the base map and stay with the bitmap between two drawing calls.
struct Bitmap {
    int32_t Breite = 0;
    int32_t Hoehe = 0;
    std::vector<uint32_t> Pixel;
    Farbe Stift = Schwarz; // pen colour
    Farbe Pinsel = Weiss;  // brush colour
    Punkt StiftOrt{0, 0};  // pen position
};

// Sizes the bitmap and makes every pixel white (keeps its storage when it can);
// a negative size counts as 0.
void BitmapAnlegen(Bitmap& B, int32_t Breite, int32_t Hoehe);

// The colour of the pixel at x, y inside the bitmap.
Farbe PixelLesen(const Bitmap& B, int32_t x, int32_t y);

} // namespace umbrix
