// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sky/erdort.h"
#include "sky/sonne.h"

#include <array>
#include <cstdint>

// The Sun's geometry for one moment, from either of the two sun models: what
// the frame and the GeoJSON draw, computed once.
namespace umbrix {

enum class Sonnenmodell : uint8_t {
    Klassisch, // the window's model: fields in Central European time, whole minutes
    Genau,     // the apparent Sun from ERFA, to the second, with refraction and twilight
};

// A moment as the window's fields give it.
struct Feldmoment {
    int32_t Tag; // field values, as FeldWert reads them
    int32_t Monat;
    int32_t Stunde;
    int32_t Minute;
    uint16_t Jahr;   // year of the date
    bool Sommerzeit; // take an hour off inside the summer-time period
};

struct Sonnengeometrie {
    Sonnenmodell Modell;
    // Where the Sun stands overhead, the marker's place, in degrees. The
    // precise model's longitude lies within -180 .. 180; the classic model's
    // is folded once, so hours far outside the day leave it beyond.
    Erdort Sonnenort;
    // The classic model's record; its day-night boundary is
    // Grenzbreite(Stand, Laenge). Unused by the precise model, whose night
    // is where the Sun's altitude lies below Horizonthoehe.
    Sonnenstand Stand;
};

// The Sun's altitude, in degrees, below which the precise model counts a place
// as night: the centre of the Sun on the horizon as seen, 34' of refraction
// and 16' of semi-diameter below the geometric horizon (at the geocentre).
inline constexpr double Horizonthoehe = -0.833;

// The altitudes, in degrees, where civil, nautical and astronomical twilight
// end, each the edge of one more band of the night.
inline constexpr std::array<double, 3> Daemmerungshoehen{-6, -12, -18};

// The classic model for the window's fields.
//
// Given:
//   M  Feldmoment       day, month, hour and minute as typed, the year of the
//                       date, and whether summer time is taken into account
//
// Returned (function value):
//      Sonnengeometrie  Modell Klassisch; Stand, SonnenstandBerechnen's
//                       record; Sonnenort its (SonnenLaenge, SonnenBreite),
//                       degrees east and north
//
// Notes:
//
// 1) The day of the year is TagImJahr of the low 8 bits of day and month (a
//    day of 300 counts as 44); IstSommerzeit takes the full values.
//
// 2) Hour and minute are Central European time. With Sommerzeit set and the
//    date inside IstSommerzeit's period they are read as summer time
//    (UTC+2) and the hour is taken one less, wrapping as a 32-bit integer,
//    the date kept (an hour 0 becomes -1); otherwise they are read as
//    standard time (UTC+1), even in summer. The period begins and ends with
//    the first minute of the last Sundays of March and October, not at
//    01:00 UTC when clocks change.
Sonnengeometrie KlassischeGeometrie(const Feldmoment& M);

// The precise model's geometry for the subsolar point Sonnenort (degrees).
Sonnengeometrie GenaueGeometrie(const Erdort& Sonnenort);

// Classic model: whether the night lies north of the day-night boundary,
// Grenzbreite of Stand. On the meridian lambda_s the Sun lies about 90
// degrees from the boundary, on the day side: the night is north when
// SonnenBreite lies south of the boundary there. Throws
// Fehler(DivisionDurchNull) at a declination of exactly zero.
bool NachtImNorden(const Sonnengeometrie& G);

} // namespace umbrix
