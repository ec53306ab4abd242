// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "map/bitmap.h"
#include "map/kueste.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// Map geometry and the base map (graticule and coastlines) that every frame
// starts from.
namespace umbrix {

struct Geometrie {
    int32_t cx; // W div 2
    int32_t cy; // H div 2
    double sx;  // W / 360, pixels per degree of longitude
    double sy;  // H / 160, pixels per degree of latitude
};

Geometrie GeometrieBerechnen(int32_t Breite, int32_t Hoehe);

// Device pixels per pixel of the window's layout: lines stay one pixel wide,
// labels and the sun marker grow with it.
inline constexpr double KleinsteSkala = 1;
inline constexpr double GroessteSkala = 4;

// Skala limited to KleinsteSkala .. GroessteSkala; NaN counts as 1.
double SkalaBegrenzen(double Skala);

// A length of the layout (label offsets, the sun marker's box) in device
// pixels at Skala, rounded to whole pixels, ties to even.
int64_t Skaliert(int64_t Pixel, double Skala);

// A new number at every call, for telling base maps apart.
uint64_t NeuerKartenstand();

// A base map and what it was built for; the geometry follows its size. Stand
// tells this base map from every other one built or made in the run; frames
// rely on it, so a base map is never changed once made, only replaced.
struct Basiskarte {
    Bitmap Bild;
    double Skala;
    bool GradNetz;
    uint64_t Stand = NeuerKartenstand();
};

// The records the base map draws: 0 .. KuestenAnzahl, as far as the array
// holds them.
std::span<const KuestenPunkt> GezeichneteKueste(const std::vector<KuestenPunkt>& Kueste,
                                                int32_t KuestenAnzahl);

// Builds Karte at Breite x Hoehe device pixels: white, the graticule when
// GradNetz holds, then the coastlines in order. Karte is present from the
// start, so an arithmetic error (Fehler) leaves what was drawn so far; one in
// a coastline record k is a Kuestenfehler about line k.
void KarteAufbauen(std::optional<Basiskarte>& Karte, int32_t Breite, int32_t Hoehe, double Skala,
                   bool GradNetz, std::span<const KuestenPunkt> Kueste);

} // namespace umbrix
