// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string_view>

// Reading UTF-8 one character at a time, for the quoting of messages and for
// label text alike.
namespace umbrix {

struct Utf8Zeichen {
    char32_t Wert;      // the code point; 0 when not Gueltig
    std::size_t Laenge; // bytes taken; 1 for a byte that begins no valid sequence
    bool Gueltig;
};

// The character that begins Text, which must not be empty. Only the
// well-formed sequences of UTF-8 are valid: no overlong form, no surrogate,
// nothing beyond U+10FFFF, no sequence cut short.
Utf8Zeichen Utf8Lesen(std::string_view Text);

} // namespace umbrix
