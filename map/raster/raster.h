// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "map/bitmap.h"
#include "map/raster/privat.h"

#include <cstdint>

// Drawing on a bitmap with its pen: one pixel wide, the end point left out,
// everything outside the bitmap clipped. Private to the map drawing.
namespace umbrix {

void Bewegen(Bitmap& B, Punkt Ziel); // pen moves without drawing
// One pixel wide from the pen to Ziel, Ziel itself not drawn, pen left there.
// Any 64-bit end points: only the pixels inside the bitmap are visited.
void LinieZiehen(Bitmap& B, Punkt Ziel);

} // namespace umbrix
