// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "map/bitmap.h"

#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

// Reading back the image files of tests/bilddatei_test.cpp and
// tests/render_test.cpp: the pixels through Qt's decoders, the PNG's chunks
// and palette from the bytes themselves.
namespace umbrix {

struct PngKopf {
    uint32_t Breite = 0;
    uint32_t Hoehe = 0;
    uint8_t Tiefe = 0;                // bits per sample or index
    uint8_t Farbtyp = 0;              // 2: RGB, 3: palette
    std::vector<uint32_t> Palette;    // 0xRRGGBB, in the file's order
    std::vector<std::string> Bloecke; // chunk types in order, each IDAT once
};

// Throws std::runtime_error when Bytes are no well-formed chunk sequence.
PngKopf PngKopfLesen(const std::string& Bytes);

// Pixels as 0xRRGGBB, row-major.
std::vector<uint32_t> Farbwerte(const QImage& Bild);
std::vector<uint32_t> Farbwerte(const Bitmap& Bild);

// The distinct values of Farbwerte, ascending.
std::vector<uint32_t> Farbmenge(std::vector<uint32_t> Werte);

std::string DateiInhalt(const std::string& Pfad);

inline constexpr uint8_t PngRgb = 2;
inline constexpr uint8_t PngPalette = 3;

} // namespace umbrix
