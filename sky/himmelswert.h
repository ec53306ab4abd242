// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sky/himmel.h"
#include "sky/sonnengeometrie.h"
#include "sky/zeitpunkt.h"

#include <optional>

// One moment's sky, whichever model computed it: the one value that the
// frame, the GeoJSON and any later front end consume.
namespace umbrix {

struct Himmelswert {
    Himmelswert() = default;
    // The sky of the Sun alone, as the window's model gives it: any
    // Sonnengeometrie stands for it.
    Himmelswert(const Sonnengeometrie& S) : Sonne(S) {} // NOLINT(google-explicit-constructor)

    Sonnengeometrie Sonne{};
    // The classic model's fields, the year of their date among them; empty
    // for the precise model.
    std::optional<Feldmoment> Felder;
    // The precise model's moment in UTC, to its fraction of a second; empty
    // for the classic model, whose moment follows from its fields.
    std::optional<Augenblick> Utc;
    double Dut1 = 0; // UT1 - UTC in seconds, as the precise model took it
    // The sublunar point and phase, when asked for; the precise model only.
    std::optional<Mondstand> Mond;
};

} // namespace umbrix
