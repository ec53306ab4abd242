// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sky/fehler.h"
#include "sky/gleitkomma.h"

#include "fehlermeldung.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <random>

namespace umbrix {
namespace {

// Rounding goes half to even: 0.5 and -0.5 give 0, 2.5 gives 2, 316.5 gives 316 but 317.5 gives
// 318, while values just off a half such as 2.4999999 and -2.5000001 go to the nearer integer. The
// two ends of the int64 range are converted exactly.
TEST(Gleitkomma, RundenHalbZurGeraden) {
    struct Fall {
        Erweitert Wert;
        int64_t Ergebnis;
    };
    for (const Fall f : {Fall{0.5L, 0},
                         {0.7L, 1},
                         {1.5L, 2},
                         {2.5L, 2},
                         {-0.5L, 0},
                         {-1.5L, -2},
                         {317.5L, 318},
                         {316.5L, 316},
                         {2.4999999L, 2},
                         {-2.5000001L, -3},
                         {-9223372036854775808.0L, INT64_MIN},

                         {9223372036854775807.0L, INT64_MAX}}) {
        // The value is printed as a double only to label a failure.
        EXPECT_EQ(Runden(f.Wert), f.Ergebnis) << static_cast<double>(f.Wert);
    }
}

// Random values are checked against nearbyintl, whose default mode also rounds half to even, so
// both sides should agree bit for bit.
TEST(Gleitkomma, RundenWieNearbyintl) {
    std::mt19937_64 Zufall(5);
    std::uniform_int_distribution<int> Exponent(-3, 64);
    std::uniform_real_distribution<Erweitert> Bruch(-1, 1);
    for (int i = 0; i < 200000; ++i) {
        // A fraction in [-1, 1) scaled by 2^-3 up to 2^64 gives magnitudes from well below one to
        // beyond int64. The round and trunc+0.5 variants add an integer and a half at each of
        // those magnitudes.
        const Erweitert v = std::ldexp(Bruch(Zufall), Exponent(Zufall));
        // Halves and integers at every magnitude.
        for (Erweitert w : {v, std::round(v), std::trunc(v) + 0.5L}) {
            const Erweitert Erwartet = std::nearbyintl(w);
            // Only results in [-2^63, 2^63) fit int64 and are compared; values outside are covered
            // by the next test.
            if (Erwartet >= -9223372036854775808.0L && Erwartet < 9223372036854775808.0L) {
                ASSERT_EQ(Runden(w), static_cast<int64_t>(Erwartet)) << static_cast<double>(w);
            }
        }
    }
}

// Values just beyond either end of int64, a huge value, NaN and infinity must each fail with the
// invalid-operation message rather than return a wrapped integer.
TEST(Gleitkomma, RundenAusserhalbInt64IstUngueltig) {
    for (Erweitert v : {9223372036854775808.0L, -9223372036854775810.0L, 1e300L,
                        static_cast<Erweitert>(NAN), static_cast<Erweitert>(INFINITY)}) {
        EXPECT_EQ(Meldung([&] { Runden(v); }), "Invalid floating point operation");
    }
}

// Narrowing to double keeps exact values up to DBL_MAX and lets underflow become 0. Overflow of
// either sign and NaN raise different messages.
TEST(Gleitkomma, AlsDoublePrueftUeberlaufUndNaN) {
    EXPECT_EQ(AlsDouble(1.25L), 1.25);
    EXPECT_EQ(AlsDouble(static_cast<Erweitert>(DBL_MAX)), DBL_MAX);
    EXPECT_EQ(AlsDouble(1e-4000L), 0.0); // underflow passes silently
    EXPECT_EQ(Meldung([] { AlsDouble(static_cast<Erweitert>(DBL_MAX) * 2); }),
              "Floating point overflow");
    EXPECT_EQ(Meldung([] { AlsDouble(-1e400L); }), "Floating point overflow");
    EXPECT_EQ(Meldung([] { AlsDouble(static_cast<Erweitert>(NAN)); }),
              "Invalid floating point operation");
}

} // namespace
} // namespace umbrix
