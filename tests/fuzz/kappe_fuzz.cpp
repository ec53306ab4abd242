// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The precise model's regions for any subsolar point and altitude: the cap
// Schattenkappe makes, through KappenFlaeche and KappenRand. Outside their
// domain (an altitude not within -90 .. 0, a latitude beyond ±90, a
// coordinate not finite: a radius or centre KappenFlaeche does not take) both
// throw Fehler, inside it neither does. Every
// polygon passes FlaechenFehler (tests/formen.h) both as computed (to
// twelve decimals) and as the GeoJSON writes it (Koordinatenstellen): closed,
// four positions or more, counter-clockwise, within ±180 and ±90, no two
// equal positions in a row, no two edges meeting but neighbours at their
// vertex, checked between every pair of edges whose boxes overlap, the
// antimeridian and the poles included. Points of a grid (with rows next to
// the poles and columns next to ±180) lie inside the polygons exactly where
// the Sun stands lower there than the altitude, those within Randabstand of
// it aside. The lines of the circle lie on it. Caps below KleinsterRadius
// are only computed.
//
// Input: the altitude, the subsolar latitude and the subsolar longitude, in
// degrees, each a kind byte and its bytes: any double (8 bytes), or one of
// the values where caps degenerate (an index byte), nudged by whole doubles
// (an index byte and a signed byte) or by steps of Feinschritt (an index
// byte and a signed 16-bit step count). The latitudes of that table include
// plus and minus the altitude: a pole on the circle.
#include "pruefung.h"

#include "map/kappe.h"
#include "map/nachtgebiet.h"
#include "render/geojson.h"
#include "sky/fehler.h"
#include "sky/sonnengeometrie.h"
#include "sky/winkel.h"

#include "bezug.h"
#include "formen.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using umbrix::Halbkreis;
using umbrix::Vollkreis;
constexpr double Pol = umbrix::Viertelkreis;
constexpr double Feinschritt = 1e-7; // degrees: a tenth of the GeoJSON's last decimal
constexpr int32_t RoheStellen = 12;  // the most FlaechenFehler rounds to
// Grid points whose Sun is this near the altitude (degrees) are skipped.
constexpr double Randabstand = 0.01;
constexpr double Rasterweite = 15; // degrees
constexpr double Randnah = 0.01;   // degrees: the grid's rows and columns next to the map's border
constexpr double Kreistoleranz = 5.0 / 3600; // degrees: positions of the lines off the circle
// Smaller caps (altitudes within 0.01 degrees of -90, far below any band)
// are only computed: the ring of a cap a few metres across cannot stay simple
// at the GeoJSON's decimals (about 0.1 m).
constexpr double KleinsterRadius = 0.01; // degrees

struct Eingabe {
    double Hoehe, Breite, Laenge;
};

void Befund(const Eingabe& E, const std::string& Was) {
    std::fprintf(stderr, "altitude %.17g, subsolar point %.17g, %.17g: %s\n", E.Hoehe, E.Laenge,
                 E.Breite, umbrix::Zitieren(Was).c_str());
    std::abort();
}

class Leser {
public:
    Leser(const uint8_t* Daten, std::size_t Groesse) : Daten_(Daten), Rest_(Groesse) {}

    uint8_t Byte() {
        if (Rest_ == 0) {
            return 0;
        }
        --Rest_;
        return *Daten_++;
    }

    template <typename T> T Wert() {
        T w{};
        if (Rest_ >= sizeof(T)) {
            std::memcpy(&w, Daten_, sizeof(T));
            Daten_ += sizeof(T);
            Rest_ -= sizeof(T);
        }
        return w;
    }

    // A value as the kind byte says; Besondere are the degenerate ones.
    double Zahl(const std::vector<double>& Besondere) {
        const uint8_t Art = Byte() % 4;
        if (Art == 0) {
            return Wert<double>();
        }
        double w = Besondere[Byte() % Besondere.size()];
        if (Art == 2) {
            const int8_t Schritte = Wert<int8_t>();
            const double Richtung = Schritte < 0 ? -std::numeric_limits<double>::infinity()
                                                 : std::numeric_limits<double>::infinity();
            for (int32_t i = 0; i < std::abs(static_cast<int32_t>(Schritte)); ++i) {
                w = std::nextafter(w, Richtung);
            }
        } else if (Art == 3) {
            w += Wert<int16_t>() * Feinschritt;
        }
        return w;
    }

private:
    const uint8_t* Daten_;
    std::size_t Rest_;
};

bool ImBereich(const umbrix::Erdort& O) {
    return std::fabs(O.Laenge) <= Halbkreis && std::fabs(O.Breite) <= Pol;
}

