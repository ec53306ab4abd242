// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/bilddatei.h"

#include "bildlesen.h"
#include "fehlermeldung.h"

#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <string>

namespace umbrix {
namespace {

constexpr uint32_t Farbschritt = 0x000103; // keeps up to 300 colours apart
constexpr std::size_t BmpKopfbytes = 54;
constexpr std::size_t BmpZeilenraster = 4;

struct Speichersenke : Bytesenke {
    std::string Bytes;
    void Schreiben(std::span<const uint8_t> Teil) override {
        Bytes.append(reinterpret_cast<const char*>(Teil.data()), Teil.size());
    }
};

// Takes Rest bytes, then fails as a full disk would.
struct Abbruchsenke : Bytesenke {
    std::size_t Rest;
    explicit Abbruchsenke(std::size_t Bytes) : Rest(Bytes) {}
    void Schreiben(std::span<const uint8_t> Teil) override {
        if (Teil.size() > Rest) {
            throw Fehler("cannot write 'x': No space left on device");
        }
        Rest -= Teil.size();
    }
};

// W x H pixels of Anzahl colours, handed out in descending order so the
// order of first appearance is not the palette's.
Bitmap Muster(int32_t W, int32_t H, uint32_t Anzahl) {
    Bitmap B;
    BitmapAnlegen(B, W, H);
    for (std::size_t i = 0; i < B.Pixel.size(); ++i) {
        const auto k = static_cast<uint32_t>(Anzahl - 1 - i % Anzahl);
        B.Pixel[i] = 0xFF000000 | k * Farbschritt;
    }
    return B;
}

std::string Kodiert(const Bitmap& B, Bildformat F) {
    Speichersenke S;
    BildSchreiben(B, F, S);
    return S.Bytes;
}

QImage Gelesen(const std::string& Bytes, const char* Format) {
    return QImage::fromData(QByteArray(Bytes.data(), static_cast<qsizetype>(Bytes.size())), Format);
}

uint32_t Klein32(const std::string& Bytes, std::size_t Stelle) {
    uint32_t Wert = 0;
    for (std::size_t i = 4; i-- > 0;) {
        Wert = (Wert << 8) | static_cast<uint8_t>(Bytes.at(Stelle + i));
    }
    return Wert;
}

struct Fall {
    const char* Name;
    int32_t W, H;
    uint32_t Farben;
};

const Fall Faelle[] = {
    {"one pixel", 1, 1, 1},
    {"rows padded by one byte", 5, 3, 3},
    {"rows padded by two bytes", 2, 2, 2},
    {"rows padded by three bytes", 3, 2, 3},
    {"rows without padding", 4, 3, 5},
    {"a full palette", 16, 16, 256},
    {"one colour more than a palette holds", 257, 2, 257},
};

TEST(Bilddatei, PngPaletteGenauDieFarbenDesBildes) {
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        const Bitmap B = Muster(f.W, f.H, f.Farben);
        const std::string Bytes = Kodiert(B, Bildformat::Png);
        const PngKopf K = PngKopfLesen(Bytes);
        EXPECT_EQ(K.Breite, static_cast<uint32_t>(f.W));
        EXPECT_EQ(K.Hoehe, static_cast<uint32_t>(f.H));
        EXPECT_EQ(K.Tiefe, 8);
        if (f.Farben <= PaletteGroesse) {
            EXPECT_EQ(K.Farbtyp, PngPalette);
            EXPECT_EQ(K.Palette, Farbmenge(Farbwerte(B)));
            EXPECT_EQ(K.Bloecke, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
        } else {
            EXPECT_EQ(K.Farbtyp, PngRgb);
            EXPECT_EQ(K.Bloecke, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        }
        EXPECT_EQ(Farbwerte(Gelesen(Bytes, "PNG")), Farbwerte(B));
    }
}

TEST(Bilddatei, PpmUndBmpWieDasBild) {
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        const Bitmap B = Muster(f.W, f.H, f.Farben);
        const auto Pixel = static_cast<std::size_t>(f.W) * f.H;

        const std::string Ppm = Kodiert(B, Bildformat::Ppm);
        const std::string PpmKopf =
            "P6\n" + std::to_string(f.W) + " " + std::to_string(f.H) + "\n255\n";
        EXPECT_TRUE(Ppm.starts_with(PpmKopf));
        EXPECT_EQ(Ppm.size(), PpmKopf.size() + 3 * Pixel);
        EXPECT_EQ(Farbwerte(Gelesen(Ppm, "PPM")), Farbwerte(B));

        const std::string Bmp = Kodiert(B, Bildformat::Bmp);
        const std::size_t Zeile = (3 * static_cast<std::size_t>(f.W) + BmpZeilenraster - 1) /
                                  BmpZeilenraster * BmpZeilenraster;
        ASSERT_EQ(Bmp.size(), BmpKopfbytes + Zeile * f.H);
        EXPECT_EQ(Klein32(Bmp, 2), Bmp.size()) << "file size field";
        EXPECT_EQ(Klein32(Bmp, 10), BmpKopfbytes) << "pixel data offset";
        EXPECT_EQ(Klein32(Bmp, 22), static_cast<uint32_t>(f.H)) << "positive: bottom-up";
        EXPECT_EQ(Klein32(Bmp, 34), Zeile * f.H) << "image size field";
        EXPECT_EQ(Farbwerte(Gelesen(Bmp, "BMP")), Farbwerte(B));
    }
}

// A sink that fails part-way, inside libpng's callbacks too, gives its own
// message back to the caller.
TEST(Bilddatei, SenkenfehlerKommtZurueck) {
    const Bitmap B = Muster(300, 200, 9);
    for (const Bildformat F : {Bildformat::Png, Bildformat::Ppm, Bildformat::Bmp}) {
        const std::size_t Ganz = Kodiert(B, F).size();
        // Nothing, part of the header, half the file.
        for (const std::size_t Rest : {std::size_t{0}, std::size_t{40}, Ganz / 2}) {
            SCOPED_TRACE(static_cast<int>(F));
            SCOPED_TRACE(Rest);
            Abbruchsenke S(Rest);
            EXPECT_EQ(Meldung([&] { BildSchreiben(B, F, S); }),
                      "cannot write 'x': No space left on device");
        }
    }
}

TEST(Bilddatei, LeeresBildIstEinFehlerDesPng) {
    const Bitmap B;
    Speichersenke S;
    EXPECT_NE(Meldung([&] { PngSchreiben(B, S); }).find("cannot encode the PNG"),
              std::string::npos);
}

} // namespace
} // namespace umbrix
