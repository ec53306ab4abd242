// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sky/fehler.h"
#include "sky/himmel.h"
#include "sky/zeitpunkt.h"
#include "sky/zeitskalen.h"

#include "bezug.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace umbrix {
namespace {

constexpr double BogensekundenProGrad = 3600.0;
constexpr double SekundenProTag = 86400.0;
// Earth rotation angle per second of UT1, arcseconds: 360 degrees times the
// ratio of sidereal to solar rate 1.00273781191135448 (IERS Conventions 2010,
// eq. 5.15) per 86400 s.
constexpr double DrehungProSekunde = 15.0 * 1.00273781191135448;

// Tolerances against astronomy-engine, arcseconds on the sphere. It states
// about one arcminute overall, better for Sun and Moon; measured over the
// table: the Sun within 1.8" (its truncated VSOP87 against eraEpv00), the
// Moon within 6.5" (eraMoon98 is stated at 2.9" rms, 18" at worst, against
// ELP/MPP02). The Sun's tolerance still catches a missing or doubled
// aberration (20"), nutation (up to 17"), GMST for GAST or a DUT1 of the
// wrong sign in the rows that give one; the Moon's catches the annual
// aberration wrongly applied (20") and any time-scale slip of 30 s.
constexpr double SonneToleranz = 4.0;
constexpr double MondToleranz = 15.0;
// Measured within 1.5e-5; the elongation in place of the phase angle errs
// by up to 1e-3.
constexpr double BeleuchtetToleranz = 1e-4;

// Great-circle angle between two points, arcseconds.
double Abstand(const Erdort& a, const Erdort& b) {
    return Winkelabstand(a, b) * BogensekundenProGrad;
}

// a - b in arcseconds, folded across the antimeridian.
double Laengenunterschied(double a, double b) {
    return std::remainder(a - b, 360.0) * BogensekundenProGrad;
}

// TT - UT1 in seconds.
double TtMinusUt1(const Zeitskalen& Z) {
    return ((Z.Tta - Z.Ut1a) + (Z.Ttb - Z.Ut1b)) * SekundenProTag;
}

TEST(Himmel, WieAstronomyEngine) {
    const std::vector<Bezug> Zeilen = BezugLesen("ephemeride.csv");
    ASSERT_FALSE(Zeilen.empty());
    for (const Bezug& b : Zeilen) {
        SCOPED_TRACE(b.Name + " " + b.Utc);
        const Augenblick A = AugenblickLesen(b.Utc);
        const Erdort S = GenauerSonnenort(A, b.Dut1);
        const Mondstand M = GenauerMondstand(A, b.Dut1);
        EXPECT_LE(Abstand(S, b.Sonne), SonneToleranz);
        EXPECT_LE(Abstand(M.Mondort, b.Mond), MondToleranz);
        EXPECT_NEAR(M.Beleuchtet, b.Beleuchtet, BeleuchtetToleranz);
        EXPECT_EQ(M.Zunehmend, b.Zunehmend);
        for (const double Laenge : {S.Laenge, M.Mondort.Laenge}) {
            EXPECT_GE(Laenge, -180.0);
            EXPECT_LT(Laenge, 180.0);
        }
    }
}

TEST(Himmel, Dut1DrehtNurDieErde) {
    struct Fall {
        const char* Utc;
        double Dut1;
    };
    const Fall Faelle[] = {
        {"2026-06-21T10:00Z", 0.5},
        {"2016-12-31T23:59:60.25Z", -0.6},
        {"1950-06-21T12:00Z", 0.5},
        {"2100-12-31T23:59Z", -0.9},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Utc);
        const Augenblick A = AugenblickLesen(f.Utc);
        // Earlier UT1 by Dut1 < 0, later by Dut1 > 0: the Earth turns east
        // under the Sun and the Moon, so their points move west.
        const double Erwartet = -f.Dut1 * DrehungProSekunde;
        const Erdort S0 = GenauerSonnenort(A, 0.0), S1 = GenauerSonnenort(A, f.Dut1);
        EXPECT_NEAR(Laengenunterschied(S1.Laenge, S0.Laenge), Erwartet, 1e-3);
        EXPECT_EQ(S1.Breite, S0.Breite);
        const Mondstand M0 = GenauerMondstand(A, 0.0), M1 = GenauerMondstand(A, f.Dut1);
        EXPECT_NEAR(Laengenunterschied(M1.Mondort.Laenge, M0.Mondort.Laenge), Erwartet, 1e-3);
        EXPECT_EQ(M1.Mondort.Breite, M0.Mondort.Breite);
        EXPECT_EQ(M1.Beleuchtet, M0.Beleuchtet);
    }
}

