// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "notation/feldwert.h"

#include <gtest/gtest.h>

namespace umbrix {
namespace {

TEST(FeldWert, WertDesFeldtextsOderNull) {
    struct Fall {
        std::string_view Text;
        int32_t Wert;
    };
    // Leading spaces, a sign, $ or 0x hex are accepted, and $FFFFFFFF gives the 32-bit pattern -1;
    // trailing spaces, a tab, fractions, values past INT32_MAX and a sign before $ all give 0.
    for (const Fall f : {Fall{"17", 17},
                         {"  8", 8},
                         {"-1", -1},
                         {"+23", 23},
                         {"$FFFFFFFF", -1},
                         {"0x1E", 30},
                         {"2147483647", INT32_MAX},
                         // not integers: 0
                         {"", 0},
                         {"12 ", 0},
                         {"1a", 0},
                         {"12.5", 0},
                         {"2147483648", 0},
                         {"-$1", 0},
                         {"\t5", 0}}) {
        // The quotes make leading and trailing whitespace visible in a failure report.
        EXPECT_EQ(FeldWert(f.Text), f.Wert) << '"' << f.Text << '"';
    }
}

} // namespace
} // namespace umbrix
