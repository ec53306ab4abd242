// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/raster/text.h"

#include "map/raster/ganz128.h"
#include "map/raster/pixel.h"
#include "notation/utf8.h"

#include <algorithm>
#include <cstddef>

namespace umbrix {

namespace intern {

namespace {

// 10 points at 96 * Skala pixels per inch.
constexpr double Schriftgrad = 10;
constexpr double PunkteJeZoll = 72;
constexpr double PixelJeZoll = 96;

} // namespace

const Glyphensatz& GlyphensatzFuer(double Skala) {
    const double Hoehe = Schriftgrad * PixelJeZoll * Skala / PunkteJeZoll;
    std::size_t i = 0;
    // Past the midpoint of two neighbours (or on it) the larger one is nearer.
    // NaN compares false and stays with the smallest set.
    while (i + 1 < Glyphensaetze.size() &&
           2 * Hoehe >= Glyphensaetze[i].Pixelhoehe + Glyphensaetze[i + 1].Pixelhoehe) {
        ++i;
    }
    return Glyphensaetze[i];
}

const Glyphe* GlypheFuer(const Glyphensatz& Satz, char32_t Zeichen) {
    const auto Treffer = std::find_if(Satz.Glyphen.begin(), Satz.Glyphen.end(),
                                      [Zeichen](const Glyphe& G) { return G.Zeichen == Zeichen; });
    return Treffer == Satz.Glyphen.end() ? nullptr : &*Treffer;
}

} // namespace intern

namespace {

using intern::Glyphe;
using intern::Int128;

// Calls Zeichnen(glyph, pen) for each glyph of the text, the pen in
// 1 / VorschubJePixel pixel from the text's start; returns the final pen.
template <class F>
Int128 Glyphenweise(std::string_view Text, const intern::Glyphensatz& Satz, F&& Zeichnen) {
    Int128 Stift = 0; // 128 bits hold the advance of any text memory can hold
    while (!Text.empty()) {
        const Utf8Zeichen Z = Utf8Lesen(Text);
        Text.remove_prefix(Z.Laenge);
        if (const Glyphe* G = Z.Gueltig ? intern::GlypheFuer(Satz, Z.Wert) : nullptr) {
            Zeichnen(*G, Stift);
            Stift += G->Vorschub;
        }
    }
    return Stift;
}

uint32_t* Zeile(Bitmap& B, Int128 y) {
    return B.Pixel.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(B.Breite);
}

} // namespace

void TextAusgeben(Bitmap& B, Punkt Ort, std::string_view Utf8Text, Farbe Textfarbe,
                  const intern::Glyphensatz& Satz) {
    const Int128 Vorschub = Glyphenweise(Utf8Text, Satz, [](const Glyphe&, Int128) {});
    const Int128 Breite = (Vorschub + intern::VorschubJePixel / 2) / intern::VorschubJePixel;

    const uint32_t Zellenwert = intern::AlsPixel(B.Pinsel);
    const Int128 xa = std::max<Int128>(Ort.x, 0);
    const Int128 xe = std::min<Int128>(Ort.x + Breite, B.Breite);
    const Int128 ya = std::max<Int128>(Ort.y, 0);
    const Int128 ye = std::min<Int128>(static_cast<Int128>(Ort.y) + Satz.Zellenhoehe, B.Hoehe);
    for (Int128 y = ya; y < ye && xa < xe; ++y) {
        std::fill(Zeile(B, y) + static_cast<std::ptrdiff_t>(xa),
                  Zeile(B, y) + static_cast<std::ptrdiff_t>(xe), Zellenwert);
    }

    const uint32_t Textwert = intern::AlsPixel(Textfarbe);
    const Int128 Grundlinie = static_cast<Int128>(Ort.y) + Satz.Oberlaenge;
    Glyphenweise(Utf8Text, Satz, [&](const Glyphe& G, Int128 Stift) {
        const Int128 x0 = Ort.x + Stift / intern::VorschubJePixel + G.Links;
        const Int128 y0 = Grundlinie + G.Oben;
        const Int128 ca = std::max<Int128>(-x0, 0);
        const Int128 ce = std::min<Int128>(B.Breite - x0, G.Breite);
        const Int128 ra = std::max<Int128>(-y0, 0);
        const Int128 re = std::min<Int128>(B.Hoehe - y0, G.Hoehe);
        for (Int128 r = ra; r < re; ++r) {
            const uint32_t Bits = Satz.Zeilen[G.ErsteZeile + static_cast<uint32_t>(r)];
            uint32_t* Ziel = Zeile(B, y0 + r);
            for (Int128 c = ca; c < ce; ++c) {
                if ((Bits >> (G.Breite - 1 - static_cast<int32_t>(c)) & 1U) != 0) {
                    Ziel[static_cast<std::size_t>(x0 + c)] = Textwert;
                }
            }
        }
    });
}

} // namespace umbrix
