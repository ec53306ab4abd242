// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sky/zeitpunkt.h"

#include "sky/fehler.h"
#include "sky/kalender.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace umbrix {
namespace {

using namespace std::chrono;

// Builds a moment from a proleptic Gregorian UTC date, hour and minute. Year 0 is allowed, so
// Utc(0, 12, 31, 23, 0) is the last hour before year 1.
Zeitpunkt Utc(int Jahr, unsigned Monat, unsigned Tag, int Stunde, int Minute) {
    return sys_days{year{Jahr} / month{Monat} / day{Tag}} + hours{Stunde} + minutes{Minute};
}

// ZeitpunktLesen subtracts the offset and drops seconds and their fraction, leap second included.
// Example: "2026-06-21T12:00+02:00" minus two hours gives 10:00 UTC, and "2026-01-01T00:00+14:00"
// lands at 10:00 on 31 December 2025.
TEST(Zeitpunkt, GueltigeFormen) {
    struct Fall {
        const char* Text;
        Zeitpunkt Erwartet;
    };
    const Zeitpunkt Juni = Utc(2026, 6, 21, 10, 0);
    const Fall Faelle[] = {
        {"2026-06-21T10:00Z", Juni},
        {"2026-06-21T12:00+02:00", Juni},
        {"2026-06-21T05:30-04:30", Juni},
        {"2026-06-21T10:00-00:00", Juni},
        {"2026-06-21T10:00:59Z", Juni},
        {"2026-06-21T10:00:59.999999999999Z", Juni},
        {"2026-06-21T12:00:30.5+02:00", Juni},
        {"2016-12-31T23:59:60Z", Utc(2016, 12, 31, 23, 59)},
        {"2024-02-29T12:00Z", Utc(2024, 2, 29, 12, 0)},
        {"2000-02-29T12:00Z", Utc(2000, 2, 29, 12, 0)},
        {"2026-01-01T00:00+14:00", Utc(2025, 12, 31, 10, 0)},
        {"2026-01-01T00:00-14:00", Utc(2026, 1, 1, 14, 0)},
        {"2026-03-01T20:00-05:00", Utc(2026, 3, 2, 1, 0)},
        // The first and the last moment whose Central European standard time
        // lies in the years 1 to 9999.
        {"0001-01-01T00:00+01:00", Utc(0, 12, 31, 23, 0)},
        {"9999-12-31T22:59Z", Utc(9999, 12, 31, 22, 59)},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Text);
        EXPECT_EQ(ZeitpunktLesen(f.Text), f.Erwartet);
    }
}

// The seconds and their fraction are kept beside the minute, whatever the
// offset; a leap second reads as 60 and more.
TEST(Zeitpunkt, SekundenBleiben) {
    struct Fall {
        const char* Text;
        Augenblick Erwartet;
    };
    // AugenblickLesen returns the UTC minute together with the seconds as a double. The offset
    // moves only the minute: "2017-01-01T00:59:60.25+01:00" becomes 23:59 UTC on 31 December 2016
    // with 60.25 seconds.
    const Zeitpunkt Juni = Utc(2026, 6, 21, 10, 0);
    const Fall Faelle[] = {
        {"2026-06-21T10:00Z", {Juni, 0}},
        {"2026-06-21T12:00:30.5+02:00", {Juni, 30.5}},
        {"2026-06-21T10:00:07.125Z", {Juni, 7.125}},
        {"2026-06-21T10:00:59.999999999999Z", {Juni, 59.999999999999}},
        {"2016-12-31T23:59:60.25Z", {Utc(2016, 12, 31, 23, 59), 60.25}},
        {"2017-01-01T00:59:60.25+01:00", {Utc(2016, 12, 31, 23, 59), 60.25}},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Text);
        EXPECT_EQ(AugenblickLesen(f.Text), f.Erwartet);
    }
}

