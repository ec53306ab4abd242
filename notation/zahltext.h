// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The number notations of the coastline file, the edit fields and the
// options' decimal values. The readers are independent of the locale (the
// decimal separator is always "."), accept nothing but the whole text and
// allocate nothing.
namespace umbrix {

// An integer: after any number of leading blanks (code 32 only), either an
// optional sign and decimal digits whose value lies within int32_t, or one of
// the prefixes $, x, X, 0x, 0X (no sign before it) and hexadecimal digits whose
// value fits in 32 bits, taken as a signed pattern ($FFFFFFFF is -1). Nothing
// may follow the digits. Empty when the text is not such an integer.
std::optional<int32_t> GanzzahlLesen(std::string_view Text);

// A decimal real: an optional sign, digits with an optional "." (the digits
// before or after it may be missing, not both), and an optional exponent of
// e or E, an optional sign and at least one digit. The value is the nearest
// double; one too small for the double range becomes zero of its sign. Empty
// when the text is not such a number or its magnitude exceeds the double range.
std::optional<double> DezimalzahlLesen(std::string_view Text);

// A plain decimal, as an option's value: an optional sign (+ or -), digits,
// and optionally a point followed by more digits; no blank, exponent or other
// form. Its value is compared exactly, on its digits, with Mindestens and
// Hoechstens, each taken as its shortest fixed-point text (0.9 for the double
// nearest 0.9, the whole value for one of 2^53 and more), so that no text
// beyond a limit rounds onto it. Returns the
// nearest double when it lies within them (a zero without sign); empty when
// the text is not such a decimal or lies outside. The limits must be finite.
std::optional<double> DezimalzahlImBereich(std::string_view Text, double Mindestens,
                                           double Hoechstens);

// The shortest text that reads back as Wert ("0.9", "4", "1e+300"),
// independent of the locale. Wert must be finite.
std::string DezimalText(double Wert);

} // namespace umbrix
