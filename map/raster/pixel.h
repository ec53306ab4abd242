// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "map/bitmap.h"
#include "map/raster/privat.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Pixel words: a colour 0x00BBGGRR is held as Qt's RGB32 word 0xFFRRGGBB.
// Marks a loop that only moves pixels: a coverage-guided fuzzer learns nothing
// from its comparisons, and instrumenting them would make most of its time.
#if defined(__clang__)
#define UMBRIX_NUR_PIXEL __attribute__((no_sanitize("coverage")))
#else
#define UMBRIX_NUR_PIXEL
#endif

namespace umbrix::intern {

inline constexpr uint32_t Deckend = 0xFF000000; // alpha byte of every stored pixel
inline constexpr unsigned KanalBits = 8;
inline constexpr uint32_t KanalMaske = 0xFF;

constexpr uint32_t AlsPixel(Farbe F) {
    const uint32_t Rot = F & KanalMaske;
    const uint32_t Gruen = (F >> KanalBits) & KanalMaske;
    const uint32_t Blau = (F >> (2 * KanalBits)) & KanalMaske;
    return Deckend | Rot << (2 * KanalBits) | Gruen << KanalBits | Blau;
}

constexpr Farbe AlsFarbe(uint32_t Pixel) {
    const uint32_t Rot = (Pixel >> (2 * KanalBits)) & KanalMaske;
    const uint32_t Gruen = (Pixel >> KanalBits) & KanalMaske;
    const uint32_t Blau = Pixel & KanalMaske;
    return Blau << (2 * KanalBits) | Gruen << KanalBits | Rot;
}

// Makes room for n pixels in Pixel, dropping what it holds when it must grow.
// Room for a large frame is asked for in huge pages where the system grants
// them on request: its first drawing then costs a few page faults instead of
// thousands.
void PlatzFuerPixel(std::vector<uint32_t>& Pixel, std::size_t n);

} // namespace umbrix::intern
