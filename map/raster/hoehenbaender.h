// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "map/bitmap.h"
#include "map/karte.h"
#include "map/raster/privat.h"
#include "sky/erdort.h"

#include <cstdint>
#include <functional>

// The precise model's night: every pixel centre is classified by the Sun's
// altitude there, and the base map is ANDed with the shade of its band, in
// runs found row by row from where the row crosses each band's edge.
namespace umbrix::intern {

// The shades of the bands, from the first below the horizon to the deepest:
// without twilight only the first, the night; with it civil, nautical and
// astronomical twilight and the night. Each keeps a bit that silver (the
// graticule) lacks, so the graticule, the coastlines and the labels stay
// visible in every band.
inline constexpr Farbe Nachtschatten = Hellgrau;
inline constexpr Farbe Daemmerungsschatten[] = {Hellgrau, 0xE0E0E0, 0xD0D0D0, 0xB0B0B0};

// Ziel = Quelle AND the shade of each pixel's band, for the subsolar point
// Sonnenort (degrees) on the map of geometry G; then the day-night line, one
// pixel wide, on each night pixel that has a day pixel among its four
// neighbours, each reported to Linie(x, y) after it is drawn, row by row from
// the top and left to right. Ziel may be Quelle; otherwise it has Quelle's
// size already.
void HoehenbaenderLegen(Bitmap& Ziel, const Bitmap& Quelle, const Geometrie& G,
                        const Erdort& Sonnenort, bool Daemmerung,
                        const std::function<void(int32_t, int32_t)>& Linie);

} // namespace umbrix::intern
