// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/srgb.h"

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

uint8_t SrgbCode(float Linear) {
    return SrgbKodierer()(Linear);
}

} // namespace umbrix
