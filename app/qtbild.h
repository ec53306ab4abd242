// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "map/bitmap.h"

#include <QImage>

namespace umbrix {

// A QImage that shares the bitmap's pixels (no copy): their words are Qt's
// RGB32 layout. Valid while B is unchanged.
inline QImage AlsQImage(const Bitmap& B) {
    return QImage(reinterpret_cast<const uchar*>(B.Pixel.data()), B.Breite, B.Hoehe,
                  static_cast<qsizetype>(B.Breite) * static_cast<qsizetype>(sizeof(uint32_t)),
                  QImage::Format_RGB32);
}

} // namespace umbrix
