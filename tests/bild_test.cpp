// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/bild.h"
#include "map/raster/hoehenbaender.h"

#include "formen.h"
#include "sky/fehler.h"
#include "sky/gleitkomma.h"
#include "sky/kalender.h"
#include "sky/sonne.h"
#include "sky/winkel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace umbrix {
namespace {

// The 365 boundary vertices of the night polygon in overlay coordinates.
std::vector<Punkt> Randecken(const Geometrie& G, const Sonnenstand& S) {
    const Erweitert cx = G.cx, cy = G.cy, sx = G.sx, sy = G.sy;
    std::vector<Punkt> Ecken;
    for (int32_t i = -181; i <= 183; ++i) {
        const double dx = AlsDouble(i * sx);
        const double dy = AlsDouble(-static_cast<Erweitert>(Grenzbreite(S, i)) * sy);
        Ecken.push_back({Runden(cx + dx + 50), Runden(cy + dy + 50)});
    }
    return Ecken;
}

// The frame composed step by step on a real overlay bitmap: white background
// rectangle, the 369-vertex night polygon, the marker, AND onto a copy of Karte.
Bitmap Referenzbild(const Bitmap& Karte, const Geometrie& G, const Feldmoment& V, double Skala = 1,
                    bool SonnenOrt = true) {
    const int32_t W = Karte.Breite;
    const int32_t H = Karte.Hoehe;
    Bitmap Arbeit;
    BitmapAnlegen(Arbeit, W, H);
    Kopieren(Arbeit, {0, 0}, Karte);

    const uint16_t N =
        TagImJahr(static_cast<uint8_t>(V.Tag), static_cast<uint8_t>(V.Monat), V.Jahr);
    int32_t Stunde = V.Stunde;
    if (V.Sommerzeit && IstSommerzeit(V.Tag, V.Monat, V.Jahr)) {
        Stunde -= 1;
    }
    const Sonnenstand S = SonnenstandBerechnen(N, Stunde, V.Minute);

    const int64_t OW = W + 101;
    const int64_t OH = H + 101;
    Bitmap Ueber;
    BitmapAnlegen(Ueber, static_cast<int32_t>(OW), static_cast<int32_t>(OH));
    Ueber.Stift = Schwarz;
    Ueber.Pinsel = Weiss;
    Rechteck(Ueber, {-1, -1}, {OW + 101, OH + 101});

    const Erweitert cx = G.cx, cy = G.cy, sx = G.sx, sy = G.sy;
    std::vector<Punkt> Ecken = Randecken(G, S);
    const double sdx = AlsDouble(sx * S.SonnenLaenge);
    const double sdy = AlsDouble(-sy * S.SonnenBreite);
    const double bdy = AlsDouble(-sy * Grenzbreite(S, S.SonnenLaenge));
    const int64_t Yc = sdy > bdy ? 1 : OH;
    const Punkt Letzte = Ecken.back();
    const Punkt Erste = Ecken.front();
    Ecken.push_back({OW, Letzte.y});
    Ecken.push_back({OW, Yc});
    Ecken.push_back({1, Yc});
    Ecken.push_back({1, Erste.y});

    Ueber.Pinsel = Hellgrau;
    Vieleck(Ueber, Ecken);
    if (SonnenOrt) {
        // The box -6 .. +7 around the sun, at the scale in whole device pixels.
        const Erweitert Vor = Runden(6 * static_cast<Erweitert>(Skala));
        const Erweitert Nach = Runden(7 * static_cast<Erweitert>(Skala));
        Ueber.Pinsel = Gelb;
        Ellipse(Ueber, {Runden(cx + sdx + 50 - Vor), Runden(cy + sdy + 50 - Vor)},
                {Runden(cx + sdx + 50 + Nach), Runden(cy + sdy + 50 + Nach)});
    }
    UndKopieren(Arbeit, {-50, -50}, Ueber);

    Bitmap Ergebnis;
    BitmapAnlegen(Ergebnis, W, H);
    Kopieren(Ergebnis, {0, 0}, Arbeit);
    return Ergebnis;
}

// A base map in every colour: graticule, labels and a ragged coastline.
Bitmap Grundkarte(int32_t W, int32_t H, bool GradNetz = true) {
    std::vector<KuestenPunkt> Kueste(KuestenMindestlaenge);
    std::mt19937 Zufall(3);
    std::uniform_real_distribution<double> Schritt(-4, 4);
    double Breite = 0, Laenge = -180;
    for (std::size_t k = 1; k < 800; ++k) {
        Breite = std::clamp(Breite + Schritt(Zufall), -85.0, 85.0);
        Laenge += std::fabs(Schritt(Zufall));
        Kueste[k] = {Breite, Laenge, k % 97 == 1 ? 0 : 1};
    }
    std::optional<Basiskarte> Karte;
    KarteAufbauen(Karte, W, H, 1, GradNetz, GezeichneteKueste(Kueste, 799));
    return Karte->Bild;
}

// The frame on a given base map, which the frame function keeps as long as
// size, scale and graticule agree.
const Bitmap& ZeichnenIn(Bild& Frame, const Bitmap& Karte, const Feldmoment& V, double Skala = 1,
                         bool SonnenOrt = true) {
    std::optional<Basiskarte> K = Basiskarte{Karte, SkalaBegrenzen(Skala), true};
    return BildZeichnen(
        K, Frame,
        {.Breite = Karte.Breite, .Hoehe = Karte.Hoehe, .Skala = Skala, .SonnenOrt = SonnenOrt},
        KlassischeGeometrie(V), {});
}

Bitmap Zeichnen(const Bitmap& Karte, const Feldmoment& V, double Skala = 1, bool SonnenOrt = true) {
    Bild Frame;
    return ZeichnenIn(Frame, Karte, V, Skala, SonnenOrt);
}

Bitmap Weisse(int32_t W, int32_t H) {
    Bitmap B;
    BitmapAnlegen(B, W, H);
    return B;
}

constexpr uint16_t Jahr = 2026;
constexpr Feldmoment Juni{21, 6, 12, 0, Jahr, false};
constexpr Feldmoment Dezember{21, 12, 12, 0, Jahr, false};

TEST(Bild, GleichDerSchrittweisenZusammensetzung) {
    const std::pair<int32_t, int32_t> Groessen[] = {
        {1, 1},    {2, 2},    {7, 3},    {3, 7},     {1, 40},     {40, 1}, {100, 64}, {179, 90},
        {180, 90}, {181, 81}, {178, 50}, {360, 160}, {1036, 633}, {0, 5},  {5, 0},    {0, 0}};
    struct Vorgabe {
        Feldmoment V;
        bool SonnenOrt = true;
    };
    const Vorgabe Vorgaben[] = {
        {Juni},
        {Dezember},
        {{20, 3, 6, 30, Jahr, true}},
        {{23, 9, 18, 45, Jahr, true}, false},
        {{1, 7, 0, 0, Jahr, true}},   // summer time: hour -1
        {{5, 5, 1, 0, Jahr, false}},  // sun at 180
        {{5, 5, 25, 0, Jahr, false}}, // sun at -180
        {{0, 13, 100, -30, Jahr, false}},
        {{29, 2, 1000000, 7, 2028, true}},
        {{15, 1, -2147483647, 2147483647, Jahr, false}},
        {{31, 10, 3, 59, 2027, true}},
    };
    Bild Frame; // reused across sizes, as the window does
    for (auto [W, H] : Groessen) {
        const Bitmap Karte = Grundkarte(W, H, W % 2 == 0);
        const Geometrie G = GeometrieBerechnen(W, H);
        for (const auto& [V, SonnenOrt] : Vorgaben) {
            // The scale moves nothing but the marker's box.
            const double Skala = (W + H) % 3 == 0 ? 1 : (W + H) % 3 == 1 ? 1.25 : 3;
            SCOPED_TRACE(testing::Message()
                         << W << "x" << H << " scale " << Skala << " " << V.Tag << "." << V.Monat
                         << ". " << V.Stunde << ":" << V.Minute);
            const Bitmap& Bild = ZeichnenIn(Frame, Karte, V, Skala, SonnenOrt);
            const Bitmap Referenz = Referenzbild(Karte, G, V, Skala, SonnenOrt);
            ASSERT_EQ(Bild.Breite, W);
            ASSERT_EQ(Bild.Hoehe, H);
            const auto Abweichung =
                std::mismatch(Bild.Pixel.begin(), Bild.Pixel.end(), Referenz.Pixel.begin());
            ASSERT_TRUE(Abweichung.first == Bild.Pixel.end())
                << "first difference at pixel " << (Abweichung.first - Bild.Pixel.begin());
        }
    }
}

TEST(Bild, FarbenAufTagseiteNachtseiteUndUnterDerMarke) {
    struct Fall {
        Farbe Karte, Tag, Nacht, Marke;
    };
    const Fall Faelle[] = {{Weiss, Weiss, 0xF0F0F0, 0x00FFFF},
                           {Blau, Blau, 0xF00000, 0x000000},
                           {Silber, Silber, Silber, 0x00C0C0},
                           {Rot, Rot, 0x0000F0, Rot}};
    const int32_t W = 1036, H = 633;
    const Geometrie G = GeometrieBerechnen(W, H);
    const Sonnenstand S = SonnenstandBerechnen(TagImJahr(21, 6, Jahr), 12, 0);
    const auto Spalte = [&](double Laenge) {
        return static_cast<int32_t>(std::lround(G.cx + Laenge * G.sx));
    };
    const auto Zeile = [&](double Breite) {
        return static_cast<int32_t>(std::lround(G.cy - Breite * G.sy));
    };
    for (const Fall& f : Faelle) {
        Bitmap Karte = Weisse(W, H);
        Karte.Pinsel = f.Karte;
        Karte.Stift = f.Karte;
        Rechteck(Karte, {0, 0}, {W, H});
        const Bitmap Bild = Zeichnen(Karte, Juni);
        EXPECT_EQ(PixelLesen(Bild, Spalte(15), Zeile(0)), f.Tag);
        EXPECT_EQ(PixelLesen(Bild, Spalte(-165), Zeile(0)), f.Nacht);
        EXPECT_EQ(PixelLesen(Bild, Spalte(S.SonnenLaenge), Zeile(S.SonnenBreite)), f.Marke);
    }
}

TEST(Bild, NachtseiteImJuniUntenImDezemberOben) {
    struct Fall {
        const char* Name;
        Feldmoment V;
        Farbe Oben, Unten;
    };
    const Fall Faelle[] = {{"June", {21, 6, 12, 0, Jahr, false}, Weiss, Hellgrau},
                           {"June at midnight", {21, 6, 0, 0, Jahr, true}, Weiss, Hellgrau},
                           {"December", {21, 12, 12, 0, Jahr, false}, Hellgrau, Weiss},
                           {"December morning", {28, 12, 8, 15, Jahr, true}, Hellgrau, Weiss}};
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        for (auto [W, H] : {std::pair{1036, 633}, {360, 160}, {181, 90}}) {
            const Bitmap Bild = Zeichnen(Weisse(W, H), f.V, 1, false);
            for (int32_t x = 0; x < W; ++x) {
                ASSERT_EQ(PixelLesen(Bild, x, 0), f.Oben) << W << "x" << H << " column " << x;
                ASSERT_EQ(PixelLesen(Bild, x, H - 1), f.Unten) << W << "x" << H << " column " << x;
            }
        }
    }
}

