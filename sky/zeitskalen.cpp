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

constexpr double J2000Jahr = 2000.0; // the decimal year of J2000.0

constexpr const char* Bereichsfehler =
    "the moment falls outside the years 1900 to 2100 of the sky model";
constexpr const char* Dut1Fehler = "UT1 - UTC lies outside -0.9 to 0.9 seconds";
constexpr const char* Sekundenfehler = "the seconds lie outside their minute in UTC";
constexpr const char* ErfaFehler = "the sky model cannot compute this moment";

// Delta T = TT - UT in seconds, polynomials in t = y - Mitte (years):
// F. Espenak and J. Meeus, "Polynomial expressions for Delta T", Five
// Millennium Canon of Solar Eclipses: -1999 to +3000, NASA/TP-2006-214141,
// https://eclipse.gsfc.nasa.gov/SEcat5/deltatpoly.html
struct DeltaTStueck {
    double Bis;                     // the piece holds for years before this
    double Mitte;                   // year of t = 0
    std::array<double, 5> Beiwerte; // coefficients of t^0 .. t^4
};
constexpr std::array<DeltaTStueck, 3> DeltaTStuecke = {{
    {1920.0, 1900.0, {-2.79, 1.494119, -0.0598939, 0.0061966, -0.000197}},
    {1941.0, 1920.0, {21.20, 0.84493, -0.076100, 0.0020936, 0.0}},
    {1961.0, 1950.0, {29.07, 0.407, -1.0 / 233.0, 1.0 / 2547.0, 0.0}},
}};

// ERFA's statuses: negative is an error, positive a warning (a dubious year,
// past the leap-second table), which is computed on.
void ErfaPruefen(int32_t Status) {
    if (Status < 0) {
        throw Fehler(ErfaFehler);
    }
}

// eraDtf2d's warning that the time lies after the end of its day.
constexpr int32_t NachTagesende = 2;

// Before it a moment is UT.
constexpr sys_days UtcAnfang{year{UtcErstesJahr} / January / 1};

// The moment as ERFA's two-part Julian date, through eraDtf2d: UTC from
// UtcErstesJahr on, else UT, whose days have 86400 s (any scale name but
// "UTC"). Returns eraDtf2d's status.
int32_t Kodieren(const Augenblick& Utc, double& A, double& B) {
    const sys_days Tag = floor<days>(Utc.Minute);
    const year_month_day Datum{Tag};
    const hh_mm_ss Uhrzeit{Utc.Minute - Tag};
    const int32_t Jahr = static_cast<int32_t>(Datum.year());
    const auto Monat = static_cast<int32_t>(static_cast<unsigned>(Datum.month()));
    const auto Tagesnummer = static_cast<int32_t>(static_cast<unsigned>(Datum.day()));
    const auto Stunde = static_cast<int32_t>(Uhrzeit.hours().count());
    const auto Minute = static_cast<int32_t>(Uhrzeit.minutes().count());
    return eraDtf2d(Utc.Minute < UtcAnfang ? "UT" : "UTC", Jahr, Monat, Tagesnummer, Stunde, Minute,
                    Utc.Sekunden, &A, &B);
}

bool Vorhanden(int32_t Status) {
    return Status >= 0 && (Status & NachTagesende) == 0;
}

} // namespace

bool SekundeInUtc(const Augenblick& Utc) {
    double A = 0.0, B = 0.0;
    return Vorhanden(Kodieren(Utc, A, B));
}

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
    if (!ImHimmelsbereich(Utc)) {
        throw Fehler(Bereichsfehler);
    }
    if (!(std::fabs(Dut1) <= GroessteDut1)) {
        throw Fehler(Dut1Fehler);
    }
    double DatumA = 0.0, DatumB = 0.0;
    if (!Vorhanden(Kodieren(Utc, DatumA, DatumB))) {
        throw Fehler(Sekundenfehler);
    }

    Zeitskalen Z{};
    if (Utc.Minute < UtcAnfang) {
        // The moment is UT.
        // Decimal year for the polynomials; NASA's y = year + (month - 0.5) / 12
        // is the same to within half a month, smoothed here to the day.
        const double Dezimaljahr = J2000Jahr + ((DatumA - ERFA_DJ00) + DatumB) / ERFA_DJY;
        Z.Ut1a = DatumA;
        Z.Ut1b = DatumB + Dut1 / ERFA_DAYSEC;
        Z.Tta = DatumA;
        Z.Ttb = DatumB + DeltaTVorUtc(Dezimaljahr) / ERFA_DAYSEC;
        return Z;
    }
    double TaiA = 0.0, TaiB = 0.0;
    ErfaPruefen(eraUtctai(DatumA, DatumB, &TaiA, &TaiB));
    ErfaPruefen(eraTaitt(TaiA, TaiB, &Z.Tta, &Z.Ttb));
    ErfaPruefen(eraUtcut1(DatumA, DatumB, Dut1, &Z.Ut1a, &Z.Ut1b));
    return Z;
}

} // namespace umbrix
