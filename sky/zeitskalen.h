// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sky/zeitpunkt.h"

// The time scales the precise sky model runs on, from a UTC moment.
namespace umbrix {

// UTC began on 1960-01-01; before it a moment is taken as UT.
inline constexpr int32_t UtcErstesJahr = 1960;

// Two-part Julian dates, as ERFA takes them: the date is the sum of the two
// parts, in days.
struct Zeitskalen {
    double Ut1a, Ut1b; // UT1
    double Tta, Ttb;   // TT
};

// Given:
//   Utc   the moment in UTC (UT before UtcErstesJahr); Sekunden 60 and more
//         only in a leap second
//   Dut1  UT1 - UTC, seconds
// Returned:
//   UT1 = UTC + Dut1 (eraUtcut1, which counts a leap second on with the
//   TAI - UTC of its day); TT = TAI + 32.184 s through ERFA's leap-second
//   table, whose last offset holds for later years. Before UtcErstesJahr:
//   UT1 = Utc + Dut1 and TT = Utc + DeltaTVorUtc.
// Notes:
//   Throws Fehler for a year outside HimmelErstesJahr .. HimmelLetztesJahr,
//   |Dut1| > GroessteDut1 or NaN, a second that is not SekundeInUtc, or an
//   ERFA error status.
Zeitskalen ZeitskalenBerechnen(const Augenblick& Utc, double Dut1);

// Whether Utc's second exists: 0 <= Sekunden and, as eraDtf2d decides from
// ERFA's leap-second table, Sekunden below the length of its minute. That is
// 60 s, 61 s in the last minute of a UTC day that ends with a leap second,
// and from 1960 to 1971 60 s plus or minus the step the table makes at the end
// of the day. Before UtcErstesJahr, and past the table, where no leap second
// is known, every minute has 60 s.
bool SekundeInUtc(const Augenblick& Utc);

// TT - UT in seconds for a decimal year from 1900 to 1960 (Julian years,
// 2000.0 at J2000.0), from the Espenak-Meeus polynomials.
double DeltaTVorUtc(double Jahr);

} // namespace umbrix
