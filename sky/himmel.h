// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sky/erdort.h"
#include "sky/zeitpunkt.h"

#include <cstdint>

// The precise sky model: the points under the Sun and the Moon and the Moon's
// phase, from ERFA's ephemerides, precession-nutation and sidereal time.
// Everything runs in double, ERFA's type.
namespace umbrix {

// The years of eraEpv00's Earth ephemeris, in UTC (UT before 1960).
inline constexpr int32_t HimmelErstesJahr = 1900;
inline constexpr int32_t HimmelLetztesJahr = 2100;

// The largest |UT1 - UTC| the caller may give, seconds.
inline constexpr double GroessteDut1 = 0.9;

// Whether Utc's year (its calendar date in UTC) lies in HimmelErstesJahr ..
// HimmelLetztesJahr.
bool ImHimmelsbereich(const Augenblick& Utc);

// The subsolar point.
//
// Given:
//   Utc   the moment in UTC; before 1960, when UTC did not exist, in UT
//   Dut1  UT1 - UTC in seconds, |Dut1| <= GroessteDut1
// Returned:
//   Laenge  apparent right ascension minus Greenwich apparent sidereal
//           time, both of date, degrees east, -180 <= Laenge < 180
//   Breite  apparent declination of date, degrees north
// Notes:
//   The position is geocentric: the point where the line from the Earth's
//   centre to the Sun meets a spherical Earth. Annual aberration is applied.
//   Years past ERFA's leap-second table keep its last TAI - UTC.
//   Throws Fehler for a year outside HimmelErstesJahr .. HimmelLetztesJahr,
//   a second that is not SekundeInUtc (sky/zeitskalen.h), a Dut1 beyond
//   GroessteDut1 or NaN, or an error status from ERFA; never returns NaN.
Erdort GenauerSonnenort(const Augenblick& Utc, double Dut1);

struct Mondstand {
    Erdort Mondort;    // sublunar point, conventions as GenauerSonnenort's
    double Beleuchtet; // illuminated fraction of the disc, 0 .. 1
    bool Zunehmend;    // waxing: the Moon's apparent ecliptic longitude of
                       // date minus the Sun's lies in (0, 180) degrees
};

// The sublunar point and the Moon's phase; Given and Notes as for
// GenauerSonnenort. The Moon's place is geocentric and corrected for light
// time; the illuminated fraction is (1 + cos i) / 2 with i the phase angle
// Sun-Moon-Earth from the geocentric positions of both bodies.
Mondstand GenauerMondstand(const Augenblick& Utc, double Dut1);

} // namespace umbrix
