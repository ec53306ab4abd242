// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "notation/zitat.h"

#include "notation/utf8.h"

#include <array>
#include <cstdint>

namespace umbrix {

namespace {

constexpr std::string_view Auslassung = "...";
constexpr std::string_view Hexziffern = "0123456789ABCDEF";

constexpr char32_t Leerzeichen = 0x20;
constexpr char32_t Loeschen = 0x7F;
constexpr char32_t C1Anfang = 0x80;
constexpr char32_t C1Ende = 0x9F;

// Characters that change the order or the lines of what a terminal shows, or
// take no room at all.
constexpr std::array<std::pair<char32_t, char32_t>, 6> Steuerbereiche{{
    {0x061C, 0x061C}, // Arabic letter mark
    {0x200B, 0x200F}, // zero-width characters, left-to-right and right-to-left marks
    {0x2028, 0x2029}, // line and paragraph separators
    {0x202A, 0x202E}, // embeddings and overrides
    {0x2066, 0x2069}, // isolates
    {0xFEFF, 0xFEFF}, // zero-width no-break space, the byte-order mark
}};

bool Unsichtbar(char32_t Zeichen) {
    if (Zeichen < Leerzeichen || Zeichen == Loeschen ||
        (Zeichen >= C1Anfang && Zeichen <= C1Ende)) {
        return true;
    }
    for (const auto& [Von, Bis] : Steuerbereiche) {
        if (Zeichen >= Von && Zeichen <= Bis) {
            return true;
        }
    }
    return false;
}

void Maskieren(std::string& Ziel, std::string_view Bytes) {
    for (const char c : Bytes) {
        const auto b = static_cast<unsigned char>(c);
        Ziel += "\\x";
        Ziel += Hexziffern[b >> 4];
        Ziel += Hexziffern[b & 0xF];
    }
}

} // namespace

std::string Zitieren(std::string_view Text, std::size_t Hoechstlaenge) {
    std::string Ergebnis;
    std::size_t Zeichenzahl = 0;
    while (!Text.empty()) {
        if (Zeichenzahl == Hoechstlaenge) {
            Ergebnis += Auslassung;
            break;
        }
        const Utf8Zeichen Z = Utf8Lesen(Text);
        const std::string_view Bytes = Text.substr(0, Z.Laenge);
        if (Z.Gueltig && !Unsichtbar(Z.Wert)) {
            Ergebnis += Bytes;
        } else {
            Maskieren(Ergebnis, Bytes);
        }
        Text.remove_prefix(Z.Laenge);
        ++Zeichenzahl;
    }
    return Ergebnis;
}

std::string Zitat(std::string_view Text) {
    std::string Mit(1, '\'');
    Mit += Zitieren(Text);
    Mit += '\'';
    return Mit;
}

} // namespace umbrix
