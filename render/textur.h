// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "map/foto.h"

#include <cstdint>
#include <string>

// Reading the photographs of the photographic style from JPEG and PNG files,
// reduced while they are read, so a texture far larger than the output needs
// is never held whole.
namespace umbrix {

// The largest texture taken, per side; a header declaring more is refused
// before any pixel is allocated.
inline constexpr int32_t GroessteTexturbreite = 43200;
inline constexpr int32_t GroessteTexturhoehe = 21600;

// Reads the JPEG or PNG (told by its first bytes) Datei: an equirectangular
// photograph of the Earth whose width is twice its height, give or take one
// texel. 8-bit RGB, grey and palette images are taken, 16-bit samples rounded
// to 8 bits, alpha ignored, CMYK JPEGs converted. Where the file has more than
// MindestBreite texels across, it is reduced while read (JPEG by libjpeg's DCT
// scaling at 1/2, 1/4 or 1/8; PNG row by row, averaging k x k blocks in linear
// light, k whole) to the fewest texels that still have at least MindestBreite
// across. A progressive JPEG and an interlaced PNG are only taken while
// decoding them whole stays within a bounded memory.
// Throws Fehler, whose text names Datei and says why: missing, unreadable,
// not JPEG or PNG, truncated or corrupt (a decoder's warning counts), the
// wrong shape, or too large.
Textur TexturLesen(const std::string& Datei, int32_t MindestBreite);

} // namespace umbrix
