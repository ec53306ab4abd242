// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "map/bitmap.h"
#include "map/raster/ganz128.h"
#include "map/raster/pixel.h"
#include "map/raster/privat.h"

#include <algorithm>
#include <cstdint>

// The pixels of an ellipse in the box X1 .. X2 - 1, Y1 .. Y2 - 1: a pixel
// belongs to it when its centre lies inside the inscribed ellipse, and to its
// rim when one of its four neighbours does not. Box sides must stay below 2^31.
namespace umbrix::intern {

class Ellipsenraster {
public:
    Ellipsenraster(Punkt LinksOben, Punkt RechtsUnten)
        : X1(std::min(LinksOben.x, RechtsUnten.x)), Y1(std::min(LinksOben.y, RechtsUnten.y)),
          w(static_cast<Int128>(std::max(LinksOben.x, RechtsUnten.x)) - X1),
          h(static_cast<Int128>(std::max(LinksOben.y, RechtsUnten.y)) - Y1) {}

    // Calls Setzen(x, y, Rand) for every pixel of the ellipse inside
    // 0 .. Breite - 1, 0 .. Hoehe - 1, row by row from the top, each row from
    // the left.
    template <class F>
    UMBRIX_NUR_PIXEL void Rastern(int32_t Breite, int32_t Hoehe, F&& Setzen) const {
        const Int128 xa = std::max<Int128>(X1, 0);
        const Int128 xe = std::min<Int128>(X1 + w, Breite);
        const Int128 ya = std::max<Int128>(Y1, 0);
        const Int128 ye = std::min<Int128>(Y1 + h, Hoehe);
        for (Int128 y = ya; y < ye; ++y) {
            const Spanne Zeile = Zeilenspanne(y);
            const Spanne Oben = Zeilenspanne(y - 1);
            const Spanne Unten = Zeilenspanne(y + 1);
            for (Int128 x = std::max(Zeile.Links, xa); x <= Zeile.Rechts && x < xe; ++x) {
                // A 4-neighbour outside: the row's first or last pixel, or one
                // beyond the span of the row above or below.
                const bool Rand = x == Zeile.Links || x == Zeile.Rechts || !Oben.Enthaelt(x) ||
                                  !Unten.Enthaelt(x);
                Setzen(static_cast<int32_t>(x), static_cast<int32_t>(y), Rand);
            }
        }
    }

private:
    // The columns Links .. Rechts of one row; empty when Rechts < Links.
    struct Spanne {
        Int128 Links;
        Int128 Rechts;
        bool Enthaelt(Int128 x) const { return Links <= x && x <= Rechts; }
    };

    // The pixels of row y inside the ellipse. They are one span, symmetric
    // about the box's centre, so its first column is found by bisection in
    // the left half, where being inside only grows towards the centre.
    Spanne Zeilenspanne(Int128 y) const {
        constexpr Spanne Leer{0, -1};
        if (w <= 0 || y < Y1 || y >= Y1 + h) {
            return Leer;
        }
        Int128 Unten = X1;
        Int128 Oben = X1 + (w - 1) / 2; // the centre column, or the one left of it
        if (!Innen(Oben, y)) {
            return Leer;
        }
        while (Unten < Oben) {
            const Int128 Mitte = Unten + (Oben - Unten) / 2;
            if (Innen(Mitte, y)) {
                Oben = Mitte;
            } else {
                Unten = Mitte + 1;
            }
        }
        return {Unten, X1 + w - 1 - (Unten - X1)};
    }

    // (u / w)^2 + (v / h)^2 <= 1 with u, v the doubled offsets of the pixel
    // centre from the box centre.
    bool Innen(Int128 x, Int128 y) const {
        const Int128 u = 2 * (x - X1) + 1 - w;
        const Int128 v = 2 * (y - Y1) + 1 - h;
        const Nat128 uu = static_cast<Nat128>(u * u);
        const Nat128 vv = static_cast<Nat128>(v * v);
        const Nat128 ww = static_cast<Nat128>(w * w);
        const Nat128 hh = static_cast<Nat128>(h * h);
        return uu * hh + vv * ww <= ww * hh;
    }

    int64_t X1, Y1;
    Int128 w, h;
};

} // namespace umbrix::intern
