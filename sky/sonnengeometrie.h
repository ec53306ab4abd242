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

// The classic model for the window's fields: the day of the year from the low
// bytes of day and month, and the hour one less inside the summer-time period
// when the correction is on.
Sonnengeometrie KlassischeGeometrie(const Feldmoment& M);

// The precise model's geometry for the subsolar point Sonnenort (degrees).
Sonnengeometrie GenaueGeometrie(const Erdort& Sonnenort);

// Classic model: whether the night lies north of the day-night boundary
// (Grenzbreite of Stand), decided on the subsolar meridian. Throws
// Fehler(DivisionDurchNull) at a declination of exactly zero.
bool NachtImNorden(const Sonnengeometrie& G);

} // namespace umbrix
