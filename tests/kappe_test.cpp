// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/kappe.h"

#include "map/nachtgebiet.h"
#include "sky/sonnengeometrie.h"

#include "sky/fehler.h"

#include "bezug.h"
#include "formen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

namespace umbrix {
namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Bogensekunde = 1.0 / 3600; // degrees
constexpr double Kreistoleranz = 5 * Bogensekunde;
constexpr double Randabstand = 0.01;       // degrees: grid points this near the circle are skipped
constexpr double Rasterweite = 2.5;        // degrees
constexpr double GrobesRaster = 15;        // degrees, for many caps near one pole
constexpr int32_t Kantenproben = 16;       // points checked along each edge
constexpr double Nachtradius = 90 - 0.833; // the night cap: the sun 0.833 degrees below the horizon
constexpr double Tangente = 1e-9;          // radians: pieces of the edge meet at one place
constexpr double Genauigkeit = 1e-9;       // relative, of the circle's length
// How many ulps either side of a pole on the edge the centre's latitude goes.
constexpr int32_t Ulps = 2;

struct Vektor {
    double x, y, z;
};

// Plain textbook conversions, independent of the unit under test.
Vektor Richtung(const Erdort& O) {
    const double Laenge = O.Laenge * Pi / 180;
    const double Breite = O.Breite * Pi / 180;
    return {std::cos(Breite) * std::cos(Laenge), std::cos(Breite) * std::sin(Laenge),
            std::sin(Breite)};
}

Vektor Minus(const Vektor& a, const Vektor& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// The angle round the cap's centre, in radians, from one position on the
// circle to another.
double Mittelpunktswinkel(const Kappe& K, const Erdort& a, const Erdort& b) {
    const Vektor c = Richtung(K.Mitte);
    const auto Quer = [&](const Erdort& O) {
        const Vektor v = Richtung(O);
        const double s = v.x * c.x + v.y * c.y + v.z * c.z;
        return Minus(v, {c.x * s, c.y * s, c.z * s});
    };
    const Vektor u = Quer(a);
    const Vektor v = Quer(b);
    const Vektor k{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    return std::atan2(std::sqrt(k.x * k.x + k.y * k.y + k.z * k.z),
                      u.x * v.x + u.y * v.y + u.z * v.z);
}

double Kilometer(double Grad) {
    return Grad * Pi / 180 * Erdradius;
}

struct Fall {
    std::string Name;
    Kappe K;
};

// The caps the checks run on: the degenerate ones by name, then ordinary ones
// at the radii of night and twilight caps with centres spread round the globe.
std::vector<Fall> Faelle() {
    const double SuedpolAmRand = Nachtradius - 90;
    std::vector<Fall> F = {
        {"equinox, edge through both poles", {{0, 0}, 90}},
        {"equinox, centre on 180", {{180, 0}, 90}},
        {"equinox, centre on -180", {{-180, 0}, Nachtradius}},
        {"equinox, night cap across the antimeridian", {{-100, 0}, Nachtradius}},
        {"equinox, twilight cap off the antimeridian", {{0, 0}, 72}},
        {"equinox, edge along the antimeridian", {{90, 0}, 90}},
        {"equinox, edge along the antimeridian, west", {{-90, 0}, 90}},
        {"south pole on the edge", {{37, SuedpolAmRand}, Nachtradius}},
        {"south pole on the edge, centre on 0", {{0, SuedpolAmRand}, Nachtradius}},
        {"south pole on the edge, centre on 180", {{180, SuedpolAmRand}, Nachtradius}},
        {"south pole on the edge, centre on 90", {{90, SuedpolAmRand}, Nachtradius}},
        {"south pole on the edge, centre on -90", {{-90, SuedpolAmRand}, Nachtradius}},
        {"south pole one ulp inside", {{37, std::nextafter(SuedpolAmRand, -90.0)}, Nachtradius}},
        {"south pole one ulp outside", {{37, std::nextafter(SuedpolAmRand, 0.0)}, Nachtradius}},
        {"south pole one ulp inside, centre on -90",
         {{-90, std::nextafter(SuedpolAmRand, -90.0)}, Nachtradius}},
        {"south pole one ulp outside, centre on -90",
         {{-90, std::nextafter(SuedpolAmRand, 0.0)}, Nachtradius}},
        {"south pole on the edge, centre one ulp east of 90",
         {{std::nextafter(90.0, 180.0), SuedpolAmRand}, Nachtradius}},
        {"south pole on the edge, centre one ulp west of -90",
         {{std::nextafter(-90.0, -180.0), SuedpolAmRand}, Nachtradius}},
        {"north pole on the edge", {{-120, 90 - 78.0}, 78}},
        {"north pole on the edge, centre one ulp south", {{-120, std::nextafter(12.0, 0.0)}, 78}},
        {"north pole on the edge, centre one ulp north", {{-120, std::nextafter(12.0, 90.0)}, 78}},
        {"north pole on the edge, centre on 180", {{180, 90 - 45.0}, 45}},
        {"polar day", {{10, 23.44}, Nachtradius}},
        {"polar night in the south", {{-150, -23.44}, 84}},
        {"polar day, twilight", {{170, 20}, 72}},
        {"centre at the north pole", {{0, 90}, 78}},
        {"centre at the south pole", {{123, -90}, Nachtradius}},
        {"centre at the north pole, edge on the equator", {{0, 90}, 90}},
        {"hemisphere off the equator", {{30, 23.44}, 90}},
        {"hemisphere, centre on 180", {{180, -23.44}, 90}},
        {"touching the antimeridian", {{170, 0}, 10}},
        {"small cap", {{10, 45}, 5}},
        {"small cap across the antimeridian", {{179, -30}, 3}},
        {"centre given beyond -180", {{-181, 10}, 84}},
        {"centre given as 540", {{540, -10}, 84}},
    };
    const double Radien[] = {72, 78, 84, Nachtradius, 90};
    const Erdort Mitten[] = {{0, 0},        {45, 10},   {135, -15}, {-135, 23.44},
                             {-45, -23.44}, {179.9, 5}, {-60, 60},  {100, -70}};
    for (const double Radius : Radien) {
        for (const Erdort& M : Mitten) {
            F.push_back({"radius " + std::to_string(Radius) + " at " + std::to_string(M.Laenge) +
                             ", " + std::to_string(M.Breite),
                         {M, Radius}});
        }
    }
    // A pole on the edge and a few ulps either side of it, from centres on
    // all sides: the circle passes the pole closer than rounding can tell.
    const double PolRadien[] = {Nachtradius, 63.072491474526124, 4.1178777779656066};
    const double PolLaengen[] = {0, 37.5, 90 + 1e-13, -90 - 1e-13, 180, -133.3};
    for (const double Radius : PolRadien) {
        for (const double Laenge : PolLaengen) {
            for (const double Pol : {90.0, -90.0}) {
                double Breite = Pol - std::copysign(Radius, Pol);
                for (int32_t i = 0; i < Ulps; ++i) {
                    Breite = std::nextafter(Breite, -Pol);
                }
                for (int32_t i = -Ulps; i <= Ulps; ++i) {
                    F.push_back({"pole " + std::to_string(i) + " ulps off the edge, radius " +
                                     std::to_string(Radius) + " at " + std::to_string(Laenge) +
                                     ", " + std::to_string(Breite),
                                 {{Laenge, Breite}, Radius}});
                    Breite = std::nextafter(Breite, Pol);
                }
            }
        }
    }
    // A pole off the edge by less and by more than Polnaehe, which counts as
    // on it.
    for (const double Vielfaches : {-3.0, -1.5, -1.0, -0.7, -0.3, 0.3, 0.7, 1.0, 1.5, 3.0}) {
        for (const double Laenge : {0.0, 37.5, 90.0, -90.0, 180.0}) {
            const double Breite = Nachtradius - 90 + Vielfaches * Polnaehe;
            F.push_back({"south pole " + std::to_string(Vielfaches) + " Polnaehe off the edge at " +
                             std::to_string(Laenge),
                         {{Laenge, Breite}, Nachtradius}});
        }
    }
    return F;
}

// Twice the signed area in the plane of longitude and latitude, taken from
// the first position so that large coordinates do not swamp small rings.
double DoppelteFlaeche(const std::vector<Erdort>& R) {
    double Summe = 0;
    for (std::size_t i = 1; i + 1 < R.size(); ++i) {
        const double ax = R[i].Laenge - R[0].Laenge, ay = R[i].Breite - R[0].Breite;
        const double bx = R[i + 1].Laenge - R[0].Laenge, by = R[i + 1].Breite - R[0].Breite;
        Summe += ax * by - ay * bx;
    }
    return Summe;
}

bool AmPol(const Erdort& O) {
    return std::fabs(O.Breite) == 90;
}

// An edge along the map's border: on the meridian ±180 or a pole's line.
bool Randkante(const Erdort& a, const Erdort& b) {
    return (std::fabs(a.Laenge) == 180 && a.Laenge == b.Laenge) ||
           (AmPol(a) && a.Breite == b.Breite);
}

// Positions in range, and no edge jumps over the antimeridian.
void GueltigeLinie(const std::vector<Erdort>& L) {
    for (std::size_t i = 0; i < L.size(); ++i) {
        const Erdort& O = L[i];
        ASSERT_TRUE(O.Laenge >= -180 && O.Laenge <= 180) << i << ": " << O.Laenge;
        ASSERT_TRUE(O.Breite >= -90 && O.Breite <= 90) << i << ": " << O.Breite;
        if (i > 0) {
            const Erdort& V = L[i - 1];
            const bool Sprung =
                (V.Laenge > 90 && O.Laenge < -90) || (V.Laenge < -90 && O.Laenge > 90);
            EXPECT_FALSE(Sprung && !(AmPol(V) && V.Breite == O.Breite))
                << "edge " << i << " from " << V.Laenge << ", " << V.Breite << " to " << O.Laenge
                << ", " << O.Breite;
        }
    }
}

// A position on the circle, except a pole that lies inside the cap, which
// only closes a ring.
void AufDemKreis(const Kappe& K, const Erdort& O, std::size_t i) {
    const double d = Winkelabstand(O, K.Mitte);
    if (AmPol(O) && d < K.Radius - Kreistoleranz) {
        return;
    }
    EXPECT_LT(std::fabs(d - K.Radius), Kreistoleranz)
        << "position " << i << ": " << O.Laenge << ", " << O.Breite;
}

// Every position of the straight edge lies within the allowed distance of
// the circle.
void KanteAmKreis(const Kappe& K, const Erdort& a, const Erdort& b, std::size_t i) {
    double Groesste = 0;
    for (int32_t k = 1; k < Kantenproben; ++k) {
        const double f = static_cast<double>(k) / Kantenproben;
        const Erdort q{a.Laenge + f * (b.Laenge - a.Laenge), a.Breite + f * (b.Breite - a.Breite)};
        Groesste = std::max(Groesste, Kilometer(std::fabs(Winkelabstand(q, K.Mitte) - K.Radius)));
    }
    EXPECT_LE(Groesste, GroessteKantenabweichung)
        << "edge " << i << " from " << a.Laenge << ", " << a.Breite << " to " << b.Laenge << ", "
        << b.Breite;
}

std::vector<double> Rasterwerte(double Grenze, std::vector<double> Zusatz,
                                double Weite = Rasterweite) {
    for (double v = -Grenze + Weite; v < Grenze; v += Weite) {
        Zusatz.push_back(v);
    }
    return Zusatz;
}

TEST(KappenFlaeche, GueltigeRinge) {
    for (const Fall& f : Faelle()) {
        SCOPED_TRACE(f.Name);
        const std::vector<Ring> Ringe = KappenFlaeche(f.K);
        ASSERT_FALSE(Ringe.empty());
        for (std::size_t r = 0; r < Ringe.size(); ++r) {
            SCOPED_TRACE("ring " + std::to_string(r));
            const Ring& R = Ringe[r];
            ASSERT_GE(R.size(), 4U);
            EXPECT_EQ(R.front(), R.back());
            EXPECT_GT(DoppelteFlaeche(R), 0);
            GueltigeLinie(R);
        }
        // As GeoJSON writes them, and finer.
        for (const int32_t Stellen : {Kappenstellen, Kappenstellen + 3}) {
            EXPECT_EQ(FlaechenFehler(Ringe, Stellen), "") << Stellen << " decimals";
        }
    }
}

TEST(KappenFlaeche, RandAufDemKreis) {
    for (const Fall& f : Faelle()) {
        SCOPED_TRACE(f.Name);
        for (const Ring& R : KappenFlaeche(f.K)) {
            for (std::size_t i = 0; i < R.size(); ++i) {
                AufDemKreis(f.K, R[i], i);
                if (i > 0 && !Randkante(R[i - 1], R[i])) {
                    KanteAmKreis(f.K, R[i - 1], R[i], i);
                }
            }
        }
    }
}

// Inside the rings exactly where the angular distance from the centre is
// below the radius, on a grid with points next to the poles and to ±180.
TEST(KappenFlaeche, InnenGenauInDerKappe) {
    const std::vector<double> Laengen = Rasterwerte(180, {-179.999, 179.999});
    const std::vector<double> Breiten = Rasterwerte(90, {-89.999, -89.9, 89.9, 89.999});
    for (const Fall& f : Faelle()) {
        SCOPED_TRACE(f.Name);
        const std::vector<Ring> Ringe = KappenFlaeche(f.K);
        int32_t Fehlerzahl = 0;
        for (const double Laenge : Laengen) {
            for (const double Breite : Breiten) {
                const Erdort P{Laenge, Breite};
                const double d = Winkelabstand(P, f.K.Mitte);
                if (std::fabs(d - f.K.Radius) < Randabstand) {
                    continue;
                }
                if (InFlaeche(Ringe, P) != (d < f.K.Radius) && ++Fehlerzahl <= 3) {
                    ADD_FAILURE() << Laenge << ", " << Breite << " at " << d << " degrees";
                }
            }
        }
        EXPECT_EQ(Fehlerzahl, 0);
    }
}

// The first grid point (Laengen x Breiten) that lies on the wrong side of
// Ringe, the region where the Sun at Sonne stands lower than Hoehe; points
// within Randabstand of that altitude are skipped. Empty when there is none.
std::string FalscherPunkt(const std::vector<Ring>& Ringe, const Erdort& Sonne, double Hoehe,
                          const std::vector<double>& Laengen, const std::vector<double>& Breiten) {
    for (const double L : Laengen) {
        for (const double B : Breiten) {
            const double Sonnenhoehe = 90 - Winkelabstand({L, B}, Sonne);
            if (std::fabs(Sonnenhoehe - Hoehe) >= Randabstand &&
                InFlaeche(Ringe, {L, B}) != (Sonnenhoehe < Hoehe)) {
                return std::to_string(L) + ", " + std::to_string(B) +
                       (Sonnenhoehe < Hoehe ? " is outside" : " is inside");
            }
        }
    }
    return "";
}

// The subsolar latitude, as a double, where the region of the Sun below Hoehe
// switches between holding the pole (Pol: 1 north, -1 south) and not: the
// first double, from Pol * Hoehe - Spanne up, on the other side than that
// start, found by bisection on the test's own angle to the pole.
double Wechselbreite(double Laenge, double Hoehe, double Pol) {
    constexpr double Spanne = 0.01; // degrees
    const auto Drin = [&](double Breite) {
        const Kappe K = Schattenkappe({Laenge, Breite}, Hoehe);
        return Winkelabstand({0, 90 * Pol}, K.Mitte) < K.Radius;
    };
    double Unten = Pol * Hoehe - Spanne;
    double Oben = Pol * Hoehe + Spanne;
    const bool UntenDrin = Drin(Unten);
    EXPECT_NE(UntenDrin, Drin(Oben));
    while (std::nextafter(Unten, Oben) != Oben) {
        const double Mitte = Unten + (Oben - Unten) / 2;
        (Drin(Mitte) == UntenDrin ? Unten : Oben) = Mitte;
    }
    return Oben;
}

// Where a band's edge passes through a pole, with the subsolar latitude a few
// doubles either side of the switch and off it by up to a few times the
// rounding of the coordinates: rings valid as written, inside exactly where
// the Sun stands lower than the band's altitude.
TEST(KappenFlaeche, PolAufDemRandGefundenDurchBisektion) {
    constexpr int32_t Nachbarn = 4; // doubles either side of the switch
    const double Abstaende[] = {1e-9, 1e-8, 1e-7, 2e-7,   3e-7, 4e-7, 5e-7,
                                6e-7, 8e-7, 1e-6, 1.5e-6, 2e-6, 5e-6}; // degrees
    const double Laengen[] = {0, 37.5, 90, -90, 180, -133.3, std::nextafter(90.0, 0.0)};
    std::vector<double> Hoehen{Horizonthoehe};
    Hoehen.insert(Hoehen.end(), Daemmerungshoehen.begin(), Daemmerungshoehen.end());
    const std::vector<double> Probelaengen =
        Rasterwerte(180, {-179.999, -90.001, 0.001, 89.999, 179.999}, GrobesRaster);
    for (const double Hoehe : Hoehen) {
        for (const double Pol : {1.0, -1.0}) {
            std::vector<double> Probebreiten = Rasterwerte(90, {}, GrobesRaster);
            for (const double Nah : {89.9, 89.99, 89.999, 89.9999}) {
                Probebreiten.push_back(Pol * Nah);
            }
            for (const double Laenge : Laengen) {
                const double Wechsel = Wechselbreite(Laenge, Hoehe, Pol);
                std::vector<double> Breiten;
                double Breite = Wechsel;
                for (int32_t i = 0; i < Nachbarn; ++i) {
                    Breite = std::nextafter(Breite, -90.0);
                }
                for (int32_t i = -Nachbarn; i <= Nachbarn; ++i) {
                    Breiten.push_back(Breite);
                    Breite = std::nextafter(Breite, 90.0);
                }
                for (const double Abstand : Abstaende) {
                    Breiten.push_back(Wechsel - Abstand);
                    Breiten.push_back(Wechsel + Abstand);
                }
                for (const double Sonnenbreite : Breiten) {
                    const Erdort Sonne{Laenge, Sonnenbreite};
                    SCOPED_TRACE("altitude " + std::to_string(Hoehe) + ", sun at " +
                                 std::to_string(Laenge) + ", " +
                                 std::to_string(Sonnenbreite - Wechsel) + " from the switch");
                    const std::vector<Ring> Ringe = KappenFlaeche(Schattenkappe(Sonne, Hoehe));
                    ASSERT_EQ(FlaechenFehler(Ringe, Kappenstellen), "");
                    ASSERT_EQ(FalscherPunkt(Ringe, Sonne, Hoehe, Probelaengen, Probebreiten), "");
                }
            }
        }
    }
}

// The double Schritte doubles from Wert (towards +infinity where positive).
double Doubles(double Wert, int32_t Schritte) {
    for (int32_t i = 0; i < std::abs(Schritte); ++i) {
        Wert = std::nextafter(Wert, Schritte > 0 ? 1e300 : -1e300);
    }
    return Wert;
}

// The Sun's region of one altitude, valid as written and as computed, inside
// exactly where the Sun stands lower than that on a grid with rows next to
// both poles and columns next to ±180, ±90 and 0.
void SonnenregionPruefen(const Erdort& Sonne, double Hoehe) {
    static const std::vector<double> Laengen =
        Rasterwerte(180, {-179.999, -90.001, -0.001, 0.001, 89.999, 179.999}, GrobesRaster);
    static const std::vector<double> Breiten =
        Rasterwerte(90, {-89.9999, -89.999, -89.9, 89.9, 89.999, 89.9999}, GrobesRaster);
    const std::vector<Ring> Ringe = KappenFlaeche(Schattenkappe(Sonne, Hoehe));
    for (const int32_t Stellen : {Kappenstellen, Kappenstellen + 6}) {
        EXPECT_EQ(FlaechenFehler(Ringe, Stellen), "") << Stellen << " decimals";
    }
    EXPECT_EQ(FalscherPunkt(Ringe, Sonne, Hoehe, Laengen, Breiten), "");
}

// A pole on a band's edge with the subsolar longitude a few doubles off ±90:
// the pole's corner of the ring lies a few doubles off ±180, where the map's
// corner is, which must not come beside it.
TEST(KappenFlaeche, PolNebenDerKartenecke) {
    struct Bandfall {
        std::string Name;
        double Hoehe;
        Erdort Sonne;
    };
    const Bandfall Faelle[] = {
        {"civil, north pole, sun 3 doubles east of -90", -6, {Doubles(-90, 3), -6}},
        {"night, north pole, sun 2 doubles east of -90",
         Horizonthoehe,
         {Doubles(-90, 2), Horizonthoehe}},
        {"nautical, south pole, sun 2 doubles east of -90", -12, {Doubles(-90, 2), 12}},
        {"astronomical, north pole, sun 5 doubles west of 90", -18, {Doubles(90, -5), -18}},
        {"altitude -45, north pole, sun 4 doubles west of 90", -45, {Doubles(90, -4), -45}},
    };
    for (const Bandfall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        SonnenregionPruefen(f.Sonne, f.Hoehe);
    }
    // Round every band, both poles and both sides of ±90: the subsolar
    // longitude up to Nachbarn doubles either way, the latitude at the switch
    // the bisection finds and a double either side.
    constexpr int32_t Nachbarn = 6;
    std::vector<double> Hoehen{Horizonthoehe, -45};
    Hoehen.insert(Hoehen.end(), Daemmerungshoehen.begin(), Daemmerungshoehen.end());
    for (const double Hoehe : Hoehen) {
        for (const double Pol : {1.0, -1.0}) {
            for (const double Neunzig : {90.0, -90.0}) {
                const double Wechsel = Wechselbreite(Neunzig, Hoehe, Pol);
                for (int32_t i = -Nachbarn; i <= Nachbarn; ++i) {
                    for (int32_t k = -1; k <= 1; ++k) {
                        const Erdort Sonne{Doubles(Neunzig, i), Doubles(Wechsel, k)};
                        SCOPED_TRACE("altitude " + std::to_string(Hoehe) + ", sun " +
                                     std::to_string(i) + " doubles off " + std::to_string(Neunzig) +
                                     ", pole " + std::to_string(Pol));
                        SonnenregionPruefen(Sonne, Hoehe);
                    }
                }
            }
        }
    }
}

// The region of altitude 0, a hemisphere, with its edge through both poles or
// next to them and along the meridians 0 and 180 or next to them: the Sun on
// the equator at ±90 or a few millionths of a degree off.
TEST(KappenFlaeche, HalbkugelNebenDenMeridianen) {
    struct Sonnenfall {
        std::string Name;
        Erdort Sonne;
    };
    const Sonnenfall Faelle[] = {
        {"both poles on the edge, sun 1e-7 west of 90", {89.9999999, 0}},
        {"both poles on the edge, sun 1e-7 east of -90", {-89.9999999, 0}},
        {"both poles within Polnaehe, sun at 90.1, 4e-7 north", {90.1, 4e-7}},
        {"both poles within Polnaehe, sun at -90.1, 4e-7 north", {-90.1, 4e-7}},
        {"edge 2.8e-6 off the meridians, sun at 90", {90, -2.8e-6}},
        {"edge 2.8e-6 off the meridians, sun at -90", {-90, 2.8e-6}},
        {"edge 3e-6 off the meridians, sun 2e-6 east of 90", {90.000002, 3e-6}},
        {"exactly along the meridians", {90, 0}},
    };
    for (const Sonnenfall& f : Faelle) {
        SCOPED_TRACE(f.Name);
        SonnenregionPruefen(f.Sonne, 0);
    }
    // The neighbourhood of ±90 on the equator in steps of a millionth of a
    // degree, past the tilt of 1e-5 degrees below which the edge is taken as
    // the meridians.
    constexpr int32_t Schritte = 15;
    constexpr double Schritt = 1e-6; // degrees
    for (const double Neunzig : {90.0, -90.0}) {
        for (int32_t i = -Schritte; i <= Schritte; ++i) {
            for (int32_t k = -Schritte; k <= Schritte; ++k) {
                const Erdort Sonne{Neunzig + i * Schritt, k * Schritt};
                SCOPED_TRACE("sun at " + std::to_string(Neunzig) + " + " + std::to_string(i) +
                             "e-6, " + std::to_string(k) + "e-6");
                SonnenregionPruefen(Sonne, 0);
            }
        }
    }
}

TEST(KappenRand, LinienAufDemKreis) {
    for (const Fall& f : Faelle()) {
        SCOPED_TRACE(f.Name);
        const std::vector<std::vector<Erdort>> Linien = KappenRand(f.K);
        ASSERT_FALSE(Linien.empty());
        double Laenge = 0; // along the circle, radians of a great circle
        const double SinR = std::sin(f.K.Radius * Pi / 180);
        for (std::size_t l = 0; l < Linien.size(); ++l) {
            SCOPED_TRACE("line " + std::to_string(l));
            const std::vector<Erdort>& L = Linien[l];
            ASSERT_GE(L.size(), 3U);
            GueltigeLinie(L);
            for (std::size_t i = 0; i < L.size(); ++i) {
                const double d = Winkelabstand(L[i], f.K.Mitte);
                EXPECT_LT(std::fabs(d - f.K.Radius), Kreistoleranz) << i;
                if (i > 0) {
                    KanteAmKreis(f.K, L[i - 1], L[i], i);
                    Laenge += SinR * Mittelpunktswinkel(f.K, L[i - 1], L[i]);
                }
            }
            // Each line ends where the next begins, at the same place on the
            // Earth: the lines follow each other round the whole circle.
            const Erdort& Anschluss = Linien[(l + 1) % Linien.size()].front();
            EXPECT_LT(Winkelabstand(L.back(), Anschluss) * Pi / 180, Tangente);
        }
        const Erdort& Anfang = Linien.front().front();
        if (Linien.size() == 1 && std::fabs(Anfang.Laenge) != 180 && !AmPol(Anfang)) {
            EXPECT_EQ(Anfang, Linien.front().back());
        }
        // Once round the circle, no stretch missing or drawn twice.
        const double Umfang = 2 * Pi * SinR;
        EXPECT_NEAR(Laenge, Umfang, Umfang * Genauigkeit);
    }
}

TEST(KappenFlaeche, UngueltigeKappen) {
    const double NaN = std::numeric_limits<double>::quiet_NaN();
    const double Unendlich = std::numeric_limits<double>::infinity();
    const Kappe Faelle[] = {
        {{0, 0}, 0},
        {{0, 0}, -1},
        {{0, 0}, std::nextafter(90.0, 91.0)},
        {{0, 0}, NaN},
        {{0, std::nextafter(90.0, 91.0)}, 45},
        {{0, -91}, 45},
        {{NaN, 0}, 45},
        {{Unendlich, 0}, 45},
        {{0, NaN}, 45},
    };
    for (const Kappe& K : Faelle) {
        EXPECT_THROW(KappenFlaeche(K), Fehler)
            << K.Mitte.Laenge << ", " << K.Mitte.Breite << ", " << K.Radius;
        EXPECT_THROW(KappenRand(K), Fehler);
    }
}

// The cap around the antisolar point for any finite subsolar longitude:
// 2^60 degrees is 136 once folded (2^60 mod 360), whose antipode lies at
// -44, though 2^60 + 180 rounds to 2^60 + 256 in a double.
TEST(Schattenkappe, GegenpunktJederLaenge) {
    struct Gegenpunkt {
        double Sonne, Mitte; // longitudes, degrees
    };
    for (const Gegenpunkt f :
         {Gegenpunkt{0x1p60, -44}, {136, -44}, {-0x1p60, 44}, {-136, 44}, {180, 0}}) {
        const Kappe K = Schattenkappe({f.Sonne, 12.5}, Horizonthoehe);
        EXPECT_EQ(K.Mitte.Laenge, f.Mitte) << f.Sonne;
        EXPECT_EQ(K.Mitte.Breite, -12.5);
        EXPECT_EQ(K.Radius, 90 + Horizonthoehe);
    }
}

} // namespace
} // namespace umbrix
