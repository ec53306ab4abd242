// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sky/mez.h"

namespace umbrix {

namespace {

using namespace std::chrono;

constexpr hours Sommerzeit{2}; // offset from UTC in summer
constexpr hours Umstellung{1}; // both changes happen at this UTC time of day

// The fields of a clock that shows Ortszeit.
Wanduhrzeit Ablesen(sys_time<minutes> Ortszeit) {
    const sys_days Tag = floor<days>(Ortszeit);
    const year_month_day Datum{Tag};
    const hh_mm_ss<minutes> Uhr{Ortszeit - Tag};
    return {static_cast<int32_t>(Datum.year()), static_cast<int32_t>(unsigned{Datum.month()}),
            static_cast<int32_t>(unsigned{Datum.day()}), static_cast<int32_t>(Uhr.hours().count()),
            static_cast<int32_t>(Uhr.minutes().count())};
}

} // namespace

Wanduhrzeit MitteleuropaeischeZeit(system_clock::time_point Utc) {
    const sys_time<minutes> Minute = floor<minutes>(Utc);
    const year Jahr = year_month_day{floor<days>(Minute)}.year();
    const sys_time<minutes> Beginn = sys_days{Jahr / March / Sunday[last]} + Umstellung;
    const sys_time<minutes> Ende = sys_days{Jahr / October / Sunday[last]} + Umstellung;
    return Ablesen(Minute + (Beginn <= Minute && Minute < Ende ? Sommerzeit : MezVersatz));
}

Wanduhrzeit MitteleuropaeischeNormalzeit(sys_time<minutes> Utc) {
    return Ablesen(Utc + MezVersatz);
}

} // namespace umbrix