// A fraction is cut after its twelfth decimal, never rounded up: however many
// nines follow, the moment stays in its second, also in a leap second.
TEST(Zeitpunkt, BruchWirdAbgeschnitten) {
    struct Fall {
        const char* Text;
        Augenblick Erwartet;
    };
    const Zeitpunkt Silvester = Utc(2026, 12, 31, 23, 59);
    const Zeitpunkt Schalttag = Utc(2016, 12, 31, 23, 59);
    // Digits past the twelfth are dropped: "59.1234567890129" keeps 59.123456789012, and
    // "00.00000000000099" becomes 0.
    const Fall Faelle[] = {
        {"2026-12-31T23:59:59.99999999999999999Z", {Silvester, 59.999999999999}},
        {"2026-12-31T23:59:59.9999999999999Z", {Silvester, 59.999999999999}},
        {"2026-12-31T23:59:59.999999999999Z", {Silvester, 59.999999999999}},
        {"2026-12-31T23:59:59.1234567890129Z", {Silvester, 59.123456789012}},
        {"2026-12-31T23:59:00.00000000000099Z", {Silvester, 0.0}},
        {"2016-12-31T23:59:60.9999999999999999Z", {Schalttag, 60.999999999999}},
        {"2017-01-01T00:59:60.9999999999999999+01:00", {Schalttag, 60.999999999999}},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Text);
        const Augenblick A = AugenblickLesen(f.Text);
        EXPECT_EQ(A, f.Erwartet);
        // Whatever the double holds, it must stay below the next whole second, so a fraction can
        // never carry into the minute.
        EXPECT_LT(A.Sekunden, std::floor(f.Erwartet.Sekunden) + 1);
    }
}

// Second 60 is read only where ERFA's leap-second table ends a UTC day with
// one, whatever the offset the moment is written with; from 1960 to 1971
// the table's steps lengthen or shorten the day's last minute by fractions
// of a second. Before 1960 and past the table no leap second is known.
TEST(Zeitpunkt, SchaltsekundeNurLautTabelle) {
    struct Fall {
        const char* Text;
        bool Gibt;
    };
    // Offsets are removed before the table is consulted: -05:00 and +05:30 map onto 23:59:60 UTC
    // at the end of 2016, while the same wall time with +01:00 is 22:59:60 UTC and is refused. In
    // 1963 the last minute lasted 60.1 s, so 60.05 lies inside it and 60.1 does not; in 1961 it
    // lasted 59.95 s, so 59.94 exists and 59.97 does not.
    const Fall Faelle[] = {
        {"2016-12-31T23:59:60Z", true},
        {"2016-12-31T23:59:60.5Z", true},
        {"2017-01-01T00:59:60+01:00", true},
        {"2016-12-31T18:59:60-05:00", true},
        {"2017-01-01T05:29:60+05:30", true},
        {"2015-06-30T23:59:60Z", true},
        {"1972-06-30T23:59:60Z", true},
        {"2016-12-31T23:59:60+01:00", false}, // 22:59:60 UTC
        {"2017-01-01T00:59:60Z", false},
        {"2016-12-31T23:58:60Z", false},
        {"2016-06-30T23:59:60Z", false},
        {"2026-03-20T12:00:60Z", false},
        {"2026-12-31T23:59:60Z", false}, // past the table
        {"2100-12-31T23:59:60Z", false}, // far past the table
        {"9999-12-31T22:59:60Z", false},
        {"1959-12-31T23:59:60Z", false}, // UT, before UTC
        {"0001-01-01T00:00:60+01:00", false},
        // 0.1 s more at the end of 31 October 1963, 0.05 s less at the end
        // of 31 July 1961.
        {"1963-10-31T23:59:60.05Z", true},
        {"1963-10-31T23:59:60.1Z", false},
        {"1961-07-31T23:59:59.94Z", true},
        {"1961-07-31T23:59:59.97Z", false},
    };
    const char* Keine = "second 60 exists only in a leap second, and the leap-second table has "
                        "none at the end of this minute";
    const char* Uebersprungen = "UTC skipped this second at the end of its day";
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Text);
        if (f.Gibt) {
            EXPECT_NO_THROW(AugenblickLesen(f.Text));
            continue;
        }
        try {
            AugenblickLesen(f.Text);
            ADD_FAILURE() << "accepted";
        } catch (const Fehler& e) {
            // Characters 17 and 18 hold the seconds field, since "YYYY-MM-DDThh:mm:" is 17
            // characters long. A refused second 60 expects Keine, and any other refusal expects
            // Uebersprungen.
            EXPECT_STREQ(e.what(),
                         std::string_view(f.Text).substr(17, 2) == "60" ? Keine : Uebersprungen);
        }
    }
}

