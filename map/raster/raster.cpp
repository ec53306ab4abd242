// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/raster/raster.h"

#include "map/raster/linie.h"
#include "map/raster/pixel.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

namespace umbrix {

using intern::AlsPixel;

namespace {
constexpr std::size_t GrosseSeite = std::size_t{2} << 20; // a huge page on x86-64
} // namespace

void intern::PlatzFuerPixel(std::vector<uint32_t>& Pixel, std::size_t n) {
    if (Pixel.capacity() >= n) {
        return;
    }
    std::vector<uint32_t> Neu;
    Neu.reserve(n);
    // Only whole huge pages inside the block, and before anything touches it.
    const auto Anfang = reinterpret_cast<std::uintptr_t>(Neu.data());
    const std::uintptr_t Erste = (Anfang + GrosseSeite - 1) / GrosseSeite * GrosseSeite;
    const std::uintptr_t Ende = (Anfang + n * sizeof(uint32_t)) / GrosseSeite * GrosseSeite;
    if (Erste < Ende) {
        // Only advice: where the system declines, the pages come as they would.
        ::madvise(reinterpret_cast<void*>(Erste), Ende - Erste, MADV_HUGEPAGE);
    }
    Pixel.swap(Neu);
}

// The size is set only once the room for it is there: an allocation that
// fails leaves the bitmap as it was.
void BitmapAnlegen(Bitmap& B, int32_t Breite, int32_t Hoehe) {
    const int32_t W = std::max(Breite, 0);
    const int32_t H = std::max(Hoehe, 0);
    const std::size_t n = static_cast<std::size_t>(W) * static_cast<std::size_t>(H);
    intern::PlatzFuerPixel(B.Pixel, n);
    B.Pixel.assign(n, AlsPixel(Weiss));
    B.Breite = W;
    B.Hoehe = H;
}

Farbe PixelLesen(const Bitmap& B, int32_t x, int32_t y) {
    return intern::AlsFarbe(
        B.Pixel[static_cast<std::size_t>(y) * static_cast<std::size_t>(B.Breite) +
                static_cast<std::size_t>(x)]);
}

void Bewegen(Bitmap& B, Punkt Ziel) {
    B.StiftOrt = Ziel;
}

void LinieZiehen(Bitmap& B, Punkt Ziel) {
    const uint32_t Wert = AlsPixel(B.Stift);
    const auto Breite = static_cast<std::size_t>(B.Breite);
    intern::Linie(B.StiftOrt, Ziel).Rastern(B.Breite, B.Hoehe, [&](int32_t x, int32_t y) {
        B.Pixel[static_cast<std::size_t>(y) * Breite + static_cast<std::size_t>(x)] = Wert;
    });
    B.StiftOrt = Ziel;
}

} // namespace umbrix
