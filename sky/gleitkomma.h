// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <limits>

namespace umbrix {

// The model's extended precision: intermediates carry at least a 64-bit
// significand. On x86-64 that is the x87 format, exactly 64 bits; on arm64
// long double is IEEE binary128, 113 bits, more than asked. Rounding tricks
// take their constants from this type's own width, never from the x87's.
using Erweitert = long double;
static_assert(std::numeric_limits<Erweitert>::digits >= 64,
              "the model computes with at least a 64-bit significand");

// Checked real arithmetic. Intermediates are Erweitert; values that are stored
// are rounded to double. An invalid operation (NaN) or an overflow of the
// double range is an error, never a silent NaN or infinity.

// Rounds an extended value to the double it is stored in. Throws Fehler with
// UngueltigeOperation for NaN and Ueberlauf when a finite value leaves the
// double range; an infinite operand passes through, as in the hardware.
double AlsDouble(Erweitert Wert);

// round(v): nearest integer, ties to even. Throws Fehler with
// UngueltigeOperation when v is NaN or the result leaves the int64 range.
int64_t Runden(Erweitert Wert);

} // namespace umbrix
