// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/raster/hoehenbaender.h"

#include "map/raster/maskieren.h"
#include "map/raster/pixel.h"
#include "sky/sonnengeometrie.h"
#include "sky/winkel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace umbrix::intern {

namespace {

constexpr double Wende = 1 / Vollkreis; // turns per degree
constexpr std::size_t Baender = Daemmerungshoehen.size() + 1;
constexpr uint8_t Tag = 0;

// sin h of the band edges, highest first: the horizon, then the ends of the
// three twilights.
std::array<double, Baender> Schwellen() {
    std::array<double, Baender> s{std::sin(Horizonthoehe * GradInBogen)};
    for (std::size_t k = 0; k < Daemmerungshoehen.size(); ++k) {
        s[k + 1] = std::sin(Daemmerungshoehen[k] * GradInBogen);
    }
    return s;
}

// acos(c) in radians for -1 <= c <= 1, to within 2e-8 (Abramowitz and Stegun
// 4.4.46): a crossing's column to within 1e-4 of a column on the widest map,
// where the rule decides the columns beside it; in a few multiplications
// where the library's acos costs a call as dear as the rest of the row.
double Bogenkosinus(double c) {
    constexpr std::array<double, 8> Beiwerte{1.5707963050,  -0.2145988016, 0.0889789874,
                                             -0.0501743046, 0.0308918810,  -0.0170881256,
                                             0.0066700901,  -0.0012624911};
    const double x = std::fabs(c);
    const double x2 = x * x;
    // In pairs, so that the products need not wait for each other.
    const double p01 = Beiwerte[0] + Beiwerte[1] * x;
    const double p23 = Beiwerte[2] + Beiwerte[3] * x;
    const double p45 = Beiwerte[4] + Beiwerte[5] * x;
    const double p67 = Beiwerte[6] + Beiwerte[7] * x;
    const double p = (p01 + p23 * x2) + (p45 + p67 * x2) * (x2 * x2);
    const double r = std::sqrt(1 - x) * p;
    return c < 0 ? std::numbers::pi - r : r;
}

// Sorts the few elements of one row in place.
template <class T, class Kleiner> void Einsortieren(T* a, std::size_t n, Kleiner Vor) {
    for (std::size_t i = 1; i < n; ++i) {
        const T Wert = a[i];
        std::size_t j = i;
        for (; j > 0 && Vor(Wert, a[j - 1]); --j) {
            a[j] = a[j - 1];
        }
        a[j] = Wert;
    }
}

// Columns Anfang .. Ende - 1 of one row.
struct Spanne {
    int32_t Anfang, Ende;
};

// Columns of one row in one band.
struct Lauf {
    int32_t Anfang, Ende;
    uint8_t Band;
};

// Runs or spans of one row, in room made once for the most a row can hold.
template <class T> class Zeilenpuffer {
public:
    explicit Zeilenpuffer(std::size_t Platz) : Daten(std::max<std::size_t>(Platz, 1)) {}
    void clear() { n = 0; }
    void push_back(const T& Neu) { Daten[n++] = Neu; }
    T& back() { return Daten[n - 1]; }
    bool empty() const { return n == 0; }
    std::size_t size() const { return n; }
    T* begin() { return Daten.data(); }
    T* end() { return Daten.data() + n; }
    const T* begin() const { return Daten.data(); }
    const T* end() const { return Daten.data() + n; }

private:
    std::vector<T> Daten;
    std::size_t n = 0;
};

// The spans of one row where the pixel centres lie at or above one band edge:
// one arc of the edge's circle, once for each turn it reaches on the map. A
// map wider than two turns is classified pixel by pixel.
struct Spannen {
    static constexpr std::size_t Platz = 4;
    std::array<Spanne, Platz> S;
    std::size_t n = 0;
};

// The bands of a map's rows for one subsolar point. Every pixel centre falls
// in the band the rule Band(x, y) gives: sin h = a + b cos(lambda - lambda_s)
// with a and b of its row and the cosine of its column, below how many edges.
// On a row that rule depends on the column only through the cosine, so each
// edge is met where cos(lambda - lambda_s) = (s_k - a) / b, at two longitudes
// the same way either side of the Sun's: one acos per edge and row gives the
// columns, and the rule itself decides the columns beside each crossing. The
// others lie a column or more from it, on the side exact arithmetic puts
// them, which is the rule's unless their altitude lies within the rule's
// rounding of an edge, some 1e-14 degrees.
class Einteilung {
public:
    Einteilung(const Geometrie& Karte, int32_t Breite, const Erdort& Sonnenort, bool Daemmerung)
        : G(Karte), W(Breite), Grenzen(Daemmerung ? Baender : 1), s(Schwellen()),
          SinS(std::sin(Sonnenort.Breite * GradInBogen)),
          CosS(std::cos(Sonnenort.Breite * GradInBogen)),
          Sonnenlaenge(std::remainder(Sonnenort.Laenge, Vollkreis)),
          ErsteLaenge((-1.0 - G.cx) / G.sx), LetzteLaenge((W - G.cx) / G.sx),
          Berechenbar(W > 0 && std::isfinite(Sonnenlaenge) && std::isfinite(SinS) &&
                      std::isfinite(CosS) && std::isfinite(ErsteLaenge) &&
                      std::isfinite(LetzteLaenge) &&
                      LetzteLaenge - ErsteLaenge <= Spannen::Platz * Vollkreis / 2),
          Spalte(static_cast<std::size_t>(W)) {
        // Pixel centres lie at the map's whole coordinates: lambda = (x - cx) / sx,
        // phi = (cy - y) / sy, in degrees.
        for (int32_t x = 0; x < W; ++x) {
            Spalte[static_cast<std::size_t>(x)] =
                std::cos(((x - G.cx) / G.sx - Sonnenort.Laenge) * GradInBogen);
        }
    }

