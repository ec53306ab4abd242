// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>

// The sRGB transfer functions of IEC 61966-2-1, exactly: the linear segment
// near black and the 2.4 power above it, not a plain 2.2 power. Photographs
// are blended and averaged in linear light, where adding light is adding
// numbers, and coded back to 8 bits only at the end.
namespace umbrix {

// Coded value 0..1 to linear light 0..1.
double SrgbLinear(double Kodiert);
// Linear light 0..1 to the coded value 0..1.
double SrgbKodiert(double Linear);

// The linear light of each 8-bit code.
const std::array<float, 256>& SrgbTabelle();

// The 8-bit code nearest to SrgbKodiert(Linear) * 255, for Linear in 0..1
// (clamped, NaN as 0): a table look-up and one comparison.
uint8_t SrgbCode(float Linear);

} // namespace umbrix