TEST(Bild, TagNachtLinieReichtUeberJedeSpalte) {
    // Vertex 0 (-181 deg) and vertex 364 (183 deg) lie outside the visible
    // overlay columns 50 .. W + 49, except that vertex 0 lands on column 50 for
    // even widths up to 180; so no column lacks the line.
    struct Fall {
        int32_t W;
        int64_t Erste, Letzte;
    };
    for (const Fall& f : {Fall{1036, 47, 1095}, {180, 50, 232}, {178, 50, 229}, {181, 49, 232}}) {
        const auto Ecken =
            Randecken(GeometrieBerechnen(f.W, 100), SonnenstandBerechnen(172, 12, 0));
        EXPECT_EQ(Ecken.front().x, f.Erste) << f.W;
        EXPECT_EQ(Ecken.back().x, f.Letzte) << f.W;
    }
    const std::pair<int32_t, int32_t> Groessen[] = {{1036, 633}, {180, 90}, {178, 100},
                                                    {181, 90},   {8, 40},   {1, 30}};
    for (auto [W, H] : Groessen) {
        for (auto [V, SonnenOrt] : {std::pair{Juni, true},
                                    {Dezember, true},
                                    {Feldmoment{5, 8, 9, 40, Jahr, true}, false}}) {
            const Bitmap Bild = Zeichnen(Weisse(W, H), V, 1, SonnenOrt);
            for (int32_t x = 0; x < W; ++x) {
                bool Schwarz_ = false;
                for (int32_t y = 0; y < H; ++y) {
                    Schwarz_ = Schwarz_ || PixelLesen(Bild, x, y) == Schwarz;
                }
                ASSERT_TRUE(Schwarz_) << W << "x" << H << " column " << x;
            }
        }
    }
}