    // The runs of row y, left to right, neighbours in different bands.
    void Zeile(int32_t y, Zeilenpuffer<Lauf>& Laeufe) const {
        Laeufe.clear();
        const double Breitengrad = (G.cy - y) / G.sy * GradInBogen;
        const double b = std::cos(Breitengrad) * CosS;
        const Reihe R{std::sin(Breitengrad) * SinS, b, 1 / std::fabs(b)};
        if (!Berechenbar) {
            NachRegel(R, Laeufe);
            return;
        }
        // Each edge's spans raise the count of edges a column lies at or
        // above: a start counts up, an end down, each a column twice over
        // with the lowest bit telling which.
        std::array<int32_t, 2 * Spannen::Platz * Baender> Wechsel;
        std::size_t n = 0;
        // The half-widths first, of all edges together: their arithmetic is
        // the longest part of a row and needs no branch.
        std::array<double, Baender> c{}, w{};
        for (std::size_t k = 0; k < Grenzen; ++k) {
            c[k] = (s[k] - R.a) * R.Kehrwert;
            w[k] = Bogenkosinus(std::clamp(c[k], -1.0, 1.0)) * BogenInGrad;
        }
        for (std::size_t k = 0; k < Grenzen; ++k) {
            Spannen Sp;
            Kantenspannen(R, k, c[k], w[k], Sp);
            for (std::size_t i = 0; i < Sp.n; ++i) {
                Wechsel[n++] = 2 * Sp.S[i].Anfang + 1;
                Wechsel[n++] = 2 * Sp.S[i].Ende;
            }
        }
        Einsortieren(Wechsel.data(), n, std::less<>());
        int Erreicht = 0;
        int32_t x = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const int32_t Stelle = Wechsel[i] / 2;
            if (Stelle > x) {
                Anhaengen(Laeufe, x, Stelle, Unter(Erreicht));
                x = Stelle;
            }
            Erreicht += Wechsel[i] % 2 == 1 ? 1 : -1;
        }
        Anhaengen(Laeufe, x, W, Unter(Erreicht));
    }

private:
    struct Reihe {
        double a, b;     // sin h = a + b cos(lambda - lambda_s) along the row
        double Kehrwert; // 1 / |b|
    };

