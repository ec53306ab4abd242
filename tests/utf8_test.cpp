// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "notation/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace umbrix {
namespace {

// Each case hands Utf8Lesen a whole string and expects only its first sequence back, as the code
// point, the bytes it spans and whether it is valid.
TEST(Utf8Lesen, GueltigeUndUngueltigeFolgen) {
    struct Fall {
        const char* Name;
        std::string Text;
        Utf8Zeichen Erwartet;
    };
    // Every rejected input expects value 0 and length 1, even a lead byte that announces more
    // bytes, as in "cut short by an ASCII byte".
    const Utf8Zeichen Ungueltig{0, 1, false};
    // A trailing "x" after a complete sequence checks that bytes beyond it leave the result
    // unchanged.
    const Fall Faelle[] = {
        {"ASCII", "a", {U'a', 1, true}},
        {"NUL is a character", std::string("\0x", 2), {0, 1, true}},
        {"two bytes", "\xC3\xA4x", {0xE4, 2, true}},
        {"smallest two-byte value", "\xC2\x80", {0x80, 2, true}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC, 3, true}},
        {"last before the surrogates", "\xED\x9F\xBF", {0xD7FF, 3, true}},
        {"four bytes", "\xF0\x9F\x8C\x8D", {0x1F30D, 4, true}},
        {"largest code point", "\xF4\x8F\xBF\xBF", {0x10FFFF, 4, true}},
        {"stray continuation byte", "\x80", Ungueltig},
        {"overlong two bytes", "\xC0\xAF", Ungueltig},
        {"overlong two bytes, C1", "\xC1\xBF", Ungueltig},
        {"overlong three bytes", "\xE0\x80\xAF", Ungueltig},
        {"overlong four bytes", "\xF0\x8F\xBF\xBF", Ungueltig},
        {"surrogate", "\xED\xA0\x80", Ungueltig},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", Ungueltig},
        {"lead byte F5", "\xF5\x80\x80\x80", Ungueltig},
        {"lead byte FF", "\xFF", Ungueltig},
        {"cut short at the end", "\xE2\x82", Ungueltig},
        {"cut short by an ASCII byte", "\xE2\x82x", Ungueltig},
    };
    // EXPECT rather than ASSERT lets every case and field run after a failure, and the streamed
    // name tells which case it was.
    for (const Fall& f : Faelle) {
        const Utf8Zeichen Z = Utf8Lesen(f.Text);
        EXPECT_EQ(Z.Wert, f.Erwartet.Wert) << f.Name;
        EXPECT_EQ(Z.Laenge, f.Erwartet.Laenge) << f.Name;
        EXPECT_EQ(Z.Gueltig, f.Erwartet.Gueltig) << f.Name;
    }
}

} // namespace
} // namespace umbrix