// The pixels in which two frames differ, as a bounding box.
struct Kasten {
    int32_t x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Kasten Unterschied(const Bitmap& A, const Bitmap& B) {
    Kasten K;
    for (int32_t y = 0; y < A.Hoehe; ++y) {
        for (int32_t x = 0; x < A.Breite; ++x) {
            if (PixelLesen(A, x, y) != PixelLesen(B, x, y)) {
                K = {std::min(K.x0, x), std::min(K.y0, y), std::max(K.x1, x), std::max(K.y1, y)};
            }
        }
    }
    return K;
}

TEST(Bild, SonnenmarkeNurInIhremKasten) {
    struct Fall {
        const char* Name;
        Feldmoment V;
        int32_t x0, x1; // visible columns of the 13 x 13 box
    };
    // 1036 x 633, 21 June: the sun at 15 deg (column 561), 1 h at 180 deg
    // (column 1036), 25 h at -180 deg (column 0).
    const Fall Faelle[] = {{"noon", Juni, 555, 567},
                           {"sun at 180 deg", {21, 6, 1, 0, Jahr, false}, 1030, 1035},
                           {"sun at -180 deg", {21, 6, 25, 0, Jahr, false}, 0, 6}};
    const Bitmap Karte = Grundkarte(1036, 633);
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        const Bitmap Mit = Zeichnen(Karte, f.V);
        const Kasten K = Unterschied(Mit, Zeichnen(Karte, f.V, 1, false));
        const Sonnenstand S = SonnenstandBerechnen(TagImJahr(21, 6, Jahr), f.V.Stunde, 0);
        const auto Zeile = static_cast<int32_t>(
            std::lround(316 - S.SonnenBreite * GeometrieBerechnen(1036, 633).sy));
        EXPECT_EQ(K.x0, f.x0);
        EXPECT_EQ(K.x1, f.x1);
        EXPECT_EQ(K.y0, Zeile - 6);
        EXPECT_EQ(K.y1, Zeile + 6);
    }
}

TEST(Bild, SommerzeitNimmtEineStundeAb) {
    const Bitmap Karte = Grundkarte(360, 160);
    struct Fall {
        Feldmoment Mit, Ohne;
    };
    const Fall Faelle[] = {
        {{1, 7, 0, 0, Jahr, true}, {1, 7, -1, 0, Jahr, false}},
        {{15, 8, 14, 30, Jahr, true}, {15, 8, 13, 30, Jahr, false}},
        {{15, 1, 14, 30, Jahr, true}, {15, 1, 14, 30, Jahr, false}},
    };
    for (const Fall& f : Faelle) {
        EXPECT_EQ(Zeichnen(Karte, f.Mit).Pixel, Zeichnen(Karte, f.Ohne).Pixel);
    }
    const Feldmoment OhneSommerzeit{1, 7, 0, 0, Jahr, false};
    EXPECT_NE(Zeichnen(Karte, Faelle[0].Mit).Pixel, Zeichnen(Karte, OhneSommerzeit).Pixel);
}

TEST(Bild, DeklinationNullTeiltDurchNull) {
    // hour = -24 (284 + N) makes the declination exactly zero.
    struct Fall {
        int32_t Tag, Monat;
        uint16_t N;
    };
    for (const Fall& f : {Fall{1, 1, 1}, Fall{31, 12, 365}, Fall{1, 3, 60}}) {
        for (auto [W, H] : {std::pair{1036, 633}, {0, 0}}) {
            Bild Frame;
            const Feldmoment V{f.Tag, f.Monat, -24 * (284 + f.N), 0, Jahr, false};
            try {
                ZeichnenIn(Frame, Weisse(W, H), V);
                ADD_FAILURE() << "no error for N = " << f.N;
            } catch (const Fehler& e) {
                EXPECT_STREQ(e.what(), DivisionDurchNull);
            }
        }
    }
}

// The marker's box grows with the scale, rounded to whole device pixels; a
// scale outside 1 .. 4 counts as the nearer bound, NaN as 1. Nothing else of
// the frame changes with the scale.
TEST(Bild, SonnenmarkeWaechstMitDerSkala) {
    struct Fall {
        double Skala;
        int32_t Vor, Nach; // the box runs from centre - Vor to centre + Nach, exclusive
    };
    const Fall Faelle[] = {{1, 6, 7},   {1.25, 8, 9}, {1.5, 9, 10},
                           {2, 12, 14}, {3, 18, 21},  {4, 24, 28},
                           {0.5, 6, 7}, {9, 24, 28},  {std::nan(""), 6, 7}};
    const int32_t W = 2072, H = 1266;
    const Bitmap Karte = Grundkarte(W, H, false);
    const Sonnenstand S = SonnenstandBerechnen(TagImJahr(21, 6, Jahr), 12, 0);
    const Geometrie G = GeometrieBerechnen(W, H);
    const auto Spalte = Runden(
        G.cx + static_cast<Erweitert>(AlsDouble(G.sx * static_cast<Erweitert>(S.SonnenLaenge))));
    const auto Zeile = Runden(
        G.cy + static_cast<Erweitert>(AlsDouble(-static_cast<Erweitert>(G.sy) * S.SonnenBreite)));
    const Bitmap OhneMarke = Zeichnen(Karte, Juni, 1, false);
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Skala);
        const Bitmap Mit = Zeichnen(Karte, Juni, f.Skala);
        EXPECT_EQ(Zeichnen(Karte, Juni, f.Skala, false).Pixel, OhneMarke.Pixel);
        const Kasten K = Unterschied(Mit, OhneMarke);
        EXPECT_EQ(K.x0, Spalte - f.Vor);
        EXPECT_EQ(K.x1, Spalte + f.Nach - 1);
        EXPECT_EQ(K.y0, Zeile - f.Vor);
        EXPECT_EQ(K.y1, Zeile + f.Nach - 1);
    }
}

