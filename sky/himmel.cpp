// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sky/himmel.h"

#include "sky/fehler.h"
#include "sky/winkel.h"
#include "sky/zeitskalen.h"

#include <erfa.h>
#include <erfam.h>

#include <cmath>

namespace umbrix {

namespace {

// Light time for 1 au, days; also the factor from au/day to units of the
// speed of light.
constexpr double LichtzeitProAu = ERFA_AULT / ERFA_DAYSEC;

// The Earth's orientation at one moment.
struct Erdlage {
    double Npb[3][3]; // GCRS to the true equator and equinox of date (TT)
    double Gast;      // Greenwich apparent sidereal time, radians (UT1, TT)
};

Erdlage ErdlageBerechnen(const Zeitskalen& Z) {
    Erdlage L{};
    eraPnm06a(Z.Tta, Z.Ttb, L.Npb);
    L.Gast = eraGst06(Z.Ut1a, Z.Ut1b, Z.Tta, Z.Ttb, L.Npb);
    return L;
}

// The geocentric Sun at TT, GCRS axes.
struct Sonnenvektoren {
    double Geometrisch[3]; // au
    double Scheinbar[3];   // unit vector, with annual aberration
};

Sonnenvektoren SonneBerechnen(const Zeitskalen& Z) {
    double Helio[2][3];
    double Bary[2][3];
    // eraEpv00 has no error status, only the warning +1 for a date beyond
    // 1900 .. 2100, which TT reaches in the last minutes of the range.
    eraEpv00(Z.Tta, Z.Ttb, Helio, Bary);
    Sonnenvektoren S{};
    eraSxp(-1.0, Helio[0], S.Geometrisch);
    double Abstand = 0.0;
    double Richtung[3];
    eraPn(S.Geometrisch, &Abstand, Richtung);
    // The light time of the Sun's own barycentric motion (about 0.01
    // arcseconds) is left out; aberration uses the Earth's barycentric
    // velocity.
    double V[3];
    eraSxp(LichtzeitProAu, Bary[1], V);
    const double Kehrfaktor = std::sqrt(1.0 - eraPdp(V, V)); // 1 / Lorentz factor
    eraAb(Richtung, V, Abstand, Kehrfaktor, S.Scheinbar);
    return S;
}

// The geocentric Moon at TT minus its light time, GCRS axes, au. Unlike the
// Sun it gets no annual aberration: it shares the Earth's barycentric motion,
// which cancels it to first order; what remains is the light time (about 0.7
// arcseconds of lunar motion).
void MondBerechnen(const Zeitskalen& Z, double Mond[3]) {
    double Pv[2][3];
    eraMoon98(Z.Tta, Z.Ttb, Pv);
    const double Lichtzeit = eraPm(Pv[0]) * LichtzeitProAu; // days
    eraMoon98(Z.Tta, Z.Ttb - Lichtzeit, Pv);
    eraCp(Pv[0], Mond);
}

double Endlich(double Wert) {
    if (!std::isfinite(Wert)) {
        throw Fehler(UngueltigeOperation);
    }
    return Wert;
}

// The point under a geocentric GCRS direction: longitude = right ascension
// minus sidereal time, latitude = declination, both of date, degrees.
Erdort PunktDarunter(double Gcrs[3], Erdlage& L) {
    double Wahr[3];
    eraRxp(L.Npb, Gcrs, Wahr);
    double Rektaszension = 0.0, Deklination = 0.0;
    eraC2s(Wahr, &Rektaszension, &Deklination);
    // eraAnpm gives -pi < a <= pi; the map's longitudes end before 180.
    double Laenge = eraAnpm(Rektaszension - L.Gast) * ERFA_DR2D;
    if (Laenge >= Halbkreis) {
        Laenge -= Vollkreis;
    }
    return Erdort{Endlich(Laenge), Endlich(Deklination * ERFA_DR2D)};
}

// Ecliptic longitude of date (IAU 2006 mean ecliptic and equinox) of a
// GCRS direction, radians, 0 .. 2 pi.
double EkliptischeLaenge(double Gcrs[3], double Ekliptik[3][3]) {
    double E[3];
    eraRxp(Ekliptik, Gcrs, E);
    double Laenge = 0.0, Breite = 0.0;
    eraC2s(E, &Laenge, &Breite);
    return eraAnp(Laenge);
}

} // namespace

bool ImHimmelsbereich(const Augenblick& Utc) {
    using namespace std::chrono;
    const int32_t Jahr = static_cast<int32_t>(year_month_day{floor<days>(Utc.Minute)}.year());
    return Jahr >= HimmelErstesJahr && Jahr <= HimmelLetztesJahr;
}

Erdort GenauerSonnenort(const Augenblick& Utc, double Dut1) {
    const Zeitskalen Z = ZeitskalenBerechnen(Utc, Dut1);
    Erdlage L = ErdlageBerechnen(Z);
    Sonnenvektoren S = SonneBerechnen(Z);
    return PunktDarunter(S.Scheinbar, L);
}

Mondstand GenauerMondstand(const Augenblick& Utc, double Dut1) {
    const Zeitskalen Z = ZeitskalenBerechnen(Utc, Dut1);
    Erdlage L = ErdlageBerechnen(Z);
    Sonnenvektoren S = SonneBerechnen(Z);
    double Mond[3];
    MondBerechnen(Z, Mond);

    Mondstand M{};
    M.Mondort = PunktDarunter(Mond, L);

    // Phase angle at the Moon between the directions to the Earth and to the
    // Sun; the elongation alone would miss the Moon's parallax of the Sun
    // (up to about 0.15 degrees).
    double ZurErde[3];
    double ZurSonne[3];
    eraSxp(-1.0, Mond, ZurErde);
    eraPmp(S.Geometrisch, Mond, ZurSonne);
    const double Phasenwinkel = eraSepp(ZurErde, ZurSonne);
    M.Beleuchtet = Endlich((1.0 + std::cos(Phasenwinkel)) / 2.0);

    double Ekliptik[3][3];
    eraEcm06(Z.Tta, Z.Ttb, Ekliptik);
    const double Vorsprung =
        eraAnp(EkliptischeLaenge(Mond, Ekliptik) - EkliptischeLaenge(S.Scheinbar, Ekliptik));
    M.Zunehmend = Vorsprung > 0.0 && Vorsprung < ERFA_DPI;
    return M;
}

} // namespace umbrix
