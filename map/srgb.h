// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The sRGB transfer functions of IEC 61966-2-1, exactly: the linear segment
// near black and the 2.4 power above it, not a plain 2.2 power. Photographs
// are blended and averaged in linear light, where adding light is adding
// numbers, and coded back to 8 bits only at the end.
namespace umbrix {

// Coded value 0..1 to linear light 0..1.
double SrgbLinear(double Kodiert);
// Linear light 0..1 to the coded value 0..1.
double SrgbKodiert(double Linear);

// The linear light of each 8-bit code.
const std::array<float, 256>& SrgbTabelle();

// Codes linear light to 8 bits: the code nearest to SrgbKodiert(Linear) * 255,
// for Linear in 0..1 (clamped, NaN as 0), by a table look-up and one
// comparison. Linear light is split into Faecher buckets; the code changes at
// most once inside one, since the steepest part of the curve (the linear
// segment near black) spans 12.92 * 255 codes per unit, fewer than half the
// buckets; and the table stays small enough for the first-level cache.
class SrgbKodierer {
public:
    static constexpr std::size_t Faecher = 8192;

    SrgbKodierer();

    uint8_t operator()(float Linear) const {
        const float Geklemmt = Klemmen(Linear);
        const uint8_t c = Code[Fach(Geklemmt)];
        return Geklemmt >= Schwelle[c] ? static_cast<uint8_t>(c + 1) : c;
    }

    // The codes of n lights at once, the same as one by one: the clamping and
    // the buckets first, four at a time with SSE2, then the look-ups.
    void operator()(const float* Licht, std::size_t n, uint8_t* Codes) const;

private:
    // Written so that NaN fails the first comparison and lands on 0.
    static float Klemmen(float Linear) {
        const float Unten = Linear > 0 ? Linear : 0.0F;
        return Unten < 1 ? Unten : 1.0F;
    }
    static int32_t Fach(float Geklemmt) {
        return static_cast<int32_t>(Geklemmt * static_cast<float>(Faecher - 1));
    }

    const uint8_t* Code;   // the code at each bucket's lower end
    const float* Schwelle; // the light at which code c + 1 begins
};

// SrgbKodierer()(Linear).
uint8_t SrgbCode(float Linear);

} // namespace umbrix
