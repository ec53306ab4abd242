// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sky/zeitskalen.h"

#include "sky/fehler.h"
#include "sky/himmel.h"

#include <erfa.h>
#include <erfam.h>

#include <array>
#include <cmath>
#include <cstddef>

namespace umbrix {

namespace {

using namespace std::chrono;

constexpr double SekundenGrenze = 61.0; // a leap second ends before it
constexpr double J2000Jahr = 2000.0;     // the decimal year of J2000.0

constexpr const char* Bereichsfehler = "the moment falls outside the years 1900 to 2100 of the sky model";
constexpr const char* Dut1Fehler = "UT1 - UTC lies outside -0.9 to 0.9 seconds";
constexpr const char* Sekundenfehler = "the seconds lie outside 0 to below 61";
constexpr const char* ErfaFehler = "the sky model cannot compute this moment";

// Delta T = TT - UT in seconds, polynomials in t = y - Mitte (years):
// F. Espenak and J. Meeus, "Polynomial expressions for Delta T", Five
// Millennium Canon of Solar Eclipses: -1999 to +3000, NASA/TP-2006-214141,
// https://eclipse.gsfc.nasa.gov/SEcat5/deltatpoly.html
struct DeltaTStueck {
    double Bis;                      // the piece holds for years before this
    double Mitte;                    // year of t = 0
    std::array<double, 5> Beiwerte; // coefficients of t^0 .. t^4
};
constexpr std::array<DeltaTStueck, 3> DeltaTStuecke = {{
    {1920.0, 1900.0, {-2.79, 1.494119, -0.0598939, 0.0061966, -0.000197}},
    {1941.0, 1920.0, {21.20, 0.84493, -0.076100, 0.0020936, 0.0}},
    {1961.0, 1950.0, {29.07, 0.407, -1.0 / 233.0, 1.0 / 2547.0, 0.0}},
}};

// ERFA's statuses: negative is an error, positive a warning (a dubious year,
// a time after the end of a day without leap second), which is computed on.
void ErfaPruefen(int32_t Status) {
    if (Status < 0) {
        throw Fehler(ErfaFehler);
    }
}

} // namespace

double DeltaTVorUtc(double Jahr) {
    std::size_t i = 0;
    while (i + 1 < DeltaTStuecke.size() && Jahr >= DeltaTStuecke[i].Bis) {
        ++i;
    }
    const DeltaTStueck& Stueck = DeltaTStuecke[i];
    const double t = Jahr - Stueck.Mitte;
    double Summe = 0.0;
    for (std::size_t k = Stueck.Beiwerte.size(); k-- > 0;) {
        Summe = Summe * t + Stueck.Beiwerte[k];
    }
    return Summe;
}

Zeitskalen ZeitskalenBerechnen(const Augenblick& Utc, double Dut1) {
    if (!(Utc.Sekunden >= 0.0 && Utc.Sekunden < SekundenGrenze)) {
        throw Fehler(Sekundenfehler);
    }
    if (!ImHimmelsbereich(Utc)) {
        throw Fehler(Bereichsfehler);
    }
    if (!(std::fabs(Dut1) <= GroessteDut1)) {
        throw Fehler(Dut1Fehler);
    }
    const sys_days Tag = floor<days>(Utc.Minute);
    const year_month_day Datum{Tag};
    const hh_mm_ss Uhrzeit{Utc.Minute - Tag};
    const int32_t Jahr = static_cast<int32_t>(Datum.year());
    const auto Monat = static_cast<int32_t>(static_cast<unsigned>(Datum.month()));
    const auto Tagesnummer = static_cast<int32_t>(static_cast<unsigned>(Datum.day()));
    const auto Stunde = static_cast<int32_t>(Uhrzeit.hours().count());
    const auto Minute = static_cast<int32_t>(Uhrzeit.minutes().count());

    Zeitskalen Z{};
    if (Jahr < UtcErstesJahr) {
        // The moment is UT, days of 86400 s (any scale name but "UTC").
        double UtA = 0.0, UtB = 0.0;
        ErfaPruefen(eraDtf2d("UT", Jahr, Monat, Tagesnummer, Stunde, Minute, Utc.Sekunden, &UtA, &UtB));
        // Decimal year for the polynomials; NASA's y = year + (month - 0.5) / 12
        // is the same to within half a month, smoothed here to the day.
        const double Dezimaljahr = J2000Jahr + ((UtA - ERFA_DJ00) + UtB) / ERFA_DJY;
        Z.Ut1a = UtA;
        Z.Ut1b = UtB + Dut1 / ERFA_DAYSEC;
        Z.Tta = UtA;
        Z.Ttb = UtB + DeltaTVorUtc(Dezimaljahr) / ERFA_DAYSEC;
        return Z;
    }
    double UtcA = 0.0, UtcB = 0.0;
    ErfaPruefen(eraDtf2d("UTC", Jahr, Monat, Tagesnummer, Stunde, Minute, Utc.Sekunden, &UtcA, &UtcB));
    double TaiA = 0.0, TaiB = 0.0;
    ErfaPruefen(eraUtctai(UtcA, UtcB, &TaiA, &TaiB));
    ErfaPruefen(eraTaitt(TaiA, TaiB, &Z.Tta, &Z.Ttb));
    ErfaPruefen(eraUtcut1(UtcA, UtcB, Dut1, &Z.Ut1a, &Z.Ut1b));
    return Z;
}

} // namespace umbrix
