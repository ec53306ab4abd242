// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "simd_faelle.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>

// This program is built from map and bilddatei compiled with UMBRIX_PORTABEL;
// simd_abdruck from the normal libraries, which take SSE2 where the target
// has it. Every frame and file must come out the same to the last byte.
namespace umbrix::simd {
namespace {

constexpr int32_t Basis16 = 16;
constexpr std::size_t Zeilenpuffer = 512;

// simd_abdruck's fingerprints by name; empty when it cannot run or fails.
std::map<std::string, uint64_t> Referenz() {
    std::map<std::string, uint64_t> Werte;
    FILE* Rohr = popen("'" UMBRIX_SIMD_ABDRUCK "'", "r");
    if (Rohr == nullptr) {
        return Werte;
    }
    std::array<char, Zeilenpuffer> Zeile{};
    while (std::fgets(Zeile.data(), Zeile.size(), Rohr) != nullptr) {
        const std::string Text(Zeile.data());
        const std::size_t Tab = Text.find('\t');
        if (Tab != std::string::npos) {
            Werte[Text.substr(0, Tab)] = std::stoull(Text.substr(Tab + 1), nullptr, Basis16);
        }
    }
    if (pclose(Rohr) != 0) {
        Werte.clear();
    }
    return Werte;
}

TEST(Simd, PortabelWieSse2) {
    const std::map<std::string, uint64_t> Erwartet = Referenz();
    ASSERT_FALSE(Erwartet.empty()) << UMBRIX_SIMD_ABDRUCK " failed";
    for (const Fall& F : Faelle) {
        SCOPED_TRACE(F.Name);
        for (const Abdruck& A : Abdruecke(F)) {
            const auto Stelle = Erwartet.find(A.Name);
            ASSERT_NE(Stelle, Erwartet.end()) << A.Name << " missing from the reference";
            EXPECT_EQ(A.Wert, Stelle->second) << A.Name;
        }
    }
}

} // namespace
} // namespace umbrix::simd
