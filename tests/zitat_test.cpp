// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "notation/zitat.h"

#include <gtest/gtest.h>

#include <string>

namespace umbrix {
namespace {

using namespace std::string_literals;

// Printable text, including valid multi-byte UTF-8, is expected back unchanged. Control bytes, C1
// controls and invisible or direction-changing characters become \xHH with uppercase hex. So does
// each byte of malformed UTF-8: stray, overlong, surrogate, beyond range, truncated or Latin-1.
TEST(Zitat, SichtbaresBleibtUnsichtbaresWirdMaskiert) {
    struct Fall {
        const char* Name;
        std::string Text;
        std::string Erwartet;
    };
    // Adjacent literals are split so that a following hex digit such as '3', 'e', 'b' or '2' is
    // not read into the \x escape before it. The NUL case needs the s suffix, because a plain C
    // string would end the text at the NUL.
    const Fall Faelle[] = {
        {"plain field", "12.5x", "12.5x"},
        {"blanks and punctuation", " 1 $1F 'a' (b) \\c", " 1 $1F 'a' (b) \\c"},
        {"umlauts and degree sign", "Sommerzeit berücksichtigen 30°",
         "Sommerzeit berücksichtigen 30°"},
        {"four-byte character", "\xF0\x9F\x8C\x8D", "\xF0\x9F\x8C\x8D"},
        {"escape and bell", "\x1b]0;owned\x07", "\\x1B]0;owned\\x07"},
        {"NUL, tab, CR, LF, DEL", "a\0b\tc\rd\ne\x7f"s, "a\\x00b\\x09c\\x0Dd\\x0Ae\\x7F"},
        {"C1 control",
         "a\xC2\x9B"
         "31m",
         "a\\xC2\\x9B31m"},
        {"right-to-left override",
         "gpj.\xE2\x80\xAE"
         "exe",
         "gpj.\\xE2\\x80\\xAEexe"},
        {"line separator",
         "a\xE2\x80\xA8"
         "b",
         "a\\xE2\\x80\\xA8b"},
        {"byte-order mark inside",
         "1\xEF\xBB\xBF"
         "2",
         "1\\xEF\\xBB\\xBF2"},
        {"zero-width space",
         "1\xE2\x80\x8B"
         "2",
         "1\\xE2\\x80\\x8B2"},
        {"stray continuation byte", "a\x80z", "a\\x80z"},
        {"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"truncated sequence at the end", "ab\xE2\x82", "ab\\xE2\\x82"},
        {"Latin-1 text", "M\xFCller", "M\\xFCller"},
    };
    for (const Fall& f : Faelle) {
        // The case name goes into the failure message, so a failing entry can be told apart from
        // the others.
        EXPECT_EQ(Zitieren(f.Text), f.Erwartet) << f.Name;
    }
}

TEST(Zitat, LangerTextWirdGekuerzt) {
    struct Fall {
        const char* Name;
        std::string Text;
        std::size_t Hoechstlaenge;
        std::string Erwartet;
    };
    // The limit counts characters, with an escaped byte counted as one, and "..." is added only
    // when something was cut: "abcd" at 4 stays whole, while "abcde" loses its "e".
    const Fall Faelle[] = {
        {"exactly the limit", "abcd", 4, "abcd"},
        {"one more", "abcde", 4, "abcd..."},
        {"cut between characters, not bytes", "äöüß", 2, "äö..."},
        {"an escaped byte counts once", "\x1b\x1b\x1b", 2, "\\x1B\\x1B..."},
        {"empty", "", 4, ""},
    };
    for (const Fall& f : Faelle) {
        EXPECT_EQ(Zitieren(f.Text, f.Hoechstlaenge), f.Erwartet) << f.Name;
    }
    // A field of 100 MB comes back at a readable length.
    const std::string Riesig(100'000'000, '7');
    // Without a limit, the result keeps ZitatLaenge characters and then "...".
    const std::string Kurz = Zitieren(Riesig);
    EXPECT_EQ(Kurz, std::string(ZitatLaenge, '7') + "...");
}

// The quotes show where the text begins and ends, an empty one too.
TEST(Zitat, InAnfuehrungszeichen) {
    // Zitat escapes its text as Zitieren does and wraps the result in single quotes.
    EXPECT_EQ(Zitat(""), "''");
    EXPECT_EQ(Zitat(" "), "' '");
    EXPECT_EQ(Zitat("a\x1B[2Jb"), "'a\\x1B[2Jb'");
}

} // namespace
} // namespace umbrix
