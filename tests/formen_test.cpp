// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

// The shapes the tests draw, and through them the polygon and ellipse
// rasterisers of the frame.
namespace umbrix {
namespace {

// The most extreme 64-bit corners, so that clipping is checked right at the edge of the integer
// range and the code must not overflow there.
constexpr int64_t Min64 = std::numeric_limits<int64_t>::min();
constexpr int64_t Max64 = std::numeric_limits<int64_t>::max();
// A place 2^62 away on both axes: wholly outside the bitmap, yet well clear of the integer range's
// own ends.
constexpr int64_t Gross = int64_t{1} << 62;

// With right and bottom exclusive, the box {1,1}-{5,4} covers columns 1..4 and rows 1..3. That is
// a 4x3 pen rim around the two grey pixels of row 2.
TEST(Formen, RechteckFuelltUndUmrandetSeinenKasten) {
    const char* Erwartet = ".......\n"
                           ".SSSS..\n"
                           ".SGGS..\n"
                           ".SSSS..\n"
                           ".......\n";
    Bitmap B = Neu(7, 5);
    Rechteck(B, {1, 1}, {5, 4});
    EXPECT_EQ(Bildtext(B), Erwartet);
    Bitmap Vertauscht = Neu(7, 5);
    // The same corners given in the other order must give the same picture.
    Rechteck(Vertauscht, {5, 4}, {1, 1});
    EXPECT_EQ(Bildtext(Vertauscht), Erwartet);

    Bitmap Ueberdeckt = Neu(6, 3);
    // The box starts at -1,-1 and reaches far past the right and bottom, so its whole rim lies
    // outside and only brush shows.
    Rechteck(Ueberdeckt, {-1, -1}, {6 + 101, 3 + 101});
    EXPECT_EQ(Bildtext(Ueberdeckt), "GGGGGG\nGGGGGG\nGGGGGG\n");
}

// Corners far outside the bitmap on either side are clipped, never narrowed
// into it: a box wholly right of or below it draws nothing, one around it
// fills it.
TEST(Formen, RechteckWeitAusserhalb) {
    struct Fall {
        const char* Name;
        Punkt A, Z;
        const char* Bild;
    };
    // In the last case the box ends at the exclusive right bound 2, so its right rim falls on
    // column 1. Its left rim and its top and bottom rows lie outside, so column 0 is brush only.
    const Fall Faelle[] = {
        {"right of the bitmap beyond 32 bits",
         {int64_t{1} << 32, 0},
         {(int64_t{1} << 32) + 3, 2},
         "....\n....\n"},
        {"below beyond 32 bits", {0, int64_t{1} << 33}, {3, Max64}, "....\n....\n"},
        {"left and above beyond 32 bits", {Min64, Min64}, {-(int64_t{1} << 32), 1}, "....\n....\n"},
        {"around the whole bitmap", {Min64, Min64}, {Max64, Max64}, "GGGG\nGGGG\n"},
        {"outline on column 1 from far left", {Min64, -5}, {2, 9}, "GS..\nGS..\n"},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        Bitmap B = Neu(4, 2);
        Rechteck(B, f.A, f.Z);
        EXPECT_EQ(Bildtext(B), f.Bild);
    }
}

// A pixel is filled when its centre (x+0.5, y+0.5) lies inside, here when x+y+1 < 8. In row 1 that
// fills columns 1..5, while column 6 stays white and the hypotenuse puts the pen on column 7.
TEST(Formen, VieleckFuelltPixelmittenUndZiehtJedeKante) {
    Bitmap B = Neu(9, 9);
    const Punkt Dreieck[] = {{0, 0}, {8, 0}, {0, 8}};
    Vieleck(B, Dreieck);
    // Unlike Rechteck, the edges include both end vertices: the top edge from x 0 to 8 inks all
    // nine pixels of row 0.
    EXPECT_EQ(Bildtext(B), "SSSSSSSSS\n"
                           "SGGGGG.S.\n"
                           "SGGGG.S..\n"
                           "SGGG.S...\n"
                           "SGG.S....\n"
                           "SG.S.....\n"
                           "S.S......\n"
                           "SS.......\n"
                           "S........\n");
    Bitmap Kasten = Neu(7, 6);
    const Punkt Ecken[] = {{1, 1}, {5, 1}, {5, 4}, {1, 4}};
    Vieleck(Kasten, Ecken);
    // So the square {1,1}-{5,4} gets rims on columns 1 and 5 and rows 1 and 4. That is one pixel
    // wider and taller than Rechteck with the same corners.
    EXPECT_EQ(Bildtext(Kasten), ".......\n"
                                ".SSSSS.\n"
                                ".SGGGS.\n"
                                ".SGGGS.\n"
                                ".SSSSS.\n"
                                ".......\n");
}

// Random shapes with coordinates from -30 to 50 are drawn twice. The small 21x17 bitmap clips
// them. The copy shifted by 60 lies wholly inside 160x160, at coordinates 30..110. Cutting the
// shifted copy back out at 60,60 must give the same pixels, so clipping never changes what is
// drawn.
TEST(Formen, GeschnittenesVieleckUndEllipseWieUngeschnitten) {
    std::mt19937_64 Zufall(11);
    std::uniform_int_distribution<int64_t> Koordinate(-30, 50);
    std::uniform_int_distribution<int> Eckenzahl(3, 9);
    for (int k = 0; k < 200; ++k) {
        std::vector<Punkt> Ecken(static_cast<std::size_t>(Eckenzahl(Zufall)));
        std::vector<Punkt> Verschoben;
        for (Punkt& P : Ecken) {
            P = {Koordinate(Zufall), Koordinate(Zufall)};
            Verschoben.push_back({P.x + 60, P.y + 60});
        }
        Bitmap Klein = Neu(21, 17);
        Bitmap Voll = Neu(160, 160);
        Vieleck(Klein, Ecken);
        Vieleck(Voll, Verschoben);
        // The ellipse takes the polygon's first two vertices as its corners.
        Ellipse(Klein, Ecken[0], Ecken[1]);
        Ellipse(Voll, Verschoben[0], Verschoben[1]);
        ASSERT_EQ(Bildtext(Klein), Bildtext(Ausschnitt(Voll, 60, 60, 21, 17))) << "Fall " << k;
    }
}

TEST(Formen, EllipseLiegtImKastenUndBeruehrtSeineSeiten) {
    struct Fall {
        Punkt A, Z;
    };
    const Fall Faelle[] = {{{2, 3}, {15, 16}},
                           {{1, 1}, {20, 8}},
                           {{4, 2}, {5, 3}},
                           {{3, 3}, {3, 9}},
                           {{18, 12}, {6, 1}}};
    for (const Fall& f : Faelle) {
        const int64_t x1 = std::min(f.A.x, f.Z.x), x2 = std::max(f.A.x, f.Z.x);
        const int64_t y1 = std::min(f.A.y, f.Z.y), y2 = std::max(f.A.y, f.Z.y);
        SCOPED_TRACE(testing::Message() << x1 << "," << y1 << " - " << x2 << "," << y2);
        Bitmap B = Neu(24, 20);
        Ellipse(B, f.A, f.Z);
        // The starting values lie beyond the bitmap on purpose, so that a box that draws nothing
        // leaves xe at -1.
        int64_t xa = 99, xe = -1, ya = 99, ye = -1;
        for (int32_t y = 0; y < B.Hoehe; ++y) {
            for (int32_t x = 0; x < B.Breite; ++x) {
                const Farbe F = PixelLesen(B, x, y);
                if (F != Weiss) {
                    xa = std::min<int64_t>(xa, x), xe = std::max<int64_t>(xe, x);
                    ya = std::min<int64_t>(ya, y), ye = std::max<int64_t>(ye, y);
                }
                // Symmetric about the box centre.
                const int64_t sx = x1 + x2 - 1 - x, sy = y1 + y2 - 1 - y;
                if (sx >= 0 && sx < B.Breite && sy >= 0 && sy < B.Hoehe) {
                    EXPECT_EQ(F, PixelLesen(B, static_cast<int32_t>(sx), y));
                    EXPECT_EQ(F, PixelLesen(B, x, static_cast<int32_t>(sy)));
                }
            }
        }
        // The box {3,3}-{3,9} has zero width and must leave every pixel white.
        if (x2 == x1 || y2 == y1) {
            EXPECT_EQ(xe, -1) << "an empty box draws nothing";
            continue;
        }
        EXPECT_EQ(xa, x1);
        EXPECT_EQ(xe, x2 - 1);
        EXPECT_EQ(ya, y1);
        EXPECT_EQ(ye, y2 - 1);
        // The top-centre pixel has its upper neighbour outside, so it is pen. For the 1x1 box
        // {4,2}-{5,3} this is the single pixel (4,2).
        EXPECT_EQ(PixelLesen(B, static_cast<int32_t>(x1 + x2) / 2, static_cast<int32_t>(y1)),
                  Schwarz);
        // Only boxes of three or more pixels on both sides have white corners and a brush centre.
        // Smaller boxes are rim everywhere.
        if (x2 - x1 > 2 && y2 - y1 > 2) {
            EXPECT_EQ(PixelLesen(B, static_cast<int32_t>(x1), static_cast<int32_t>(y1)), Weiss);
            EXPECT_EQ(
                PixelLesen(B, static_cast<int32_t>(x1 + x2) / 2, static_cast<int32_t>(y1 + y2) / 2),
                Hellgrau);
        }
    }
}

// The ellipse holds exactly the pixels whose centre lies inside the ellipse
// inscribed in its box, and its rim those of them with a 4-neighbour outside.
TEST(Formen, EllipseGenauDiePixelmittenImInneren) {
    std::mt19937_64 Zufall(5);
    // The corners reach past the 30x30 bitmap, so many ellipses are clipped.
    std::uniform_int_distribution<int64_t> Ecke(-12, 40);
    for (int k = 0; k < 300; ++k) {
        const Punkt A{Ecke(Zufall), Ecke(Zufall)};
        const Punkt Z{Ecke(Zufall), Ecke(Zufall)};
        const int64_t x1 = std::min(A.x, Z.x), w = std::max(A.x, Z.x) - x1;
        const int64_t y1 = std::min(A.y, Z.y), h = std::max(A.y, Z.y) - y1;
        // (2 (x - x1) + 1 - w)^2 h^2 + (2 (y - y1) + 1 - h)^2 w^2 <= w^2 h^2
        const auto Innen = [&](int64_t x, int64_t y) {
            // A zero width or height fails this test for every x or y, so an empty box has no
            // inside.
            if (x < x1 || x >= x1 + w || y < y1 || y >= y1 + h) {
                return false;
            }
            // u and v are the doubled offsets of the pixel centre from the box centre. This keeps
            // the test in integers: (u/w)^2 + (v/h)^2 <= 1, multiplied through by w^2 h^2. With
            // sides up to 52, the terms stay below about 2^23.
            const int64_t u = 2 * (x - x1) + 1 - w, v = 2 * (y - y1) + 1 - h;
            return u * u * h * h + v * v * w * w <= w * w * h * h;
        };
        Bitmap B = Neu(30, 30);
        Ellipse(B, A, Z);
        for (int32_t y = 0; y < 30; ++y) {
            for (int32_t x = 0; x < 30; ++x) {
                // Neighbours are judged against the box, not the bitmap, so a clipped ellipse
                // keeps the rim of the unclipped one.
                const bool Rand =
                    !Innen(x - 1, y) || !Innen(x + 1, y) || !Innen(x, y - 1) || !Innen(x, y + 1);
                const Farbe Soll = !Innen(x, y) ? Weiss : Rand ? Schwarz : Hellgrau;
                ASSERT_EQ(PixelLesen(B, x, y), Soll) << k << ": " << x << "," << y;
            }
        }
    }
}

TEST(Formen, KopierenUndUndKopierenSchneidenAnJedemRand) {
    // The places cover every side, partly overlapping or not, and the extremes where Ort plus an
    // offset would overflow.
    const Punkt Orte[] = {{0, 0},  {-2, 1},    {3, -1},        {4, 3},          {5, 0},
                          {-3, 0}, {Min64, 0}, {Max64, Max64}, {-Gross, -Gross}};
    for (const Punkt& Ort : Orte) {
        SCOPED_TRACE(testing::Message() << Ort.x << "," << Ort.y);
        Bitmap Quelle = Neu(3, 3);
        Bitmap Ziel = Neu(5, 4);
        for (std::size_t i = 0; i < Quelle.Pixel.size(); ++i) {
            // Distinct opaque source colours, so a pixel copied from the wrong offset shows.
            Quelle.Pixel[i] = 0xFF000000 | static_cast<uint32_t>(0x0F0F0F * (i + 1));
        }
        for (std::size_t i = 0; i < Ziel.Pixel.size(); ++i) {
            // Destination colours differ from the source, so the AND differs from both the plain
            // copy and the untouched pixel.
            Ziel.Pixel[i] = 0xFF000000 | static_cast<uint32_t>(0x3C5A96 + 0x010203 * i);
        }
        Bitmap Kopie = Ziel;
        Bitmap Und = Ziel;
        Kopieren(Kopie, Ort, Quelle);
        UndKopieren(Und, Ort, Quelle);
        for (int64_t y = 0; y < Ziel.Hoehe; ++y) {
            for (int64_t x = 0; x < Ziel.Breite; ++x) {
                const auto i = static_cast<std::size_t>(y * Ziel.Breite + x);
                // Exact offsets once the source lies at or before the pixel.
                const uint64_t qx = static_cast<uint64_t>(x) - static_cast<uint64_t>(Ort.x);
                const uint64_t qy = static_cast<uint64_t>(y) - static_cast<uint64_t>(Ort.y);
                const bool Bedeckt = Ort.x <= x && qx < 3 && Ort.y <= y && qy < 3;
                const uint32_t Q =
                    Bedeckt ? Quelle.Pixel[static_cast<std::size_t>(qy * 3 + qx)] : 0;
                EXPECT_EQ(Kopie.Pixel[i], Bedeckt ? Q : Ziel.Pixel[i]) << x << "," << y;
                EXPECT_EQ(Und.Pixel[i], Bedeckt ? (Q & Ziel.Pixel[i]) : Ziel.Pixel[i])
                    << x << "," << y;
            }
        }
    }
}

// The polygon check against rings whose fault is known, each a GeoJSON
// geometry as written to 6 decimals; the fault's words must be in the report.
TEST(Formen, FlaechenFehlerFindetJedenFehler) {
    constexpr int32_t Stellen = 6;
    // Counter-clockwise, with longitude as x and latitude as y.
    const Ring Quadrat{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
    const Ring Daneben{{10, 0}, {14, 0}, {14, 4}, {10, 4}, {10, 0}};
    struct Fall {
        const char* Name;
        std::vector<Ring> Ringe;
        const char* Fehler; // nullptr: valid
    };
    // At 6 decimals 4e-7 rounds away, so {4+4e-7,4} equals {4,4}, and the pole vertex 0,-90+4e-7
    // lands on the pole edge. The bow tie's report names its orientation, as its two halves cancel
    // in area.
    const Fall Faelle[] = {
        {"a square", {Quadrat}, nullptr},
        {"two squares apart", {Quadrat, Daneben}, nullptr},
        {"the whole map", {{{-180, -90}, {180, -90}, {180, 90}, {-180, 90}, {-180, -90}}}, nullptr},
        {"collinear vertices along an edge",
         {{{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}},
         nullptr},
        {"not closed", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}}, "not closed"},
        {"three positions", {{{0, 0}, {4, 0}, {0, 0}}}, "fewer than four"},
        {"equal once rounded",
         {{{0, 0}, {4, 0}, {4, 4}, {4 + 4e-7, 4}, {0, 4}, {0, 0}}},
         "are equal"},
        {"beyond 180", {{{0, 0}, {181, 0}, {181, 4}, {0, 4}, {0, 0}}}, "out of range"},
        {"clockwise", {{{0, 0}, {0, 4}, {4, 4}, {4, 0}, {0, 0}}}, "not counter-clockwise"},
        {"a bow tie", {{{0, 0}, {4, 4}, {4, 0}, {0, 4}, {0, 0}}}, "not counter-clockwise"},
        {"crossing itself", {{{0, 0}, {6, 0}, {6, 4}, {2, -2}, {0, 4}, {0, 0}}}, "meet"},
        {"running back along the pole line",
         {{{-180, -90}, {180, -90}, {170, -90}, {170, 0}, {-180, 0}, {-180, -90}}},
         "a spike"},
        {"a spike at the closing position",
         {{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, -2}, {0, 0}}},
         "meet"},
        {"touching itself at a pole point",
         {{{-180, -90}, {180, -90}, {180, 0}, {0, -90 + 4e-7}, {-180, 0}, {-180, -90}}},
         "meet"},
        {"overlapping another", {Quadrat, {{2, 2}, {6, 2}, {6, 6}, {2, 6}, {2, 2}}}, "meet"},
        {"sharing an edge with another",
         {Quadrat, {{4, 0}, {8, 0}, {8, 4}, {4, 4}, {4, 0}}},
         "meet"},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        const std::string Fehler = FlaechenFehler(f.Ringe, Stellen);
        if (f.Fehler == nullptr) {
            EXPECT_EQ(Fehler, "");
        } else {
            // The report only has to contain the fault's words; the rest of its text is free.
            EXPECT_NE(Fehler.find(f.Fehler), std::string::npos) << Fehler;
        }
    }
    // Rounding decides: 4e-7 off the pole is on it at 6 decimals, not at 7.
    const Ring Beruehrt{{-180, -90}, {180, -90}, {180, 0}, {0, -90 + 4e-7}, {-180, 0}, {-180, -90}};
    EXPECT_EQ(FlaechenFehler(std::span(&Beruehrt, 1), Stellen + 1), "");
}

// Two squares apart. Points inside each count, while points between them at 7,1 or above at 1,5 do
// not.
TEST(Formen, InFlaecheNachGeradeUngeradeRegel) {
    const std::vector<Ring> Ringe{{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}},
                                  {{10, 0}, {14, 0}, {14, 4}, {10, 4}, {10, 0}}};
    EXPECT_TRUE(InFlaeche(Ringe, {1, 1}));
    EXPECT_TRUE(InFlaeche(Ringe, {13, 3}));
    EXPECT_FALSE(InFlaeche(Ringe, {7, 1}));
    EXPECT_FALSE(InFlaeche(Ringe, {1, 5}));
}

} // namespace
} // namespace umbrix
