// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/rendern.h"

#include "render/optionen.h"
#include "sky/himmel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string_view>
#include <vector>

namespace umbrix {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

// Lets each case be written as a plain argument list; the parsed request goes straight to
// HimmelBestimmen.
Renderauftrag Auftrag(std::vector<std::string_view> Argumente) {
    return OptionenLesen(Argumente);
}

// 1 July 2026, 10:30:15.1239 UTC: 12:30 in Central European summer time.
constexpr Uhrzeit Jetzt =
    Uhrzeit{sys_days{2026y / July / 1}.time_since_epoch() + 10h + 30min + 15123900us};

// Which moment a request means, with the clock read once: the fields the
// classic model draws, or the UTC moment of the precise one.
TEST(HimmelBestimmen, WelcherMoment) {
    // Exactly one of Felder and Utc is set in each case: Felder for the classic model, Utc for the
    // precise one.
    struct Fall {
        const char* Name;
        std::vector<std::string_view> Argumente;
        std::optional<Feldmoment> Felder;
        std::optional<Augenblick> Utc;
    };
    // Jetzt cut to its minute, 10:30 UTC; the precise expectations are this minute plus an offset,
    // with the seconds kept apart.
    const Zeitpunkt Minute = floor<minutes>(Jetzt);
    // Worked values: 10:30 UTC is 12:30 in summer time and 11:30 without it. With -t now and the
    // precise model, the 15.1239 s of Jetzt become 15.123, cut rather than rounded to 15.124. Hour
    // 14, minute 5 in summer time is 12:05 UTC, that is Minute + 2h - 30min + 5min.
    const Fall Faelle[] = {
        {"the clock fills the fields, in summer time",
         {"-o", "a.png", "-s", "10x10"},
         Feldmoment{1, 7, 12, 30, 2026, true},
         std::nullopt},
        {"fields given, the rest from the clock",
         {"-o", "a.png", "-s", "10x10", "--hour", "3", "--year", "2030", "--no-dst"},
         Feldmoment{1, 7, 3, 30, 2030, false},
         std::nullopt},
        {"now in standard time, summer time off",
         {"-o", "a.png", "-s", "10x10", "-t", "now"},
         Feldmoment{1, 7, 11, 30, 2026, false},
         std::nullopt},
        {"precise now to the millisecond, cut",
         {"-o", "a.png", "-s", "10x10", "-t", "now", "--model", "precise"},
         std::nullopt,
         Augenblick{Minute, 15.123}},
        {"precise fields: the classic model's minute in UTC",
         {"-o", "a.png", "-s", "10x10", "--model", "precise", "--hour", "14", "--minute", "5"},
         std::nullopt,
         Augenblick{Minute + 2h - 30min + 5min, 0}},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        const Himmelswert H = HimmelBestimmen(Auftrag(f.Argumente), Jetzt);
        // ASSERT rather than EXPECT, so the dereferences below never touch an empty optional.
        ASSERT_EQ(H.Felder.has_value(), f.Felder.has_value());
        if (f.Felder) {
            EXPECT_EQ(H.Felder->Tag, f.Felder->Tag);
            EXPECT_EQ(H.Felder->Monat, f.Felder->Monat);
            EXPECT_EQ(H.Felder->Stunde, f.Felder->Stunde);
            EXPECT_EQ(H.Felder->Minute, f.Felder->Minute);
            EXPECT_EQ(H.Felder->Jahr, f.Felder->Jahr);
            EXPECT_EQ(H.Felder->Sommerzeit, f.Felder->Sommerzeit);
            EXPECT_EQ(H.Sonne.Modell, Sonnenmodell::Klassisch);
        }
        ASSERT_EQ(H.Utc.has_value(), f.Utc.has_value());
        if (f.Utc) {
            EXPECT_EQ(H.Utc->Minute, f.Utc->Minute);
            EXPECT_NEAR(H.Utc->Sekunden, f.Utc->Sekunden, 1e-9);
            EXPECT_EQ(H.Sonne.Modell, Sonnenmodell::Genau);
            // No --dut1 is given, so the reference sun position is computed from the same UTC
            // moment with a DUT1 of 0.
            const Erdort Erwartet = GenauerSonnenort(*H.Utc, 0);
            EXPECT_EQ(H.Sonne.Sonnenort.Breite, Erwartet.Breite);
            EXPECT_EQ(H.Sonne.Sonnenort.Laenge, Erwartet.Laenge);
        }
        // None of these requests has --moon, so none of them may carry a Moon.
        EXPECT_FALSE(H.Mond.has_value());
    }
}

// The Moon belongs to the moment when asked for, with the request's DUT1.
TEST(HimmelBestimmen, MondNurAufWunsch) {
    const Himmelswert H =
        HimmelBestimmen(Auftrag({"-o", "a.png", "-s", "10x10", "-t", "2026-03-20T12:00:30.5Z",
                                 "--model", "precise", "--moon", "--dut1", "0.3"}),
                        Jetzt);
    ASSERT_TRUE(H.Mond.has_value());
    EXPECT_EQ(H.Dut1, 0.3);
    // The expectation is computed from the same UTC moment and DUT1, so the comparisons can be
    // exact.
    const Mondstand Erwartet = GenauerMondstand(*H.Utc, 0.3);
    EXPECT_EQ(H.Mond->Mondort.Laenge, Erwartet.Mondort.Laenge);
    EXPECT_EQ(H.Mond->Beleuchtet, Erwartet.Beleuchtet);
}

// Fields whose moment lies outside the precise model's years are refused as
// a command line that cannot be used.
TEST(HimmelBestimmen, GenauNurInSeinenJahren) {
    // Year 2200 with the precise model must end in Aufruffehler rather than in a frame.
    EXPECT_THROW(HimmelBestimmen(
                     Auftrag({"-o", "a.geojson", "--model", "precise", "--year", "2200"}), Jetzt),
                 Aufruffehler);
}

} // namespace
} // namespace umbrix
