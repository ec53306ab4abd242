// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

// glyphen_erzeuger: bakes the label glyph sets from DejaVu Sans as Qt draws
// them (unsmoothed, 10 points at 96 * scale pixels per inch) and writes them
// as the C++ tables of map/raster/glyphen.cpp.
//
// Qt places each glyph at the pixel column its pen has reached, rounded down,
// while the pen moves by fractional advances; the tables keep the advances in
// 1/64 pixel for that. Before writing, every label, every pair of characters
// and the whole set are drawn both by Qt and from the baked tables, and
// nothing is written if a pixel or a cell differs.
#include "notation/zitat.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int StatusFehler = 1;
constexpr int StatusAufruf = 2;

// 10 points at 96 pixels per inch times the scales 1, 1.25, 1.5, 2, 3 and 4.
constexpr int32_t Pixelhoehen[] = {13, 17, 20, 27, 40, 53};
// The characters the labels use, in table order.
constexpr char32_t Zeichensatz[] = {U'0', U'1', U'2', U'3', U'4', U'5',
                                    U'6', U'7', U'8', U'9', U'-', U'\u00B0'};
constexpr int32_t Vorschubeinheit = 64; // advance units per pixel
constexpr int32_t ZeilenBits = 32;      // bits of a row word in the tables
// The canvas a single glyph is drawn on, in pixel heights, and where its pen starts.
constexpr int32_t LeinwandBreite = 4;
constexpr int32_t LeinwandHoehe = 3;
constexpr int32_t StiftX = 1;
constexpr int32_t StiftY = 2;
constexpr int32_t Netzweite = 30; // degrees between graticule lines
constexpr int32_t GroessterLabelwert = 150;

const QRgb Hintergrund = qRgb(0, 0, 0);
const QRgb Zellenfarbe = qRgb(255, 255, 0);
const QRgb Textfarbe = qRgb(255, 0, 0);

const char* const Kopf =
    R"(// The graticule labels' glyphs: DejaVu Sans, unsmoothed, at 13, 17, 20, 27, 40
// and 53 pixels (10 points at 96 pixels per inch times 1, 1.25, 1.5, 2, 3, 4).
//
// Generated file, do not edit. It is written by tools/glyphen, from the top of
// the source tree with the build folder build:
//   cmake --build build --target glyphen_erzeuger
//   build/tools/glyphen/glyphen_erzeuger FONT map/raster/glyphen.cpp
// where FONT is /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf (Debian's
// fonts-dejavu-core). The test glyphen_daten_reproduzierbar checks that it is.
//
// The glyph shapes are drawn from the DejaVu Sans font, under its licence:
//
// Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved.
// Bitstream Vera is a trademark of Bitstream, Inc.
// DejaVu changes are in public domain.
//
// Permission is hereby granted, free of charge, to any person obtaining a copy
// of the fonts accompanying this license ("Fonts") and associated
// documentation files (the "Font Software"), to reproduce and distribute the
// Font Software, including without limitation the rights to use, copy, merge,
// publish, distribute, and/or sell copies of the Font Software, and to permit
// persons to whom the Font Software is furnished to do so, subject to the
// following conditions:
//
// The above copyright and trademark notices and this permission notice shall
// be included in all copies of one or more of the Font Software typefaces.
//
// The Font Software may be modified, altered, or added to, and in particular
// the designs of glyphs or characters in the Fonts may be modified and
// additional glyphs or characters may be added to the Fonts, only if the fonts
// are renamed to names not containing either the words "Bitstream" or the word
// "Vera".
//
// This License becomes null and void to the extent applicable to Fonts or Font
// Software that has been modified and is distributed under the "Bitstream
// Vera" names.
//
// The Font Software may be sold as part of a larger software package but no
// copy of one or more of the Font Software typefaces may be sold by itself.
//
// THE FONT SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS
// OR IMPLIED, INCLUDING BUT NOT LIMITED TO ANY WARRANTIES OF MERCHANTABILITY,
// FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT OF COPYRIGHT, PATENT,
// TRADEMARK, OR OTHER RIGHT. IN NO EVENT SHALL BITSTREAM OR THE GNOME
// FOUNDATION BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER LIABILITY, INCLUDING
// ANY GENERAL, SPECIAL, INDIRECT, INCIDENTAL, OR CONSEQUENTIAL DAMAGES,
// WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM, OUT OF
// THE USE OR INABILITY TO USE THE FONT SOFTWARE OR FROM OTHER DEALINGS IN THE
// FONT SOFTWARE.
//
// Except as contained in this notice, the names of Gnome, the Gnome
// Foundation, and Bitstream Inc., shall not be used in advertising or
// otherwise to promote the sale, use or other dealings in this Font Software
// without prior written authorization from the Gnome Foundation or Bitstream
// Inc., respectively. For further information, contact: fonts at gnome dot
// org.
)";

