// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "gleitkomma.h"

#include "fehler.h"

#include <cmath>

namespace umbrix {

namespace {
// 2^63: the first magnitude that no int64 holds (the lowest, -2^63, still fits).
constexpr Erweitert Int64Grenze =
    static_cast<Erweitert>(std::numeric_limits<int64_t>::max()) + 1;
// 2^(digits - 1): from this magnitude on every value of the type is an
// integer, and just below it the last place is worth 1.
constexpr Erweitert Ganzzahlgrenze = 1 / std::numeric_limits<Erweitert>::epsilon();
} // namespace

double AlsDouble(Erweitert Wert) {
    if (std::isnan(Wert)) {
        throw Fehler(UngueltigeOperation);
    }
    const double Ergebnis = static_cast<double>(Wert);
    if (std::isinf(Ergebnis) && std::isfinite(Wert)) {
        throw Fehler(Ueberlauf);
    }
    return Ergebnis;
}

int64_t Runden(Erweitert Wert) {
    // The addition rounds in the current mode, to nearest, ties to even: below
    // Ganzzahlgrenze in magnitude, adding and taking it off again leaves a
    // last place worth 1. That costs a fraction of nearbyintl, which saves
    // and restores the floating-point environment on every call. Beyond it
    // the value is an integer already (or NaN, refused below).
    const Erweitert Verschiebung = std::copysign(Ganzzahlgrenze, Wert);
    const Erweitert Ganz =
        std::fabs(Wert) < Ganzzahlgrenze ? (Wert + Verschiebung) - Verschiebung : Wert;
    if (!(Ganz >= -Int64Grenze && Ganz < Int64Grenze)) {
        throw Fehler(UngueltigeOperation);
    }
    return static_cast<int64_t>(Ganz);
}

} // namespace umbrix
