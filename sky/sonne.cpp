// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sonne.h"

#include "fehler.h"
#include "gleitkomma.h"
#include "sky/winkel.h"

#include <cmath>

namespace umbrix {

namespace {

constexpr Erweitert StundenProTag = 24;
constexpr Erweitert MinutenProStunde = 60;
constexpr Erweitert GradProJahr = Vollkreis_v<Erweitert>;
constexpr Erweitert TageProJahr = 365;
constexpr Erweitert GradProStunde = 15;
constexpr Erweitert MinutenProGrad = 4;
constexpr Erweitert Mittag = 12;
constexpr double Zonenbezug = -15.0; // Central European time: zone meridian 15 degrees east

// Spencer's series for the equation of time as the window has it
// (SonnenstandBerechnen, Note 4): the bracket in radians, EMinutenFaktor
// minutes per radian. ESin1 is 0.030277 where Spencer has 0.032077, kept for
// frames equal to the window's.
constexpr Erweitert EMinutenFaktor = 229.2L;
constexpr Erweitert EKonstant = 0.000075L;
constexpr Erweitert ECos1 = 0.001868L;
constexpr Erweitert ESin1 = 0.030277L;
constexpr Erweitert ECos2 = 0.014615L;
constexpr Erweitert ESin2 = 0.04089L;

// Cooper's sine law for the declination (SonnenstandBerechnen, Note 5):
// amplitude in degrees, the window's 23.44 for Cooper's 23.45, and the day
// offset of its phase.
constexpr Erweitert DAmplitude = 23.44L;
constexpr Erweitert DPhase = 284;

} // namespace

Sonnenstand SonnenstandBerechnen(uint16_t N, int32_t Stunde, int32_t Minute) {
    Sonnenstand S{};
    S.JahresTag = N;
    S.Stunde = Stunde;
    S.Minute = Minute;
    S.Bezugslaenge = Zonenbezug;

    const Erweitert h = Stunde;
    const Erweitert m = Minute;

    S.Jahreswinkel = AlsDouble(((N + h / StundenProTag) - 1) * GradProJahr / TageProJahr *
                               GradInBogen_v<Erweitert>);

    const Erweitert g = S.Jahreswinkel;
    const Erweitert Klammer =
        EKonstant + ECos1 * cosl(g) - ESin1 * sinl(g) - ECos2 * cosl(2 * g) - ESin2 * sinl(2 * g);
    S.Zeitgleichung = AlsDouble(EMinutenFaktor * Klammer);

    const Erweitert Phase =
        (DPhase + N + h / StundenProTag) * GradProJahr / TageProJahr * GradInBogen_v<Erweitert>;
    S.Deklination = AlsDouble(DAmplitude * sinl(Phase) * GradInBogen_v<Erweitert>);

    // 12 - h is an exact integer (64 bits: no 32-bit hour overflows it)
    // before the minutes are taken off.
    const Erweitert Stundenrest = static_cast<Erweitert>(12 - static_cast<int64_t>(Stunde));
    S.SonnenLaenge =
        AlsDouble(GradProStunde * (Stundenrest - m / MinutenProStunde) + GradProStunde);
    if (S.SonnenLaenge > Halbkreis_v<Erweitert>) {
        S.SonnenLaenge = AlsDouble(S.SonnenLaenge - Vollkreis_v<Erweitert>);
    } else if (S.SonnenLaenge < -Halbkreis_v<Erweitert>) {
        S.SonnenLaenge = AlsDouble(S.SonnenLaenge + Vollkreis_v<Erweitert>);
    }

    S.SonnenBreite = AlsDouble(S.Deklination / GradInBogen_v<Erweitert>);
    return S;
}

Erweitert TangensDeklination(const Sonnenstand& S) {
    return tanl(S.Deklination);
}

double Grenzbreite(const Sonnenstand& S, double Laenge) {
    return Grenzbreite(S, Laenge, TangensDeklination(S));
}

double Grenzbreite(const Sonnenstand& S, double Laenge, Erweitert TanDeklination) {
    const double Sonnenzeit = AlsDouble(
        static_cast<Erweitert>(S.Stunde) + S.Minute / MinutenProStunde +
        S.Zeitgleichung / MinutenProStunde +
        (S.Bezugslaenge + static_cast<Erweitert>(Laenge)) * MinutenProGrad / MinutenProStunde);
    const double Stundenwinkel = AlsDouble((Sonnenzeit - Mittag) * GradProStunde);

    if (TanDeklination == 0) {
        throw Fehler(DivisionDurchNull);
    }
    const Erweitert q = -cosl(Stundenwinkel * GradInBogen_v<Erweitert>) / TanDeklination;
    return AlsDouble(atanl(q) / GradInBogen_v<Erweitert>);
}

} // namespace umbrix