// Seconds as whole picoseconds: those the reader kept, exactly, and never
// the next whole second, whatever double is given.
TEST(Zeitpunkt, SekundenteileBleibenInIhrerSekunde) {
    struct Fall {
        double Sekunden;
        int64_t Teile;
    };
    // The double nearest 1.001 is not exactly 1.001, yet it must give 1'001'000'000'000.
    // nextafter(60.0, 0.0) rounds to nothing beyond 59'999'999'999'999, so it never reaches 60 s.
    const Fall Faelle[] = {
        {0.0, 0},
        {1.001, 1'001'000'000'000},
        {12.345, 12'345'000'000'000},
        {59.999999999999, 59'999'999'999'999},
        {60.999999999999, 60'999'999'999'999},
        {std::nextafter(60.0, 0.0), 59'999'999'999'999},
        {std::nextafter(61.0, 0.0), 60'999'999'999'999},
        {std::nextafter(1.0, 0.0), 999'999'999'999},
    };
    for (const Fall& f : Faelle) {
        EXPECT_EQ(Sekundenteile(f.Sekunden), f.Teile) << f.Sekunden;
    }
    // Every millisecond of a minute, read as the reader reads it.
    for (int32_t Tausendstel = 0; Tausendstel < 61000; ++Tausendstel) {
        // "60.999" plus its terminator needs 7 characters, so 8 suffices. The minute chosen ends
        // with a leap second, so seconds 60.000 to 60.999 are accepted too.
        std::array<char, 8> Sekunden{};
        std::snprintf(Sekunden.data(), Sekunden.size(), "%02d.%03d", Tausendstel / 1000,
                      Tausendstel % 1000);
        const std::string Text = "2016-12-31T23:59:" + std::string(Sekunden.data()) + "Z";
        // Each millisecond must map to exactly a thousandth of TeileProSekunde times its count.
        // ASSERT stops at the first mismatch instead of reporting thousands of failures.
        ASSERT_EQ(Sekundenteile(AugenblickLesen(Text).Sekunden),
                  int64_t{Tausendstel} * (TeileProSekunde / 1000))
            << Text;
    }
}

// Each text must throw Fehler with the exact reason. Any shape fault gives Form: four-digit year,
// two-digit fields, upper-case T and Z, an offset with a colon, and a fraction with a point and
// digits. Example: 9999-12-31T23:00Z is a valid UTC date, but in UTC+1 it is midnight of year
// 10000, so it gets Normalzeit. Year 0000 gets Jahr before that check.
TEST(Zeitpunkt, UngueltigeTexte) {
    struct Fall {
        std::string Text;
        const char* Grund;
    };
    const char* Form = "expected YYYY-MM-DDThh:mm[:ss] followed by Z, +hh:mm or -hh:mm";
    const char* Datum = "no such date";
    const char* Uhrzeit = "no such time of day";
    const char* Jahr = "the year must lie between 0001 and 9999";
    const char* Normalzeit =
        "the moment falls outside the years 0001 to 9999 in Central European time (UTC+1)";
    const Fall Faelle[] = {
        {"", Form},
        {"now", Form},
        {"2026-06-21", Form},
        {"2026-06-21T10:00", Form},
        {"2026-06-21T10Z", Form},
        {"2026-06-21 10:00Z", Form},
        {"2026-06-21t10:00Z", Form},
        {"2026-06-21T10:00z", Form},
        {"2026-06-21T10:00+0200", Form},
        {"2026-06-21T10:00+02", Form},
        {"20260621T1000Z", Form},
        {"+2026-06-21T10:00Z", Form},
        {"12026-06-21T10:00Z", Form},
        {"2026-6-21T10:00Z", Form},
        {"2026-06-21T10:00:5Z", Form},
        {"2026-06-21T10:00:00.Z", Form},
        {"2026-06-21T10:00:00,5Z", Form},
        {"2026-06-21T10:00.5Z", Form},
        {"2026-06-21T10:00Z ", Form},
        {" 2026-06-21T10:00Z", Form},
        {"2026-06-21T10:00ZZ", Form},
        {std::string("2026-06-21T10:00Z\0", 18), Form},
        {"\xEF\xBC\x92"
         "026-06-21T10:00Z",
         Form}, // a full-width digit
        {"2026-02-29T10:00Z", Datum},
        {"2100-02-29T10:00Z", Datum},
        {"2026-02-30T10:00Z", Datum},
        {"2026-04-31T10:00Z", Datum},
        {"2026-13-01T10:00Z", Datum},
        {"2026-00-10T10:00Z", Datum},
        {"2026-06-00T10:00Z", Datum},
        {"2026-06-21T24:00Z", Uhrzeit},
        {"2026-06-21T10:60Z", Uhrzeit},
        {"2026-06-21T10:00:61Z", Uhrzeit},
        {"2026-06-21T10:00+05:60", "no such offset"},
        {"2026-06-21T10:00+14:01", "the offset lies beyond 14:00"},
        {"2026-06-21T10:00-15:00", "the offset lies beyond 14:00"},
        {"0000-06-21T10:00Z", Jahr},
        {"9999-12-31T23:00Z", Normalzeit},
        {"0001-01-01T00:00+01:01", Normalzeit},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Text);
        try {
            ZeitpunktLesen(f.Text);
            ADD_FAILURE() << "accepted";
        } catch (const Fehler& e) {
            EXPECT_STREQ(e.what(), f.Grund);
        }
    }
}

