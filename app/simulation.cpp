// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/simulation.h"

#include "sky/fehler.h"
#include "sky/gleitkomma.h"

#include <chrono>

namespace umbrix {

namespace {

using namespace std::chrono;

// Day zero of the encoding: 1 January 1900 encodes as 2.
constexpr sys_days Nullpunkt = sys_days{year{1899} / December / 30};

constexpr int64_t MsProTag = 86400000;
constexpr int64_t MsProStunde = 3600000;
constexpr int64_t MsProMinute = 60000;
constexpr int64_t MinutenProStunde = 60;
constexpr Erweitert StundenProTag = 24.0L;
constexpr Erweitert ZweiMinuten = 1.0L / 720.0L;
constexpr int32_t JahrMin = 1;
constexpr int32_t JahrMax = 9999;
constexpr unsigned MonateProJahr = 12;
constexpr unsigned LaengsterMonat = 31;

// The field value as the 16-bit unsigned integer of the step: modulo 65536.
uint16_t Kuerzen(int32_t Wert) {
    // A negative day or month wraps, so -1 becomes 65535 and then fails DatumKodieren's range
    // check.
    return static_cast<uint16_t>(Wert);
}

} // namespace

double DatumKodieren(int32_t Jahr, uint16_t Monat, uint16_t Tag) {
    // chrono's month and day hold only small values, so the ranges are checked
    // before the date is formed; ok() then rejects days beyond the month.
    if (Jahr < JahrMin || Jahr > JahrMax || Monat < 1 || Monat > MonateProJahr || Tag < 1 ||
        Tag > LaengsterMonat) {
        throw Fehler(DatumUngueltig);
    }
    const year_month_day Datum{year{Jahr}, month{Monat}, day{Tag}};
    if (!Datum.ok()) {
        throw Fehler(DatumUngueltig);
    }
    // The difference counts whole days: 1 January 2015 gives 42005.
    return static_cast<double>((sys_days{Datum} - Nullpunkt).count());
}

Feldstand DatumDekodieren(double T) {
    // Rounding to milliseconds first keeps a value a hair below a whole minute from losing that
    // minute; 0.5 becomes 43200000 ms, hour 12.
    const int64_t Ms = Runden(static_cast<Erweitert>(T) * static_cast<Erweitert>(MsProTag));
    // With T >= 0, both the whole days and the milliseconds into the day come out non-negative.
    const int64_t Tage = Ms / MsProTag;
    const int64_t Rest = Ms % MsProTag;
    const year_month_day Datum{Nullpunkt + days{Tage}};
    return Feldstand{
        .Tag = static_cast<uint16_t>(static_cast<unsigned>(Datum.day())),
        .Monat = static_cast<uint16_t>(static_cast<unsigned>(Datum.month())),
        .Stunde = static_cast<uint16_t>(Rest / MsProStunde),
        .Minute = static_cast<uint16_t>(Rest / MsProMinute % MinutenProStunde),
    };
}

Feldstand SimulationsSchritt(int32_t Tag, int32_t Monat, int32_t Stunde, int32_t Minute,
                             Schrittweite Weite) {
    const uint16_t T16 = Kuerzen(Tag);
    const uint16_t M16 = Kuerzen(Monat);
    const uint16_t S16 = Kuerzen(Stunde);
    const uint16_t Mi16 = Kuerzen(Minute);

    // The year is fixed, so day 29 of month 2 throws, since 2015 has no 29 February.
    const Erweitert D = DatumKodieren(SimulationsJahr, M16, T16);
    // Hours and minutes become fractions of a day, so hour 25 on 10 June lands on 11 June at
    // 01:00.
    double T = static_cast<double>(D + S16 / StundenProTag +
                                   Mi16 / StundenProTag / static_cast<Erweitert>(MinutenProStunde));
    if (Weite == Schrittweite::ZweiMinuten) {
        // 1/720 of a day is two minutes; the sum is rounded back to double.
        T = static_cast<double>(ZweiMinuten + T);
    } else {
        T = static_cast<double>(T + 1.0L);
    }
    // The year is dropped, so one day past 31 December gives 1 January, which the next step
    // encodes in 2015 again.
    return DatumDekodieren(T);
}

} // namespace umbrix