// The base map is kept while size, scale and graticule stay, and rebuilt from
// the coastlines when one of them changes or it was dropped.
TEST(Bild, GrundkarteBleibtBisSichEtwasAendert) {
    std::vector<KuestenPunkt> Kueste(KuestenMindestlaenge);
    Kueste[1] = {10, 0, 0};
    Kueste[2] = {10, 40, 1};
    const auto Saetze = GezeichneteKueste(Kueste, 2);
    const Bildauftrag Basis{.Breite = 360, .Hoehe = 160};
    struct Fall {
        const char* Name;
        Bildauftrag A;
        bool Verwerfen;
        bool NeuGebaut;
        Feldmoment V = Juni;
    };
    const auto Mit = [&](auto Aendern) {
        Bildauftrag A = Basis;
        Aendern(A);
        return A;
    };
    const Fall Faelle[] = {
        {"same frame, other moment", Basis, false, false, Dezember},
        {"scale clamped to the same", Mit([](Bildauftrag& A) { A.Skala = 0.5; }), false, false},
        {"dropped", Basis, true, true},
        {"other width", Mit([](Bildauftrag& A) { A.Breite = 361; }), false, true},
        {"other height", Mit([](Bildauftrag& A) { A.Hoehe = 161; }), false, true},
        {"other scale", Mit([](Bildauftrag& A) { A.Skala = 2; }), false, true},
        {"without graticule", Mit([](Bildauftrag& A) { A.GradNetz = false; }), false, true},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        std::optional<Basiskarte> Karte;
        Bild Frame;
        BildZeichnen(Karte, Frame, Basis, KlassischeGeometrie(Juni), Saetze);
        const uint64_t Vorher = Karte->Stand;
        if (f.Verwerfen) {
            Karte.reset();
        }
        const Bitmap& Bild = BildZeichnen(Karte, Frame, f.A, KlassischeGeometrie(f.V), Saetze);
        EXPECT_EQ(Karte->Stand != Vorher, f.NeuGebaut);
        EXPECT_EQ(Bild.Breite, f.A.Breite);
        EXPECT_EQ(Bild.Hoehe, f.A.Hoehe);
        // The coastline from 0 to 40 degrees east at 10 north is in the frame.
        const Geometrie G = GeometrieBerechnen(f.A.Breite, f.A.Hoehe);
        EXPECT_EQ(PixelLesen(Bild, G.cx + 10, static_cast<int32_t>(std::lround(G.cy - 10 * G.sy))),
                  Blau);
    }
}

// One frame after another on the same base map, as a simulation draws them,
// is written only where it changes and is each time the frame composed
// afresh; Geaendert holds every pixel that differs from the frame before.
TEST(Bild, FolgebildGleichNeuemBild) {
    const int32_t W = 1036, H = 633;
    std::optional<Basiskarte> Karte = Basiskarte{Grundkarte(W, H), 1, true};
    const Bildauftrag Auftrag{.Breite = W, .Hoehe = H};
    Bild Folge;
    Bitmap Vorher = BildZeichnen(Karte, Folge, Auftrag, KlassischeGeometrie(Juni), {});
    ASSERT_EQ(Folge.Geaendert, (std::vector<Bereich>{{0, 0, W, H}}));
    struct Schritt {
        const char* Name;
        Feldmoment V;
        bool SonnenOrt;
        bool Klein; // writes less than a tenth of the frame
    };
    const Schritt Schritte[] = {
        {"two minutes later", {21, 6, 12, 2, Jahr, false}, true, true},
        {"two more", {21, 6, 12, 4, Jahr, false}, true, true},
        {"a day later, hardly moving in June", {22, 6, 12, 4, Jahr, false}, true, true},
        {"marker off", {22, 6, 12, 4, Jahr, false}, false, true},
        {"marker on, across midnight", {23, 6, 0, 0, Jahr, false}, true, false},
        {"summer time", {23, 6, 0, 0, Jahr, true}, true, false},
        {"December", Dezember, true, false},
        {"sun at 180 deg", {5, 5, 1, 0, Jahr, false}, true, false},
        {"two minutes later at the edge", {5, 5, 1, 2, Jahr, false}, true, true},
    };
    for (const Schritt& s : Schritte) {
        SCOPED_TRACE(s.Name);
        const Bitmap& Jetzt =
            BildZeichnen(Karte, Folge, {.Breite = W, .Hoehe = H, .SonnenOrt = s.SonnenOrt},
                         KlassischeGeometrie(s.V), {});
        ASSERT_EQ(Jetzt.Pixel, Zeichnen(Karte->Bild, s.V, 1, s.SonnenOrt).Pixel);
        int64_t Flaeche = 0;
        std::vector<bool> Erfasst(Jetzt.Pixel.size());
        for (const Bereich& R : Folge.Geaendert) {
            Flaeche += int64_t{R.Rechts - R.Links} * (R.Unten - R.Oben);
            for (int32_t y = R.Oben; y < R.Unten; ++y) {
                for (int32_t x = R.Links; x < R.Rechts; ++x) {
                    Erfasst[static_cast<std::size_t>(y * W + x)] = true;
                }
            }
        }
        for (std::size_t i = 0; i < Jetzt.Pixel.size(); ++i) {
            ASSERT_TRUE(Jetzt.Pixel[i] == Vorher.Pixel[i] || Erfasst[i]) << "pixel " << i;
        }
        EXPECT_EQ(Flaeche < int64_t{W} * H / 10, s.Klein) << Flaeche;
        Vorher = Jetzt;
    }

    // A frame that fails leaves the one before; the next is right again.
    const Feldmoment Unmoeglich{1, 1, -24 * 285, 0, Jahr, false};
    EXPECT_THROW(BildZeichnen(Karte, Folge, Auftrag, KlassischeGeometrie(Unmoeglich), {}), Fehler);
    EXPECT_EQ(Folge.Raster.Pixel, Vorher.Pixel);
    const Bitmap& Danach = BildZeichnen(Karte, Folge, Auftrag, KlassischeGeometrie(Juni), {});
    EXPECT_EQ(Danach.Pixel, Zeichnen(Karte->Bild, Juni).Pixel);

    // Another base map, even of the same size, is composed afresh.
    Karte = Basiskarte{Weisse(W, H), 1, true};
    const Bitmap& Weiss_ = BildZeichnen(Karte, Folge, Auftrag, KlassischeGeometrie(Juni), {});
    EXPECT_EQ(Weiss_.Pixel, Zeichnen(Karte->Bild, Juni).Pixel);
    EXPECT_EQ(Folge.Geaendert, (std::vector<Bereich>{{0, 0, W, H}}));
}