// Central European standard time is UTC+1 all year, with no summer time, so 10:00 UTC in June
// reads as 11:00. ImKalender is true from Utc(0, 12, 31, 23, 0) through Utc(9999, 12, 31, 22, 59),
// the moments whose UTC+1 time lies in years 1 to 9999.
TEST(Zeitpunkt, NormalzeitOhneSommerzeit) {
    struct Fall {
        const char* Name;
        Zeitpunkt Zeit;
        Wanduhrzeit Erwartet;
    };
    const Fall Faelle[] = {
        {"summer, still UTC+1", Utc(2026, 6, 21, 10, 0), {2026, 6, 21, 11, 0}},
        {"new year comes first in Europe", Utc(2026, 12, 31, 23, 30), {2027, 1, 1, 0, 30}},
        {"after the change in March", Utc(2026, 3, 29, 1, 30), {2026, 3, 29, 2, 30}},
        {"leap day", Utc(2028, 2, 28, 23, 0), {2028, 2, 29, 0, 0}},
        {"first moment", Utc(0, 12, 31, 23, 0), {1, 1, 1, 0, 0}},
    };
    for (const Fall& f : Faelle) {
        EXPECT_EQ(MitteleuropaeischeNormalzeit(f.Zeit), f.Erwartet) << f.Name;
    }
    EXPECT_TRUE(ImKalender(Utc(0, 12, 31, 23, 0)));
    EXPECT_FALSE(ImKalender(Utc(0, 12, 31, 22, 59)));
    EXPECT_TRUE(ImKalender(Utc(9999, 12, 31, 22, 59)));
    EXPECT_FALSE(ImKalender(Utc(9999, 12, 31, 23, 0)));
}

