// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <cstdint>

// Central European wall-clock time, as a clock in Berlin shows it, from a UTC
// instant: the fields are always Central European time, whatever zone the
// computer is set to.
namespace umbrix {

// A reading to the minute; seconds are dropped, not rounded.
struct Wanduhrzeit {
    int32_t Jahr;
    int32_t Monat;
    int32_t Tag;
    int32_t Stunde;
    int32_t Minute;

    bool operator==(const Wanduhrzeit&) const = default;
};

// Central European standard time: UTC + 1 hour.
inline constexpr std::chrono::hours MezVersatz{1};

// UTC + 1 hour, and UTC + 2 hours from 01:00 UTC on the last Sunday of March
// until 01:00 UTC on the last Sunday of October.
Wanduhrzeit MitteleuropaeischeZeit(std::chrono::system_clock::time_point Utc);

// The reading of a clock on Central European standard time (UTC + 1) all year
// round: the fields a frame needs to show Utc with the summer-time correction
// off.
Wanduhrzeit MitteleuropaeischeNormalzeit(std::chrono::sys_time<std::chrono::minutes> Utc);

} // namespace umbrix
