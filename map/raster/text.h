// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "map/raster/glyphen.h"
#include "map/raster/privat.h"
#include "map/raster/raster.h"

#include <string_view>

// Label text from a built-in glyph set. Private to map/ and its tests.
namespace umbrix {

// Draws Utf8Text with the top-left corner of its cell at Ort: first the cell,
// the text's advance width (rounded to the nearest pixel, halves up) by the
// set's cell height, in the brush colour, then the glyphs in Textfarbe, each at
// the pixel column its pen has reached, the baseline Oberlaenge rows below Ort.
// Everything is clipped at the bitmap's edges; Ort may be any 64-bit point.
// A character the set does not hold, and each byte that does not begin a valid
// UTF-8 sequence (overlong forms and surrogates included), is skipped: it draws
// nothing and has no width.
void TextAusgeben(Bitmap& B, Punkt Ort, std::string_view Utf8Text, Farbe Textfarbe,
                  const intern::Glyphensatz& Satz);

} // namespace umbrix
