// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/bilddatei.h"

#include "bildlesen.h"
#include "fehlermeldung.h"

#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace umbrix {
namespace {

// Colour index k becomes k * 0x000103 in the low 24 bits, so k = 2 gives 0x000206; distinct k
// below 300 stay below 2^24 and so give distinct colours.
constexpr uint32_t Farbschritt = 0x000103; // keeps up to 300 colours apart
// The 14-byte file header plus the 40-byte info header; the checks below expect the pixel rows to
// start right after them.
constexpr std::size_t BmpKopfbytes = 54;
// Each BMP pixel row is padded to a multiple of this many bytes.
constexpr std::size_t BmpZeilenraster = 4;

// Keeps the whole encoded file in memory, in the order the encoder handed its pieces over, so a
// file can be parsed or decoded afterwards.
struct Speichersenke : Bytesenke {
    std::string Bytes;
    void Schreiben(std::span<const uint8_t> Teil) override {
        Bytes.append(reinterpret_cast<const char*>(Teil.data()), Teil.size());
    }
};

// Takes Rest bytes, then fails as a full disk would.
struct Abbruchsenke : Bytesenke {
    // Bytes still accepted before the next write fails; lowered by each accepted piece.
    std::size_t Rest;
    explicit Abbruchsenke(std::size_t Bytes) : Rest(Bytes) {}
    // A piece that does not fit whole is refused entirely, so Rest = 0 fails on the first
    // non-empty write and Rest = size - 1 fails on the piece holding the last byte.
    void Schreiben(std::span<const uint8_t> Teil) override {
        if (Teil.size() > Rest) {
            // The same text SenkenfehlerKommtZurueck expects from BildSchreiben, so an exact match
            // shows the message reached the caller unchanged.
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
        // Index counts down and wraps: with Anzahl = 3 the pixels get 2, 1, 0, 2, 1, 0, ...
        const auto k = static_cast<uint32_t>(Anzahl - 1 - i % Anzahl);
        // Alpha is set opaque; every comparison masks it off through Farbwerte.
        B.Pixel[i] = 0xFF000000 | k * Farbschritt;
    }
    return B;
}

// W x H pixels of a smooth colour field, with Rauschen added to each sample
// (a hash of its place, from -Rauschen to +Rauschen): a photograph's
// millions of colours, none of its runs.
Bitmap Foto(int32_t W, int32_t H, int32_t Rauschen) {
    Bitmap B;
    BitmapAnlegen(B, W, H);
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            // Also the hash input below, so each pixel's noise depends only on its position.
            const auto i = static_cast<uint32_t>(y * W + x);
            uint32_t Pixel = 0xFF000000;
            for (uint32_t k = 0; k < 3; ++k) {
                // A wave in 7.5 .. 247.5 whose x frequency grows with the channel, so the three
                // channels differ.
                const double Welle = 127.5 + 120 * std::sin(0.05 * x * (k + 1) + 0.07 * y);
                // Multiplying by 2654435761 wraps modulo 2^32; k * 40503 shifts each channel, and
                // the top 16 bits are kept.
                const uint32_t Streuung = (i * 2654435761U + k * 40503U) >> 16;
                // Streuung % (2R + 1) lies in 0 .. 2R, so after subtracting R the noise is -R ..
                // R; with R = 2 that is -2 .. 2.
                const int32_t Wert = static_cast<int32_t>(Welle) +
                                     static_cast<int32_t>(Streuung % (2 * Rauschen + 1)) - Rauschen;
                // Clamped because the wave plus noise can leave 0 .. 255, e.g. 247 + 60 with
                // Rauschen 60; channel 0 lands in bits 16..23 (red), channel 2 in bits 0..7
                // (blue).
                Pixel |= static_cast<uint32_t>(std::clamp(Wert, 0, 255)) << (16 - 8 * k);
            }
            B.Pixel[i] = Pixel;
        }
    }
    return B;
}