    // The rule: the band of column x, as many as the edges its centre lies below.
    uint8_t Band(const Reihe& R, int32_t x) const {
        const double SinH = R.a + R.b * Spalte[static_cast<std::size_t>(x)];
        uint8_t k = 0;
        while (k < Grenzen && SinH < s[k]) {
            ++k;
        }
        return k;
    }
    // The same rule for edge k alone: whether column x is not below it.
    bool UeberKante(const Reihe& R, int32_t x, std::size_t k) const {
        return !(R.a + R.b * Spalte[static_cast<std::size_t>(x)] < s[k]);
    }
    // The band of a column that lies at or above Erreicht of the edges.
    uint8_t Unter(int Erreicht) const {
        return static_cast<uint8_t>(static_cast<int>(Grenzen) - Erreicht);
    }

    static void Anhaengen(Zeilenpuffer<Lauf>& Laeufe, int32_t Anfang, int32_t Ende, uint8_t Band) {
        if (Ende <= Anfang) {
            return;
        }
        if (!Laeufe.empty() && Laeufe.back().Band == Band) {
            Laeufe.back().Ende = Ende;
        } else {
            Laeufe.push_back({Anfang, Ende, Band});
        }
    }

    // The row pixel by pixel, where its numbers leave the crossings undefined.
    void NachRegel(const Reihe& R, Zeilenpuffer<Lauf>& Laeufe) const {
        Laeufe.clear();
        for (int32_t x = 0; x < W; ++x) {
            Anhaengen(Laeufe, x, x + 1, Band(R, x));
        }
    }

    // The columns of row R at or above edge k, in sorted disjoint spans: at
    // or above it where cos(lambda - Mitte) >= c, within w degrees of
    // longitude of Mitte, the Sun's longitude, or its antipode's where b < 0.
    void Kantenspannen(const Reihe& R, std::size_t k, double c, double w, Spannen& Sp) const {
        Sp.n = 0;
        if (R.b == 0) { // a pole's row, or the Sun over a pole: one altitude
            if (UeberKante(R, 0, k)) {
                Sp.S[Sp.n++] = {0, W};
            }
            return;
        }
        if (!(c <= 1)) {
            return;
        }
        if (c <= -1) {
            Sp.S[Sp.n++] = {0, W};
            return;
        }
        const double Mitte = R.b > 0 ? Sonnenlaenge : Sonnenlaenge + Halbkreis;
        // From the first turn whose copy of the arc ends on the map or after
        // it, to the last that starts on it.
        double m = std::floor((ErsteLaenge - (Mitte + w)) * Wende);
        for (std::size_t Runde = 0; Runde <= Spannen::Platz; ++Runde, ++m) {
            const double Links = G.cx + G.sx * (Mitte - w + m * Vollkreis);
            const double Rechts = G.cx + G.sx * (Mitte + w + m * Vollkreis);
            if (Links > W) {
                break;
            }
            if (Rechts < -1) {
                continue;
            }
            // The first and last column inside, then the rule beside each
            // crossing that lies on the map.
            auto a = static_cast<int32_t>(std::ceil(std::max(Links, -1.0)));
            auto e = static_cast<int32_t>(std::floor(std::min(Rechts, static_cast<double>(W))));
            if (a >= 1 && UeberKante(R, a - 1, k)) {
                --a;
            } else if (a >= 0 && a < W && !UeberKante(R, a, k)) {
                ++a;
            }
            if (e + 1 < W && e + 1 >= 0 && UeberKante(R, e + 1, k)) {
                ++e;
            } else if (e >= 0 && e < W && !UeberKante(R, e, k)) {
                --e;
            }
            a = std::max(a, 0);
            e = std::min(e, W - 1);
            if (a <= e && Sp.n < Spannen::Platz) {
                Sp.S[Sp.n++] = {a, e + 1};
            }
        }
        // A crossing moved by the rule may meet the next turn's.
        Einsortieren(Sp.S.data(), Sp.n, [](Spanne p, Spanne q) { return p.Anfang < q.Anfang; });
        std::size_t j = 0;
        for (std::size_t i = 1; i < Sp.n; ++i) {
            if (Sp.S[i].Anfang <= Sp.S[j].Ende) {
                Sp.S[j].Ende = std::max(Sp.S[j].Ende, Sp.S[i].Ende);
            } else {
                Sp.S[++j] = Sp.S[i];
            }
        }
        Sp.n = Sp.n == 0 ? 0 : j + 1;
    }

