// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "notation/utf8.h"

#include <cstdint>

namespace umbrix {

namespace {

constexpr uint8_t Folgemaske = 0xC0; // a continuation byte B has (B & Folgemaske) == Folgemarke
constexpr uint8_t Folgemarke = 0x80;
constexpr unsigned Folgebits = 6;
constexpr char32_t Folgewert = 0x3F;

struct Sequenzart {
    uint8_t Maske, Marke; // a lead byte B starts this kind when (B & Maske) == Marke
    std::size_t Laenge;
    char32_t Kleinster; // smaller values are overlong forms
};
constexpr Sequenzart Sequenzarten[] = {
    {0x80, 0x00, 1, 0x0}, {0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
constexpr char32_t GroessterCodepunkt = 0x10FFFF;
constexpr char32_t ErstesSurrogat = 0xD800;
constexpr char32_t LetztesSurrogat = 0xDFFF;

} // namespace

Utf8Zeichen Utf8Lesen(std::string_view Text) {
    const auto Byte = [&Text](std::size_t i) { return static_cast<uint8_t>(Text[i]); };
    constexpr Utf8Zeichen Ungueltig{0, 1, false};
    for (const Sequenzart& A : Sequenzarten) {
        if ((Byte(0) & A.Maske) != A.Marke) {
            continue;
        }
        if (Text.size() < A.Laenge) {
            return Ungueltig;
        }
        char32_t Wert = Byte(0) & static_cast<uint8_t>(~A.Maske);
        for (std::size_t i = 1; i < A.Laenge; ++i) {
            if ((Byte(i) & Folgemaske) != Folgemarke) {
                return Ungueltig;
            }
            Wert = Wert << Folgebits | (Byte(i) & Folgewert);
        }
        if (Wert < A.Kleinster || Wert > GroessterCodepunkt ||
            (Wert >= ErstesSurrogat && Wert <= LetztesSurrogat)) {
            return Ungueltig;
        }
        return {Wert, A.Laenge, true};
    }
    return Ungueltig;
}

} // namespace umbrix
