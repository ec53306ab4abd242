/*
 * Sets up white bitmaps, reads single pixels back as colours and draws pen lines, storing colours
 * as pixel words; LinieZiehen starts at the pen position left by Bewegen or the previous line.
 */
#include "map/raster.h"

#include "map/linie.h"
#include "map/pixel.h"

#include <algorithm>

namespace umbrix {

using intern::AlsPixel;

void BitmapAnlegen(Bitmap& B, int32_t Breite, int32_t Hoehe) {
    B.Breite = std::max(Breite, 0);
    B.Hoehe = std::max(Hoehe, 0);
    // Multiplying in size_t keeps large sizes from overflowing int32_t, e.g. 50000 × 50000.
    B.Pixel.assign(static_cast<std::size_t>(B.Breite) * static_cast<std::size_t>(B.Hoehe),
                   AlsPixel(Weiss));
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
    // Only clipped pixels are visited, so the index needs no bounds check.
    intern::Linie(B.StiftOrt, Ziel).Rastern(B.Breite, B.Hoehe, [&](int32_t x, int32_t y) {
        B.Pixel[static_cast<std::size_t>(y) * Breite + static_cast<std::size_t>(x)] = Wert;
    });
    B.StiftOrt = Ziel;
}

} // namespace umbrix
