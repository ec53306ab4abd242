// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sky/mez.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

namespace umbrix {
namespace {

using namespace std::chrono;

// Builds a UTC instant by adding hours, minutes and seconds to the midnight of a calendar day. The
// seconds default to 0, so most cases give only hour and minute.
system_clock::time_point Utc(int Jahr, unsigned Monat, unsigned Tag, int Stunde, int Minute,
                             int Sekunde = 0) {
    return sys_days{year{Jahr} / month{Monat} / day{Tag}} + hours{Stunde} + minutes{Minute} +
           seconds{Sekunde};
}

// Each case pairs a UTC instant with the Central European wall clock expected at it. For example,
// 29 March 2026 at 01:00 UTC is the spring change, so the clock goes from 1:59 straight to 3:00.
// At the October change, 01:00 UTC reads 2:00 again. The 1969 case shows that seconds are dropped
// rather than rounded, also before 1970.
TEST(Mez, Umstellungen) {
    struct Fall {
        const char* Name;
        system_clock::time_point Zeit;
        Wanduhrzeit Erwartet;
    };
    const Fall Faelle[] = {
        {"winter evening", Utc(2026, 12, 12, 18, 31), {2026, 12, 12, 19, 31}},
        {"seconds dropped", Utc(2026, 12, 12, 18, 31, 59), {2026, 12, 12, 19, 31}},
        {"before the change in March", Utc(2026, 3, 29, 0, 59, 59), {2026, 3, 29, 1, 59}},
        {"at the change in March", Utc(2026, 3, 29, 1, 0), {2026, 3, 29, 3, 0}},
        {"before the change in October", Utc(2026, 10, 25, 0, 59, 59), {2026, 10, 25, 2, 59}},
        {"at the change in October", Utc(2026, 10, 25, 1, 0), {2026, 10, 25, 2, 0}},
        {"last Sunday is the 31st", Utc(2024, 3, 31, 1, 0), {2024, 3, 31, 3, 0}},
        {"Saturday before it", Utc(2024, 3, 30, 12, 0), {2024, 3, 30, 13, 0}},
        {"new year comes first in Europe", Utc(2026, 12, 31, 23, 30), {2027, 1, 1, 0, 30}},
        {"summer midnight", Utc(2026, 6, 30, 22, 0), {2026, 7, 1, 0, 0}},
        {"leap day", Utc(2028, 2, 28, 23, 0), {2028, 2, 29, 0, 0}},
        {"before 1970", Utc(1969, 12, 31, 23, 59, 30), {1970, 1, 1, 0, 59}},
    };
    for (const Fall& f : Faelle) {
        const Wanduhrzeit Z = MitteleuropaeischeZeit(f.Zeit);
        // On failure the actual reading is printed day first, next to the case's name.
        EXPECT_EQ(Z, f.Erwartet) << f.Name << ": " << Z.Tag << "." << Z.Monat << "." << Z.Jahr
                                 << " " << Z.Stunde << ":" << Z.Minute;
    }
}

// The system's time zone database, where it is installed, agrees at instants
// spread over every day of the week and hour of the day for forty years.
TEST(Mez, WieDieZeitzonendatenbank) {
    if (!std::filesystem::exists("/usr/share/zoneinfo/Europe/Berlin")) {
        GTEST_SKIP() << "no time zone database";
    }
    // The old TZ is saved so it can be put back at the end. An unset TZ is restored as unset
    // rather than as an empty value.
    const char* Alt = std::getenv("TZ");
    const std::optional<std::string> Vorher = Alt ? std::optional<std::string>(Alt) : std::nullopt;
    setenv("TZ", "Europe/Berlin", 1);
    // tzset makes localtime_r pick up the TZ just set.
    tzset();
    // The step of 7 h 13 min 17 s divides neither a day nor a week. Successive instants therefore
    // drift through every hour and weekday, giving roughly 48,500 instants over the forty years.
    constexpr auto Schritt = hours{7} + minutes{13} + seconds{17};
    for (auto t = Utc(1997, 1, 1, 0, 0); t < Utc(2037, 1, 1, 0, 0); t += Schritt) {
        const std::time_t Sekunden = system_clock::to_time_t(t);
        std::tm Ort{};
        localtime_r(&Sekunden, &Ort);
        // std::tm counts years from 1900 and months from 0, hence the two offsets.
        const Wanduhrzeit Erwartet{Ort.tm_year + 1900, Ort.tm_mon + 1, Ort.tm_mday, Ort.tm_hour,
                                   Ort.tm_min};
        ASSERT_EQ(MitteleuropaeischeZeit(t), Erwartet) << Sekunden;
    }
    // The caller's TZ is restored and tzset is called again, so later code sees the zone it had
    // before.
    if (Vorher) {
        setenv("TZ", Vorher->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

} // namespace
} // namespace umbrix
