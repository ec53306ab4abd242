// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/hoehenbaender.h"

#include "map/pixel.h"
#include "sky/sonnengeometrie.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace umbrix::intern {

namespace {

constexpr double Bogen = std::numbers::pi / 180; // radians per degree
constexpr std::size_t Baender = Daemmerungshoehen.size() + 1;
constexpr uint8_t Tag = 0;

// sin h of the band edges, highest first: the horizon, then the ends of the
// three twilights.
std::array<double, Baender> Schwellen() {
    std::array<double, Baender> s{std::sin(Horizonthoehe * Bogen)};
    for (std::size_t k = 0; k < Daemmerungshoehen.size(); ++k) {
        s[k + 1] = std::sin(Daemmerungshoehen[k] * Bogen);
    }
    return s;
}

} // namespace

void HoehenbaenderLegen(Bitmap& Ziel, const Bitmap& Quelle, const Geometrie& G,
                        const Erdort& Sonnenort, bool Daemmerung,
                        const std::function<void(int32_t, int32_t)>& Linie) {
    const int32_t W = Quelle.Breite;
    const int32_t H = Quelle.Hoehe;
    const auto Breite = static_cast<std::size_t>(W);
    const std::array<double, Baender> s = Schwellen();
    const std::size_t Grenzen = Daemmerung ? Baender : 1;
    std::array<uint32_t, Baender + 1> Masken{0xFFFFFFFF};
    for (std::size_t k = 0; k < Grenzen; ++k) {
        Masken[k + 1] = AlsPixel(Daemmerung ? Daemmerungsschatten[k] : Nachtschatten);
    }

    // sin h = sin(phi) sin(phi_s) + cos(phi) cos(phi_s) cos(lambda - lambda_s):
    // a factor per column, two per row, and no trigonometry per pixel. Pixel
    // centres lie at the map's whole coordinates: lambda = (x - cx) / sx,
    // phi = (cy - y) / sy, in degrees.
    const double SinS = std::sin(Sonnenort.Breite * Bogen);
    const double CosS = std::cos(Sonnenort.Breite * Bogen);
    std::vector<double> Spalte(Breite);
    for (int32_t x = 0; x < W; ++x) {
        Spalte[static_cast<std::size_t>(x)] =
            std::cos(((x - G.cx) / G.sx - Sonnenort.Laenge) * Bogen);
    }
    std::vector<uint8_t> Band(Breite * static_cast<std::size_t>(H));
    for (int32_t y = 0; y < H; ++y) {
        const double Breitengrad = (G.cy - y) / G.sy * Bogen;
        const double a = std::sin(Breitengrad) * SinS;
        const double b = std::cos(Breitengrad) * CosS;
        const std::size_t Anfang = static_cast<std::size_t>(y) * Breite;
        const uint32_t* Q = Quelle.Pixel.data() + Anfang;
        uint32_t* Z = Ziel.Pixel.data() + Anfang;
        for (std::size_t x = 0; x < Breite; ++x) {
            const double SinH = a + b * Spalte[x];
            uint8_t k = 0;
            while (k < Grenzen && SinH < s[k]) {
                ++k;
            }
            Band[Anfang + x] = k;
            Z[x] = Q[x] & Masken[k];
        }
    }

    const uint32_t Linienfarbe = AlsPixel(Schwarz);
    const auto IstTag = [&](int32_t x, int32_t y) {
        return x >= 0 && x < W && y >= 0 && y < H &&
               Band[static_cast<std::size_t>(y) * Breite + static_cast<std::size_t>(x)] == Tag;
    };
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * Breite + static_cast<std::size_t>(x);
            if (Band[i] != Tag && (IstTag(x - 1, y) || IstTag(x + 1, y) || IstTag(x, y - 1) ||
                                   IstTag(x, y + 1))) {
                Ziel.Pixel[i] = Linienfarbe;
                Linie(x, y);
            }
        }
    }
}

} // namespace umbrix::intern
