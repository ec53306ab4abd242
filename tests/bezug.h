// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sky/erdort.h"

#include <string>
#include <vector>

// The sky model's reference, tests/data/ephemeride.csv, written by
// tools/ephemeride from astronomy-engine, and the angle places are compared by.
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

} // namespace umbrix
