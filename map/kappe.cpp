// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/kappe.h"

#include "sky/fehler.h"
#include "sky/winkel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <utility>

namespace umbrix {

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Vollwinkel = 2 * Pi;
// The circle's parameter at its northmost point; minus it, the southmost.
constexpr double Nordpunkt = Pi / 2;

// The circle is first cut into steps of at most this much of its parameter
// (radians), each piece between two cuts into at least two, so that every
// piece has a point off its ends.
constexpr double Anfangsschritt = Vollwinkel / 64;
constexpr int32_t Mindestschritte = 2;
// An edge is checked at this many evenly spaced points against this share of
// GroessteKantenabweichung, which keeps the stretches between the checked
// points within the whole of it.
constexpr int32_t Pruefpunkte = 7;
constexpr double Pruefanteil = 0.5;
// Halving stops here (a step of about 1e-10 radians), whatever the check says.
constexpr int32_t GroessteTiefe = 30;
// Where the circle leaves the plane of the meridians 0 and 180 by less than
// this (radians, 6 mm on the Earth), its crossings are not cut: below it the
// crossing points of rounded vectors may come out in the wrong order.
constexpr double Nahabstand = 1e-9;
// A parameter offset (radians) from a pole's cut that lies before any other
// crossing of that plane: those are at least sqrt(2 Nahabstand) away.
constexpr double Polprobe = 1e-6;
// Cut points on the map's border whose order rounding turned round by less
// than this (degrees along the border) count as in order.
constexpr double Randtoleranz = 1e-9;
// A circle whose plane lies within this of the plane of the meridians 0 and
// 180 (degrees of arc; a circle of radius 90 whose centre lies that near
// longitude ±90 on the equator) is taken as that meridian circle: the points
// it is sampled at next to its crossing of the antimeridian, up to
// Anfangsschritt away, would lie nearer to the meridian than Polnaehe, and
// rounded onto it they would touch the ring's edge along it. That moves the
// edge by less than a hundredth of GroessteKantenabweichung.
constexpr double Meridiannaehe = Polnaehe / Anfangsschritt;

struct Vektor {
    double x, y, z;
};

Vektor operator+(const Vektor& a, const Vektor& b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

Vektor operator*(const Vektor& a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}

double Skalar(const Vektor& a, const Vektor& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vektor Kreuz(const Vektor& a, const Vektor& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Angle between two unit vectors in radians; the atan2 form stays accurate
// near 0 and pi, where an arccos of the dot product would not.
double Winkel(const Vektor& a, const Vektor& b) {
    const Vektor k = Kreuz(a, b);
    return std::atan2(std::sqrt(Skalar(k, k)), Skalar(a, b));
}

struct SinCos {
    double Sin, Cos;
};

// Sine and cosine of an angle in degrees, exact at multiples of 90 degrees:
// the reduction by remquo is exact, so a centre on the equator or on a
// meridian 0, ±90, 180 and a radius of 90 give exact zeros.
SinCos SinCosGrad(double Grad) {
    int Quadrant = 0;
    const double Rest = std::remquo(Grad, Viertelkreis, &Quadrant);
    const double Bogen = Rest * (Pi / Halbkreis);
    const double s = std::sin(Bogen);
    const double c = std::cos(Bogen);
    switch (static_cast<unsigned>(Quadrant) & 3U) {
    case 0:
        return {s, c};
    case 1:
        return {c, -s};
    case 2:
        return {-s, -c};
    default:
        return {-c, s};
    }
}

// Radians to degrees. Dividing by pi first keeps pi/2 and pi exactly 90 and
// 180 and never rounds an atan2 result beyond them.
double Grad(double Bogen) {
    return Bogen / Pi * Halbkreis;
}

// The parameter folded into 0 .. 2 pi.
double Normiert(double t) {
    const double r = std::fmod(t, Vollwinkel);
    return r < 0 ? r + Vollwinkel : r;
}

Vektor Einheitsvektor(const Erdort& O) {
    const SinCos B = SinCosGrad(O.Breite);
    const SinCos L = SinCosGrad(O.Laenge);
    return {B.Cos * L.Cos, B.Cos * L.Sin, B.Sin};
}

enum class Schnittart { Antimeridian, Nordpol, Suedpol };

struct Schnitt {
    double t; // parameter, 0 .. 2 pi
    Schnittart Art;
    bool Steigend; // at an antimeridian cut: y rises, the circle passes from -180 to 180
};

// A crossing of the meridian 0 (or of a pole off the circle by no more than
// rounding): the circle's point, its longitude within -90 .. 90.
struct Wechselpunkt {
    double t;
    Erdort Ort;
};

// The circle's crossings of the plane y = 0 (the meridians 0 and 180), where
// its points change between the sides y > 0 and y < 0.
struct Ebenendurchgang {
    double Auf, Ab; // parameters where y rises through 0 and where it falls through 0
};

// The cap's circle p(t) = c cos r + (e cos t + n sin t) sin r, with c the
// centre, e and n its east and north directions: t runs counter-clockwise
// round the centre as seen from outside, t = pi/2 is the circle's northmost
// point and t = -pi/2 its southmost.
class Kreis {
public:
    explicit Kreis(const Kappe& K) {
        if (!std::isfinite(K.Mitte.Laenge) || !std::isfinite(K.Mitte.Breite) ||
            std::fabs(K.Mitte.Breite) > Viertelkreis) {
            throw Fehler("Cap centre is not a place on the Earth");
        }
        if (!(K.Radius > 0 && K.Radius <= Viertelkreis)) {
            throw Fehler("Cap radius is not within 0 .. 90 degrees");
        }
        Festlegen(K);
        // The circle's largest distance from that plane, |C| + H of
        // EbeneSchneiden, as the sine of an arc.
        if (std::fabs(CosR * c.y) + SinR * std::hypot(e.y, n.y) < SinCosGrad(Meridiannaehe).Sin) {
            Festlegen({{std::copysign(Viertelkreis, c.y), 0}, Viertelkreis});
        }
        // A pole on the circle: dot(pole, centre) == cos r, with exact zeros
        // where the centre and radius are multiples of 90 degrees; one within
        // Polnaehe counts too, as its circle would pass closer to the pole
        // than rounded coordinates tell. Whether a pole lies inside follows
        // from the crossings below, as a circle round a pole crosses the
        // antimeridian once and any other twice or not at all; that agrees
        // with dot(pole, centre) > cos r wherever the pole is off the circle.
        NordpolAufKreis = c.z == CosR || PolNahe(Viertelkreis - Mittenbreite, RadiusGrad);
        SuedpolAufKreis = -c.z == CosR || PolNahe(Viertelkreis + Mittenbreite, RadiusGrad);
        EbeneSchneiden();
        SchnitteSammeln();
    }

    Vektor Punkt(double t) const { return c * CosR + (e * std::cos(t) + n * std::sin(t)) * SinR; }

    // Which side of the plane y = 0 the circle is on at t: +1 or -1.
    double Seite(double t) const {
        if (!Durchgang) {
            return KonstanteSeite;
        }
        const double Bogen = Normiert(Durchgang->Ab - Durchgang->Auf);
        return Normiert(t - Durchgang->Auf) < Bogen ? 1 : -1;
    }

    // A point of the circle strictly between cuts. Where x < 0 the side comes
    // from the crossings found, not from the sign of a rounded y, so that
    // points next to the antimeridian stay on the side of the cut points.
    Erdort Ort(double t) const {
        const Vektor p = Punkt(t);
        if (p.x < 0) {
            return {Seite(t) * Grad(std::atan2(std::fabs(p.y), p.x)), Breite(p)};
        }
        return OstWest(p);
    }

    // Distance in km from the circle of a place on the Earth.
    double Abweichung(const Erdort& O) const {
        return Erdradius * std::fabs(Winkel(Einheitsvektor(O), c) - RadiusBogen);
    }

    // The end of the piece that ends at cut S, and the start of the one that
    // begins there.
    Erdort Ende(const Schnitt& S) const { return Schnittpunkt(S, true); }
    Erdort Anfang(const Schnitt& S) const { return Schnittpunkt(S, false); }

    const std::vector<Schnitt>& Schnitte() const { return Schnittliste; }
    const std::vector<Wechselpunkt>& Wechsel() const { return Wechselliste; }

private:
    // The circle of the cap, once checked, or of the meridian circle taken
    // in its place.
    void Festlegen(const Kappe& K) {
        Laenge = std::remainder(K.Mitte.Laenge, Vollkreis);
        Mittenbreite = K.Mitte.Breite;
        RadiusGrad = K.Radius;
        const SinCos B = SinCosGrad(K.Mitte.Breite);
        const SinCos L = SinCosGrad(Laenge);
        const SinCos R = SinCosGrad(K.Radius);
        c = {B.Cos * L.Cos, B.Cos * L.Sin, B.Sin};
        e = {-L.Sin, L.Cos, 0};
        n = {-B.Sin * L.Cos, -B.Sin * L.Sin, B.Cos};
        CosR = R.Cos;
        SinR = R.Sin;
        RadiusBogen = K.Radius * (Pi / Halbkreis);
    }

    // Whether a pole at Abstand degrees of arc from the centre lies within
    // Polnaehe of the circle. A centre that close to the pole is left to the
    // exact test: its circle runs round the pole, not through it.
    static bool PolNahe(double Abstand, double Radius) {
        return Abstand > Polnaehe && std::fabs(Abstand - Radius) <= Polnaehe;
    }

    static double Breite(const Vektor& p) { return Grad(std::atan2(p.z, std::hypot(p.x, p.y))); }

    // A point with x >= 0, or one taken as such: fabs turns -0.0 and a
    // rounded negative x next to a pole into x >= 0, which keeps the
    // longitude off ±180.
    static Erdort OstWest(const Vektor& p) {
        return {Grad(std::atan2(p.y, std::fabs(p.x))), Breite(p)};
    }

    // The crossings of the plane y = 0: y(t) = C + A cos t + B sin t
    //                                       = C + H cos(t - Theta).
    void EbeneSchneiden() {
        const double A = SinR * e.y;
        const double B = SinR * n.y;
        const double C = CosR * c.y;
        const double H = std::hypot(A, B);
        const double Theta = std::atan2(B, A);
        KonstanteSeite = C > 0 || (C == 0 && c.y >= 0) ? 1 : -1;
        if (H == 0) {
            return;
        }
        // With a pole on the circle one crossing is that pole, t0; the other
        // is its mirror image about Theta, which needs no square root and so
        // keeps its full precision next to the pole. With both poles on it
        // (a radius within Polnaehe of 90) that mirror image lies next to the
        // other pole and is that pole: a crossing of its own there would cut
        // off a sliver narrower than Polnaehe.
        std::optional<double> Pol;
        if (NordpolAufKreis) {
            Pol = Nordpunkt;
        } else if (SuedpolAufKreis) {
            Pol = -Nordpunkt;
        }
        if (Pol) {
            const double d = std::remainder(*Pol - Theta, Vollwinkel);
            if (H * (1 - std::fabs(std::cos(d))) < Nahabstand) {
                return;
            }
            const double Gegenpol = NordpolAufKreis && SuedpolAufKreis ? -Nordpunkt : Theta - d;
            Durchgang = d < 0 ? Ebenendurchgang{*Pol, Gegenpol} : Ebenendurchgang{Gegenpol, *Pol};
            return;
        }
        // H - |C| is how far the circle reaches beyond the plane.
        if (H - std::fabs(C) < Nahabstand) {
            return;
        }
        // arccos(-C / H) in the atan2 form, which rounding cannot push out of
        // its domain.
        const double Delta = std::atan2(std::sqrt((H - C) * (H + C)), -C);
        Durchgang = Ebenendurchgang{Theta - Delta, Theta + Delta};
    }

    bool IstPol(double t, double Pol, bool AufKreis) const {
        return AufKreis && std::fabs(std::remainder(t - Pol, Vollwinkel)) < Polprobe;
    }

    void SchnitteSammeln() {
        if (NordpolAufKreis) {
            Schnittliste.push_back({Normiert(Nordpunkt), Schnittart::Nordpol, false});
        }
        if (SuedpolAufKreis) {
            Schnittliste.push_back({Normiert(-Nordpunkt), Schnittart::Suedpol, false});
        }
        if (Durchgang) {
            for (const auto& [t, Steigend] :
                 {std::pair{Durchgang->Auf, true}, std::pair{Durchgang->Ab, false}}) {
                if (IstPol(t, Nordpunkt, NordpolAufKreis) ||
                    IstPol(t, -Nordpunkt, SuedpolAufKreis)) {
                    continue;
                }
                // The point decides once: a sample recomputed at the folded
                // parameter may round to the other side of x = 0.
                const Vektor p = Punkt(t);
                if (p.x < 0) {
                    Schnittliste.push_back({Normiert(t), Schnittart::Antimeridian, Steigend});
                } else {
                    Wechselliste.push_back({Normiert(t), OstWest(p)});
                }
            }
        }
        std::sort(Schnittliste.begin(), Schnittliste.end(),
                  [](const Schnitt& a, const Schnitt& b) { return a.t < b.t; });
    }

    // Longitude of a pole's cut point: the limit of the circle's longitude
    // there, which is the centre's longitude ±90; where that lies beyond ±90
    // its sign is the side of the circle next to the cut. Within Randtoleranz
    // of ±180 it is the map's corner: the border positions cannot tell the
    // two apart, and the ring would pass the corner beside the point.
    double Pollaenge(double Versatz, double SeiteDaneben) const {
        const double L = std::remainder(Laenge + Versatz, Vollkreis);
        if (Halbkreis - std::fabs(L) <= Randtoleranz) {
            return std::copysign(Halbkreis, SeiteDaneben);
        }
        return std::fabs(L) > Viertelkreis ? std::copysign(L, SeiteDaneben) : L;
    }

    Erdort Schnittpunkt(const Schnitt& S, bool AmEnde) const {
        const double Probe = AmEnde ? S.t - Polprobe : S.t + Polprobe;
        switch (S.Art) {
        case Schnittart::Nordpol:
            // Moving west over the pole: arriving from the centre's longitude
            // + 90, leaving towards - 90.
            return {Pollaenge(AmEnde ? Viertelkreis : -Viertelkreis, Seite(Probe)), Viertelkreis};
        case Schnittart::Suedpol:
            return {Pollaenge(AmEnde ? -Viertelkreis : Viertelkreis, Seite(Probe)), -Viertelkreis};
        case Schnittart::Antimeridian:
            break;
        }
        // Rising y: before the cut the circle is at -180, after it at 180.
        return {AmEnde == S.Steigend ? -Halbkreis : Halbkreis, Breite(Punkt(S.t))};
    }

    double Laenge = 0;                       // the centre's, degrees east within -180 .. 180
    double Mittenbreite = 0, RadiusGrad = 0; // the centre's latitude and the radius, degrees
    Vektor c{}, e{}, n{};
    double CosR = 0, SinR = 0, RadiusBogen = 0;
    bool NordpolAufKreis = false, SuedpolAufKreis = false;
    std::optional<Ebenendurchgang> Durchgang;
    double KonstanteSeite = 1;
    std::vector<Schnitt> Schnittliste;
    std::vector<Wechselpunkt> Wechselliste;
};

bool KanteGenau(const Kreis& K, const Erdort& a, const Erdort& b) {
    for (int32_t i = 1; i <= Pruefpunkte; ++i) {
        const double f = static_cast<double>(i) / (Pruefpunkte + 1);
        const Erdort q{a.Laenge + f * (b.Laenge - a.Laenge), a.Breite + f * (b.Breite - a.Breite)};
        if (K.Abweichung(q) > GroessteKantenabweichung * Pruefanteil) {
            return false;
        }
    }
    return true;
}

// The points strictly between a and b (at parameters ta and tb), halving
// until every edge is close enough to the circle.
void Verfeinern(const Kreis& K, double ta, const Erdort& a, double tb, const Erdort& b,
                int32_t Tiefe, std::vector<Erdort>& Punkte) {
    if (Tiefe >= GroessteTiefe || KanteGenau(K, a, b)) {
        return;
    }
    const double tm = ta + (tb - ta) / 2;
    const Erdort m = K.Ort(tm);
    Verfeinern(K, ta, a, tm, m, Tiefe + 1, Punkte);
    Punkte.push_back(m);
    Verfeinern(K, tm, m, tb, b, Tiefe + 1, Punkte);
}

// The circle from ta to tb (ta < tb, unfolded) with the given end points,
// through every crossing of the meridian 0 in between.
std::vector<Erdort> Abtasten(const Kreis& K, double ta, const Erdort& a, double tb,
                             const Erdort& b) {
    std::vector<Wechselpunkt> Stuetzen{{ta, a}};
    for (const Wechselpunkt& w : K.Wechsel()) {
        const double tw = ta + Normiert(w.t - ta);
        if (tw > ta && tw < tb) {
            Stuetzen.push_back({tw, w.Ort});
        }
    }
    std::sort(Stuetzen.begin(), Stuetzen.end(),
              [](const Wechselpunkt& x, const Wechselpunkt& y) { return x.t < y.t; });
    Stuetzen.push_back({tb, b});

    std::vector<Erdort> Punkte{a};
    for (std::size_t i = 0; i + 1 < Stuetzen.size(); ++i) {
        const Wechselpunkt& Von = Stuetzen[i];
        const Wechselpunkt& Bis = Stuetzen[i + 1];
        const double Laenge = Bis.t - Von.t;
        const int32_t Schritte =
            std::max(Mindestschritte, static_cast<int32_t>(std::ceil(Laenge / Anfangsschritt)));
        double tVorher = Von.t;
        Erdort Vorher = Von.Ort;
        for (int32_t k = 1; k <= Schritte; ++k) {
            const double t = k == Schritte ? Bis.t : Von.t + Laenge * k / Schritte;
            const Erdort Jetzt = k == Schritte ? Bis.Ort : K.Ort(t);
            Verfeinern(K, tVorher, Vorher, t, Jetzt, 0, Punkte);
            Punkte.push_back(Jetzt);
            tVorher = t;
            Vorher = Jetzt;
        }
    }
    return Punkte;
}

// The circle's pieces between cuts, each from the start of one cut to the
// end of the next; without a cut, the whole circle closed on itself.
std::vector<std::vector<Erdort>> Stuecke(const Kreis& K) {
    const std::vector<Schnitt>& S = K.Schnitte();
    if (S.empty()) {
        const Erdort Start = K.Ort(0);
        return {Abtasten(K, 0, Start, Vollwinkel, Start)};
    }
    std::vector<std::vector<Erdort>> Ergebnis;
    for (std::size_t i = 0; i < S.size(); ++i) {
        const Schnitt& Von = S[i];
        const Schnitt& Bis = S[(i + 1) % S.size()];
        const double tb = i + 1 < S.size() ? Bis.t : Bis.t + Vollwinkel;
        Ergebnis.push_back(Abtasten(K, Von.t, K.Anfang(Von), tb, K.Ende(Bis)));
    }
    return Ergebnis;
}

// Positions along the map's border, counter-clockwise from its south-west
// corner: the south edge, the east edge, the north edge, the west edge.
constexpr double Randlaenge = 2 * Vollkreis + 2 * Halbkreis;
constexpr double Suedost = Vollkreis;
constexpr double Nordost = Suedost + Halbkreis;
constexpr double Nordwest = Nordost + Vollkreis;

double Randposition(const Erdort& O) {
    if (O.Breite == -Viertelkreis) {
        return O.Laenge + Halbkreis;
    }
    if (O.Laenge == Halbkreis) {
        return Suedost + (O.Breite + Viertelkreis);
    }
    if (O.Breite == Viertelkreis) {
        return Nordost + (Halbkreis - O.Laenge);
    }
    return Nordwest + (Viertelkreis - O.Breite);
}

// How far along the border, counter-clockwise, from one position to another.
double Randweg(double Von, double Bis) {
    const double d = Bis - Von;
    return d < -Randtoleranz ? d + Randlaenge : d;
}

constexpr std::array<std::pair<double, Erdort>, 4> Ecken{{
    {0, {-Halbkreis, -Viertelkreis}},
    {Suedost, {Halbkreis, -Viertelkreis}},
    {Nordost, {Halbkreis, Viertelkreis}},
    {Nordwest, {-Halbkreis, Viertelkreis}},
}};

void Anhaengen(Ring& R, const Erdort& O) {
    if (R.empty() || !(R.back() == O)) {
        R.push_back(O);
    }
}

// The corners passed on the border from one position to another, in the
// order they are passed: Ecken lie in ascending order of position.
void EckenAnhaengen(Ring& R, double Von, double Weg) {
    std::size_t Erste = 0;
    while (Erste < Ecken.size() && Ecken[Erste].first < Von) {
        ++Erste;
    }
    for (std::size_t k = 0; k < Ecken.size(); ++k) {
        const auto& [Position, Ecke] = Ecken[(Erste + k) % Ecken.size()];
        const double d = Position >= Von ? Position - Von : Position - Von + Randlaenge;
        // A corner at either end's border position, which rounding may have
        // made of a point beside it, is passed too; Anhaengen drops it where
        // it is that end itself.
        if (d <= Weg) {
            Anhaengen(R, Ecke);
        }
    }
}

} // namespace

std::vector<Ring> KappenFlaeche(const Kappe& Kap) {
    const Kreis K(Kap);
    const std::vector<std::vector<Erdort>> Teile = Stuecke(K);
    if (K.Schnitte().empty()) {
        return {Teile.front()};
    }
    // The cap lies to the left of every piece; a ring follows a piece to its
    // end on the border, then the border counter-clockwise to the next
    // piece's start.
    std::vector<bool> Verbraucht(Teile.size(), false);
    std::vector<Ring> Ringe;
    for (std::size_t Erstes = 0; Erstes < Teile.size(); ++Erstes) {
        if (Verbraucht[Erstes]) {
            continue;
        }
        Ring R;
        std::size_t i = Erstes;
        while (true) {
            Verbraucht[i] = true;
            for (const Erdort& O : Teile[i]) {
                Anhaengen(R, O);
            }
            const double Von = Randposition(Teile[i].back());
            std::size_t Naechstes = Erstes;
            double KuerzesterWeg = Randlaenge;
            for (std::size_t j = 0; j < Teile.size(); ++j) {
                const double Weg = Randweg(Von, Randposition(Teile[j].front()));
                if ((j == Erstes || !Verbraucht[j]) && Weg < KuerzesterWeg) {
                    KuerzesterWeg = Weg;
                    Naechstes = j;
                }
            }
            EckenAnhaengen(R, Von, KuerzesterWeg);
            if (Naechstes == Erstes) {
                if (!(R.back() == R.front())) {
                    R.push_back(R.front());
                }
                break;
            }
            i = Naechstes;
        }
        Ringe.push_back(std::move(R));
    }
    return Ringe;
}

std::vector<std::vector<Erdort>> KappenRand(const Kappe& Kap) {
    return Stuecke(Kreis(Kap));
}

} // namespace umbrix
