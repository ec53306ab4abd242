// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "simd_faelle.h"

#include "sky/fehler.h"

#include <cinttypes>
#include <cstdio>

// The reference for simd_test: every case's fingerprints as this build makes
// them, with SSE2 where the target has it, one "<name>\t<hex>" a line.
int main() {
    try {
        for (const umbrix::simd::Fall& F : umbrix::simd::Faelle) {
            for (const umbrix::simd::Abdruck& A : umbrix::simd::Abdruecke(F)) {
                std::printf("%s\t%016" PRIx64 "\n", A.Name.c_str(), A.Wert);
            }
        }
    } catch (const umbrix::Fehler& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
