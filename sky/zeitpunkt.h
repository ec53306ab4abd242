// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sky/mez.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A moment in UTC to the minute: read from ISO 8601 text, turned into the
// fields of Central European standard time, and written as ISO 8601 UTC.
namespace umbrix {

using Zeitpunkt = std::chrono::sys_time<std::chrono::minutes>;

// The years a moment may fall in, both as written and in Central European
// standard time: the four-digit years of ISO 8601.
inline constexpr int32_t ErstesJahr = 1;
inline constexpr int32_t LetztesJahr = 9999;

// The most a written offset may differ from UTC, in minutes (14:00).
inline constexpr int32_t GroessterVersatz = 14 * 60;

// The decimals of a second a moment keeps: picoseconds. Next to 61 s a
// double steps by 7e-15 s, so it holds each of them apart, and the last one
// of a second (.999999999999) stays below the next second.
inline constexpr int32_t Teilstellen = 12;
inline constexpr int64_t TeileProSekunde = [] {
    int64_t Teile = 1;
    for (int32_t i = 0; i < Teilstellen; ++i) {
        Teile *= 10;
    }
    return Teile;
}();

// A moment in UTC with its seconds: the minute, and the seconds into it,
// 0 <= Sekunden < 61 (60 and more only in a leap second, 23:59:60), a whole
// number of picoseconds as nearly as a double holds it.
struct Augenblick {
    Zeitpunkt Minute;
    double Sekunden;

    bool operator==(const Augenblick&) const = default;
};

// Reads YYYY-MM-DDThh:mm, optionally followed by :ss and a decimal fraction of
// the second after a point, then Z or an offset +hh:mm or -hh:mm of at most
// GroessterVersatz. Only these forms: capital T and Z, no blank, no basic
// form (+0200, 20260621) and no offset without its minutes. The fraction is
// cut after Teilstellen decimals, never rounded into the next second. The
// year, as written and in Central European standard time, lies in
// ErstesJahr .. LetztesJahr. The second must exist in UTC (SekundeInUtc):
// 60 only in a leap second of ERFA's table, whatever the offset it is
// written with (2016-12-31T23:59:60Z is 2017-01-01T00:59:60+01:00).
// Throws Fehler whose text says what is wrong, without quoting Text.
Augenblick AugenblickLesen(std::string_view Text);

// Sekunden (0 <= Sekunden < 61) as whole picoseconds: exactly those
// AugenblickLesen kept, and never past the whole second Sekunden lies in.
int64_t Sekundenteile(double Sekunden);

// The same moment to the minute: seconds and their fraction dropped, not
// rounded.
Zeitpunkt ZeitpunktLesen(std::string_view Text);

// Whether Utc falls in ErstesJahr .. LetztesJahr in Central European standard
// time (UTC + 1), so that its fields name a year of the calendar.
bool ImKalender(Zeitpunkt Utc);

// The moment the sun model computes for day N of the year Jahr (1 for
// 1 January; other values count on from it) at Stunde:Minute Central European
// standard time, any hour and minute counted on from midnight. Empty when it
// falls outside ErstesJahr .. LetztesJahr in UTC.
std::optional<Zeitpunkt> ModellZeitpunkt(uint16_t Jahr, uint16_t N, int32_t Stunde, int32_t Minute);

// "YYYY-MM-DDThh:mm:00Z"; Utc must fall in ErstesJahr .. LetztesJahr.
std::string ZeitpunktText(Zeitpunkt Utc);

} // namespace umbrix