// Encodes through the format dispatch of BildSchreiben and returns the whole file's bytes.
std::string Kodiert(const Bitmap& B, Bildformat F, int32_t Qualitaet = JpegStandardqualitaet) {
    Speichersenke S;
    BildSchreiben(B, F, S, Qualitaet);
    return S.Bytes;
}

// Decodes with Qt's reader for the named format; a failed decode gives a null QImage, whose
// Farbwerte are empty and so differ from any frame.
QImage Gelesen(const std::string& Bytes, const char* Format) {
    return QImage::fromData(QByteArray(Bytes.data(), static_cast<qsizetype>(Bytes.size())), Format);
}

// Reads a little-endian 32-bit field: i runs 3 down to 0, so the byte at Stelle + 3 ends up most
// significant; bytes 36 00 00 00 give 54.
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

// 3 * W bytes per row are 3, 15, 6, 9, 12, 48 and 771, padded to 4, 16, 8, 12, 12, 48 and 772; the
// last two cases sit on either side of the palette limit.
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
        // Up to PaletteGroesse colours an 8-bit palette PNG is expected, above it 8-bit RGB.
        if (f.Farben <= PaletteGroesse) {
            EXPECT_EQ(K.Farbtyp, PngPalette);
            // The palette must be the frame's distinct colours in ascending order; Muster's
            // descending order means an encoder that lists colours as they first appear fails
            // here.
            EXPECT_EQ(K.Palette, Farbmenge(Farbwerte(B)));
            // PngKopfLesen merges consecutive IDAT chunks, so any number of them matches a single
            // entry.
            EXPECT_EQ(K.Bloecke, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
        } else {
            EXPECT_EQ(K.Farbtyp, PngRgb);
            EXPECT_EQ(K.Bloecke, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
        }
        // Decoding must give back every pixel exactly.
        EXPECT_EQ(Farbwerte(Gelesen(Bytes, "PNG")), Farbwerte(B));
    }
}

// The map's frames are palette PNGs; libpng writes them as it did before
// photographs took their own path (the fixture is that earlier output).
TEST(Bilddatei, PngPaletteWieVorher) {
    constexpr int32_t W = 97;
    constexpr int32_t H = 41;
    constexpr int32_t Laufbreite = 7;
    constexpr int32_t Zeilengruppe = 5;
    constexpr uint32_t Farben = 200;
    Bitmap B;
    BitmapAnlegen(B, W, H);
    for (int32_t y = 0; y < H; ++y) {
        for (int32_t x = 0; x < W; ++x) {
            // k is constant over runs of 7 columns and groups of 5 rows; at x = 14, y = 5 it is 2
            // * 13 + 31 = 57, and % Farben keeps at most 200 colours, so the frame stays a palette
            // image.
            const auto k = static_cast<uint32_t>((x / Laufbreite) * 13 + (y / Zeilengruppe) * 31);
            B.Pixel[static_cast<std::size_t>(y * W + x)] = 0xFF000000 | k % Farben * Farbschritt;
        }
    }
    // Read from the working directory; a missing file gives an empty string, which the next
    // assertion stops on.
    const std::string Vorher = DateiInhalt("palette_streifen.png");
    ASSERT_FALSE(Vorher.empty());
    // Byte-for-byte equality; EXPECT_TRUE reports only that it failed, without printing both
    // files.
    EXPECT_TRUE(Kodiert(B, Bildformat::Png) == Vorher);
}

