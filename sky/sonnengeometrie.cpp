// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sky/sonnengeometrie.h"

#include "sky/kalender.h"

#include <cmath>

namespace umbrix {

Sonnengeometrie KlassischeGeometrie(const Feldmoment& M) {
    const uint16_t N =
        TagImJahr(static_cast<uint8_t>(M.Tag), static_cast<uint8_t>(M.Monat), M.Jahr);
    int32_t Stunde = M.Stunde;
    if (M.Sommerzeit && IstSommerzeit(M.Tag, M.Monat, M.Jahr)) {
        // Two's-complement wrap, as the field's 32-bit integer does.
        Stunde = static_cast<int32_t>(static_cast<uint32_t>(Stunde) - 1U);
    }
    const Sonnenstand S = SonnenstandBerechnen(N, Stunde, M.Minute);
    return {Sonnenmodell::Klassisch, {S.SonnenLaenge, S.SonnenBreite}, S};
}

Sonnengeometrie GenaueGeometrie(const Erdort& Sonnenort) {
    return {Sonnenmodell::Genau, Sonnenort, {}};
}

bool NachtImNorden(const Sonnengeometrie& G) {
    // The boundary on the subsolar meridian lies about 90 degrees from the
    // subsolar latitude, so no scale of the map's rows turns this comparison
    // round: a comparison of pixel rows decides alike.
    return G.Stand.SonnenBreite <
           Grenzbreite(G.Stand, G.Stand.SonnenLaenge, TangensDeklination(G.Stand));
}

} // namespace umbrix