    const Geometrie G;
    const int32_t W;
    const std::size_t Grenzen;
    const std::array<double, Baender> s;
    const double SinS, CosS;
    const double Sonnenlaenge;              // degrees, -180 .. 180
    const double ErsteLaenge, LetzteLaenge; // of the columns just off the map
    // Whether the crossings can be found: otherwise every row goes pixel by
    // pixel, a subsolar point that is no number as the rule has it.
    const bool Berechenbar;
    std::vector<double> Spalte; // cos(lambda - lambda_s) of each column
};

// The day spans among a row's runs.
void Tagspannen(const Zeilenpuffer<Lauf>& Laeufe, Zeilenpuffer<Spanne>& Tage) {
    Tage.clear();
    for (const Lauf& L : Laeufe) {
        if (L.Band == Tag) {
            Tage.push_back({L.Anfang, L.Ende});
        }
    }
}

// The line of row y: its night columns with a day column among their four
// neighbours, from the runs of the row (Mitte) and the day spans of those
// above and below (empty off the map), in sorted disjoint spans, each inside
// one run.
void Linienspannen(const Zeilenpuffer<Spanne>& Oben, const Zeilenpuffer<Lauf>& Mitte,
                   const Zeilenpuffer<Spanne>& Unten, Zeilenpuffer<Spanne>& Stuecke,
                   Zeilenpuffer<Spanne>& Linie) {
    Linie.clear();
    const Spanne* o = Oben.begin();
    const Spanne* u = Unten.begin();
    for (const Lauf* L = Mitte.begin(); L != Mitte.end(); ++L) {
        if (L->Band == Tag) {
            continue;
        }
        Stuecke.clear();
        if (L != Mitte.begin() && (L - 1)->Band == Tag) {
            Stuecke.push_back({L->Anfang, L->Anfang + 1});
        }
        if (L + 1 != Mitte.end() && (L + 1)->Band == Tag) {
            Stuecke.push_back({L->Ende - 1, L->Ende});
        }
        // The day above and below, where it meets this run.
        const auto Nachbarn = [&](const Spanne*& n, const Spanne* Ende) {
            for (; n != Ende && n->Ende <= L->Anfang; ++n) {
            }
            for (const Spanne* m = n; m != Ende && m->Anfang < L->Ende; ++m) {
                Stuecke.push_back({std::max(m->Anfang, L->Anfang), std::min(m->Ende, L->Ende)});
            }
        };
        Nachbarn(o, Oben.end());
        Nachbarn(u, Unten.end());
        Einsortieren(Stuecke.begin(), Stuecke.size(),
                     [](Spanne p, Spanne q) { return p.Anfang < q.Anfang; });
        const std::size_t Erstes = Linie.size();
        for (const Spanne& S : Stuecke) {
            if (Linie.size() > Erstes && S.Anfang <= Linie.back().Ende) {
                Linie.back().Ende = std::max(Linie.back().Ende, S.Ende);
            } else {
                Linie.push_back(S);
            }
        }
    }
}

} // namespace

