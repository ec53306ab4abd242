// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/kappe.h"
#include "sky/zeitpunkt.h"

#include "bezug.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

namespace umbrix {
namespace {

// The classic model's accuracy as the README states it, over the reference
// table's moments of KlassikErstesJahr .. KlassikLetztesJahr: the marker's
// great-circle angle from the real subsolar point, and the boundary's
// largest distance from the real Sun's geometric horizon.
constexpr int32_t Momente = 29;
constexpr double SonnenortGrad = 4.15;
constexpr double GrenzeKm = 136;
// The README gives each figure as reached, rounded up to its last digit, so
// the largest deviation lies at most one such digit below it.
constexpr double SonnenortStelle = 0.01;
constexpr double GrenzeStelle = 1;

double Kilometer(double Grad) {
    return Grad * std::numbers::pi / 180 * Erdradius;
}

TEST(KlassischeGenauigkeit, WieImReadme) {
    const std::vector<Bezug> Tabelle = BezugLesen("ephemeride.csv");
    int32_t Gezaehlt = 0;
    double Sonnenort = 0, Grenze = 0;
    std::string SonnenortBei, GrenzeBei;
    for (const Bezug& B : Tabelle) {
        const Augenblick Utc = AugenblickLesen(B.Utc);
        if (UtcJahr(Utc) < KlassikErstesJahr || UtcJahr(Utc) > KlassikLetztesJahr) {
            continue;
        }
        ++Gezaehlt;
        const KlassischeAbweichung A = KlassischeAbweichungMessen(Utc, B.Sonne);
        if (A.Sonnenort > Sonnenort) {
            Sonnenort = A.Sonnenort;
            SonnenortBei = B.Name;
        }
        if (Kilometer(A.Grenze) > Grenze) {
            Grenze = Kilometer(A.Grenze);
            GrenzeBei = B.Name;
        }
    }
    EXPECT_EQ(Gezaehlt, Momente);
    EXPECT_LE(Sonnenort, SonnenortGrad) << SonnenortBei;
    EXPECT_GT(Sonnenort, SonnenortGrad - SonnenortStelle) << SonnenortBei;
    EXPECT_LE(Grenze, GrenzeKm) << GrenzeBei;
    EXPECT_GT(Grenze, GrenzeKm - GrenzeStelle) << GrenzeBei;
}

} // namespace
} // namespace umbrix
