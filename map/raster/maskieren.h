// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "map/raster/pixel.h"
#include "map/raster/privat.h"
#include "map/simd.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// A frame's night: runs of the base map ANDed with a band's mask.
namespace umbrix::intern {

// Frames up to this size stay in the cache from one frame to the next; larger
// ones go to memory anyway, and stores that bypass the cache save reading each
// line of the frame in before it is overwritten.
inline constexpr std::size_t Cachegrenze = std::size_t{8} << 20;

// Whether a frame of n pixels is written past the cache.
inline bool AmCacheVorbei(std::size_t n) {
    return n * sizeof(uint32_t) > Cachegrenze;
}

// Four pixels, one vector register on every target with 128-bit vectors.
using VierPixel = uint32_t __attribute__((vector_size(4 * sizeof(uint32_t))));
inline constexpr int32_t Block = sizeof(VierPixel) / sizeof(uint32_t);

// Ziel[i] = Quelle[i] & Maske for n pixels. Written four at a time by hand,
// so that it takes no vectorising optimisation level: a distribution's -O2
// builds it as fast as -O3. Vorbei: the stores bypass the cache, where the
// target has such stores; VorbeiAbschliessen() then orders them before what
// follows. Ziel may be Quelle.
UMBRIX_NUR_PIXEL inline void Maskieren(uint32_t* Ziel, const uint32_t* Quelle, int32_t n,
                                       uint32_t Maske, bool Vorbei) {
    int32_t i = 0;
#if UMBRIX_SSE2
    if (Vorbei) {
        for (; i < n && reinterpret_cast<uintptr_t>(Ziel + i) % sizeof(__m128i) != 0; ++i) {
            Ziel[i] = Quelle[i] & Maske;
        }
        const __m128i M = _mm_set1_epi32(static_cast<int>(Maske));
        for (; i + Block <= n; i += Block) {
            const __m128i Q = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Quelle + i));
            _mm_stream_si128(reinterpret_cast<__m128i*>(Ziel + i), _mm_and_si128(Q, M));
        }
    }
#else
    static_cast<void>(Vorbei);
#endif
    const VierPixel M = {Maske, Maske, Maske, Maske};
    for (; i + Block <= n; i += Block) {
        VierPixel Q;
        std::memcpy(&Q, Quelle + i, sizeof Q);
        Q &= M;
        std::memcpy(Ziel + i, &Q, sizeof Q);
    }
    for (; i < n; ++i) {
        Ziel[i] = Quelle[i] & Maske;
    }
}

inline void VorbeiAbschliessen() {
#if UMBRIX_SSE2
    _mm_sfence();
#endif
}

// A frame written from its first pixel to its last, in runs of the base map
// ANDed with a mask and single pixels of one colour. Past the cache it stores
// whole aligned blocks of four pixels only, the pieces of runs that share a
// block joined first: a block stored partly in the cache and partly past it
// costs more than the whole block stored in it.
class Pixelstrom {
public:
    // Ziel may be Quelle.
    Pixelstrom(uint32_t* Ziel, const uint32_t* Quelle, bool Vorbei)
        : Z(Ziel), Q(Quelle), Umgehen(UMBRIX_SSE2 && Vorbei),
          Kopf(Umgehen ? (Blockbytes - reinterpret_cast<uintptr_t>(Ziel) % Blockbytes) %
                             Blockbytes / sizeof(uint32_t)
                       : 0) {}

    // The next n pixels: Quelle AND Maske.
    UMBRIX_NUR_PIXEL void Maskiert(int32_t n, uint32_t Maske) {
        if (!Umgehen) {
            Maskieren(Z + i, Q + i, n, Maske, false);
            i += static_cast<std::size_t>(std::max(n, 0));
            return;
        }
        for (; n > 0 && ImBlock(); --n) {
            Einzeln(Q[i] & Maske);
        }
        const int32_t Ganze = n / Block * Block;
        Maskieren(Z + i, Q + i, Ganze, Maske, true);
        i += static_cast<std::size_t>(std::max(Ganze, 0));
        for (n -= Ganze; n > 0; --n) {
            Einzeln(Q[i] & Maske);
        }
    }

    // The next pixel: Wert.
    void Einzeln(uint32_t Wert) {
        if (!Umgehen || i < Kopf) {
            Z[i++] = Wert;
            return;
        }
        const std::size_t Bahn = (i - Kopf) % Bahnen;
        Teile[Bahn] = Wert;
        ++i;
        if (Bahn + 1 == Bahnen) {
            Speichern(i - Bahnen);
        }
    }

    // How many pixels from the first lie in Ziel already.
    std::size_t Geschrieben() const { return !Umgehen || i < Kopf ? i : i - (i - Kopf) % Bahnen; }

    // Stores what is left and orders it all before what follows.
    void Abschliessen() {
        for (std::size_t j = Geschrieben(); j < i; ++j) {
            Z[j] = Teile[(j - Kopf) % Bahnen];
        }
        if (Umgehen) {
            VorbeiAbschliessen();
        }
    }

private:
    static constexpr std::size_t Blockbytes = sizeof(VierPixel);
    static constexpr std::size_t Bahnen = Block;

    bool ImBlock() const { return i < Kopf || (i - Kopf) % Bahnen != 0; }
    void Speichern(std::size_t j) {
#if UMBRIX_SSE2
        _mm_stream_si128(reinterpret_cast<__m128i*>(Z + j),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(Teile)));
#else
        std::memcpy(Z + j, Teile, sizeof Teile);
#endif
    }

    uint32_t* const Z;
    const uint32_t* const Q;
    const bool Umgehen;     // where the target can store past the cache
    const std::size_t Kopf; // pixels before the first aligned block
    std::size_t i = 0;      // the next pixel
    uint32_t Teile[Bahnen] = {};
};

} // namespace umbrix::intern