void HoehenbaenderLegen(Bitmap& Ziel, const Bitmap& Quelle, const Geometrie& G,
                        const Erdort& Sonnenort, bool Daemmerung,
                        const std::function<void(int32_t, int32_t)>& Linie) {
    const int32_t W = Quelle.Breite;
    const int32_t H = Quelle.Hoehe;
    const auto Breite = static_cast<std::size_t>(W);
    std::array<uint32_t, Baender + 1> Masken{0xFFFFFFFF};
    for (std::size_t k = 0; k < (Daemmerung ? Baender : 1); ++k) {
        Masken[k + 1] = AlsPixel(Daemmerung ? Daemmerungsschatten[k] : Nachtschatten);
    }
    const uint32_t Linienfarbe = AlsPixel(Schwarz);
    const Einteilung E(G, W, Sonnenort, Daemmerung);
    // Made in the base map's own pixels, each line is read before it is
    // written: stores past the cache would save no reading, only evict it.
    Pixelstrom Strom(Ziel.Pixel.data(), Quelle.Pixel.data(),
                     &Ziel != &Quelle && AmCacheVorbei(Quelle.Pixel.size()));
    std::vector<std::size_t> Offen; // line pixels not yet reported, in order
    std::size_t Gemeldet = 0;
    const auto Melden = [&](std::size_t Bis) {
        for (; Gemeldet < Offen.size() && Offen[Gemeldet] < Bis; ++Gemeldet) {
            Linie(static_cast<int32_t>(Offen[Gemeldet] % Breite),
                  static_cast<int32_t>(Offen[Gemeldet] / Breite));
        }
        if (Gemeldet == Offen.size()) {
            Offen.clear();
            Gemeldet = 0;
        }
    };

    // Three rows' runs at a time: the line of a row needs those above and
    // below. A row holds at most one run, one piece of line and two pieces
    // of the day above and below it to each column.
    std::array<Zeilenpuffer<Lauf>, 3> Zeilen{Zeilenpuffer<Lauf>(Breite), Zeilenpuffer<Lauf>(Breite),
                                             Zeilenpuffer<Lauf>(Breite)};
    std::array<Zeilenpuffer<Spanne>, 3> Tage{
        Zeilenpuffer<Spanne>(Breite), Zeilenpuffer<Spanne>(Breite), Zeilenpuffer<Spanne>(Breite)};
    const Zeilenpuffer<Spanne> Keine(0);
    Zeilenpuffer<Spanne> Stuecke(2 * Breite + 2), Linienstuecke(Breite);
    if (H > 0) {
        E.Zeile(0, Zeilen[2]);
        Tagspannen(Zeilen[2], Tage[2]);
    }
    for (int32_t y = 0; y < H; ++y) {
        std::rotate(Zeilen.begin(), Zeilen.begin() + 1, Zeilen.end());
        std::rotate(Tage.begin(), Tage.begin() + 1, Tage.end());
        if (y + 1 < H) {
            E.Zeile(y + 1, Zeilen[2]);
            Tagspannen(Zeilen[2], Tage[2]);
        }
        const Zeilenpuffer<Lauf>& Mitte = Zeilen[1];
        Linienspannen(y > 0 ? Tage[0] : Keine, Mitte, y + 1 < H ? Tage[2] : Keine, Stuecke,
                      Linienstuecke);

        // The line's pixels are reported once the stream has stored them.
        const std::size_t Anfang = static_cast<std::size_t>(y) * Breite;
        auto Stueck = Linienstuecke.begin();
        for (const Lauf& L : Mitte) {
            int32_t x = L.Anfang;
            for (; Stueck != Linienstuecke.end() && Stueck->Anfang < L.Ende; ++Stueck) {
                Strom.Maskiert(Stueck->Anfang - x, Masken[L.Band]);
                for (x = Stueck->Anfang; x < Stueck->Ende; ++x) {
                    Strom.Einzeln(Linienfarbe);
                    Offen.push_back(Anfang + static_cast<std::size_t>(x));
                }
            }
            Strom.Maskiert(L.Ende - x, Masken[L.Band]);
        }
        Melden(Strom.Geschrieben());
    }
    Strom.Abschliessen();
    Melden(Quelle.Pixel.size());
}

} // namespace umbrix::intern
