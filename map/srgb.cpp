// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/srgb.h"

#include "map/simd.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace umbrix {

namespace {

// IEC 61966-2-1: the linear segment's slope and end, and the power segment's
// offset and exponent.
constexpr double Steigung = 12.92;
constexpr double KodiertKnick = 0.04045;
constexpr double LinearKnick = 0.0031308;
constexpr double Versatz = 0.055;
constexpr double Exponent = 2.4;
constexpr double Codes = 255;

constexpr std::size_t Faecher = SrgbKodierer::Faecher;
static_assert(Steigung * Codes * 2 < Faecher - 1, "at most one code change per bucket");

struct Kodiertabellen {
    // The code at each bucket's lower end, and the light at which code c + 1
    // begins: halfway between the codes, in coded values.
    std::array<uint8_t, Faecher> Code{};
    std::array<float, 256> Schwelle{};
    std::array<float, 256> Linear{};

    Kodiertabellen() {
        for (std::size_t c = 0; c < Linear.size(); ++c) {
            Linear[c] = static_cast<float>(SrgbLinear(static_cast<double>(c) / Codes));
            Schwelle[c] =
                c + 1 < Linear.size()
                    ? static_cast<float>(SrgbLinear((static_cast<double>(c) + 0.5) / Codes))
                    : INFINITY;
        }
        std::size_t c = 0;
        for (std::size_t i = 0; i < Faecher; ++i) {
            const auto Licht = static_cast<float>(static_cast<double>(i) / (Faecher - 1));
            while (Licht >= Schwelle[c]) {
                ++c;
            }
            Code[i] = static_cast<uint8_t>(c);
        }
    }
};

const Kodiertabellen& Tabellen() {
    static const Kodiertabellen T;
    return T;
}

} // namespace

double SrgbLinear(double Kodiert) {
    return Kodiert <= KodiertKnick ? Kodiert / Steigung
                                   : std::pow((Kodiert + Versatz) / (1 + Versatz), Exponent);
}

double SrgbKodiert(double Linear) {
    return Linear <= LinearKnick ? Linear * Steigung
                                 : (1 + Versatz) * std::pow(Linear, 1 / Exponent) - Versatz;
}

const std::array<float, 256>& SrgbTabelle() {
    return Tabellen().Linear;
}

SrgbKodierer::SrgbKodierer() : Code(Tabellen().Code.data()), Schwelle(Tabellen().Schwelle.data()) {}

void SrgbKodierer::operator()(const float* Licht, std::size_t n, uint8_t* Codes) const {
    constexpr std::size_t Stueck = 256;
    std::array<float, Stueck> Geklemmt;
    std::array<int32_t, Stueck> Fachnummer;
    for (std::size_t Anfang = 0; Anfang < n; Anfang += Stueck) {
        const std::size_t m = std::min(Stueck, n - Anfang);
        std::size_t i = 0;
#if UMBRIX_SSE2
        // Four at a time, exactly as Klemmen and Fach: MAXPS gives its second
        // operand, 0, for NaN, MINPS its second, 1, for equal values, and the
        // conversion truncates.
        const __m128 Null = _mm_setzero_ps();
        const __m128 Eins = _mm_set1_ps(1.0F);
        const __m128 Skala = _mm_set1_ps(static_cast<float>(Faecher - 1));
        for (; i + 4 <= m; i += 4) {
            const __m128 g = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(Licht + Anfang + i), Null), Eins);
            _mm_storeu_ps(Geklemmt.data() + i, g);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(Fachnummer.data() + i),
                             _mm_cvttps_epi32(_mm_mul_ps(g, Skala)));
        }
#endif
        for (; i < m; ++i) {
            Geklemmt[i] = Klemmen(Licht[Anfang + i]);
            Fachnummer[i] = Fach(Geklemmt[i]);
        }
        for (std::size_t j = 0; j < m; ++j) {
            const uint8_t c = Code[static_cast<std::size_t>(Fachnummer[j])];
            Codes[Anfang + j] = static_cast<uint8_t>(c + (Geklemmt[j] >= Schwelle[c] ? 1 : 0));
        }
    }
}

uint8_t SrgbCode(float Linear) {
    return SrgbKodierer()(Linear);
}

} // namespace umbrix
