// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sky/erdort.h"
#include "sky/zeitpunkt.h"

#include <cstdint>
#include <string>
#include <vector>

// The sky model's reference, tests/data/ephemeride.csv, written by
// tools/ephemeride from astronomy-engine, the angle places are compared by,
// and how far the classic sun model lies from a reference Sun.
namespace umbrix {

// One row of the table.
struct Bezug {
    std::string Name;
    std::string Utc; // ISO 8601, as AugenblickLesen takes it
    double Dut1;     // UT1 - UTC, seconds
    Erdort Sonne, Mond;
    double Beleuchtet; // the Moon's illuminated fraction
    bool Zunehmend;
};

// Every row of the table at Pfad; comment lines (#) and empty ones are
// skipped. Throws std::runtime_error for a file that cannot be opened or a
// row without its nine fields.
std::vector<Bezug> BezugLesen(const std::string& Pfad);

// The great-circle angle between two places, in degrees: textbook unit
// vectors and the atan2 of their cross and dot products, accurate near 0 and
// 180 degrees, independent of the code under test.
double Winkelabstand(const Erdort& a, const Erdort& b);

// The year of Utc's date in UTC.
int32_t UtcJahr(const Augenblick& Utc);

// The years whose moments the classic model's accuracy is stated for, in UTC.
inline constexpr int32_t KlassikErstesJahr = 1990;
inline constexpr int32_t KlassikLetztesJahr = 2035;

// How far the classic model lies from the Sun, great-circle angles in degrees.
struct KlassischeAbweichung {
    double Sonnenort; // the marker from the reference's subsolar point
    // The largest distance of the boundary, at every whole degree of
    // longitude from -180 to 179 (the frame's boundary runs through them),
    // from the reference's geometric horizon: each point's angle from the
    // reference's subsolar point less 90 degrees.
    double Grenze;
};

// The classic model at Utc as the renderer's --time gives it: the fields of
// Central European standard time (UTC+1), summer-time correction off, the
// seconds dropped; against Sonne, the subsolar point at Utc.
KlassischeAbweichung KlassischeAbweichungMessen(const Augenblick& Utc, const Erdort& Sonne);

} // namespace umbrix
