// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "map/bitmap.h"
#include "map/kueste.h"
#include "sky/himmelswert.h"

#include <cstdint>
#include <span>
#include <vector>

// The photographic frame: a photograph of the Earth by day and one by night,
// blended pixel by pixel in linear light at the Sun's altitude there, on the
// map's own geometry, so the map's lines and markers can be laid over it.
namespace umbrix {

// An equirectangular photograph of the whole Earth: the left edge of column 0
// at longitude -180, the top edge of row 0 at latitude +90, each texel the
// same span of longitude and latitude.
struct Textur {
    int32_t Breite = 0;
    int32_t Hoehe = 0;
    std::vector<uint8_t> Rgb; // 3 bytes per texel, sRGB-coded R, G, B; rows top down
};

// The widest --blend, in degrees of the Sun's altitude: astronomical twilight.
inline constexpr double GroessterUebergang = 18;

// What a photographic frame shows, and at what size.
struct Fotoauftrag {
    int32_t Breite = 0; // device pixels, laid out as the map's
    int32_t Hoehe = 0;
    double Skala = 1;      // as the map's: the markers' and labels' size
    double Uebergang = 6;  // half-width of the day-night blend, degrees of the Sun's altitude, 0 ..
                           // GroessterUebergang
    bool GradNetz = false; // the map's graticule with its labels
    bool Kueste = false;   // the map's coastlines
    bool Grenze = false;   // the day-night line where the map draws it
    bool Daemmerungsgrenzen = false; // the edges of civil, nautical and astronomical twilight
    bool SonnenOrt = true;           // the sun marker
};

// The texels across a photograph needs so that each output pixel gets at
// least one texel in each direction: a reader may reduce a larger one down to
// this, and no further.
int32_t NoetigeTexturbreite(int32_t Breite, int32_t Hoehe);

// Draws into Ziel the photographic frame of the sky H (the precise model's
// Sun, and its Moon when H has one) for A from the photographs Tag and Nacht,
// then the overlays A asks for. Kueste serves only A.GradNetz and A.Kueste.
// Throws Fehler when memory runs out or a texture is empty.
const Bitmap& FotoZeichnen(Bitmap& Ziel, const Fotoauftrag& A, const Himmelswert& H,
                           const Textur& Tag, const Textur& Nacht,
                           std::span<const KuestenPunkt> Kueste);

} // namespace umbrix
