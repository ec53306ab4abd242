// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/karte.h"

#include "map/raster/glyphen.h"
#include "map/raster/raster.h"
#include "map/raster/text.h"
#include "sky/fehler.h"
#include "sky/gleitkomma.h"
#include "sky/winkel.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <string_view>

namespace umbrix {

namespace {

constexpr Erweitert GradLaenge = Vollkreis_v<Erweitert>; // longitudes across the map
constexpr Erweitert GradBreite = 160;                    // latitudes down the map
constexpr Erweitert Netzweite = 30;                      // degrees between graticule lines
constexpr int32_t Meridiane = 5;                         // on each side of the centre
constexpr int32_t Parallelen = 3;
constexpr int64_t BeschriftungAbstand = 2;        // label offset from its line, at scale 1
constexpr int64_t MeridianBeschriftungUnten = 25; // label row above the bottom edge, at scale 1
constexpr Erweitert Sprunggrenze = 100;           // a step this wide (pixels) is never drawn
constexpr const char* Gradzeichen = "\xC2\xB0";
constexpr std::string_view Unzeichenbar = "cannot draw this point: ";

std::string Beschriftung(int32_t Grad) {
    return std::to_string(Grad) + Gradzeichen;
}

void Gradnetz(Bitmap& K, int32_t Breite, int32_t Hoehe, double Skala, const Geometrie& G) {
    K.Stift = Silber;
    const intern::Glyphensatz& Satz = intern::GlyphensatzFuer(Skala);
    const int32_t Netz = static_cast<int32_t>(Netzweite);
    const int64_t Abstand = Skaliert(BeschriftungAbstand, Skala);
    const int64_t Unten = Skaliert(MeridianBeschriftungUnten, Skala);
    for (int32_t i = -Meridiane; i <= Meridiane; ++i) {
        const double dx = AlsDouble(i * static_cast<Erweitert>(G.sx) * Netzweite);
        const int64_t x = Runden(G.cx + static_cast<Erweitert>(dx));
        Bewegen(K, {x, 0});
        LinieZiehen(K, {x, Hoehe});
        TextAusgeben(K, {x + Abstand, Hoehe - Unten}, Beschriftung(i * Netz), Rot, Satz);
    }
    for (int32_t i = -Parallelen; i <= Parallelen; ++i) {
        const double dy = AlsDouble(-static_cast<Erweitert>(G.sy) * i * Netzweite);
        const int64_t y = Runden(G.cy + static_cast<Erweitert>(dy));
        Bewegen(K, {0, y});
        LinieZiehen(K, {Breite, y});
        TextAusgeben(K, {Abstand, y + Abstand}, Beschriftung(i * Netz), Rot, Satz);
    }
}

// The pen-up row: the centre added after rounding, checked like the rounding.
int64_t ZeileNachRunden(int32_t cy, double dy) {
    int64_t y = 0;
    if (__builtin_add_overflow(static_cast<int64_t>(cy), Runden(dy), &y)) {
        throw Fehler(UngueltigeOperation);
    }
    return y;
}

// One record: a move to its point, or a line from the one before.
void KuestenpunktZiehen(Bitmap& K, const Geometrie& G, const KuestenPunkt& P, double& LetztesDx) {
    const double Laenge = P.Laenge > Halbkreis_v<Erweitert>
                              ? AlsDouble(P.Laenge - 2 * Halbkreis_v<Erweitert>)
                              : P.Laenge;
    const double dx = AlsDouble(static_cast<Erweitert>(G.sx) * Laenge);
    const double dy = AlsDouble(-static_cast<Erweitert>(G.sy) * P.Breite);
    const int64_t x = Runden(G.cx + static_cast<Erweitert>(dx));
    if (P.Stift == 0) {
        Bewegen(K, {x, ZeileNachRunden(G.cy, dy)});
    } else if (std::fabs(static_cast<Erweitert>(dx) - LetztesDx) >= Sprunggrenze) {
        Bewegen(K, {x, Runden(G.cy + static_cast<Erweitert>(dy))});
    } else {
        LinieZiehen(K, {x, Runden(G.cy + static_cast<Erweitert>(dy))});
    }
    LetztesDx = dx;
}

// Record k of the coastline is line k of its file, so an arithmetic error
// leaves as a Kuestenfehler about that line, its message unchanged.
void Kuestenlinien(Bitmap& K, const Geometrie& G, std::span<const KuestenPunkt> Kueste) {
    K.Stift = Blau;
    double LetztesDx = 0;
    std::size_t k = 0;
    try {
        for (; k < Kueste.size(); ++k) {
            KuestenpunktZiehen(K, G, Kueste[k], LetztesDx);
        }
    } catch (const Fehler& e) {
        throw Kuestenfehler(e.what(), static_cast<int64_t>(k),
                            std::string(Unzeichenbar) + e.what());
    }
}

} // namespace

Geometrie GeometrieBerechnen(int32_t Breite, int32_t Hoehe) {
    return {Breite / 2, Hoehe / 2, AlsDouble(Breite / GradLaenge), AlsDouble(Hoehe / GradBreite)};
}

uint64_t NeuerKartenstand() {
    static std::atomic<uint64_t> Zaehler{0};
    return ++Zaehler;
}

double SkalaBegrenzen(double Skala) {
    return std::isnan(Skala) ? KleinsteSkala : std::clamp(Skala, KleinsteSkala, GroessteSkala);
}

int64_t Skaliert(int64_t Pixel, double Skala) {
    return Runden(Pixel * static_cast<Erweitert>(SkalaBegrenzen(Skala)));
}

std::span<const KuestenPunkt> GezeichneteKueste(const std::vector<KuestenPunkt>& Kueste,
                                                int32_t KuestenAnzahl) {
    // Record 0 is always drawn when there is one; records past the array are not.
    const std::size_t Anzahl =
        std::min(static_cast<std::size_t>(std::max(KuestenAnzahl, 0)) + 1, Kueste.size());
    return {Kueste.data(), Anzahl};
}

void KarteAufbauen(std::optional<Basiskarte>& Karte, int32_t Breite, int32_t Hoehe, double Skala,
                   bool GradNetz, std::span<const KuestenPunkt> Kueste) {
    const double r = SkalaBegrenzen(Skala);
    Karte.emplace(Basiskarte{{}, r, GradNetz});
    Bitmap& K = Karte->Bild;
    BitmapAnlegen(K, Breite, Hoehe);
    const Geometrie G = GeometrieBerechnen(K.Breite, K.Hoehe);
    if (GradNetz) {
        Gradnetz(K, K.Breite, K.Hoehe, r, G);
    }
    Kuestenlinien(K, G, Kueste);
}

} // namespace umbrix
