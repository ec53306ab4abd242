// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "simd_faelle.h"

#include "map/bild.h"
#include "map/foto.h"
#include "map/karte.h"
#include "map/kueste.h"
#include "render/bilddatei.h"
#include "sky/sonnengeometrie.h"

#include <iterator>
#include <optional>
#include <span>
#include <utility>

namespace umbrix::simd {

namespace {

// Offset basis and prime of 64-bit FNV-1a, the fingerprint the header names.
constexpr uint64_t FnvAnfang = 0xCBF29CE484222325;
constexpr uint64_t FnvFaktor = 0x100000001B3;
constexpr int32_t Bytebits = 8;
constexpr uint32_t Bytemaske = 0xFF;
constexpr int32_t Oberstes = 24; // the unused top byte of a pixel word

// Frames of more than 8 MiB take the stores that bypass the cache: 2049 x
// 1025 pixel words are just above, with rows that start at every alignment.
constexpr int32_t StreamingBreite = 2049;
// 2049 x 1025 words of 4 bytes are 8,400,900 bytes, just over 8 MiB (8,388,608). The odd width
// 2049 shifts the start of each row.
constexpr int32_t StreamingHoehe = 1025;
// 3840 x 2160 x 4 = 33,177,600 bytes, well inside the streamed path, with a width divisible by
// four.
constexpr int32_t UhdBreite = 3840;
constexpr int32_t UhdHoehe = 2160;
// 1036 is four times 259, so the window cases fill whole blocks; the +1 and +2 cases shift that.
constexpr int32_t FensterBreite = 1036;
constexpr int32_t FensterHoehe = 633;

// Fields in Feldmoment order: day, month, hour, minute, year, summer time.
constexpr Feldmoment Sommermittag{21, 6, 12, 0, 2026, true};
constexpr Feldmoment Wintermorgen{21, 12, 7, 30, 2026, true};
// KlassischSchritt moves Sommermittag by this many minutes for its second frame.
constexpr int32_t Schrittminuten = 2;
// Fixed positions, so the precise frames and the Moon marker do not depend on the clock.
constexpr Erdort Sonnenort{-37.25, 23.44};
constexpr Erdort Mondort{121.5, -18.75};

// Colours of the run pattern: two differ only in the unused top byte, so a
// run must go on across them.
constexpr uint32_t Laufarben[] = {0xFF336699, 0x00336699, 0xFFFFFFFF, 0xFF000000, 0x12C0C0C0};
constexpr uint32_t Laengenzyklus = 11;     // run lengths 1 .. 11, across two blocks of four
// Colour k of the table is k * 0x103. At k = 300 that is 77,700 = 0x12F84, still inside the low 24
// bits, so the colours stay distinct and never touch the opaque top byte.
constexpr uint32_t Farbschritt = 0x000103; // keeps up to 300 colours apart
constexpr uint32_t Deckend = 0xFF000000;
constexpr uint32_t Farbtafellauf = 3; // pixels per run in the colour table

class Fnv {
public:
    // FNV-1a step: xor the byte in, then multiply. Unsigned arithmetic wraps modulo 2^64.
    void Byte(uint8_t b) { Wert = (Wert ^ b) * FnvFaktor; }
    void Bytes(std::span<const uint8_t> Teil) {
        for (const uint8_t b : Teil) {
            Byte(b);
        }
    }
    // Lowest byte first, whatever the machine's byte order.
    void Wort(uint32_t w) {
        for (std::size_t k = 0; k < sizeof w; ++k) {
            Byte(static_cast<uint8_t>((w >> (k * Bytebits)) & Bytemaske));
        }
    }
    // Each Fnv starts from the offset basis, so a fresh object hashes a fresh stream.
    uint64_t Wert = FnvAnfang;
};

// Receives the bytes BildSchreiben produces and only hashes them. Because the hash goes byte by
// byte, how the writer splits its output does not change the result.
struct Fingerabdrucksenke : Bytesenke {
    Fnv Summe;
    void Schreiben(std::span<const uint8_t> Teil) override { Summe.Bytes(Teil); }
};

struct Kuestendaten {
    std::vector<KuestenPunkt> Punkte;
    int32_t Anzahl = 0;
};

// The static initializer loads the coastline on the first call only. If KuesteLaden throws, the
// initialization is not finished, and the next call tries again.
std::span<const KuestenPunkt> Kueste() {
    static const Kuestendaten K = [] {
        Kuestendaten Gelesen;
        KuesteLaden(Gelesen.Punkte, Gelesen.Anzahl, UMBRIX_KUESTENDATEI);
        return Gelesen;
    }();
    return GezeichneteKueste(K.Punkte, K.Anzahl);
}

// Run k is k % 11 + 1 pixels long, in colour Laufarben[k*k % 5]. Run 0 is 1 pixel of colour 0 and
// run 1 is two of colour 1. Runs 2 and 3 are 3 and 4 pixels of colour 4, back to back. Run 4 is
// five pixels of colour 1. The inner loop's bound cuts the last run at the end of the bitmap.
Bitmap Laeufe(int32_t W, int32_t H) {
    Bitmap B;
    BitmapAnlegen(B, W, H);
    std::size_t i = 0;
    for (uint32_t Lauf = 0; i < B.Pixel.size(); ++Lauf) {
        const uint32_t Laenge = Lauf % Laengenzyklus + 1;
        const uint32_t Farbe = Laufarben[Lauf * Lauf % std::size(Laufarben)];
        for (uint32_t k = 0; k < Laenge && i < B.Pixel.size(); ++k, ++i) {
            // The top byte changes inside the run; only the colour counts.
            B.Pixel[i] = Farbe ^ (k << Oberstes);
        }
    }
    return B;
}

// Pixel i gets index Anzahl - 1 - (i / 3) % Anzahl. With Anzahl = 4, pixels 0..2 take 3 and pixels
// 3..5 take 2, and after 12 pixels the cycle starts again. Anzahl must be at least 1.
Bitmap Farbtafel(int32_t W, int32_t H, std::size_t Anzahl) {
    Bitmap B;
    BitmapAnlegen(B, W, H);
    for (std::size_t i = 0; i < B.Pixel.size(); ++i) {
        const auto k = static_cast<uint32_t>(Anzahl - 1 - i / Farbtafellauf % Anzahl);
        B.Pixel[i] = Deckend | k * Farbschritt;
    }
    return B;
}

// Karte and Frame live for the whole case and are passed to each BildZeichnen call. In
// KlassischSchritt the first call leaves them filled, so the second call draws the two-minute step
// on top of them.
Bitmap Bildmachen(const Fall& F) {
    const Bildauftrag A{.Breite = F.Breite, .Hoehe = F.Hoehe};
    std::optional<Basiskarte> Karte;
    Bild Frame;
    switch (F.Herkunft) {
    case Art::Klassisch:
        return BildZeichnen(Karte, Frame, A, KlassischeGeometrie(Wintermorgen), Kueste());
    case Art::KlassischSchritt: {
        Feldmoment M = Sommermittag;
        BildZeichnen(Karte, Frame, A, KlassischeGeometrie(M), Kueste());
        M.Minute += Schrittminuten;
        return BildZeichnen(Karte, Frame, A, KlassischeGeometrie(M), Kueste());
    }
    case Art::KlassischEigen:
        return BildZeichnen(Frame, A, KlassischeGeometrie(Sommermittag), Kueste());
    case Art::Genau: {
        // Only the precise case turns twilight on.
        const Bildauftrag Genau{.Breite = F.Breite, .Hoehe = F.Hoehe, .Daemmerung = true};
        Himmelswert Himmel = GenaueGeometrie(Sonnenort);
        Himmel.Mond = Mondstand{Mondort, 1, true};
        return BildZeichnen(Karte, Frame, Genau, Himmel, Kueste());
    }
    case Art::Foto: {
        // Noise from the C standard's example generator, so every code of
        // the sRGB coder is met.
        constexpr uint32_t Faktor = 1103515245;
        constexpr uint32_t Summand = 12345;
        constexpr int32_t Verschiebung = 16;
        Textur Tag{360, 180, {}};
        Textur Nacht{180, 90, {}};
        // Fixed seed 1, so both textures hold the same bytes in every build.
        uint32_t Zustand = 1;
        for (Textur* T : {&Tag, &Nacht}) {
            // Three bytes per texel: 360 x 180 x 3 = 194,400 bytes for the day texture.
            T->Rgb.resize(static_cast<std::size_t>(T->Breite * T->Hoehe) * 3);
            for (uint8_t& b : T->Rgb) {
                Zustand = Zustand * Faktor + Summand;
                // The cast keeps bits 16 to 23 of the state.
                b = static_cast<uint8_t>(Zustand >> Verschiebung);
            }
        }
        Bitmap B;
        FotoZeichnen(B, {.Breite = F.Breite, .Hoehe = F.Hoehe, .Uebergang = 18},
                     GenaueGeometrie(Sonnenort), Tag, Nacht, {});
        return B;
    }
    case Art::Laeufe:
        return Laeufe(F.Breite, F.Hoehe);
    case Art::Farbtafel:
        return Farbtafel(F.Breite, F.Hoehe, F.Farben);
    }
    return {};
}

} // namespace

// The sizes cover a single pixel, widths below and at whole blocks, odd widths, and frames above
// the streaming threshold.
const std::vector<Fall> Faelle = {
    {"classic, window size", Art::Klassisch, FensterBreite, FensterHoehe, 0},
    {"classic, one pixel", Art::Klassisch, 1, 1, 0},
    {"classic, odd width below a block", Art::Klassisch, 3, 5, 0},
    {"classic, odd width, streamed", Art::Klassisch, StreamingBreite, StreamingHoehe, 0},
    {"classic, 4K, streamed", Art::Klassisch, UhdBreite, UhdHoehe, 0},
    {"classic step, window size", Art::KlassischSchritt, FensterBreite, FensterHoehe, 0},
    {"classic step, odd width, streamed", Art::KlassischSchritt, StreamingBreite, StreamingHoehe,
     0},
    {"classic over its base map, odd width", Art::KlassischEigen, FensterBreite + 1, FensterHoehe,
     0},
    {"classic over its base map, streamed", Art::KlassischEigen, StreamingBreite + 2,
     StreamingHoehe, 0},
    {"precise, odd width", Art::Genau, FensterBreite + 1, FensterHoehe, 0},
    {"precise, 4K", Art::Genau, UhdBreite, UhdHoehe, 0},
    {"precise, odd width, streamed", Art::Genau, StreamingBreite, StreamingHoehe, 0},
    {"photographs, odd width", Art::Foto, FensterBreite + 1, FensterHoehe, 0},
    {"runs, one column", Art::Laeufe, 1, 37, 0},
    {"runs, width below a block", Art::Laeufe, 3, 29, 0},
    {"runs, odd width", Art::Laeufe, 37, 23, 0},
    {"runs, width of whole blocks", Art::Laeufe, 64, 17, 0},
    {"colour table, full palette", Art::Farbtafel, 61, 19, PaletteGroesse},
    {"colour table, one colour more than a palette", Art::Farbtafel, 61, 19, PaletteGroesse + 1},
};

// The frame fingerprint hashes each pixel word in row order, low byte first. The same bitmap is
// then written as PNG, PPM and BMP, each into a fresh sink, so four Abdruck entries come back per
// case.
std::vector<Abdruck> Abdruecke(const Fall& F) {
    const Bitmap B = Bildmachen(F);
    Fnv Pixel;
    for (const uint32_t P : B.Pixel) {
        Pixel.Wort(P);
    }
    std::vector<Abdruck> Ergebnis{{std::string(F.Name) + "/frame", Pixel.Wert}};
    const std::pair<Bildformat, const char*> Formate[] = {
        {Bildformat::Png, "png"}, {Bildformat::Ppm, "ppm"}, {Bildformat::Bmp, "bmp"}};
    for (const auto& [Format, Endung] : Formate) {
        Fingerabdrucksenke S;
        BildSchreiben(B, Format, S);
        Ergebnis.push_back({std::string(F.Name) + "/" + Endung, S.Summe.Wert});
    }
    return Ergebnis;
}

} // namespace umbrix::simd
