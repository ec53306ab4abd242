// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the fuzz targets share: a check that names what failed before it
// aborts, the check of a message a user sees, and a moment written in full.
#include "notation/zitat.h"
#include "sky/mez.h"
#include "sky/zeitpunkt.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace umbrix::fuzz {

// The longest a message may be: its fixed text and a quoted text of
// ZitatLaenge characters, each at most four bytes written as \xNN.
inline constexpr std::size_t LaengsteMeldung = 256 + 4 * 4 * ZitatLaenge;

// libFuzzer stores the input that aborts; Was says which check it failed.
inline void Pruefen(bool Bedingung, const char* Was) {
    if (!Bedingung) {
        std::fprintf(stderr, "check failed: %s\n", Was);
        std::abort();
    }
}

// A message fit for a terminal: not empty, one line, no flood, and nothing
// that quoting would escape (control bytes, invalid UTF-8, characters that
// reorder or hide text).
inline void MeldungPruefen(std::string_view Meldung) {
    if (Meldung.empty() || Meldung.size() > LaengsteMeldung ||
        Zitieren(Meldung, Meldung.size()) != Meldung) {
        std::fprintf(stderr, "unfit message (%zu bytes): %s\n", Meldung.size(),
                     Zitieren(Meldung).c_str());
        std::abort();
    }
}

// A moment as AugenblickLesen takes it, with every decimal of the second it
// keeps, at Versatz from UTC (the wall clock's minute is Utc's plus Versatz),
// without the zone that names the offset: "YYYY-MM-DDThh:mm:ss.ffffffffffff".
// The wall clock's year must lie in ErstesJahr .. LetztesJahr; in Central
// European standard time (MezVersatz) it does for every moment the reader
// accepts.
inline std::string AugenblickVoll(const Augenblick& A, std::chrono::minutes Versatz) {
    std::string Text = ZeitpunktText(A.Minute + Versatz);
    Text.resize(Text.size() - std::string_view("00Z").size());
    const int64_t Teile = Sekundenteile(A.Sekunden);
    const std::string Ganze = std::to_string(Teile / TeileProSekunde);
    const std::string Bruch = std::to_string(Teile % TeileProSekunde);
    Text += std::string(2 - Ganze.size(), '0') + Ganze;
    Text += '.' + std::string(Teilstellen - Bruch.size(), '0') + Bruch;
    return Text;
}

// The same with the zone of Central European standard time.
inline std::string AugenblickInMez(const Augenblick& A) {
    return AugenblickVoll(A, MezVersatz) + "+01:00";
}

} // namespace umbrix::fuzz
