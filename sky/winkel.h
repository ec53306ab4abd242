// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The angles and the one degree-radian factor, held here once. Each is a
// variable template for the floating type of the arithmetic it enters, as
// std::numbers has them (Halbkreis_v<Erweitert>), and a double of the plain
// name.
namespace umbrix {

template <class T> inline constexpr T Vollkreis_v = 360; // degrees in a full turn
template <class T> inline constexpr T Halbkreis_v = 180; // degrees in a half turn: the antimeridian
template <class T> inline constexpr T Viertelkreis_v = 90; // degrees from the equator to a pole
// Radians per degree: pi / 180 to 21 digits, enough for a 64-bit significand.
// The literal, not pi_v<T> / 180, so that binary128 long double (arm64) keeps
// the digits the x87 format rounds, and both platforms compute alike.
template <class T> inline constexpr T GradInBogen_v = static_cast<T>(0.017453292519943295769L);
// Degrees per radian, 180 / pi, likewise.
template <class T> inline constexpr T BogenInGrad_v = static_cast<T>(57.295779513082320876798L);

inline constexpr double Vollkreis = Vollkreis_v<double>;
inline constexpr double Halbkreis = Halbkreis_v<double>;
inline constexpr double Viertelkreis = Viertelkreis_v<double>;
inline constexpr double GradInBogen = GradInBogen_v<double>;
inline constexpr double BogenInGrad = BogenInGrad_v<double>;

} // namespace umbrix
