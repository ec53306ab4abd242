// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bildlesen.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace umbrix {
namespace {

constexpr std::string_view PngSignatur = "\x89PNG\r\n\x1a\n";
constexpr std::size_t Laengenbytes = 4;
constexpr std::size_t Typbytes = 4;
constexpr std::size_t Pruefbytes = 4; // CRC
// IHDR's fixed payload: width and height (4 bytes each), then depth, colour type, compression,
// filter and interlace (1 byte each).
constexpr std::size_t IhdrBytes = 13;
// Drops the alpha byte of 0xAARRGGBB.
constexpr uint32_t RgbMaske = 0x00FFFFFF;

// Big-endian, as PNG stores its numbers; Bytes.at throws std::out_of_range when fewer than four
// bytes remain.
uint32_t Gross32(const std::string& Bytes, std::size_t Stelle) {
    uint32_t Wert = 0;
    for (std::size_t i = 0; i < Laengenbytes; ++i) {
        Wert = (Wert << 8) | static_cast<uint8_t>(Bytes.at(Stelle + i));
    }
    return Wert;
}

} // namespace

PngKopf PngKopfLesen(const std::string& Bytes) {
    if (!Bytes.starts_with(PngSignatur)) {
        throw std::runtime_error("no PNG signature");
    }
    PngKopf K;
    std::size_t Stelle = PngSignatur.size();
    // Walks chunk by chunk until the data ends exactly after a CRC; the CRCs are skipped, not
    // checked.
    while (Stelle < Bytes.size()) {
        const uint32_t Laenge = Gross32(Bytes, Stelle);
        const std::string Typ = Bytes.substr(Stelle + Laengenbytes, Typbytes);
        const std::size_t Daten = Stelle + Laengenbytes + Typbytes;
        if (Daten + Laenge + Pruefbytes > Bytes.size()) {
            throw std::runtime_error("chunk " + Typ + " runs past the end");
        }
        // A chunk is recorded unless it is an IDAT directly after another IDAT: IHDR IDAT IDAT
        // IEND is listed as IHDR IDAT IEND.
        if (K.Bloecke.empty() || Typ != "IDAT" || K.Bloecke.back() != "IDAT") {
            K.Bloecke.push_back(Typ);
        }
        // An IHDR of any other length is still listed, but the header fields stay 0.
        if (Typ == "IHDR" && Laenge == IhdrBytes) {
            K.Breite = Gross32(Bytes, Daten);
            K.Hoehe = Gross32(Bytes, Daten + Laengenbytes);
            K.Tiefe = static_cast<uint8_t>(Bytes[Daten + 2 * Laengenbytes]);
            K.Farbtyp = static_cast<uint8_t>(Bytes[Daten + 2 * Laengenbytes + 1]);
        } else if (Typ == "PLTE") {
            // Only whole triples are read; one or two trailing bytes are ignored.
            for (std::size_t i = 0; i + 2 < Laenge; i += 3) {
                const auto Byte = [&](std::size_t k) {
                    return uint32_t{static_cast<uint8_t>(Bytes[Daten + i + k])};
                };
                K.Palette.push_back(Byte(0) << 16 | Byte(1) << 8 | Byte(2));
            }
        }
        Stelle = Daten + Laenge + Pruefbytes;
    }
    return K;
}

std::vector<uint32_t> Farbwerte(const QImage& Bild) {
    // After conversion pixel() returns 0xFFRRGGBB whatever the source format; a null image yields
    // an empty vector.
    const QImage Rgb = Bild.convertToFormat(QImage::Format_RGB32);
    std::vector<uint32_t> Werte;
    for (int y = 0; y < Rgb.height(); ++y) {
        for (int x = 0; x < Rgb.width(); ++x) {
            Werte.push_back(Rgb.pixel(x, y) & RgbMaske);
        }
    }
    return Werte;
}

std::vector<uint32_t> Farbwerte(const Bitmap& Bild) {
    std::vector<uint32_t> Werte(Bild.Pixel);
    for (uint32_t& W : Werte) {
        W &= RgbMaske;
    }
    return Werte;
}

std::vector<uint32_t> Farbmenge(std::vector<uint32_t> Werte) {
    // Sorting first lets std::unique drop every duplicate, not only adjacent ones.
    std::sort(Werte.begin(), Werte.end());
    Werte.erase(std::unique(Werte.begin(), Werte.end()), Werte.end());
    return Werte;
}

std::string DateiInhalt(const std::string& Pfad) {
    std::ifstream Datei(Pfad, std::ios::binary);
    // A file that cannot be opened gives an empty string rather than an error.
    return {std::istreambuf_iterator<char>(Datei), std::istreambuf_iterator<char>()};
}

} // namespace umbrix
