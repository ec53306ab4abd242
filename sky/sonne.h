// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sky/gleitkomma.h"
#include "sky/winkel.h"

#include <cstdint>

// The classic sun model, the window's: equation of time, declination and
// subsolar point for a day of the year and a Central European clock time,
// and the latitude of the day-night boundary at any longitude. Closed
// formulas from the solar-engineering literature, evaluated with the
// window's coefficients (see SonnenstandBerechnen, Note 4): no ephemeris,
// no refraction, the Sun a point. Intermediates run in Erweitert (at least
// a 64-bit significand); every stored value is rounded to double.
//
// Conventions: longitude degrees east, latitude degrees north; radians only
// in Jahreswinkel and Deklination. Time is Central European standard time
// (CET, UTC+1, the mean solar time of the meridian 15 degrees east) read off
// a clock to the whole minute; no other time scale enters, and UT1 and UTC
// are not told apart.
//
// Accuracy: see Grenzbreite, Note 5.
namespace umbrix {

// One moment of the classic model; SonnenstandBerechnen gives the symbols.
struct Sonnenstand {
    uint16_t JahresTag;   // N, day of the year
    int32_t Stunde;       // h, clock hour, CET (UTC+1), after the summer-time correction
    int32_t Minute;       // m, minute as entered
    double Jahreswinkel;  // gamma, fractional-year angle, radians
    double Zeitgleichung; // E, apparent minus mean solar time, minutes
    double Bezugslaenge;  // always -15: the negated longitude of the zone meridian, degrees
    double Deklination;   // delta, radians
    double SonnenLaenge;  // lambda_s, degrees east: where it is mean noon, folded once
    double SonnenBreite;  // phi_s, delta in degrees north
};

// The Sun for a day of the year and a clock time.
//
// Given:
//   N       uint16_t     day of the year, 1 for 1 January (Note 1)
//   Stunde  int32_t      hour h of Central European standard time (Note 2)
//   Minute  int32_t      minute m (Note 2)
//
// Returned (function value):
//           Sonnenstand  N, h and m as given, Bezugslaenge -15, and
//                          Jahreswinkel   gamma (Note 3)
//                          Zeitgleichung  E (Note 4)
//                          Deklination    delta (Note 5)
//                          SonnenLaenge   lambda_s (Note 6)
//                          SonnenBreite   delta / GradInBogen
//
// Notes:
//
// 1) N is TagImJahr of the date: the year enters only through 29 February,
//    and every year is taken as 365 days. Any N goes into the formulas.
//
// 2) h:m is the reading of a clock on Central European standard time (CET,
//    UTC+1), the mean solar time of the meridian 15 degrees east, to the
//    whole minute. A caller on summer time (UTC+2) passes h - 1 on the same
//    date, as KlassischeGeometrie does, so h may be -1; no hour or minute is
//    rejected. There are no seconds.
//
// 3) gamma = 2 pi / 365 x (N - 1 + h/24) radians: Spencer's day angle
//    2 pi (N - 1) / 365 with the clock hour added as a fraction of the day
//    (NOAA adds (hour - 12)/24 with the hour in UTC). The minute enters
//    neither gamma, E nor delta.
//
// 4) E = 229.2 x (0.000075 + 0.001868 cos gamma - 0.030277 sin gamma
//                 - 0.014615 cos 2 gamma - 0.04089 sin 2 gamma) minutes,
//    apparent minus mean solar time: positive when the Sun crosses the
//    meridian before mean noon (about +16 in early November, -14 in
//    mid-February); |E| <= 16.03. This is Spencer's Fourier series, which
//    gives E in radians, times 1440 / 2 pi = 229.18 minutes per radian.
//    229.2 and 0.04089 are Duffie and Beckman's rounding of 229.18 and
//    0.040849 (NOAA keeps those); 0.030277 stands where Spencer's series,
//    and the forms taken from it, have 0.032077: the third and fourth
//    decimals exchanged. This is the window's series and is kept as it is:
//    frames and GeoJSON must equal the window's byte for byte. Against
//    Spencer's series at the same gamma it differs by up to 0.41 minutes
//    (0.10 degrees of longitude), nearly all of it from 0.030277.
//
// 5) delta = 23.44 degrees x sin(2 pi / 365 x (284 + N + h/24)), in radians:
//    Cooper's sine law, with 23.44 for his 23.45 (the obliquity of the
//    ecliptic today is 23.44 degrees) and the hour added as in Note 3. It
//    puts the equinoxes at N = 81 and N = 263.5 and leaves out the orbit's
//    eccentricity: against Spencer's seven-term series for the declination
//    it lies up to 1.39 degrees off, to the south, near N = 283 (10 October).
//    delta is exactly zero only for h = -24 (284 + N), -6816 or less.
//
// 6) lambda_s = 15 x ((12 - h) - m/60) + 15 degrees east, 12 - h formed as
//    an integer first: the meridian where it is mean noon at h:m CET. It is
//    folded once, by 360 degrees, into -180 .. 180 (180 and -180 stay), so an
//    hour h + m/60 below -23 or above 49 leaves it outside. The model's
//    apparent Sun stands over lambda_s - E/4, where Grenzbreite's hour angle
//    is zero: (lambda_s, phi_s), the window's marker, leaves out the
//    equation of time and lies up to 4.0 degrees of longitude from it.
//
// References:
//
//   Cooper, P.I., 1969, "The absorption of radiation in solar stills",
//   Solar Energy 12(3), 333-346.
//
//   Duffie, J.A. & Beckman, W.A., 2013, Solar Engineering of Thermal
//   Processes, 4th ed., Wiley, Sections 1.5 and 1.6.
//
//   NOAA Global Monitoring Laboratory, "General Solar Position
//   Calculations" (undated).
//
//   Spencer, J.W., 1971, "Fourier series representation of the position of
//   the sun", Search 2(5), 172.
Sonnenstand SonnenstandBerechnen(uint16_t N, int32_t Stunde, int32_t Minute);

// The latitude of the day-night boundary on a meridian.
//
// Given:
//   S              Sonnenstand  from SonnenstandBerechnen: h, m, E,
//                               Bezugslaenge and delta are used
//   Laenge         double       longitude lambda, degrees east (Note 3)
//   TanDeklination Erweitert    tan delta, TangensDeklination(S) (Note 4)
//
// Returned (function value):
//                  double       latitude phi, degrees north, where the
//                               Sun's centre stands on the geometric horizon;
//                               |phi| <= 90 - |delta| degrees
//
// Notes:
//
// 1) Local apparent solar time, in hours:
//      T = h + m/60 + E/60 + (Bezugslaenge + lambda) x 4/60,
//    the clock time, plus the equation of time, plus four minutes for every
//    degree east of the zone meridian; then the hour angle
//      H = (T - 12) x 15 degrees,
//    positive after local apparent noon, that is east of the apparent
//    subsolar meridian: H = lambda - (lambda_s - E/4) up to whole turns.
//    T and H are rounded to double, H is not folded.
//
// 2) The Sun's centre is on the horizon where its altitude is zero:
//      sin phi sin delta + cos phi cos delta cos H = 0.
//    Divided by cos phi sin delta (cos phi > 0 off the poles, delta != 0):
//      tan phi = -cos H / tan delta,
//    and phi = arctan(-cos H / tan delta), the principal value, is its one
//    root with |phi| < 90. That is the terminator of a point Sun seen from
//    the Earth's centre, the great circle 90 degrees from
//    (lambda_s - E/4, delta): no refraction, no semi-diameter, no parallax.
//
// 3) Any finite lambda: lambda + 360 gives the same latitude up to rounding
//    (T grows by 24 hours). A NaN or infinite lambda throws
//    Fehler(UngueltigeOperation).
//
// 4) The three-argument form gives the same result bit for bit, for callers
//    that evaluate many longitudes on one record. At delta exactly zero
//    (SonnenstandBerechnen, Note 5) the circle runs through both poles and
//    most meridians have no boundary latitude: both forms throw
//    Fehler(DivisionDurchNull). The night lies north of the boundary when
//    phi_s < phi at lambda_s (NachtImNorden), south of it otherwise.
//
// 5) Accuracy against the real Sun, the moment taken as the fields of CET:
//    at the 29 moments of 1990 to 2035 in the reference ephemeris
//    (tests/data/ephemeride.csv, from astronomy-engine) the boundary lies at
//    most 136 km from the real geometric horizon and the marker
//    (lambda_s, phi_s) at most 4.15 degrees from the real subsolar point
//    (tests/klassikgenauigkeit_test.cpp). Between those moments both stray
//    further: sampled through the same years against the precise model,
//    the boundary reaches 163 km in early October, where delta is furthest
//    off (SonnenstandBerechnen, Note 5), and the marker 4.36 degrees, the
//    seconds the fields drop adding up to a quarter degree
//    (bench/genauigkeit.cpp).
double Grenzbreite(const Sonnenstand& S, double Laenge);
double Grenzbreite(const Sonnenstand& S, double Laenge, Erweitert TanDeklination);

// tan delta of S, in Erweitert, for the three-argument Grenzbreite.
Erweitert TangensDeklination(const Sonnenstand& S);

} // namespace umbrix
