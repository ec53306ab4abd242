// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <cstdint>

// Calendar rules of the proleptic Gregorian calendar: leap years, the weekday
// of 1 January, days before a month, the day of the year and the Central
// European summer-time period. Pure functions; no argument is rejected.
namespace umbrix {

// Lengths of January to November in a common year: month i is entry i - 1.
// December has no entry, since no month comes after it in the year.
inline constexpr std::array<uint8_t, 11> Monatslaengen{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30};

bool IstSchaltjahr(int32_t Jahr);

// Weekday of 1 January, 0 = Sunday ... 6 = Saturday, for years from 1 upward.
int32_t WochentagNeujahr(int32_t Jahr);

// Days of the months before Monat; 0 for months up to 1, 334 or 335 from 12 on.
int32_t TageVorMonat(bool Schaltjahr, int32_t Monat);

// Day of the year, the classic sun model's N.
//
// Given:
//   Tag    uint8_t   day of the month, 1 .. 31 (Note 1)
//   Monat  uint8_t   month, 1 for January .. 12 (Note 1)
//   Jahr   uint16_t  year of the proleptic Gregorian calendar
//
// Returned (function value):
//          uint16_t  day of the year, 1 for 1 January, 365 or 366 for
//                    31 December
//
// Notes:
//
// 1) Nothing is rejected. The day is not checked against its month (day 0 is
//    the last day of the month before); month 0 sums no month and months
//    from 13 on sum all eleven entries, as TageVorMonat does.
//
// 2) The date has no time of day and no time zone: the sun model reads the
//    fields' date as a date of Central European time.
uint16_t TagImJahr(uint8_t Tag, uint8_t Monat, uint16_t Jahr);

// Whether Central European summer time is in force on a date.
//
// Given:
//   Tag, Monat, Jahr  int32_t  day, month and year as TagImJahr's (Note 2)
//
// Returned (function value):
//                     bool     true from the last Sunday of March up to, not
//                              including, the last Sunday of October
//
// Notes:
//
// 1) The rule holds for the whole day: the last Sunday of March is summer
//    time from its first minute, the last Sunday of October standard time
//    all day, where the clocks change at 01:00 UTC on both Sundays
//    (MitteleuropaeischeZeit follows the clocks).
//
// 2) Nothing is rejected: in March every day from the last Sunday on counts
//    (also 32 and more), in October every day before it (also 0 and less);
//    other months outside April .. September give false.
bool IstSommerzeit(int32_t Tag, int32_t Monat, int32_t Jahr);

} // namespace umbrix