class Abbruch : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Glyphenbild {
    char32_t Zeichen;
    int32_t Vorschub; // in 1 / Vorschubeinheit pixel
    int32_t Links, Oben, Breite, Hoehe;
    std::vector<uint32_t> Zeilen;
};

struct Satz {
    int32_t Pixelhoehe, Oberlaenge, Zellenhoehe;
    std::vector<Glyphenbild> Glyphen;
};

QString AlsText(char32_t Zeichen) {
    return QString::fromUcs4(&Zeichen, 1);
}

QFont Schrift(const QString& Familie, int32_t Pixelhoehe) {
    QFont F(Familie);
    F.setPixelSize(Pixelhoehe);
    F.setStyleStrategy(QFont::NoAntialias);
    // Fontconfig's usual hinting, named so that a user's settings do not change the tables.
    F.setHintingPreference(QFont::PreferVerticalHinting);
    return F;
}

Glyphenbild Backen(const QFont& F, char32_t Zeichen) {
    const int32_t Pixelhoehe = F.pixelSize();
    QImage Bild(LeinwandBreite * Pixelhoehe, LeinwandHoehe * Pixelhoehe, QImage::Format_RGB32);
    Bild.fill(Hintergrund);
    {
        QPainter Maler(&Bild);
        Maler.setFont(F);
        Maler.setPen(QColor(Textfarbe));
        Maler.drawText(StiftX * Pixelhoehe, StiftY * Pixelhoehe, AlsText(Zeichen));
    }
    int32_t x0 = Bild.width(), y0 = Bild.height(), x1 = -1, y1 = -1;
    for (int32_t y = 0; y < Bild.height(); ++y) {
        for (int32_t x = 0; x < Bild.width(); ++x) {
            const QRgb P = Bild.pixel(x, y);
            if (P == Hintergrund) {
                continue;
            }
            if (P != Textfarbe) {
                throw Abbruch("a glyph pixel is neither set nor clear; the glyphs are smoothed");
            }
            if (x == 0 || y == 0 || x == Bild.width() - 1 || y == Bild.height() - 1) {
                throw Abbruch("a glyph reaches the edge of its canvas");
            }
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    }
    const double Vorschub = QFontMetricsF(F).horizontalAdvance(AlsText(Zeichen)) * Vorschubeinheit;
    if (Vorschub != std::floor(Vorschub) || Vorschub < 0) {
        throw Abbruch("an advance is not a whole number of 1/64 pixel");
    }
    Glyphenbild G{Zeichen, static_cast<int32_t>(Vorschub), 0, 0, 0, 0, {}};
    if (x1 < 0) {
        return G;
    }
    G.Links = x0 - StiftX * Pixelhoehe;
    G.Oben = y0 - StiftY * Pixelhoehe;
    G.Breite = x1 - x0 + 1;
    G.Hoehe = y1 - y0 + 1;
    if (G.Breite > ZeilenBits) {
        throw Abbruch("a glyph is wider than a row word");
    }
    for (int32_t y = y0; y <= y1; ++y) {
        uint32_t Zeile = 0;
        for (int32_t x = x0; x <= x1; ++x) {
            Zeile = Zeile << 1 | (Bild.pixel(x, y) == Textfarbe ? 1U : 0U);
        }
        G.Zeilen.push_back(Zeile);
    }
    return G;
}

Satz SatzBacken(const QString& Familie, int32_t Pixelhoehe) {
    const QFont F = Schrift(Familie, Pixelhoehe);
    const QFontMetrics Masse(F);
    Satz S{Pixelhoehe, Masse.ascent(), Masse.height(), {}};
    for (char32_t Zeichen : Zeichensatz) {
        S.Glyphen.push_back(Backen(F, Zeichen));
    }
    return S;
}

const Glyphenbild& GlypheFuer(const Satz& S, char32_t Zeichen) {
    for (const Glyphenbild& G : S.Glyphen) {
        if (G.Zeichen == Zeichen) {
            return G;
        }
    }
    throw Abbruch("a test text holds a character outside the set");
}

// A text's cell and glyphs as Qt draws them and as the tables give them, the
// cell's corner at (Rand, Rand).
QImage QtZeichnen(const QFont& F, const std::u32string& Text, QSize Groesse, int32_t Rand) {
    const QString T = QString::fromStdU32String(Text);
    const QFontMetrics Masse(F);
    QImage Bild(Groesse, QImage::Format_RGB32);
    Bild.fill(Hintergrund);
    QPainter Maler(&Bild);
    Maler.fillRect(Rand, Rand, Masse.horizontalAdvance(T), Masse.height(), QColor(Zellenfarbe));
    Maler.setFont(F);
    Maler.setPen(QColor(Textfarbe));
    Maler.drawText(Rand, Rand + Masse.ascent(), T);
    return Bild;
}

QImage AusTabellenZeichnen(const Satz& S, const std::u32string& Text, QSize Groesse, int32_t Rand) {
    QImage Bild(Groesse, QImage::Format_RGB32);
    Bild.fill(Hintergrund);
    int64_t Stift = 0;
    for (char32_t Zeichen : Text) {
        Stift += GlypheFuer(S, Zeichen).Vorschub;
    }
    const int64_t Breite = (Stift + Vorschubeinheit / 2) / Vorschubeinheit;
    QPainter(&Bild).fillRect(Rand, Rand, static_cast<int32_t>(Breite), S.Zellenhoehe,
                             QColor(Zellenfarbe));
    Stift = 0;
    for (char32_t Zeichen : Text) {
        const Glyphenbild& G = GlypheFuer(S, Zeichen);
        const int64_t x0 = Rand + Stift / Vorschubeinheit + G.Links;
        const int64_t y0 = Rand + S.Oberlaenge + G.Oben;
        for (int32_t r = 0; r < G.Hoehe; ++r) {
            for (int32_t c = 0; c < G.Breite; ++c) {
                if ((G.Zeilen[static_cast<std::size_t>(r)] >> (G.Breite - 1 - c) & 1U) != 0) {
                    Bild.setPixel(static_cast<int32_t>(x0 + c), static_cast<int32_t>(y0 + r),
                                  Textfarbe);
                }
            }
        }
        Stift += G.Vorschub;
    }
    return Bild;
}

std::vector<std::u32string> Prueftexte() {
    std::vector<std::u32string> Texte;
    for (int32_t Grad = -GroessterLabelwert; Grad <= GroessterLabelwert; Grad += Netzweite) {
        const std::string Zahl = std::to_string(Grad);
        Texte.push_back(std::u32string(Zahl.begin(), Zahl.end()) + U'\u00B0');
    }
    for (char32_t a : Zeichensatz) {
        for (char32_t b : Zeichensatz) {
            Texte.push_back({a, b});
        }
    }
    Texte.emplace_back(std::begin(Zeichensatz), std::end(Zeichensatz));
    Texte.emplace_back(std::rbegin(Zeichensatz), std::rend(Zeichensatz));
    return Texte;
}

void Pruefen(const QString& Familie, const Satz& S) {
    const QFont F = Schrift(Familie, S.Pixelhoehe);
    const int32_t Rand = S.Pixelhoehe;
    for (const std::u32string& Text : Prueftexte()) {
        const QSize Groesse(static_cast<int32_t>(Text.size() + 2) * S.Pixelhoehe,
                            LeinwandHoehe * S.Pixelhoehe);
        if (QtZeichnen(F, Text, Groesse, Rand) != AusTabellenZeichnen(S, Text, Groesse, Rand)) {
            throw Abbruch("the tables draw \"" + QString::fromStdU32String(Text).toStdString() +
                          "\" at " + std::to_string(S.Pixelhoehe) +
                          " pixels otherwise than Qt (kerning, or another placement rule?)");
        }
    }
}

std::string Zeichenname(char32_t Zeichen) {
    if (Zeichen < 0x80) {
        return std::string("'") + static_cast<char>(Zeichen) + "'";
    }
    char Name[16];
    std::snprintf(Name, sizeof Name, "U+%04X", static_cast<unsigned>(Zeichen));
    return Name;
}

std::string Literal(char32_t Zeichen) {
    if (Zeichen < 0x80) {
        return std::string("U'") + static_cast<char>(Zeichen) + "'";
    }
    char Text[16];
    std::snprintf(Text, sizeof Text, "U'\\u%04X'", static_cast<unsigned>(Zeichen));
    return Text;
}

// An advance in pixels, exactly: 1/64 has six decimals.
std::string Pixel(int32_t Vorschub) {
    constexpr int32_t Nachkommastellen = 6;
    constexpr int32_t Millionstel = 1000000; // 10^Nachkommastellen
    std::string Text = std::to_string(Vorschub / Vorschubeinheit);
    int64_t Rest = int64_t{Vorschub % Vorschubeinheit} * Millionstel / Vorschubeinheit;
    if (Rest == 0) {
        return Text;
    }
    std::string Ziffern = std::to_string(Rest);
    Ziffern.insert(0, static_cast<std::size_t>(Nachkommastellen) - Ziffern.size(), '0');
    Ziffern.erase(Ziffern.find_last_not_of('0') + 1);
    return Text + "." + Ziffern;
}

std::string Binaer(uint32_t Zeile, int32_t Breite) {
    std::string Text = "0b";
    for (int32_t c = Breite - 1; c >= 0; --c) {
        Text += (Zeile >> c & 1U) != 0 ? '1' : '0';
    }
    return Text;
}

std::string Quelltext(const std::vector<Satz>& Saetze) {
    std::ostringstream Q;
    Q << Kopf
      << "\n#include \"map/raster/glyphen.h\"\n\nnamespace umbrix::intern {\n\nnamespace {\n";
    for (const Satz& S : Saetze) {
        const std::string h = std::to_string(S.Pixelhoehe);
        Q << "\n// " << h << " pixels.\n";
        Q << "constexpr uint32_t Zeilen" << h << "[] = {\n";
        for (const Glyphenbild& G : S.Glyphen) {
            Q << "    // " << Zeichenname(G.Zeichen) << "\n";
            for (uint32_t Zeile : G.Zeilen) {
                Q << "    " << Binaer(Zeile, G.Breite) << ",\n";
            }
        }
        Q << "};\n";
        Q << "constexpr Glyphe Glyphen" << h << "[] = {\n";
        Q << "    // Zeichen, Vorschub, Links, Oben, Breite, Hoehe, ErsteZeile\n";
        // One glyph a line, the advance in pixels beside it, aligned as clang-format aligns it.
        std::vector<std::string> Eintraege;
        uint32_t Erste = 0;
        for (const Glyphenbild& G : S.Glyphen) {
            Eintraege.push_back("    {" + Literal(G.Zeichen) + ", " + std::to_string(G.Vorschub) +
                                ", " + std::to_string(G.Links) + ", " + std::to_string(G.Oben) +
                                ", " + std::to_string(G.Breite) + ", " + std::to_string(G.Hoehe) +
                                ", " + std::to_string(Erste) + "},");
            Erste += static_cast<uint32_t>(G.Zeilen.size());
        }
        std::size_t Spalte = 0;
        for (const std::string& E : Eintraege) {
            Spalte = std::max(Spalte, E.size());
        }
        for (std::size_t i = 0; i < Eintraege.size(); ++i) {
            Q << Eintraege[i] << std::string(Spalte + 1 - Eintraege[i].size(), ' ') << "// "
              << Pixel(S.Glyphen[i].Vorschub) << " px\n";
        }
        Q << "};\n";
        Q << "// Pixelhoehe, Oberlaenge, Zellenhoehe\n";
        Q << "constexpr Glyphensatz Satz" << h << "{" << h << ", " << S.Oberlaenge << ", "
          << S.Zellenhoehe << ", Glyphen" << h << ", Zeilen" << h << "};\n";
        Q << "static_assert(Stimmig(Satz" << h << "));\n";
    }
    Q << "\n} // namespace\n\nconst std::array<Glyphensatz, GlyphensatzAnzahl> Glyphensaetze = {\n";
    Q << "   ";
    for (const Satz& S : Saetze) {
        Q << " Satz" << S.Pixelhoehe << ",";
    }
    Q << "\n};\n\n} // namespace umbrix::intern\n";
    return Q.str();
}

// Writes beside the target and renames, so a failure leaves no half-written file.
void Schreiben(const std::string& Datei, const std::string& Inhalt) {
    const std::string Zwischen = Datei + ".neu";
    {
        std::ofstream Aus(Zwischen, std::ios::binary | std::ios::trunc);
        Aus << Inhalt;
        Aus.close();
        if (!Aus) {
            std::remove(Zwischen.c_str());
            throw Abbruch("cannot write " + umbrix::Zitat(Zwischen));
        }
    }
    if (std::rename(Zwischen.c_str(), Datei.c_str()) != 0) {
        std::remove(Zwischen.c_str());
        throw Abbruch("cannot write " + umbrix::Zitat(Datei));
    }
}

int Erzeugen(const std::string& Schriftdatei, const std::string& Ausgabe) {
    const int Kennung = QFontDatabase::addApplicationFont(QString::fromStdString(Schriftdatei));
    const QStringList Familien = QFontDatabase::applicationFontFamilies(Kennung);
    if (Kennung < 0 || Familien.isEmpty()) {
        throw Abbruch("cannot load the font " + umbrix::Zitat(Schriftdatei));
    }
    std::vector<Satz> Saetze;
    for (int32_t Pixelhoehe : Pixelhoehen) {
        Saetze.push_back(SatzBacken(Familien.front(), Pixelhoehe));
        Pruefen(Familien.front(), Saetze.back());
    }
    Schreiben(Ausgabe, Quelltext(Saetze));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: glyphen_erzeuger FONT.ttf OUTPUT.cpp\n";
        return StatusAufruf;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    int QtArgc = 1;
    char* QtArgv[] = {argv[0], nullptr};
    QGuiApplication Anwendung(QtArgc, QtArgv);
    try {
        return Erzeugen(argv[1], argv[2]);
    } catch (const Abbruch& e) {
        std::cerr << "glyphen_erzeuger: " << e.what() << "\n";
        return StatusFehler;
    }
}