TEST(Himmel, SchaltsekundeLiegtDazwischen) {
    // DUT1 as broadcast around the leap second (IERS Bulletin D): -0.6 s
    // before it, +0.4 s after. The SI seconds run on through 23:59:60.
    struct Fall {
        const char* Utc;
        double Dut1;
        double Sekunden; // SI seconds after 23:59:59
    };
    const Fall Faelle[] = {
        {"2016-12-31T23:59:59Z", -0.6, 0.0},   {"2016-12-31T23:59:60Z", -0.6, 1.0},
        {"2016-12-31T23:59:60.5Z", -0.6, 1.5}, {"2017-01-01T00:00Z", 0.4, 2.0},
        {"2017-01-01T00:00:01Z", 0.4, 3.0},
    };
    const Zeitskalen Anfang = ZeitskalenBerechnen(AugenblickLesen(Faelle[0].Utc), Faelle[0].Dut1);
    double VorigeLaenge = GenauerSonnenort(AugenblickLesen(Faelle[0].Utc), Faelle[0].Dut1).Laenge;
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Utc);
        const Augenblick A = AugenblickLesen(f.Utc);
        const Zeitskalen Z = ZeitskalenBerechnen(A, f.Dut1);
        const double Tt = ((Z.Tta - Anfang.Tta) + (Z.Ttb - Anfang.Ttb)) * SekundenProTag;
        const double Ut1 = ((Z.Ut1a - Anfang.Ut1a) + (Z.Ut1b - Anfang.Ut1b)) * SekundenProTag;
        EXPECT_NEAR(Tt, f.Sekunden, 1e-6);
        EXPECT_NEAR(Ut1, f.Sekunden, 1e-6);
        if (f.Sekunden > 0.0) {
            const double Laenge = GenauerSonnenort(A, f.Dut1).Laenge;
            EXPECT_LT(Laengenunterschied(Laenge, VorigeLaenge), 0.0);
            VorigeLaenge = Laenge;
        }
    }
}

TEST(Himmel, TtMinusUt1) {
    // TT - UT1 = (TAI - UTC) + 32.184 s - DUT1, TAI - UTC from IERS Bulletin
    // C; the last offset, 37 s, holds on past ERFA's table. Before 1960 it
    // is Delta T less DUT1, here at whole Julian years from J2000.0, where
    // the polynomials give their constant term, or at t = 10 years:
    // -2.79 + 14.94119 - 5.98939 + 6.1966 - 1.97.
    struct Fall {
        const char* Utc;
        double Dut1;
        double Erwartet;
    };
    const Fall Faelle[] = {
        {"1910-01-01T00:00Z", 0.0, 10.3884},
        {"1920-01-01T12:00Z", 0.3, 21.20 - 0.3},
        {"1950-01-01T00:00Z", -0.4, 29.07 + 0.4},
        {"1972-01-01T00:00Z", 0.0, 10.0 + 32.184},
        {"1990-01-01T00:00Z", 0.2, 25.0 + 32.184 - 0.2},
        {"2016-12-31T23:59:59Z", -0.6, 36.0 + 32.184 + 0.6},
        {"2017-01-01T00:00Z", 0.4, 37.0 + 32.184 - 0.4},
        {"2026-06-21T10:00Z", 0.0, 37.0 + 32.184},
        {"2100-12-31T23:59Z", -0.9, 37.0 + 32.184 + 0.9},
    };
    for (const Fall& f : Faelle) {
        EXPECT_NEAR(TtMinusUt1(ZeitskalenBerechnen(AugenblickLesen(f.Utc), f.Dut1)), f.Erwartet,
                    1e-5)
            << f.Utc;
    }
}

TEST(Himmel, DeltaTWieBeobachtet) {
    // Observed Delta T in seconds (Morrison and Stephenson, as NASA's eclipse
    // pages list it); the polynomials fit them to a few tenths.
    struct Fall {
        double Jahr, DeltaT;
    };
    for (const Fall f : {Fall{1900, -2.7},
                         {1910, 10.5},
                         {1920, 21.2},
                         {1930, 24.0},
                         {1940, 24.3},
                         {1950, 29.1},
                         {1960, 33.2}}) {
        EXPECT_NEAR(DeltaTVorUtc(f.Jahr), f.DeltaT, 0.2) << f.Jahr;
    }
    // The pieces join where they meet.
    for (const double Grenze : {1920.0, 1941.0}) {
        EXPECT_NEAR(DeltaTVorUtc(Grenze - 1e-9), DeltaTVorUtc(Grenze), 0.1) << Grenze;
    }
}