std::vector<double> Rasterwerte(double Grenze) {
    std::vector<double> Werte{-Grenze + Randnah, Grenze - Randnah};
    for (double v = -Grenze + Rasterweite / 2; v < Grenze; v += Rasterweite) {
        Werte.push_back(v);
    }
    return Werte;
}

void FlaechePruefen(const Eingabe& E, const umbrix::Erdort& Sonne,
                    const std::vector<umbrix::Ring>& Ringe) {
    if (Ringe.empty()) {
        Befund(E, "no polygon");
    }
    for (const umbrix::Ring& R : Ringe) {
        for (const umbrix::Erdort& O : R) {
            if (!ImBereich(O)) {
                Befund(E, "a position beyond ±180 or ±90");
            }
        }
    }
    for (const int32_t Stellen : {RoheStellen, umbrix::Koordinatenstellen}) {
        const std::string Fehler = umbrix::FlaechenFehler(Ringe, Stellen);
        if (!Fehler.empty()) {
            Befund(E, "at " + std::to_string(Stellen) + " decimals, " + Fehler);
        }
    }
    static const std::vector<double> Laengen = Rasterwerte(Halbkreis);
    static const std::vector<double> Breiten = Rasterwerte(Pol);
    for (const double L : Laengen) {
        for (const double B : Breiten) {
            const double Sonnenhoehe = Pol - umbrix::Winkelabstand({L, B}, Sonne);
            if (std::fabs(Sonnenhoehe - E.Hoehe) >= Randabstand &&
                umbrix::InFlaeche(Ringe, {L, B}) != (Sonnenhoehe < E.Hoehe)) {
                Befund(E, "the grid point " + std::to_string(L) + ", " + std::to_string(B) +
                              " with the Sun at " + std::to_string(Sonnenhoehe) + " degrees is " +
                              (Sonnenhoehe < E.Hoehe ? "outside" : "inside"));
            }
        }
    }
}

void RandPruefen(const Eingabe& E, const umbrix::Kappe& K,
                 const std::vector<std::vector<umbrix::Erdort>>& Linien) {
    if (Linien.empty()) {
        Befund(E, "no line");
    }
    const umbrix::Erdort Mitte{std::remainder(K.Mitte.Laenge, Vollkreis), K.Mitte.Breite};
    for (const std::vector<umbrix::Erdort>& L : Linien) {
        if (L.size() < 2) {
            Befund(E, "a line of fewer than two positions");
        }
        for (const umbrix::Erdort& O : L) {
            if (!ImBereich(O)) {
                Befund(E, "a position of the lines beyond ±180 or ±90");
            }
            if (std::fabs(umbrix::Winkelabstand(O, Mitte) - K.Radius) >= Kreistoleranz) {
                Befund(E, "a position of the lines off the circle");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Daten, size_t Groesse) {
    static const std::vector<double> Hoehen = [] {
        std::vector<double> H{umbrix::Horizonthoehe, 0, -45, -Pol, 1, -89.5, -1e-9};
        H.insert(H.end(), umbrix::Daemmerungshoehen.begin(), umbrix::Daemmerungshoehen.end());
        return H;
    }();
    static const std::vector<double> Laengen{0, Halbkreis, -Halbkreis, Pol, -Pol, 37.5, 540};
    Leser L(Daten, Groesse);
    Eingabe E{};
    E.Hoehe = L.Zahl(Hoehen);
    E.Breite = L.Zahl({E.Hoehe, -E.Hoehe, 0, Pol, -Pol, 23.44, -23.44, 91});
    E.Laenge = L.Zahl(Laengen);

    const umbrix::Kappe K = umbrix::Schattenkappe({E.Laenge, E.Breite}, E.Hoehe);
    const bool Gueltig = K.Radius > 0 && K.Radius <= Pol && std::isfinite(K.Mitte.Laenge) &&
                         std::fabs(K.Mitte.Breite) <= Pol;
    std::vector<umbrix::Ring> Ringe;
    std::vector<std::vector<umbrix::Erdort>> Linien;
    try {
        Ringe = umbrix::KappenFlaeche(K);
        Linien = umbrix::KappenRand(K);
    } catch (const umbrix::Fehler& e) {
        umbrix::fuzz::MeldungPruefen(e.what());
        if (Gueltig) {
            Befund(E, std::string("refused: ") + e.what());
        }
        return 0;
    }
    if (!Gueltig) {
        Befund(E, "accepted outside the domain");
    }
    if (K.Radius < KleinsterRadius) {
        return 0;
    }
    // The Sun as the test's own angles take it: its longitude folded exactly.
    const umbrix::Erdort Sonne{std::remainder(E.Laenge, Vollkreis), E.Breite};
    FlaechePruefen(E, Sonne, Ringe);
    RandPruefen(E, K, Linien);
    return 0;
}