// The moment the model computes for a frame's fields is the moment whose
// Central European standard time the fields are.
TEST(Zeitpunkt, ModellZeitpunktUmkehrtNormalzeit) {
    for (const Zeitpunkt Zeit :
         {Utc(2026, 6, 21, 10, 0), Utc(2026, 12, 31, 23, 30), Utc(2024, 2, 29, 23, 59),
          Utc(2100, 3, 1, 0, 0), Utc(1, 1, 1, 0, 0), Utc(9999, 12, 31, 22, 59),
          Utc(1969, 12, 31, 23, 59)}) {
        // The UTC+1 fields are turned into a day of the year by TagImJahr, whose arguments run
        // day, month, year, and must lead back to the same UTC moment. The cases include a leap
        // day, 2100 as a common year, both calendar ends and a moment before 1970.
        const Wanduhrzeit Z = MitteleuropaeischeNormalzeit(Zeit);
        const auto Jahr = static_cast<uint16_t>(Z.Jahr);
        const uint16_t N =
            TagImJahr(static_cast<uint8_t>(Z.Tag), static_cast<uint8_t>(Z.Monat), Jahr);
        EXPECT_EQ(ModellZeitpunkt(Jahr, N, Z.Stunde, Z.Minute), Zeit) << ZeitpunktText(Zeit);
    }
}

TEST(Zeitpunkt, ModellZeitpunktZaehltWeiter) {
    // 146097 days make a 400-year Gregorian cycle, so 95 cycles move year 40000 back to 2000 by
    // hours alone.
    constexpr int32_t StundenIm400Jahren = 146097 * 24;
    constexpr int32_t GroessteStunde = std::numeric_limits<int32_t>::max();
    struct Fall {
        const char* Name;
        uint16_t Jahr, N;
        int32_t Stunde, Minute;
        std::optional<Zeitpunkt> Erwartet;
    };
    // Fields are not checked one by one: out-of-range hours, minutes and days carry over. Example:
    // day 1 plus 25 hours minus 30 minutes is 00:30 on 2 January in UTC+1, that is 23:30 UTC on 1
    // January. The year limits apply to the UTC result, which reaches 9999-12-31T23:59 UTC, one
    // hour past ImKalender's last moment.
    const Fall Faelle[] = {
        {"hours and minutes past the day", 2026, 1, 25, -30, Utc(2026, 1, 1, 23, 30)},
        {"day 0 is the last of the year before", 2026, 0, 12, 0, Utc(2025, 12, 31, 11, 0)},
        {"day 366 of a common year", 2026, 366, 1, 0, Utc(2027, 1, 1, 0, 0)},
        {"a year past chrono's, brought back by the hour", 40000, 1, 1 - 95 * StundenIm400Jahren, 0,
         Utc(2000, 1, 1, 0, 0)},
        {"before year 1", 0, 1, 0, 30, std::nullopt},
        {"the last minute of 9999 in UTC", 9999, 365, 24, 59, Utc(9999, 12, 31, 23, 59)},
        {"after year 9999", 9999, 366, 1, 0, std::nullopt},
        {"the largest year", 65535, 1, 0, 0, std::nullopt},
        {"the largest hour", 2026, 1, GroessteStunde, 0, std::nullopt},
    };
    for (const Fall& f : Faelle) {
        // The largest int32 hour and year 65535 must give nullopt rather than a wrapped moment.
        EXPECT_EQ(ModellZeitpunkt(f.Jahr, f.N, f.Stunde, f.Minute), f.Erwartet) << f.Name;
    }
}

TEST(Zeitpunkt, TextInUtc) {
    // The text is always UTC with a Z and a four-digit zero-padded year. Seconds are written as
    // :00, because a Zeitpunkt holds whole minutes here.
    EXPECT_EQ(ZeitpunktText(Utc(2026, 6, 21, 10, 5)), "2026-06-21T10:05:00Z");
    EXPECT_EQ(ZeitpunktText(Utc(1, 1, 1, 0, 0)), "0001-01-01T00:00:00Z");
    EXPECT_EQ(ZeitpunktText(Utc(9999, 12, 31, 23, 59)), "9999-12-31T23:59:00Z");
    EXPECT_EQ(ZeitpunktText(Utc(1969, 12, 31, 23, 59)), "1969-12-31T23:59:00Z");
}

} // namespace
} // namespace umbrix