// A frame composed over its own base map, as single images are, is the frame
// composed on a base map kept apart: the marker shows the map beneath it.
TEST(Bild, EinzelbildWieMitGrundkarte) {
    std::vector<KuestenPunkt> Kueste(KuestenMindestlaenge);
    for (std::size_t k = 1; k < 60; ++k) {
        Kueste[k] = {static_cast<double>(k % 23) - 11, static_cast<double>(k * 6) - 180,
                     k % 7 == 1 ? 0 : 1};
    }
    const auto Saetze = GezeichneteKueste(Kueste, 59);
    struct Fall {
        Bildauftrag A;
        Feldmoment V;
    };
    const Fall Faelle[] = {
        {{.Breite = 1036, .Hoehe = 633}, Juni},
        {{.Breite = 2072, .Hoehe = 1266, .Skala = 2}, Dezember},
        {{.Breite = 360, .Hoehe = 160, .Skala = 1.25, .GradNetz = false},
         {5, 5, 1, 0, Jahr, false}},
        {{.Breite = 181, .Hoehe = 90, .Skala = 3}, {1, 7, 0, 0, Jahr, true}},
        {{.Breite = 7, .Hoehe = 3}, Juni},
        {{.Breite = 0, .Hoehe = 5}, Juni},
    };
    for (const auto& [A, V] : Faelle) {
        SCOPED_TRACE(testing::Message() << A.Breite << "x" << A.Hoehe << " scale " << A.Skala);
        std::optional<Basiskarte> Karte;
        Bild MitKarte;
        Bild Einzeln;
        const Sonnengeometrie S = KlassischeGeometrie(V);
        EXPECT_EQ(BildZeichnen(Einzeln, A, S, Saetze).Pixel,
                  BildZeichnen(Karte, MitKarte, A, S, Saetze).Pixel);
        EXPECT_EQ(Einzeln.Raster.Breite, A.Breite);
        EXPECT_EQ(Einzeln.Raster.Hoehe, A.Hoehe);
    }
}

TEST(Bild, LeereZeichenflaeche) {
    for (auto [W, H] : {std::pair{0, 0}, {0, 633}, {1036, 0}}) {
        const Bitmap Bild = Zeichnen(Weisse(W, H), Juni);
        EXPECT_EQ(Bild.Breite, W);
        EXPECT_EQ(Bild.Hoehe, H);
        EXPECT_TRUE(Bild.Pixel.empty());
    }
}

// ---- The precise model's frame ----

// A precise sky with the Sun overhead at Sonnenort and the Moon at Mondort
// (degrees), full and waxing.
Himmelswert MitMond(const Erdort& Sonnenort, const Erdort& Mondort) {
    Himmelswert H = GenaueGeometrie(Sonnenort);
    H.Mond = Mondstand{Mondort, 1, true};
    return H;
}

// The precise frame on a given base map for the subsolar point Sonnenort and,
// when given, the sublunar point Mondort; A chooses markers and twilight, the
// map gives the size.
Bitmap GenauZeichnen(const Bitmap& Karte, const Erdort& Sonnenort, Bildauftrag A,
                     const std::optional<Erdort>& Mondort = std::nullopt) {
    A.Breite = Karte.Breite;
    A.Hoehe = Karte.Hoehe;
    std::optional<Basiskarte> K = Basiskarte{Karte, SkalaBegrenzen(A.Skala), A.GradNetz};
    Bild Frame;
    return BildZeichnen(K, Frame, A,
                        Mondort ? MitMond(Sonnenort, *Mondort) : GenaueGeometrie(Sonnenort), {});
}

// The band edges in degrees of solar altitude, highest first: the Sun's centre
// on the horizon as seen, then the ends of civil, nautical and astronomical
// twilight; and the shade a white map takes below each.
constexpr double Bandkanten[] = {-0.833, -6, -12, -18};
constexpr Farbe Bandgrau[] = {0xF0F0F0, 0xE0E0E0, 0xD0D0D0, 0xB0B0B0};
constexpr Farbe Nachtgrau = 0xF0F0F0; // the night without twilight
// Pixels whose altitude lies this close to an edge may fall on either side:
// far more than the rounding of the altitude, far less than a pixel's step.
constexpr double Kantenabstand = 1e-9; // degrees

// The Sun's altitude at every pixel centre of a map, in the frame's rule:
// sin h = sin(phi) sin(phi_s) + cos(phi) cos(phi_s) cos(lambda - lambda_s)
// for each pixel on its own, with lambda = (x - cx) / sx and phi = (cy - y) / sy.
struct Hoehenfeld {
    int32_t W, H;
    std::vector<double> Sinus, Hoehe; // sin h and h in degrees, row by row

    std::size_t Index(int32_t x, int32_t y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(W) +
               static_cast<std::size_t>(x);
    }
    double SinH(int32_t x, int32_t y) const { return Sinus[Index(x, y)]; }
    double An(int32_t x, int32_t y) const { return Hoehe[Index(x, y)]; }
    bool Innen(int32_t x, int32_t y) const { return x >= 0 && x < W && y >= 0 && y < H; }
    // Whether the pixel is clear of the horizon's edge and by day.
    bool SicherTag(int32_t x, int32_t y) const {
        return Innen(x, y) && An(x, y) > Bandkanten[0] + Kantenabstand;
    }
    // Whether it lies so close to the horizon that it may be day or night.
    bool Unsicher(int32_t x, int32_t y) const {
        return Innen(x, y) && std::fabs(An(x, y) - Bandkanten[0]) <= Kantenabstand;
    }
    // The band by the rule: as many as the first Kanten edges it lies below;
    // none when its altitude is too close to one of them.
    std::optional<std::size_t> Band(int32_t x, int32_t y, std::size_t Kanten) const {
        std::size_t k = 0;
        for (std::size_t i = 0; i < Kanten; ++i) {
            if (std::fabs(An(x, y) - Bandkanten[i]) <= Kantenabstand) {
                return std::nullopt;
            }
            k += SinH(x, y) < std::sin(Bandkanten[i] * GradInBogen) ? 1 : 0;
        }
        return k;
    }
};