TEST(Himmel, UtcBeginntStetig) {
    // The last minute taken as UT and the first one in UTC: TT - UT1 from
    // Delta T (33.10 s) and from UTC (32.184 s + 0.943 s) nearly agree, and
    // the points move on by one minute's turn as in the minutes beside them.
    const Augenblick Vorher = AugenblickLesen("1959-12-31T23:58Z");
    const Augenblick Letzte = AugenblickLesen("1959-12-31T23:59Z");
    const Augenblick Erste = AugenblickLesen("1960-01-01T00:00Z");
    const Augenblick Danach = AugenblickLesen("1960-01-01T00:01Z");
    EXPECT_NEAR(TtMinusUt1(ZeitskalenBerechnen(Letzte, 0.0)),
                TtMinusUt1(ZeitskalenBerechnen(Erste, 0.0)), 0.1);
    const auto Schritt = [](const Augenblick& a, const Augenblick& b) {
        return Laengenunterschied(GenauerMondstand(b, 0.0).Mondort.Laenge,
                                  GenauerMondstand(a, 0.0).Mondort.Laenge);
    };
    // The Moon moves about 0.5" per second of TT: a slip of 2 s shows.
    const double Ueber = Schritt(Letzte, Erste);
    EXPECT_NEAR(Ueber, Schritt(Vorher, Letzte), 1.0);
    EXPECT_NEAR(Ueber, Schritt(Erste, Danach), 1.0);
}

TEST(Himmel, Bereich) {
    struct Fall {
        const char* Utc;
        bool Drin;
    };
    for (const Fall f : {Fall{"1899-12-31T23:59Z", false},
                         {"1900-01-01T00:00Z", true},
                         {"2100-12-31T23:59:59.999999999999Z", true},
                         {"2101-01-01T00:00Z", false},
                         {"0001-01-01T00:00Z", false},
                         {"9999-12-31T22:00Z", false}}) {
        const Augenblick A = AugenblickLesen(f.Utc);
        EXPECT_EQ(ImHimmelsbereich(A), f.Drin) << f.Utc;
        if (f.Drin) {
            const Erdort S = GenauerSonnenort(A, 0.0);
            const Mondstand M = GenauerMondstand(A, 0.0);
            EXPECT_TRUE(std::isfinite(S.Laenge) && std::isfinite(S.Breite)) << f.Utc;
            EXPECT_TRUE(std::isfinite(M.Mondort.Laenge) && std::isfinite(M.Mondort.Breite))
                << f.Utc;
            EXPECT_GE(M.Beleuchtet, 0.0);
            EXPECT_LE(M.Beleuchtet, 1.0);
        }
    }
}

TEST(Himmel, Fehler) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double Unendlich = std::numeric_limits<double>::infinity();
    const Augenblick Gut = AugenblickLesen("2026-06-21T10:00Z");
    struct Fall {
        Augenblick Utc;
        double Dut1;
        const char* Text; // part of the message
    };
    const Fall Faelle[] = {
        {AugenblickLesen("1899-12-31T23:59:59Z"), 0.0, "1900 to 2100"},
        {AugenblickLesen("2101-01-01T00:00Z"), 0.0, "1900 to 2100"},
        {Gut, 0.9000001, "UT1 - UTC"},
        {Gut, -0.95, "UT1 - UTC"},
        {Gut, NaN, "UT1 - UTC"},
        {Gut, Unendlich, "UT1 - UTC"},
        {{Gut.Minute, -0.5}, 0.0, "seconds"},
        {{Gut.Minute, 61.0}, 0.0, "seconds"},
        {{Gut.Minute, 60.0}, 0.0, "seconds"}, // no leap second ends this minute
        {{Gut.Minute, NaN}, 0.0, "seconds"},
    };
    for (const Fall& f : Faelle) {
        SCOPED_TRACE(f.Text);
        for (int32_t Welche = 0; Welche < 2; ++Welche) {
            try {
                if (Welche == 0) {
                    GenauerSonnenort(f.Utc, f.Dut1);
                } else {
                    GenauerMondstand(f.Utc, f.Dut1);
                }
                ADD_FAILURE() << "no error";
            } catch (const Fehler& e) {
                EXPECT_NE(std::string(e.what()).find(f.Text), std::string::npos) << e.what();
            }
        }
    }
    // The limits themselves are allowed.
    EXPECT_NO_THROW(GenauerSonnenort(Gut, GroessteDut1));
    EXPECT_NO_THROW(GenauerMondstand(Gut, -GroessteDut1));
}

} // namespace
} // namespace umbrix
