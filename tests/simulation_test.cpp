// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/simulation.h"

#include "sky/fehler.h"

#include <gtest/gtest.h>

#include <string>

namespace umbrix {
namespace {

constexpr auto Minutenschritt = Schrittweite::ZweiMinuten;
constexpr auto Tagesschritt = Schrittweite::EinTag;

TEST(Simulation, EinSchritt) {
    struct Fall {
        const char* Name;
        int32_t Tag, Monat, Stunde, Minute;
        Schrittweite Weite;
        Feldstand Danach;
    };
    // Worked traces: minute -1 is read as 65535, and 65535 + 2 = 65537 minutes are 45 days 12 h 17
    // min after 1 January, which gives 15 February 12:17. Hour 65537 is hour 1, which gives 01:02.
    // 8760 hours are 365 days, from 28 February 2015 to 28 February 2016, and the day step then
    // lands on the leap day.
    const Fall Faelle[] = {
        {"Silvester kurz vor Mitternacht", 31, 12, 23, 58, Minutenschritt, {1, 1, 0, 0}},
        {"Silvester, ein Tag weiter", 31, 12, 10, 30, Tagesschritt, {1, 1, 10, 30}},
        {"Ende Februar 2015", 28, 2, 12, 0, Tagesschritt, {1, 3, 12, 0}},
        {"Stunde 25 greift in den nächsten Tag", 10, 3, 25, 0, Minutenschritt, {11, 3, 1, 2}},
        {"Minute -1 zählt als 65535", 1, 1, 0, -1, Minutenschritt, {15, 2, 12, 17}},
        {"Stunde 65537 zählt als 1", 1, 1, 65537, 0, Minutenschritt, {1, 1, 1, 2}},
        {"Stunden in das Schaltjahr 2016", 28, 2, 8760, 0, Tagesschritt, {29, 2, 0, 0}},
        {"Minuten in der Stunde laufen über", 5, 6, 7, 59, Minutenschritt, {5, 6, 8, 1}},
        {"Minutenschritt nahe Monatsende", 30, 4, 23, 59, Minutenschritt, {1, 5, 0, 1}},
    };
    for (const Fall& f : Faelle) {
        EXPECT_EQ(SimulationsSchritt(f.Tag, f.Monat, f.Stunde, f.Minute, f.Weite), f.Danach)
            << f.Name;
    }
}

TEST(Simulation, UnmoeglichesDatumScheitert) {
    struct Fall {
        const char* Name;
        int32_t Tag, Monat;
    };
    // FeldWert gives 0 for an empty or non-numeric field, so those are day or month 0.
    const Fall Faelle[] = {
        {"29. Februar 2015", 29, 2},
        {"Monat 0", 1, 0},
        {"Monat 13", 1, 13},
        {"Tag 0", 0, 1},
        {"Tag 32", 32, 1},
        {"31. April", 31, 4},
        {"Tag -1 zählt als 65535", -1, 1},
        // Beyond 255 a chrono month or day would wrap to a small valid value.
        {"Monat 257", 1, 257},
        {"Tag 257", 257, 1},
    };
    // Each case must throw a Fehler whose text is DatumUngueltig; a normal return counts as a
    // failure.
    for (const Fall& f : Faelle) {
        try {
            SimulationsSchritt(f.Tag, f.Monat, 12, 0, Minutenschritt);
            ADD_FAILURE() << f.Name << ": no error";
        } catch (const Fehler& e) {
            EXPECT_EQ(std::string(e.what()), DatumUngueltig) << f.Name;
        }
    }
}

// With the fields reduced to 1 December, the day step gives 2 December and leaves the time alone.
TEST(Simulation, FeldwerteModulo65536) {
    // Day 65537 is day 1, month 65548 is month 12.
    EXPECT_EQ(SimulationsSchritt(65537, 65548, 10, 0, Tagesschritt), (Feldstand{2, 12, 10, 0}));
}

// 300000 two-minute steps are 600000 minutes. 416 - 365 leaves 51 days after 1 January, which is
// day 52 of the year: 21 February, at 16:00.
TEST(Simulation, DreihunderttausendMinutenschritteOhneDrift) {
    // 600000 minutes = 416 days 16 hours; the year cycles back after 365 days.
    Feldstand Z{1, 1, 0, 0};
    for (int i = 0; i < 300000; ++i) {
        Z = SimulationsSchritt(Z.Tag, Z.Monat, Z.Stunde, Z.Minute, Minutenschritt);
    }
    EXPECT_EQ(Z, (Feldstand{21, 2, 16, 0}));
}

TEST(Simulation, JederMinutenschrittGenauZweiMinuten) {
    // A whole year of steps: no step may lose or gain a minute to rounding.
    Feldstand Z{1, 1, 0, 0};
    // 365 * 720 steps of two minutes are exactly 525,600 minutes, one year of 365 days, so the
    // fields must come back to 1 January 00:00.
    for (int i = 0; i < 365 * 720; ++i) {
        const Feldstand Neu =
            SimulationsSchritt(Z.Tag, Z.Monat, Z.Stunde, Z.Minute, Minutenschritt);
        const int32_t Vorher = Z.Stunde * 60 + Z.Minute;
        const int32_t Nachher = Neu.Stunde * 60 + Neu.Minute;
        // Adding 1440 before the modulo handles midnight: 23:58 to 00:00 gives (0 - 1438 + 1440) %
        // 1440 = 2.
        ASSERT_EQ((Nachher - Vorher + 1440) % 1440, 2) << i;
        Z = Neu;
    }
    EXPECT_EQ(Z, (Feldstand{1, 1, 0, 0}));
}

TEST(Simulation, KodierenUndDekodieren) {
    // Serial days count from 30 December 1899 as 0; 1 January 1900 is 2, and 2015 starts at 42005.
    EXPECT_EQ(DatumKodieren(1899, 12, 30), 0.0);
    EXPECT_EQ(DatumKodieren(1900, 1, 1), 2.0);
    EXPECT_EQ(DatumKodieren(2015, 1, 1), 42005.0);
    EXPECT_EQ(DatumKodieren(2016, 2, 29), 42429.0);
    // An impossible date fails, and so do years 0 and 10000.
    EXPECT_THROW(DatumKodieren(2015, 2, 29), Fehler);
    EXPECT_THROW(DatumKodieren(0, 1, 1), Fehler);
    EXPECT_THROW(DatumKodieren(10000, 1, 1), Fehler);

    // 0.4 ms before 10:41 rounds up to 10:41; seconds are cut off.
    const double Tag = 42005.0;
    EXPECT_EQ(DatumDekodieren(Tag + (10 * 60 + 41) / 1440.0 - 0.0004 / 86400.0),
              (Feldstand{1, 1, 10, 41}));
    EXPECT_EQ(DatumDekodieren(Tag + (10 * 60 + 41) / 1440.0 + 59.0 / 86400.0),
              (Feldstand{1, 1, 10, 41}));
    // 0.4 ms before midnight rounds up across the day boundary to the next day's 00:00.
    EXPECT_EQ(DatumDekodieren(Tag + 1.0 - 0.0004 / 86400.0), (Feldstand{2, 1, 0, 0}));
}

} // namespace
} // namespace umbrix
