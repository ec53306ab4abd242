// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/raster/text.h"

#include "map/bild.h"
#include "map/karte.h"
#include "map/kueste.h"
#include "map/raster/pixel.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace umbrix {
namespace {

using intern::Glyphensaetze;
using intern::Glyphensatz;
using intern::GlyphensatzFuer;

// Extreme positions for WirdAnDenRaendernAbgeschnitten: adding any text width or height to Max64
// leaves int64, and a text placed there must still leave the bitmap untouched.
constexpr int64_t Min64 = std::numeric_limits<int64_t>::min();
constexpr int64_t Max64 = std::numeric_limits<int64_t>::max();
// Infinity feeds the out-of-range scales that GlyphensatzFuer must clamp to its smallest or
// largest set.
constexpr double Unendlich = std::numeric_limits<double>::infinity();

// Every label the graticule draws: -150° .. 150° in steps of 30.
std::vector<std::string> Beschriftungen() {
    std::vector<std::string> Texte;
    // Eleven labels from -150 to 150. Each ends in the two UTF-8 bytes of the degree sign, so
    // every test text also crosses a multi-byte character.
    for (int32_t Grad = -150; Grad <= 150; Grad += 30) {
        Texte.push_back(std::to_string(Grad) + "\xC2\xB0");
    }
    return Texte;
}

// A black bitmap with a yellow brush. The yellow is the cell colour, which WieQtInJedemSatz paints
// with Qt::yellow on the Qt side.
Bitmap Schwarzbild(int32_t Breite, int32_t Hoehe) {
    Bitmap B;
    BitmapAnlegen(B, Breite, Hoehe);
    // Pixels are stored in the bitmap's own format, so the colour goes through intern::AlsPixel
    // before filling.
    std::fill(B.Pixel.begin(), B.Pixel.end(), intern::AlsPixel(Schwarz));
    B.Pinsel = Gelb;
    return B;
}

// The first pixel where the bitmap and the image differ, as "x,y: ours vs theirs".
std::optional<std::string> ErsterUnterschied(const Bitmap& B, const QImage& Bild) {
    // A size mismatch is reported on its own, before the loops could index the image out of range.
    if (Bild.width() != B.Breite || Bild.height() != B.Hoehe) {
        return "size " + std::to_string(B.Breite) + "x" + std::to_string(B.Hoehe) + " vs " +
               std::to_string(Bild.width()) + "x" + std::to_string(Bild.height());
    }
    // RGB32 gives every image, whether loaded from PNG or painted by Qt, the single layout that
    // intern::AlsFarbe reads.
    const QImage Rgb = Bild.convertToFormat(QImage::Format_RGB32);
    // Rows outermost, so the reported difference is the topmost one and, within that row, the
    // leftmost.
    for (int32_t y = 0; y < B.Hoehe; ++y) {
        for (int32_t x = 0; x < B.Breite; ++x) {
            const Farbe Unsere = PixelLesen(B, x, y);
            const Farbe Ihre = intern::AlsFarbe(Rgb.pixel(x, y));
            if (Unsere != Ihre) {
                std::ostringstream Text;
                Text << x << "," << y << ": " << std::hex << Unsere << " vs " << Ihre;
                return Text.str();
            }
        }
    }
    return std::nullopt;
}

// Each case name gives the pixel height the scale asks for, about 13.3 px per unit of scale. The
// nearest baked height of 13, 17, 20, 27, 40 and 53 wins. E.g. 3.45 asks 46 px, 6 from 40 and 7
// from 53, so 40; 3.5 asks 46.7, 6.7 from 40 and 6.3 from 53, so 53. A tie goes to the larger
// height. Zero, negative, -inf and NaN all give the smallest set, and anything above 4 gives the
// largest.
TEST(Glyphensatz, NaechsteHoeheZurSkala) {
    struct Fall {
        const char* Name;
        double Skala;
        int32_t Pixelhoehe;
    };
    const Fall Faelle[] = {
        {"1", 1, 13},
        {"1.25", 1.25, 17},
        {"1.5", 1.5, 20},
        {"2", 2, 27},
        {"3", 3, 40},
        {"4", 4, 53},
        {"15 px, halfway between 13 and 17: the larger", 1.125, 17},
        {"just below halfway", std::nextafter(1.125, 0.0), 13},
        {"23.3 px", 1.75, 20},
        {"34.7 px", 2.6, 40},
        {"46 px", 3.45, 40},
        {"46.7 px", 3.5, 53},
        {"below 1", 0.5, 13},
        {"0", 0, 13},
        {"negative", -2, 13},
        {"minus infinity", -Unendlich, 13},
        {"NaN", std::numeric_limits<double>::quiet_NaN(), 13},
        {"above 4", 9, 53},
        {"infinity", Unendlich, 53},
    };
    for (const Fall& f : Faelle) {
        // Names the failing case in the gtest output, as the loop itself gives no hint.
        SCOPED_TRACE(f.Name);
        EXPECT_EQ(GlyphensatzFuer(f.Skala).Pixelhoehe, f.Pixelhoehe);
    }
}

// The held characters are the ten digits, the hyphen-minus and the degree sign: 12 in all.
TEST(Glyphensatz, HaeltGenauDieZeichenDerBeschriftungen) {
    const std::u32string Gehalten = U"0123456789-\u00B0";
    // Look-alikes and boundary code points: NUL, space, plus, a letter, plus-minus, the Unicode
    // minus sign and the last code point. Each must give nullptr, never a near glyph.
    const std::u32string Fremd = {U'\0', U' ', U'+', U'A', U'\u00B1', U'\u2212', U'\U0010FFFF'};
    for (const Glyphensatz& S : Glyphensaetze) {
        SCOPED_TRACE(S.Pixelhoehe);
        // Together with the lookups below, the count makes the check exhaustive: 12 glyphs, each
        // held character found, leave no room for another.
        EXPECT_EQ(S.Glyphen.size(), Gehalten.size());
        for (char32_t Z : Gehalten) {
            const intern::Glyphe* G = intern::GlypheFuer(S, Z);
            ASSERT_NE(G, nullptr) << static_cast<uint32_t>(Z);
            EXPECT_EQ(G->Zeichen, Z);
        }
        for (char32_t Z : Fremd) {
            EXPECT_EQ(intern::GlypheFuer(S, Z), nullptr) << static_cast<uint32_t>(Z);
        }
    }
}

// Each baked set draws cell and glyphs exactly as Qt does with the font the
// tables come from: cell in the brush colour, glyphs in the text colour.
TEST(Text, WieQtInJedemSatz) {
    // The font the tables come from, named to the build by UMBRIX_GLYPHENSCHRIFT. Without it there
    // is nothing to compare to, so the test is skipped rather than failed.
    const int Kennung = QFontDatabase::addApplicationFont(UMBRIX_GLYPHENSCHRIFT);
    if (Kennung < 0) {
        GTEST_SKIP() << UMBRIX_GLYPHENSCHRIFT << " is not installed";
    }
    const QString Familie = QFontDatabase::applicationFontFamilies(Kennung).front();
    std::vector<std::string> Texte = Beschriftungen();
    // Besides the labels, one text of every held character, so each glyph of each set is compared
    // at least once.
    Texte.push_back("0123456789-\xC2\xB0");
    const Punkt Ort{7, 5};
    for (const Glyphensatz& S : Glyphensaetze) {
        QFont Schrift(Familie);
        // Pixel size, no antialiasing and vertical hinting are the settings under which the baked
        // sets must equal Qt's pixels exactly.
        Schrift.setPixelSize(S.Pixelhoehe);
        Schrift.setStyleStrategy(QFont::NoAntialias);
        Schrift.setHintingPreference(QFont::PreferVerticalHinting);
        const QFontMetrics Masse(Schrift);
        for (const std::string& Text : Texte) {
            SCOPED_TRACE(std::to_string(S.Pixelhoehe) + " px: " + Text);
            const QString T = QString::fromStdString(Text);
            // A margin of Ort on every side: a glyph pixel that leaks outside the cell lands on
            // black and shows as a difference rather than being clipped away. E.g. advance 40 and
            // height 16 with Ort (7, 5) give a 54x26 image.
            const int32_t Breite = Masse.horizontalAdvance(T) + 2 * static_cast<int32_t>(Ort.x);
            const int32_t Hoehe = Masse.height() + 2 * static_cast<int32_t>(Ort.y);

            QImage Soll(Breite, Hoehe, QImage::Format_RGB32);
            Soll.fill(QColor(Qt::black));
            {
                // The painter lives only in this block, so its drawing is finished before Soll is
                // read.
                QPainter Maler(&Soll);
                // The cell is the text's advance wide and the font's height high, placed at Ort.
                Maler.fillRect(static_cast<int>(Ort.x), static_cast<int>(Ort.y),
                               Masse.horizontalAdvance(T), Masse.height(), QColor(Qt::yellow));
                Maler.setFont(Schrift);
                Maler.setPen(QColor(Qt::blue));
                // drawText takes the baseline, so a text whose top is at Ort needs the ascent
                // added to y.
                Maler.drawText(static_cast<int>(Ort.x), static_cast<int>(Ort.y) + Masse.ascent(),
                               T);
            }
            Bitmap B = Schwarzbild(Breite, Hoehe);
            // Same place as Qt's drawing; Blau as the text colour matches the pen Qt::blue.
            TextAusgeben(B, Ort, Text, Blau, S);
            // nullopt means every pixel matches; otherwise the message names the first differing
            // pixel and both colours.
            EXPECT_EQ(ErsterUnterschied(B, Soll), std::nullopt);
        }
    }
}

// Bytes and characters outside the set draw nothing and take no room: each
// text draws as the text of only its known characters does. The bytes lie in
// a buffer of their exact length, so a read past the end is a fault the
// sanitizers see.
TEST(Text, FremdeZeichenUndUngueltigesUtf8WerdenUebersprungen) {
    struct Fall {
        const char* Name;
        std::string Text;
        std::string Gleichwertig;
    };
    using namespace std::string_literals;
    // Each case pairs raw bytes with the text of only its known characters. A complete,
    // well-formed character that is not held, such as U+2212, is dropped whole. An overlong form
    // draws nothing, not even the character it would spell. A cut sequence must not swallow the
    // digit that follows it.
    const Fall Faelle[] = {
        {"letter", "1A2", "12"},
        {"space", "1 2", "12"},
        {"NUL byte", "1\0"s + "2", "12"},
        {"minus sign U+2212", "\xE2\x88\x92"s + "5", "5"},
        {"plus-minus U+00B1", "\xC2\xB1"s + "5", "5"},
        {"lone continuation byte", "\xB0"s + "5", "5"},
        {"degree cut at the end", "5\xC2", "5"},
        {"degree cut before a digit", "\xC2"s + "5", "5"},
        {"three-byte sequence cut", "\xE2\x88"s + "5", "5"},
        {"overlong zero", "\xC0\xB0", ""},
        {"overlong degree", "\xE0\x82\xB0", ""},
        {"four-byte overlong degree", "\xF0\x80\x82\xB0", ""},
        {"surrogate", "\xED\xA0\x80"s + "7", "7"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80"s + "7", "7"},
        {"bytes that lead nothing", "\xF8\xFE\xFF"s + "3", "3"},
        {"nothing known", "AB\xFF", ""},
    };
    for (const Glyphensatz& S : Glyphensaetze) {
        for (const Fall& f : Faelle) {
            SCOPED_TRACE(std::to_string(S.Pixelhoehe) + " px: " + f.Name);
            // A std::string keeps a NUL after its last byte, which would hide an overread; the
            // copy into a buffer of exact size removes it.
            const auto Puffer = std::make_unique<char[]>(f.Text.size());
            std::copy(f.Text.begin(), f.Text.end(), Puffer.get());
            Bitmap Ist = Schwarzbild(3 * S.Pixelhoehe, 2 * S.Pixelhoehe);
            // Soll starts as a copy, so both draws begin from the same pixels and the same brush.
            Bitmap Soll = Ist;
            TextAusgeben(Ist, {2, 3}, std::string_view(Puffer.get(), f.Text.size()), Rot, S);
            // With only the known characters drawn, any clipping by the small bitmap is the same
            // on both sides.
            TextAusgeben(Soll, {2, 3}, f.Gleichwertig, Rot, S);
            // Comparing all pixels also catches a skipped character that still advanced the pen,
            // since the glyphs after it would land elsewhere.
            EXPECT_EQ(Ist.Pixel, Soll.Pixel);
        }
    }
}

// A text cut by the bitmap's edges shows what the same text drawn on a larger
// bitmap shows there; one that misses the bitmap changes nothing.
TEST(Text, WirdAnDenRaendernAbgeschnitten) {
    constexpr int32_t W = 40, H = 30;
    struct Fall {
        const char* Name;
        Punkt Ort;
        bool Sichtbar;
    };
    // The visible cases each put part of the text on the 40x30 bitmap. The others lie wholly
    // beside it: at -200, at least Rand to the left; one past the right or bottom edge; or as far
    // out as int64 goes.
    const Fall Faelle[] = {
        {"inside", {3, 4}, true},
        {"across the left edge", {-9, 4}, true},
        {"across the right edge", {W - 10, 4}, true},
        {"across the top edge", {3, -6}, true},
        {"across the bottom edge", {3, H - 5}, true},
        {"across the top-left corner", {-11, -7}, true},
        {"across the bottom-right corner", {W - 4, H - 3}, true},
        {"from far left of the bitmap", {-20, 2}, true},
        {"just left of it", {-200, 4}, false},
        {"just right of it", {W, 4}, false},
        {"just above it", {3, -100}, false},
        {"just below it", {3, H}, false},
        {"far left and above", {Min64, Min64}, false},
        {"far right and below", {Max64, Max64}, false},
        {"far left", {Min64, 4}, false},
        {"far right", {Max64, 4}, false},
        {"far above", {3, Min64}, false},
        {"far below", {3, Max64}, false},
        {"far right, far above", {Max64, Min64}, false},
        {"far left, far below", {Min64, Max64}, false},
    };
    constexpr int64_t Rand = 200; // more than any text here is wide or high
    const std::string Text = "-150\xC2\xB0";
    for (const Glyphensatz& S : Glyphensaetze) {
        for (const Fall& f : Faelle) {
            SCOPED_TRACE(std::to_string(S.Pixelhoehe) + " px: " + f.Name);
            Bitmap B = Schwarzbild(W, H);
            // The untouched pixels, kept for both the invisible check and the final check that
            // something was drawn.
            const Bitmap Leer = B;
            TextAusgeben(B, f.Ort, Text, Rot, S);
            if (!f.Sichtbar) {
                EXPECT_EQ(B.Pixel, Leer.Pixel);
                continue;
            }
            // With Rand of margin all round, the text lands whole inside Gross at the shifted
            // place, so Gross shows what an uncut draw gives.
            Bitmap Gross = Schwarzbild(W + 2 * Rand, H + 2 * Rand);
            TextAusgeben(Gross, {f.Ort.x + Rand, f.Ort.y + Rand}, Text, Rot, S);
            for (int32_t y = 0; y < H; ++y) {
                for (int32_t x = 0; x < W; ++x) {
                    // ASSERT ends the whole test at the first differing pixel instead of logging
                    // every other one.
                    ASSERT_EQ(PixelLesen(B, x, y), PixelLesen(Gross, x + Rand, y + Rand))
                        << x << "," << y;
                }
            }
            // Each visible case must change some pixel, which makes sure its Ort really puts part
            // of the text on the bitmap.
            EXPECT_NE(B.Pixel, Leer.Pixel);
        }
    }
    // Drawing on a bitmap of no pixels must leave it with none.
    Bitmap Nichts = Schwarzbild(0, 0);
    TextAusgeben(Nichts, {0, 0}, Text, Rot, GlyphensatzFuer(1));
    EXPECT_TRUE(Nichts.Pixel.empty());
}

// At scale 1 whole frames are those the Qt label font drew before: the
// fixtures were rendered by umbrix-render with those options.
TEST(Text, BilderWieVorherMitQt) {
    struct Fall {
        const char* Datei;
        int32_t Breite, Hoehe;
        Feldmoment V;
        const char* Kueste;
    };
    // Each case names a fixture, the frame size, a Feldmoment and the coastline file. The first
    // takes the build's coastline; the others take the file render_kueste.000 from the working
    // directory. The sizes run from full frames down to a 700x30 strip.
    const Fall Faelle[] = {
        {"vorher/juni_1036x633.png", 1036, 633, {21, 6, 12, 0, 2026, true}, UMBRIX_KUESTENDATEI},
        {"vorher/dezember_1920x1080.png",
         1920,
         1080,
         {21, 12, 6, 30, 2026, true},
         "render_kueste.000"},
        {"vorher/maerz_181x90.png", 181, 90, {3, 3, 18, 15, 2024, false}, "render_kueste.000"},
        {"vorher/juli_700x30.png", 700, 30, {1, 7, 0, 30, 2026, true}, "render_kueste.000"},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Datei);
        // Fixture paths are relative, so the test must run where "vorher" lies. A missing file
        // gives a null image, which stops the test.
        const QImage Vorher(f.Datei);
        ASSERT_FALSE(Vorher.isNull());
        std::vector<KuestenPunkt> Kueste;
        // KuesteLaden fills both the points and their count, which GezeichneteKueste takes
        // together.
        int32_t KuestenAnzahl = 0;
        KuesteLaden(Kueste, KuestenAnzahl, f.Kueste);
        // Declared inside the loop, so each case draws with an empty Karte and a new Frame.
        std::optional<Basiskarte> Karte;
        Bild Frame;
        const Bitmap& Ergebnis =
            BildZeichnen(Karte, Frame, {.Breite = f.Breite, .Hoehe = f.Hoehe},
                         KlassischeGeometrie(f.V), GezeichneteKueste(Kueste, KuestenAnzahl));
        // One differing pixel fails the case and names its place.
        EXPECT_EQ(ErsterUnterschied(Ergebnis, Vorher), std::nullopt);
    }
}

} // namespace
} // namespace umbrix