Hoehenfeld HoehenBerechnen(int32_t W, int32_t H, const Erdort& Sonne) {
    const Geometrie G = GeometrieBerechnen(W, H);
    Hoehenfeld F{W, H, {}, {}};
    for (int32_t y = 0; y < H; ++y) {
        const double Breite = (G.cy - y) / G.sy * GradInBogen;
        for (int32_t x = 0; x < W; ++x) {
            const double Laenge = (x - G.cx) / G.sx;
            F.Sinus.push_back(std::sin(Breite) * std::sin(Sonne.Breite * GradInBogen) +
                              std::cos(Breite) * std::cos(Sonne.Breite * GradInBogen) *
                                  std::cos((Laenge - Sonne.Laenge) * GradInBogen));
            F.Hoehe.push_back(std::asin(std::clamp(F.Sinus.back(), -1.0, 1.0)) / GradInBogen);
        }
    }
    return F;
}

// The mask the base map is ANDed with in band k.
Farbe Bandmaske(std::size_t k, bool Daemmerung) {
    return k == 0 ? Weiss : Daemmerung ? Bandgrau[k - 1] : Nachtgrau;
}

// Every pixel clear of the band edges is what the rule makes it: the base map
// ANDed with its band's mask, or black if it is night beside a day pixel; a
// night pixel beside one that may be either may be either. Returns how many
// pixels are not, and the first of them.
std::pair<int64_t, std::string> KlassenPruefen(const Bitmap& Karte, const Bitmap& Bild,
                                               const Hoehenfeld& F, bool Daemmerung) {
    int64_t Falsch = 0;
    std::string Erstes;
    for (int32_t y = 0; y < Bild.Hoehe; ++y) {
        for (int32_t x = 0; x < Bild.Breite; ++x) {
            const std::optional<std::size_t> k =
                F.Band(x, y, Daemmerung ? std::size(Bandkanten) : 1);
            if (!k) {
                continue;
            }
            const Farbe Ist = PixelLesen(Bild, x, y);
            const Farbe Schattiert = PixelLesen(Karte, x, y) & Bandmaske(*k, Daemmerung);
            const std::pair<int32_t, int32_t> Nachbarn[] = {
                {x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            const auto Irgendeiner = [&](auto Wie) {
                return std::any_of(std::begin(Nachbarn), std::end(Nachbarn),
                                   [&](auto n) { return (F.*Wie)(n.first, n.second); });
            };
            const bool Linie = *k > 0 && Irgendeiner(&Hoehenfeld::SicherTag);
            const bool Vielleicht = *k > 0 && Irgendeiner(&Hoehenfeld::Unsicher);
            const bool Richtig =
                Linie ? Ist == Schwarz : Ist == Schattiert || (Vielleicht && Ist == Schwarz);
            if (!Richtig && Falsch++ == 0) {
                std::ostringstream Text;
                Text << x << ", " << y << " at altitude " << F.An(x, y) << ": " << std::hex << Ist;
                Erstes = Text.str();
            }
        }
    }
    return {Falsch, Erstes};
}

struct Sonnenfall {
    const char* Name;
    Erdort Sonnenort;
};
const Sonnenfall Sonnenorte[] = {
    {"June solstice, Greenwich", {0, 23.44}},
    {"June solstice, 97.3 deg east", {97.3, 23.44}},
    {"December solstice, 180 deg", {180, -23.44}},
    {"December solstice, 97.3 deg west", {-97.3, -23.44}},
    {"equinox, -180 deg", {-180, 0}},
    {"equinox, 97.3 deg east", {97.3, 0}},
    {"the north pole on the horizon's edge", {-45, -0.833}},
    {"the south pole on the nautical edge", {135, 12}},
    {"the Sun over the north pole", {30, 90}},
    {"just east of the antimeridian", {179.9, 10}},
    {"just west of the antimeridian", {-179.95, -5}},
    {"two turns further east", {97.3 + 720, 10}},
};
const std::pair<int32_t, int32_t> Genaugroessen[] = {{1036, 633}, {360, 160}, {181, 90}, {7, 3}};

TEST(Bild, GenauFarbeNachSonnenhoehe) {
    for (const bool Daemmerung : {false, true}) {
        for (auto [W, H] : Genaugroessen) {
            const Bitmap Karte = Weisse(W, H);
            for (const Sonnenfall& f : Sonnenorte) {
                SCOPED_TRACE(testing::Message() << f.Name << ", " << W << "x" << H
                                                << (Daemmerung ? ", twilight" : ""));
                const Bitmap Bild = GenauZeichnen(Karte, f.Sonnenort,
                                                  {.SonnenOrt = false, .Daemmerung = Daemmerung});
                const auto [Falsch, Erstes] =
                    KlassenPruefen(Karte, Bild, HoehenBerechnen(W, H, f.Sonnenort), Daemmerung);
                EXPECT_EQ(Falsch, 0) << "the first at " << Erstes;
            }
        }
    }
}

// The line is one pixel wide and has no gaps: a night pixel is black exactly
// when a day pixel is among its four neighbours.
TEST(Bild, GenauTagNachtLinieAufDenNachtpixelnAmTag) {
    for (const bool Daemmerung : {false, true}) {
        for (auto [W, H] : Genaugroessen) {
            for (const Sonnenfall& f : Sonnenorte) {
                SCOPED_TRACE(testing::Message() << f.Name << ", " << W << "x" << H
                                                << (Daemmerung ? ", twilight" : ""));
                const Bitmap Bild = GenauZeichnen(Weisse(W, H), f.Sonnenort,
                                                  {.SonnenOrt = false, .Daemmerung = Daemmerung});
                const auto IstTag = [&](int32_t x, int32_t y) {
                    return x >= 0 && x < Bild.Breite && y >= 0 && y < Bild.Hoehe &&
                           PixelLesen(Bild, x, y) == Weiss;
                };
                int64_t Linie = 0;
                int64_t Falsch = 0;
                for (int32_t y = 0; y < H; ++y) {
                    for (int32_t x = 0; x < W; ++x) {
                        const Farbe Ist = PixelLesen(Bild, x, y);
                        if (Ist == Weiss) {
                            continue;
                        }
                        const bool AmTag = IstTag(x - 1, y) || IstTag(x + 1, y) ||
                                           IstTag(x, y - 1) || IstTag(x, y + 1);
                        Linie += Ist == Schwarz ? 1 : 0;
                        if ((Ist == Schwarz) != AmTag && Falsch++ == 0) {
                            ADD_FAILURE() << "pixel " << x << ", " << y << std::hex << " is " << Ist
                                          << (AmTag ? " beside the day" : " inside the night");
                        }
                    }
                }
                EXPECT_EQ(Falsch, 0);
                EXPECT_GT(Linie, 0);
            }
        }
    }
}

// The markers where the precise model puts them, as the classic model's: the
// sun's a yellow disc around the subsolar point; the moon's a white one, also
// in the night. Both rimmed in black.
TEST(Bild, GenauMarkenNurInIhremKasten) {
    struct Fall {
        const char* Name;
        Erdort Ort;
        int32_t x0, x1, y0, y1; // visible part of the 13 x 13 box
    };
    // 1036 x 633: column 518 + 2.8778 * longitude, row 316 - 3.95625 * latitude,
    // each rounded, the box 6 pixels either side.
    const Fall Faelle[] = {
        {"15 deg east, June", {15, 23.44}, 555, 567, 217, 229},
        {"180 deg, December", {180, -23.44}, 1030, 1035, 403, 415},
        {"-180 deg, equinox", {-180, 0}, 0, 6, 310, 322},
        {"97.3 deg east, equinox", {97.3, 0}, 792, 804, 310, 322},
        {"97.3 deg west, December", {-97.3, -23.44}, 232, 244, 403, 415},
    };
    const int32_t W = 1036, H = 633;
    const Bitmap Karte = Weisse(W, H);
    // Which colours a marker's box holds where it differs from the frame without it.
    const auto Pruefen = [&](const Fall& f, const Bitmap& Mit, const Bitmap& Ohne, Farbe Fuellung) {
        const Kasten K = Unterschied(Mit, Ohne);
        EXPECT_EQ(K.x0, f.x0);
        EXPECT_EQ(K.x1, f.x1);
        EXPECT_EQ(K.y0, f.y0);
        EXPECT_EQ(K.y1, f.y1);
        bool Gefuellt = false, Gerandet = false;
        for (int32_t y = K.y0; y <= K.y1; ++y) {
            for (int32_t x = K.x0; x <= K.x1; ++x) {
                const Farbe Ist = PixelLesen(Mit, x, y);
                if (Ist != PixelLesen(Ohne, x, y)) {
                    EXPECT_TRUE(Ist == Fuellung || Ist == Schwarz)
                        << x << ", " << y << std::hex << ": " << Ist;
                    Gefuellt = Gefuellt || Ist == Fuellung;
                    Gerandet = Gerandet || Ist == Schwarz;
                }
            }
        }
        EXPECT_TRUE(Gefuellt);
        EXPECT_TRUE(Gerandet);
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        {
            SCOPED_TRACE("sun");
            Pruefen(f, GenauZeichnen(Karte, f.Ort, {}),
                    GenauZeichnen(Karte, f.Ort, {.SonnenOrt = false}), Gelb);
        }
        {
            SCOPED_TRACE("moon, with the sun at the antipode");
            const Erdort Gegenort{f.Ort.Laenge > 0 ? f.Ort.Laenge - Halbkreis
                                                   : f.Ort.Laenge + Halbkreis,
                                  -f.Ort.Breite};
            const Bitmap Ohne = GenauZeichnen(Karte, Gegenort, {.SonnenOrt = false});
            Pruefen(f, GenauZeichnen(Karte, Gegenort, {.SonnenOrt = false}, f.Ort), Ohne, Weiss);
            // Beneath the moon it is night.
            EXPECT_EQ(PixelLesen(Ohne, (f.x0 + f.x1) / 2, (f.y0 + f.y1) / 2), Nachtgrau);
        }
    }
}

// Every band keeps what the base map draws visible: the graticule, the
// coastlines and the labels differ from the band's background. On a base map
// in every colour the frame is the map ANDed with the band's mask.
TEST(Bild, GenauBaenderLassenGradnetzUndKuesteSehen) {
    const int32_t W = 1036, H = 633;
    const Bitmap Karte = Grundkarte(W, H);
    for (const bool Daemmerung : {false, true}) {
        for (const Sonnenfall& f : Sonnenorte) {
            SCOPED_TRACE(testing::Message() << f.Name << (Daemmerung ? ", twilight" : ""));
            const Bitmap Bild =
                GenauZeichnen(Karte, f.Sonnenort, {.SonnenOrt = false, .Daemmerung = Daemmerung});
            const Hoehenfeld F = HoehenBerechnen(W, H, f.Sonnenort);
            const auto [Falsch, Erstes] = KlassenPruefen(Karte, Bild, F, Daemmerung);
            EXPECT_EQ(Falsch, 0) << "the first at " << Erstes;

            const std::size_t Kanten = Daemmerung ? std::size(Bandkanten) : 1;
            std::vector<int64_t> Gradnetz(Kanten + 1), Kueste(Kanten + 1), Unsichtbar(Kanten + 1);
            for (int32_t y = 0; y < H; ++y) {
                for (int32_t x = 0; x < W; ++x) {
                    const std::optional<std::size_t> k = F.Band(x, y, Kanten);
                    const Farbe Grund = PixelLesen(Karte, x, y);
                    const Farbe Ist = PixelLesen(Bild, x, y);
                    if (!k || *k == 0 || Grund == Weiss || Ist == Schwarz) {
                        continue;
                    }
                    Gradnetz[*k] += Grund == Silber ? 1 : 0;
                    Kueste[*k] += Grund == Blau ? 1 : 0;
                    Unsichtbar[*k] += Ist == Bandmaske(*k, Daemmerung) ? 1 : 0;
                }
            }
            int64_t KuesteInDerNacht = 0;
            for (std::size_t k = 1; k <= Kanten; ++k) {
                EXPECT_GT(Gradnetz[k], 0) << "band " << k;
                EXPECT_EQ(Unsichtbar[k], 0) << "band " << k;
                KuesteInDerNacht += Kueste[k];
            }
            EXPECT_GT(KuesteInDerNacht, 0);
        }
    }
}

// The bands laid directly: each line pixel is reported once, after it is
// drawn, row by row from the top and left to right, as the frame keeps them;
// laid in the base map's own pixels they are the same. 2049 x 1025 pixels
// are stored past the cache, in blocks of four that straddle the rows. A
// subsolar point that is no number leaves each row to the rule, which finds
// no night.
TEST(Bild, GenauLiniePixelGemeldetWieGezeichnet) {
    for (const auto& [W, H] : {std::pair{360, 160}, std::pair{2049, 1025}}) {
        const Geometrie G = GeometrieBerechnen(W, H);
        const Bitmap Leer = Weisse(W, H);
        const Bitmap Karte = Grundkarte(W, H);
        for (const Sonnenfall& f : Sonnenorte) {
            SCOPED_TRACE(testing::Message() << f.Name << ", " << W << "x" << H);
            Bitmap Ziel = Leer;
            std::vector<std::pair<int32_t, int32_t>> Gemeldet; // row, column
            int64_t NochNichtGezeichnet = 0;
            intern::HoehenbaenderLegen(Ziel, Leer, G, f.Sonnenort, true, [&](int32_t x, int32_t y) {
                NochNichtGezeichnet += PixelLesen(Ziel, x, y) == Schwarz ? 0 : 1;
                Gemeldet.emplace_back(y, x);
            });
            EXPECT_EQ(NochNichtGezeichnet, 0);
            std::vector<std::pair<int32_t, int32_t>> Gezeichnet;
            for (int32_t y = 0; y < H; ++y) {
                for (int32_t x = 0; x < W; ++x) {
                    if (PixelLesen(Ziel, x, y) == Schwarz) {
                        Gezeichnet.emplace_back(y, x);
                    }
                }
            }
            EXPECT_FALSE(Gezeichnet.empty());
            EXPECT_EQ(Gemeldet, Gezeichnet);

            Bitmap Getrennt = Karte;
            Bitmap Eigen = Karte;
            const auto Nichts = [](int32_t, int32_t) {};
            intern::HoehenbaenderLegen(Getrennt, Karte, G, f.Sonnenort, true, Nichts);
            intern::HoehenbaenderLegen(Eigen, Eigen, G, f.Sonnenort, true, Nichts);
            EXPECT_EQ(Eigen.Pixel, Getrennt.Pixel);
        }
    }
    const int32_t W = 360, H = 160;
    const Geometrie G = GeometrieBerechnen(W, H);
    const Bitmap Karte = Grundkarte(W, H);
    constexpr double KeineZahl = std::numeric_limits<double>::quiet_NaN();
    for (const Erdort Ort : {Erdort{KeineZahl, 10}, Erdort{10, KeineZahl}}) {
        Bitmap Ziel = Karte;
        int64_t Linie = 0;
        intern::HoehenbaenderLegen(Ziel, Karte, G, Ort, true, [&](int32_t, int32_t) { ++Linie; });
        EXPECT_EQ(Ziel.Pixel, Karte.Pixel);
        EXPECT_EQ(Linie, 0);
    }
}

// A precise frame after a classic one in the same Bild, and the other way
// round, is the frame composed afresh; the one composed over its own base map
// is too. A precise frame is always written whole.
TEST(Bild, GenauUndKlassischImWechsel) {
    const int32_t W = 1036, H = 633;
    std::optional<Basiskarte> Karte = Basiskarte{Grundkarte(W, H), 1, true};
    const Bildauftrag Klassisch{.Breite = W, .Hoehe = H};
    const Bildauftrag Daemmerung{.Breite = W, .Hoehe = H, .Daemmerung = true};
    const Bildauftrag OhneMarken{.Breite = W, .Hoehe = H, .SonnenOrt = false};
    struct Schritt {
        const char* Name;
        Bildauftrag A;
        Himmelswert S;
        bool Ganz; // written whole, not as the change to the frame before
    };
    const Schritt Schritte[] = {
        {"classic", Klassisch, KlassischeGeometrie(Juni), true},
        {"classic, two minutes later", Klassisch, KlassischeGeometrie({21, 6, 12, 2, Jahr, false}),
         false},
        {"precise after classic", Klassisch, GenaueGeometrie({-0.5, 23.44}), true},
        {"precise with twilight", Daemmerung, GenaueGeometrie({-0.5, 23.44}), true},
        {"precise with the moon", Daemmerung, MitMond({-1, 23.44}, {-120, -10}), true},
        {"classic after precise", Klassisch, KlassischeGeometrie({21, 6, 12, 4, Jahr, false}),
         true},
        {"classic, two minutes later again", Klassisch,
         KlassischeGeometrie({21, 6, 12, 6, Jahr, false}), false},
        {"precise without markers", OhneMarken, GenaueGeometrie({97.3, -23.44}), true},
        {"classic without markers", OhneMarken, KlassischeGeometrie(Dezember), true},
    };
    Bild Folge;
    for (const Schritt& s : Schritte) {
        SCOPED_TRACE(s.Name);
        const Bitmap& Jetzt = BildZeichnen(Karte, Folge, s.A, s.S, {});
        std::optional<Basiskarte> NeueKarte = Basiskarte{Karte->Bild, 1, true};
        Bild Neu;
        ASSERT_EQ(Jetzt.Pixel, BildZeichnen(NeueKarte, Neu, s.A, s.S, {}).Pixel);
        EXPECT_EQ(Folge.Geaendert == (std::vector<Bereich>{{0, 0, W, H}}), s.Ganz);
    }

    // Over its own base map, the coastlines drawn into the frame's pixels.
    std::vector<KuestenPunkt> Kueste(KuestenMindestlaenge);
    Kueste[1] = {10, -60, 0};
    Kueste[2] = {-20, 40, 1};
    const auto Saetze = GezeichneteKueste(Kueste, 2);
    const std::pair<Bildauftrag, Himmelswert> Eigenes[] = {
        {Daemmerung, GenaueGeometrie({-60, 10})},
        {Daemmerung, MitMond({-60, 10}, {-120, -10})},
        {OhneMarken, GenaueGeometrie({-60, 10})},
    };
    for (const auto& [A, S] : Eigenes) {
        std::optional<Basiskarte> Eigene;
        Bild MitKarte, Einzeln;
        EXPECT_EQ(BildZeichnen(Einzeln, A, S, Saetze).Pixel,
                  BildZeichnen(Eigene, MitKarte, A, S, Saetze).Pixel);
    }
}

} // namespace
} // namespace umbrix
