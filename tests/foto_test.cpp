// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/foto.h"

#include "map/bild.h"
#include "map/karte.h"
#include "map/srgb.h"
#include "sky/fehler.h"
#include "sky/sonnengeometrie.h"
#include "sky/winkel.h"

#include "speichergrenze.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace umbrix {
namespace {

constexpr Farbe Weissbild = 0xFFFFFF;
constexpr uint32_t Kanal = 0xFF;

Textur Einfarbig(int32_t Breite, int32_t Hoehe, Farbe F) {
    Textur T{Breite, Hoehe, {}};
    for (int64_t i = 0; i < int64_t{Breite} * Hoehe; ++i) {
        T.Rgb.push_back(static_cast<uint8_t>(F & Kanal));
        T.Rgb.push_back(static_cast<uint8_t>(F >> 8 & Kanal));
        T.Rgb.push_back(static_cast<uint8_t>(F >> 16 & Kanal));
    }
    return T;
}

Himmelswert SonneBei(double Laenge, double Breite) {
    return Himmelswert(GenaueGeometrie({Laenge, Breite}));
}

// The Sun's altitude in degrees over the centre of pixel x, y of a frame of
// geometry G, from the spherical law of cosines alone.
double Hoehe(const Geometrie& G, const Erdort& Sonne, int32_t x, int32_t y) {
    const double Laenge = (x - G.cx) / G.sx * GradInBogen;
    const double Breite = (G.cy - y) / G.sy * GradInBogen;
    const double Ls = Sonne.Laenge * GradInBogen;
    const double Bs = Sonne.Breite * GradInBogen;
    return std::asin(std::sin(Breite) * std::sin(Bs) +
                     std::cos(Breite) * std::cos(Bs) * std::cos(Laenge - Ls)) *
           BogenInGrad;
}

double Glatt(double h, double B) {
    if (B == 0) {
        return h >= 0 ? 1 : 0;
    }
    const double t = std::clamp((h + B) / (2 * B), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

int32_t Kanalwert(uint32_t Pixel, int32_t c) {
    return static_cast<int32_t>(Pixel >> (16 - 8 * c) & Kanal); // 0xFFRRGGBB
}

Fotoauftrag Nackt(int32_t W, int32_t H, double B) {
    return {.Breite = W, .Hoehe = H, .Uebergang = B, .SonnenOrt = false};
}

TEST(Srgb, KodierenIstDasUmgekehrteDekodieren) {
    const std::array<float, 256>& Linear = SrgbTabelle();
    EXPECT_EQ(Linear[0], 0.0F);
    EXPECT_EQ(Linear[255], 1.0F);
    // The standard's own figures: the knee of the linear segment, mid-grey.
    EXPECT_NEAR(SrgbLinear(0.04045), 0.04045 / 12.92, 1e-12);
    EXPECT_NEAR(SrgbLinear(0.5), 0.21404114048223255, 1e-12);
    EXPECT_NEAR(SrgbKodiert(0.0031308), 0.0031308 * 12.92, 1e-12);
    for (int32_t c = 0; c < 256; ++c) {
        EXPECT_EQ(SrgbCode(Linear[static_cast<std::size_t>(c)]), c) << c;
        EXPECT_NEAR(SrgbKodiert(SrgbLinear(c / 255.0)), c / 255.0, 1e-12) << c;
    }
    // Every light codes to the nearest code of its exact encoding.
    for (int32_t i = 0; i <= 100000; ++i) {
        const double Licht = i / 100000.0;
        const double Genau = SrgbKodiert(Licht) * 255;
        const int32_t Code = SrgbCode(static_cast<float>(Licht));
        EXPECT_LE(std::fabs(Code - Genau), 0.5 + 1e-4) << Licht;
    }
    EXPECT_EQ(SrgbCode(-1), 0);
    EXPECT_EQ(SrgbCode(2), 255);
    EXPECT_EQ(SrgbCode(NAN), 0);
}

// With a constant day and night photograph every pixel is the blend of the
// two in linear light at the Sun's altitude over its centre.
TEST(Foto, EinfarbigeBilderFolgenDerFormel) {
    struct Fall {
        const char* Name;
        Erdort Sonne;
        double Uebergang;
        Farbe Tag, Nacht;
    };
    const Fall Faelle[] = {
        {"Sonnenwende", {-30, 23.44}, 6, 0x2060C0, 0x103040},
        {"Tagundnachtgleiche", {170, 0}, 6, 0xFFFFFF, 0x000000},
        {"schmal", {45, -23.4}, 0.5, 0x80FF00, 0x0000FF},
        {"ohne Uebergang", {0, 10}, 0, 0xC0C0C0, 0x202020},
        {"breitester", {-179.9, -5}, GroessterUebergang, 0x336699, 0x996633},
    };
    const int32_t W = 360;
    const int32_t H = 160;
    const Geometrie G = GeometrieBerechnen(W, H);
    for (const Fall& F : Faelle) {
        SCOPED_TRACE(F.Name);
        Bitmap B;
        FotoZeichnen(B, Nackt(W, H, F.Uebergang), SonneBei(F.Sonne.Laenge, F.Sonne.Breite),
                     Einfarbig(40, 20, F.Tag), Einfarbig(20, 10, F.Nacht), {});
        ASSERT_EQ(B.Pixel.size(), static_cast<std::size_t>(W * H));
        int32_t Abweichungen = 0;
        for (int32_t y = 0; y < H; ++y) {
            for (int32_t x = 0; x < W; ++x) {
                const double d = Glatt(Hoehe(G, F.Sonne, x, y), F.Uebergang);
                const uint32_t Pixel = B.Pixel[static_cast<std::size_t>(y * W + x)];
                for (int32_t c = 0; c < 3; ++c) {
                    const double Tag = SrgbLinear((F.Tag >> (8 * c) & Kanal) / 255.0);
                    const double Nacht = SrgbLinear((F.Nacht >> (8 * c) & Kanal) / 255.0);
                    const double Soll = SrgbKodiert(d * Tag + (1 - d) * Nacht) * 255;
                    if (std::fabs(Kanalwert(Pixel, c) - Soll) > 1) {
                        ++Abweichungen;
                    }
                }
            }
        }
        EXPECT_EQ(Abweichungen, 0);
    }
}

// White by day, black by night: mid-grey where the Sun stands on the horizon,
// and the smoothstep's values at a half and the whole half-width.
TEST(Foto, UebergangLiegtAmHorizont) {
    const int32_t W = 1440;
    const int32_t H = 640;
    const Geometrie G = GeometrieBerechnen(W, H);
    const Erdort Sonne{20, 15};
    const double B = 6;
    Bitmap Bild;
    FotoZeichnen(Bild, Nackt(W, H, B), SonneBei(Sonne.Laenge, Sonne.Breite),
                 Einfarbig(8, 4, Weissbild), Einfarbig(8, 4, 0), {});
    const int32_t Mittelgrau = SrgbCode(0.5F);
    ASSERT_EQ(Mittelgrau, 188);
    struct Stelle {
        double h, d;
    };
    const Stelle Stellen[] = {{-B, 0}, {-B / 2, 0.15625}, {0, 0.5}, {B / 2, 0.84375}, {B, 1}};
    for (const Stelle& S : Stellen) {
        // The pixel of each row whose altitude lies nearest S.h, on the
        // morning side, where the altitude grows with the column.
        int32_t Gefunden = 0;
        for (int32_t y = 0; y < H; ++y) {
            int32_t Beste = -1;
            double Abstand = 0.05;
            for (int32_t x = 0; x < W; ++x) {
                const double h = Hoehe(G, Sonne, x, y);
                if (std::fabs(h - S.h) < Abstand && (x - G.cx) / G.sx < Sonne.Laenge) {
                    Abstand = std::fabs(h - S.h);
                    Beste = x;
                }
            }
            if (Beste < 0) {
                continue;
            }
            ++Gefunden;
            const double d = Glatt(Hoehe(G, Sonne, Beste, y), B);
            EXPECT_NEAR(d, S.d, 0.02);
            const uint32_t Pixel = Bild.Pixel[static_cast<std::size_t>(y * W + Beste)];
            EXPECT_NEAR(Kanalwert(Pixel, 0), SrgbCode(static_cast<float>(d)), 1)
                << "h " << S.h << " row " << y;
        }
        EXPECT_GT(Gefunden, H / 4) << S.h;
    }
}

// A photograph whose colour tells its own place: longitude as the angle of
// (red, green) about mid-grey, so it runs on smoothly across ±180, latitude
// as blue in steps of Blaustufe per row. Each pixel must find its own place,
// whether it spans several texels or lies between them.
TEST(Foto, JederPixelTastetSeinenOrtAb) {
    const int32_t Tw = 64;
    const int32_t Th = 32;
    constexpr int32_t Blaustufe = 8; // blue per row
    constexpr double Mitte = 128;
    constexpr double Ausschlag = 127;
    Textur Ortsbild{Tw, Th, {}};
    for (int32_t j = 0; j < Th; ++j) {
        for (int32_t i = 0; i < Tw; ++i) {
            const double Winkel = (i + 0.5) / Tw * 2 * M_PI;
            Ortsbild.Rgb.push_back(
                static_cast<uint8_t>(std::lround(Mitte + Ausschlag * std::cos(Winkel))));
            Ortsbild.Rgb.push_back(
                static_cast<uint8_t>(std::lround(Mitte + Ausschlag * std::sin(Winkel))));
            Ortsbild.Rgb.push_back(static_cast<uint8_t>(Blaustufe * j));
        }
    }
    const double Texelgrad = Vollkreis / Tw;
    struct Groesse {
        const char* Name;
        int32_t W, H;
    };
    const Groesse Groessen[] = {
        {"mehr Pixel als Texel", 1000, 444},
        {"weniger Pixel als Texel", 29, 13},
        {"Texel je Pixel genau", 64, 29},
    };
    for (const Groesse& Gr : Groessen) {
        SCOPED_TRACE(Gr.Name);
        Bitmap B;
        FotoZeichnen(B, Nackt(Gr.W, Gr.H, 6), SonneBei(0, 0), Ortsbild, Ortsbild, {});
        const Geometrie G = GeometrieBerechnen(Gr.W, Gr.H);
        double GroessterFehlerLaenge = 0;
        double GroessterFehlerBreite = 0;
        for (int32_t y = 0; y < Gr.H; ++y) {
            for (int32_t x = 0; x < Gr.W; ++x) {
                const uint32_t Pixel = B.Pixel[static_cast<std::size_t>(y * Gr.W + x)];
                const double Winkel =
                    std::atan2(Kanalwert(Pixel, 1) - Mitte, Kanalwert(Pixel, 0) - Mitte);
                const double Laenge = Winkel * BogenInGrad - Halbkreis;
                const double Soll = (x - G.cx) / G.sx;
                GroessterFehlerLaenge = std::max(
                    GroessterFehlerLaenge, std::fabs(std::remainder(Laenge - Soll, Vollkreis)));
                const double Breite =
                    Viertelkreis - (Kanalwert(Pixel, 2) / double{Blaustufe} + 0.5) * Texelgrad;
                GroessterFehlerBreite =
                    std::max(GroessterFehlerBreite, std::fabs(Breite - (G.cy - y) / G.sy));
            }
        }
        // Within one texel, as promised, and in fact within a quarter: a seam
        // at ±180 or a footprint off by half a texel would show.
        EXPECT_LT(GroessterFehlerLaenge, Texelgrad / 4);
        EXPECT_LT(GroessterFehlerBreite, Texelgrad / 4);
    }
}

// A footprint is averaged in linear light: a pixel over a black and a white
// texel is the code of half the light, not half the code.
TEST(Foto, FussabdruckMitteltImLinearenLicht) {
    Textur Streifen{4, 2, {}};
    for (int32_t j = 0; j < 2; ++j) {
        for (int32_t i = 0; i < 4; ++i) {
            const uint8_t Wert = i % 2 == 0 ? 0 : 255;
            Streifen.Rgb.insert(Streifen.Rgb.end(), {Wert, Wert, Wert});
        }
    }
    Bitmap B;
    // Two pixels across, each over one black and one white texel.
    FotoZeichnen(B, Nackt(2, 2, 6), SonneBei(0, 0), Streifen, Streifen, {});
    for (const uint32_t Pixel : B.Pixel) {
        EXPECT_EQ(Kanalwert(Pixel, 0), SrgbCode(0.5F));
    }
}

// The overlays lie where the map draws the same things: the graticule and
// coastlines are the base map's pixels, the day-night line the precise
// frame's, and the twilight edges lie just below their altitudes.
TEST(Foto, UeberlagerungenLiegenWieAufDerKarte) {
    const int32_t W = 720;
    const int32_t H = 320;
    const Himmelswert Himmel = SonneBei(-60, 18);
    const std::vector<KuestenPunkt> Kueste{{-10, 40, 0}, {30, -20, 1}, {60, 50, 1}};
    const Textur Weiss = Einfarbig(8, 4, Weissbild);

    std::optional<Basiskarte> Karte;
    KarteAufbauen(Karte, W, H, 1, true, Kueste);
    Fotoauftrag A = Nackt(W, H, 6);
    A.GradNetz = true;
    A.Kueste = true;
    Bitmap Foto;
    FotoZeichnen(Foto, A, Himmel, Weiss, Weiss, Kueste);
    EXPECT_EQ(Foto.Pixel, Karte->Bild.Pixel);

    // The day-night line alone, on white, against the map's precise frame
    // without graticule, coastlines or markers: the same black pixels.
    A = Nackt(W, H, 6);
    A.Grenze = true;
    FotoZeichnen(Foto, A, Himmel, Weiss, Weiss, {});
    Bild Rahmen;
    BildZeichnen(Rahmen, {.Breite = W, .Hoehe = H, .GradNetz = false, .SonnenOrt = false}, Himmel,
                 {});
    const uint32_t Schwarzpixel = 0xFF000000;
    std::vector<std::size_t> Linie, Kartenlinie;
    for (std::size_t i = 0; i < Foto.Pixel.size(); ++i) {
        if (Foto.Pixel[i] == Schwarzpixel) {
            Linie.push_back(i);
        }
        if (Rahmen.Raster.Pixel[i] == Schwarzpixel) {
            Kartenlinie.push_back(i);
        }
    }
    EXPECT_GT(Linie.size(), static_cast<std::size_t>(W));
    EXPECT_EQ(Linie, Kartenlinie);

    A.Grenze = false;
    A.Daemmerungsgrenzen = true;
    FotoZeichnen(Foto, A, Himmel, Weiss, Weiss, {});
    const Geometrie G = GeometrieBerechnen(W, H);
    std::array<int32_t, Daemmerungshoehen.size()> JeKante{};
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            if (Foto.Pixel[static_cast<std::size_t>(y * W + x)] == 0xFFFFFFFF) {
                continue;
            }
            const double h = Hoehe(G, Himmel.Sonne.Sonnenort, x, y);
            // Within one pixel's step of altitude (half a degree here) below an edge.
            const auto* Kante = std::find_if(Daemmerungshoehen.begin(), Daemmerungshoehen.end(),
                                             [&](double s) { return h < s && h > s - 0.75; });
            ASSERT_NE(Kante, Daemmerungshoehen.end()) << x << "," << y << " h " << h;
            ++JeKante[static_cast<std::size_t>(Kante - Daemmerungshoehen.begin())];
        }
    }
    for (const int32_t n : JeKante) {
        EXPECT_GT(n, W / 2);
    }
}

// The markers as the map draws them: the sun marker ANDs the photograph
// with yellow inside a black rim, the moon marker is white.
TEST(Foto, MarkenUeberDemFoto) {
    const int32_t W = 720;
    const int32_t H = 320;
    Himmelswert Himmel = SonneBei(90, 0);
    Himmel.Mond = Mondstand{};
    Himmel.Mond->Mondort = {-90, 0};
    Fotoauftrag A = Nackt(W, H, 6);
    A.SonnenOrt = true;
    Bitmap Foto;
    FotoZeichnen(Foto, A, Himmel, Einfarbig(8, 4, 0x808080), Einfarbig(8, 4, 0x808080), {});
    const Geometrie G = GeometrieBerechnen(W, H);
    const auto Pixel = [&](double Laenge) {
        return Foto.Pixel[static_cast<std::size_t>(G.cy * W + G.cx + std::lround(Laenge * G.sx))];
    };
    EXPECT_EQ(Pixel(90), 0xFF808000U);
    EXPECT_EQ(Pixel(-90), 0xFFFFFFFFU);
    EXPECT_EQ(Pixel(0), 0xFF808080U);
}

TEST(Foto, LeereTexturIstEinFehler) {
    Bitmap B;
    EXPECT_THROW(
        FotoZeichnen(B, Nackt(10, 10, 6), SonneBei(0, 0), Textur{}, Einfarbig(2, 1, 0), {}),
        Fehler);
    Textur Kurz = Einfarbig(4, 2, 0);
    Kurz.Rgb.pop_back();
    EXPECT_THROW(FotoZeichnen(B, Nackt(10, 10, 6), SonneBei(0, 0), Einfarbig(2, 1, 0), Kurz, {}),
                 Fehler);
}

// Memory that runs out while the rows are blended, on whichever thread,
// comes back as std::bad_alloc to the caller; no thread ends the program.
TEST(Foto, SpeichermangelImFadenKommtZurueck) {
    const int32_t W = 2048;
    const int32_t H = 512; // rows enough for every core to take a part
    Bitmap B;
    B.Pixel.reserve(static_cast<std::size_t>(W) * H); // the frame itself fits
    const Textur T = Einfarbig(64, 32, 0x808080);
    // Below one row of light (W pixels of three floats) but above what the
    // frame's columns take: two taps each and a cosine of double width.
    const std::size_t Grenze = static_cast<std::size_t>(W) * 3 * sizeof(float) - 1;
    ASSERT_GT(Grenze, static_cast<std::size_t>(W) * sizeof(double));
    {
        const Speichergrenze Knapp(Grenze);
        EXPECT_THROW(FotoZeichnen(B, Nackt(W, H, 6), SonneBei(0, 0), T, T, {}), std::bad_alloc);
    }
    FotoZeichnen(B, Nackt(W, H, 6), SonneBei(0, 0), T, T, {});
    EXPECT_EQ(B.Pixel.size(), static_cast<std::size_t>(W) * H);
}

TEST(Foto, NoetigeTexturbreite) {
    // Pixels per degree across (W / 360) and down (H / 160); a texel is as
    // many degrees across as down.
    EXPECT_EQ(NoetigeTexturbreite(3840, 2160), 4860);
    EXPECT_EQ(NoetigeTexturbreite(1920, 1080), 2430);
    EXPECT_EQ(NoetigeTexturbreite(3600, 800), 3600);
    EXPECT_EQ(NoetigeTexturbreite(1, 1), 3);
}

} // namespace
} // namespace umbrix
