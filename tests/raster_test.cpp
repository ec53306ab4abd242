// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/raster/raster.h"

#include "formen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace umbrix {
namespace {

// Min64 and Max64 let a line span the whole int64 range. Gross, 2^62, puts the cases below far
// outside a 10x10 bitmap while Gross + 10 and Gross / 2 still fit in int64.
constexpr int64_t Min64 = std::numeric_limits<int64_t>::min();
constexpr int64_t Max64 = std::numeric_limits<int64_t>::max();
constexpr int64_t Gross = int64_t{1} << 62;

TEST(Raster, FarbenWerdenAls0xFFRRGGBBGehalten) {
    struct Fall {
        Farbe F;
        uint32_t Wort;
    };
    // The last case shows the byte order: Farbe 0x123456 holds red in its low byte, so red 0x56,
    // green 0x34 and blue 0x12 become the word 0xFF563412, with alpha 0xFF in every case listed.
    const Fall Faelle[] = {{Weiss, 0xFFFFFFFF}, {Schwarz, 0xFF000000}, {Rot, 0xFFFF0000},
                           {Blau, 0xFF0000FF},  {Gelb, 0xFFFFFF00},    {0x123456, 0xFF563412}};
    for (const Fall& f : Faelle) {
        Bitmap B = Neu(2, 1);
        B.Pinsel = f.F;
        B.Stift = f.F;
        // Corners (0,0) and (1,1) fill only pixel (0,0). Pixel (1,0) stays Weiss, so the column of
        // the second corner is left out.
        Rechteck(B, {0, 0}, {1, 1});
        EXPECT_EQ(PixelLesen(B, 0, 0), f.F);
        EXPECT_EQ(B.Pixel[0], f.Wort);
        EXPECT_EQ(PixelLesen(B, 1, 0), Weiss);
    }
}

TEST(Raster, LinieLaesstIhrenEndpunktAusUndLaesstDenStiftDort) {
    Bitmap B = Neu(8, 5);
    Bewegen(B, {1, 1});
    LinieZiehen(B, {6, 1});
    LinieZiehen(B, {6, 4});
    LinieZiehen(B, {2, 2});
    // Each S is a set pixel. Every segment draws its start and leaves out its end, so (6,1) comes
    // from the vertical segment and (6,4) only from the diagonal that starts there. The pen still
    // ends on (2,2), which stays unset.
    EXPECT_EQ(Bildtext(B), "........\n"
                           ".SSSSSS.\n"
                           "...S..S.\n"
                           "....SSS.\n"
                           "......S.\n");
    EXPECT_EQ(B.StiftOrt.x, 2);
    EXPECT_EQ(B.StiftOrt.y, 2);
}

TEST(Raster, GeschnitteneLinieTrifftDieselbenPixelWieUngeschnitten) {
    std::mt19937_64 Zufall(7);
    std::uniform_int_distribution<int64_t> Koordinate(-40, 60);
    // Endpoints from -40 to 60 lie around and across the 20x15 bitmap. Shifted by 80 they land in
    // 40..140, wholly inside the 200x200 one, so its cut at (80,80) is the unclipped line. Seed 7
    // gives the same 400 lines on every run.
    for (int k = 0; k < 400; ++k) {
        const Punkt A{Koordinate(Zufall), Koordinate(Zufall)};
        const Punkt Z{Koordinate(Zufall), Koordinate(Zufall)};
        Bitmap Klein = Neu(20, 15);
        Bitmap Voll = Neu(200, 200);
        Bewegen(Klein, A);
        LinieZiehen(Klein, Z);
        Bewegen(Voll, {A.x + 80, A.y + 80});
        LinieZiehen(Voll, {Z.x + 80, Z.y + 80});
        ASSERT_EQ(Bildtext(Klein), Bildtext(Ausschnitt(Voll, 80, 80, 20, 15)))
            << "(" << A.x << "," << A.y << ") -> (" << Z.x << "," << Z.y << ")";
    }
}

TEST(Raster, LinieMitRiesigenKoordinatenWirdGenauGeschnitten) {
    struct Fall {
        const char* Name;
        Punkt A, Z;
        std::function<bool(int64_t, int64_t)> Gesetzt;
    };
    const Fall Faelle[] = {
        {"waagrecht ueber den ganzen Bereich",
         {Min64, 3},
         {Max64, 3},
         [](int64_t, int64_t y) { return y == 3; }},
        {"senkrecht ueber den ganzen Bereich",
         {4, Max64},
         {4, Min64},
         [](int64_t x, int64_t) { return x == 4; }},
        {"Diagonale",
         {-Gross, -Gross},
         {Gross, Gross},
         [](int64_t x, int64_t y) { return x == y; }},
        {"Steigung ein halb",
         {-Gross, -Gross / 2},
         {Gross, Gross / 2},
         [](int64_t x, int64_t y) { return y == (x + 1) / 2; }},
        {"ganz unterhalb", {-Gross, 20}, {Gross, 20}, [](int64_t, int64_t) { return false; }},
        {"Diagonale knapp an der Ecke vorbei",
         {-Gross, -Gross + 10},
         {Gross, Gross + 10},
         [](int64_t, int64_t) { return false; }},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        Bitmap B = Neu(10, 10);
        Bewegen(B, f.A);
        LinieZiehen(B, f.Z);
        Bitmap Erwartet = Neu(10, 10);
        // For slope one half the exact y is x/2, and (x + 1) / 2 rounds half up: x = 1 gives y = 1
        // and x = 3 gives y = 2. The last case runs y = x + 10, which is 10 or more for x = 0..9.
        for (int32_t y = 0; y < 10; ++y) {
            for (int32_t x = 0; x < 10; ++x) {
                if (f.Gesetzt(x, y)) {
                    // Masking a pixel word with 0xFF000000 keeps only its alpha. That alpha is
                    // 0xFF, so the result is the black word whatever pixel 0 holds.
                    Erwartet.Pixel[static_cast<std::size_t>(y * 10 + x)] = B.Pixel[0] & 0xFF000000;
                }
            }
        }
        EXPECT_EQ(Bildtext(B), Bildtext(Erwartet));
    }
}

} // namespace
} // namespace umbrix
