// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A place on the Earth's surface in geographic coordinates.
namespace umbrix {

struct Erdort {
    double Laenge; // degrees east
    double Breite; // degrees north

    bool operator==(const Erdort&) const = default;
};

} // namespace umbrix