// Every row filter, at a few levels and chunk sizes, on frames with a column
// or row alone, gives back exactly the pixels.
TEST(Bilddatei, RgbPngGenauDieFarbenDesBildes) {
    struct Groesse {
        int32_t W, H;
    };
    // A single row, a single column, and a frame whose width and height fit no power of two.
    const Groesse Groessen[] = {{700, 1}, {1, 700}, {61, 19}};
    const Zeilenfilter Filter[] = {Zeilenfilter::Keiner,  Zeilenfilter::Sub,   Zeilenfilter::Up,
                                   Zeilenfilter::Average, Zeilenfilter::Paeth, Zeilenfilter::Beste};
    for (const Groesse& g : Groessen) {
        const Bitmap B = Foto(g.W, g.H, 40);
        // Guarantees more colours than a palette holds, so the RGB path is the one exercised.
        ASSERT_GT(Farbmenge(Farbwerte(B)).size(), PaletteGroesse);
        for (const Zeilenfilter F : Filter) {
            // Levels 1, 0 and 9 with chunks of 65536, 100 and 1 bytes, so small chunks produce
            // many IDAT chunks.
            for (const RgbPngVerfahren V : {RgbPngVerfahren{1, F, 1U << 16},
                                            RgbPngVerfahren{0, F, 100}, RgbPngVerfahren{9, F, 1}}) {
                SCOPED_TRACE(testing::Message()
                             << g.W << "x" << g.H << " filter " << static_cast<int>(F) << " level "
                             << V.Stufe << " chunk " << V.Blockbytes);
                Speichersenke S;
                PngSchreiben(B, S, PngStandard, V);
                const PngKopf K = PngKopfLesen(S.Bytes);
                EXPECT_EQ(K.Breite, static_cast<uint32_t>(g.W));
                EXPECT_EQ(K.Hoehe, static_cast<uint32_t>(g.H));
                EXPECT_EQ(K.Tiefe, 8);
                EXPECT_EQ(K.Farbtyp, PngRgb);
                // However many IDAT chunks the chunk size produced, they count as one.
                EXPECT_EQ(K.Bloecke, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
                EXPECT_EQ(Farbwerte(Gelesen(S.Bytes, "PNG")), Farbwerte(B));
            }
        }
    }
    // The renderer's own setting, on a frame as large as a window's.
    const Bitmap B = Foto(1036, 633, 3);
    // Checked only for exact round-tripping, through the same entry point the renderer's files
    // take.
    EXPECT_EQ(Farbwerte(Gelesen(Kodiert(B, Bildformat::Png), "PNG")), Farbwerte(B));
}

// The marker segments of a JPEG up to its first scan: each marker's second
// byte and its payload.
std::vector<std::pair<uint8_t, std::string>> JpegSegmente(const std::string& Bytes) {
    constexpr uint8_t Sos = 0xDA;
    std::vector<std::pair<uint8_t, std::string>> Segmente;
    // The two SOI bytes are skipped; the caller checks them.
    std::size_t Stelle = 2; // after SOI
    // Stops at the end of the data or at any byte that does not start a marker; four bytes are
    // needed for the marker and its length.
    while (Stelle + 4 <= Bytes.size() && static_cast<uint8_t>(Bytes[Stelle]) == 0xFF) {
        const auto Marke = static_cast<uint8_t>(Bytes[Stelle + 1]);
        // The big-endian length counts its own two bytes: a length of 16 gives 14 payload bytes,
        // and the next marker starts 18 bytes on.
        const std::size_t Laenge =
            static_cast<uint8_t>(Bytes[Stelle + 2]) << 8 | static_cast<uint8_t>(Bytes[Stelle + 3]);
        Segmente.emplace_back(Marke, Bytes.substr(Stelle + 4, Laenge - 2));
        // Entropy-coded data follows the scan header, not more segments.
        if (Marke == Sos) {
            break;
        }
        Stelle += 2 + Laenge;
    }
    return Segmente;
}

// The mean difference of the samples of a decoded image from the frame's.
double MittlereAbweichung(const QImage& Bild, const Bitmap& B) {
    const std::vector<uint32_t> Gelesen = Farbwerte(Bild);
    const std::vector<uint32_t> Vorlage = Farbwerte(B);
    if (Gelesen.size() != Vorlage.size()) {
        // A size mismatch, such as an empty result from a failed decode, returns a value no bound
        // in these tests accepts.
        return 1e9;
    }
    double Summe = 0;
    for (std::size_t i = 0; i < Gelesen.size(); ++i) {
        // Shifts 0, 8 and 16 pick the blue, green and red bytes.
        for (int32_t Lage = 0; Lage <= 16; Lage += 8) {
            Summe += std::abs(static_cast<int32_t>(Gelesen[i] >> Lage & 0xFF) -
                              static_cast<int32_t>(Vorlage[i] >> Lage & 0xFF));
        }
    }
    // Averaged over all samples, three per pixel: one pixel of one off by 3 in red alone gives
    // 1.0.
    return Summe / (3.0 * static_cast<double>(Gelesen.size()));
}

TEST(Bilddatei, JpegBaselineJfifOhneUnterabtastung) {
    const Bitmap B = Foto(203, 77, 2);
    const std::string Bytes = Kodiert(B, Bildformat::Jpeg);
    // SOI must open the file and EOI close it.
    ASSERT_TRUE(Bytes.starts_with("\xFF\xD8"));
    EXPECT_TRUE(Bytes.ends_with("\xFF\xD9"));
    const auto Segmente = JpegSegmente(Bytes);
    ASSERT_FALSE(Segmente.empty());
    EXPECT_EQ(Segmente.front().first, 0xE0);
    // The five bytes include the trailing NUL, matching the JFIF identifier as stored.
    EXPECT_TRUE(Segmente.front().second.starts_with(std::string("JFIF", 5)));
    std::vector<uint8_t> Marken;
    for (const auto& [Marke, Inhalt] : Segmente) {
        Marken.push_back(Marke);
        if (Marke == 0xC0) { // baseline frame: precision, height, width, components
            // Precision (1), height (2), width (2) and component count (1), then three bytes per
            // component.
            ASSERT_EQ(Inhalt.size(), 6U + 3 * 3);
            EXPECT_EQ(static_cast<uint8_t>(Inhalt[3]) << 8 | static_cast<uint8_t>(Inhalt[4]), 203);
            EXPECT_EQ(static_cast<uint8_t>(Inhalt[1]) << 8 | static_cast<uint8_t>(Inhalt[2]), 77);
            for (std::size_t k = 0; k < 3; ++k) {
                // The second byte of each component is its sampling factors; 0x11 is 1 by 1, so no
                // chroma subsampling.
                EXPECT_EQ(static_cast<uint8_t>(Inhalt[6 + 3 * k + 1]), 0x11) << "component " << k;
            }
        }
    }
    EXPECT_NE(std::find(Marken.begin(), Marken.end(), 0xC0), Marken.end()) << "baseline";
    // 0xC2 would mark a progressive frame.
    EXPECT_EQ(std::find(Marken.begin(), Marken.end(), 0xC2), Marken.end()) << "not progressive";
    // Encoding the same frame twice must give identical bytes.
    EXPECT_EQ(Kodiert(B, Bildformat::Jpeg), Bytes) << "the same bytes again";
}

TEST(Bilddatei, JpegQualitaet) {
    const Bitmap B = Foto(320, 200, 2);
    const QImage Standard = Gelesen(Kodiert(B, Bildformat::Jpeg), "JPG");
    ASSERT_FALSE(Standard.isNull());
    EXPECT_LT(MittlereAbweichung(Standard, B), 2.5);
    std::vector<double> Abweichungen;
    // Qualities in ascending order, which the sortedness check below relies on.
    for (const int32_t Q :
         {KleinsteJpegQualitaet, 10, 50, JpegStandardqualitaet, GroessteJpegQualitaet}) {
        const std::string Bytes = Kodiert(B, Bildformat::Jpeg, Q);
        Speichersenke Direkt;
        // Direct use and use through BildSchreiben must agree byte for byte at each quality.
        JpegSchreiben(B, Direkt, Q);
        EXPECT_EQ(Direkt.Bytes, Bytes) << Q;
        Abweichungen.push_back(MittlereAbweichung(Gelesen(Bytes, "JPG"), B));
    }
    // Sorted when read backwards means the deviation never grows as quality rises; equal
    // neighbours pass.
    EXPECT_TRUE(std::is_sorted(Abweichungen.rbegin(), Abweichungen.rend()))
        << testing::PrintToString(Abweichungen);
    EXPECT_LT(Abweichungen.back(), 1.0);
    // One step outside each end of the range is rejected with a message naming the value.
    for (const int32_t Q : {KleinsteJpegQualitaet - 1, GroessteJpegQualitaet + 1}) {
        Speichersenke S;
        EXPECT_EQ(Meldung([&] { JpegSchreiben(B, S, Q); }),
                  "cannot encode the JPEG: no quality " + std::to_string(Q));
    }
}

TEST(Bilddatei, PpmUndBmpWieDasBild) {
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        const Bitmap B = Muster(f.W, f.H, f.Farben);
        // Computed in std::size_t, so the byte counts below are not formed in int32_t.
        const auto Pixel = static_cast<std::size_t>(f.W) * f.H;

        const std::string Ppm = Kodiert(B, Bildformat::Ppm);
        const std::string PpmKopf =
            "P6\n" + std::to_string(f.W) + " " + std::to_string(f.H) + "\n255\n";
        EXPECT_TRUE(Ppm.starts_with(PpmKopf));
        // Three bytes per pixel and no row padding after the header.
        EXPECT_EQ(Ppm.size(), PpmKopf.size() + 3 * Pixel);
        EXPECT_EQ(Farbwerte(Gelesen(Ppm, "PPM")), Farbwerte(B));

        const std::string Bmp = Kodiert(B, Bildformat::Bmp);
        // Rounds 3 * W up to the row raster: W = 5 gives (15 + 3) / 4 * 4 = 16.
        const std::size_t Zeile = (3 * static_cast<std::size_t>(f.W) + BmpZeilenraster - 1) /
                                  BmpZeilenraster * BmpZeilenraster;
        // An assertion because the fixed-offset reads below need at least a full header.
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
    // A palette, and a photograph whose files outgrow the encoders' buffers.
    for (const Bitmap& B : {Muster(300, 200, 9), Foto(400, 300, 60)}) {
        for (const Bildformat F :
             {Bildformat::Png, Bildformat::Ppm, Bildformat::Bmp, Bildformat::Jpeg}) {
            // Length of the complete file, measured with a sink that never fails, at the same
            // quality used below.
            const std::size_t Ganz = Kodiert(B, F, GroessteJpegQualitaet).size();
            // Nothing, part of the header, half the file, all but its last byte.
            for (const std::size_t Rest : {std::size_t{0}, std::size_t{40}, Ganz / 2, Ganz - 1}) {
                SCOPED_TRACE(static_cast<int>(F));
                SCOPED_TRACE(Rest);
                Abbruchsenke S(Rest);
                // The whole message must match, so the sink's text is neither replaced nor
                // prefixed.
                EXPECT_EQ(Meldung([&] { BildSchreiben(B, F, S, GroessteJpegQualitaet); }),
                          "cannot write 'x': No space left on device");
            }
        }
    }
}

TEST(Bilddatei, LeeresBildIstEinFehlerDesKodierers) {
    Bitmap Breit;
    // Five columns and no rows, next to Bitmap{} with no pixels at all.
    BitmapAnlegen(Breit, 5, 0);
    for (const Bitmap& B : {Bitmap{}, Breit}) {
        Speichersenke S;
        // Only the prefix is fixed; the rest of the message is left open.
        EXPECT_NE(Meldung([&] { PngSchreiben(B, S); }).find("cannot encode the PNG"),
                  std::string::npos);
        EXPECT_NE(Meldung([&] {
                      JpegSchreiben(B, S, JpegStandardqualitaet);
                  }).find("cannot encode the JPEG: "),
                  std::string::npos);
        // The same sink served both encoders, so neither put any bytes into it before failing.
        EXPECT_TRUE(S.Bytes.empty());
    }
}

} // namespace
} // namespace umbrix
