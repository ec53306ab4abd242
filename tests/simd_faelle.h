// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Frames and image files made by the code that has an SSE2 and a portable
// variant, each reduced to a fingerprint. Built once against the normal
// libraries and once against those compiled with UMBRIX_PORTABEL, the two
// programs must print the same fingerprints.
namespace umbrix::simd {

enum class Art : uint8_t {
    Klassisch,        // the classic model's frame composed afresh on a kept base map
    KlassischSchritt, // a classic frame two minutes after the one before, written where it changed
    KlassischEigen,   // the classic frame composed over its own base map, as the renderer does
    Genau,            // the precise model with twilight and the moon marker
    Foto,             // photographs blended in linear light, coded to sRGB
    Laeufe,           // runs of one colour around the run compare's block edges
    Farbtafel,        // Farben colours in runs of a few pixels
};

struct Fall {
    const char* Name;
    Art Herkunft;
    int32_t Breite, Hoehe;
    std::size_t Farben; // Farbtafel only
};

extern const std::vector<Fall> Faelle;

// FNV-1a fingerprints of one case: its frame's pixels, and its PNG, PPM and
// BMP files, each as "<case name>/<what>".
struct Abdruck {
    std::string Name;
    uint64_t Wert;
};

// Reads the coastline file once, first; throws Fehler when that fails.
std::vector<Abdruck> Abdruecke(const Fall& F);

} // namespace umbrix::simd
