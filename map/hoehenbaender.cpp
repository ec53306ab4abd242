// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/hoehenbaender.h"

#include "map/maskieren.h"
#include "map/pixel.h"
#include "sky/sonnengeometrie.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace umbrix::intern {

namespace {

constexpr double Bogen = std::numbers::pi / 180; // radians per degree
constexpr double Vollkreis = 360;                // degrees
constexpr double Halbkreis = 180;
constexpr std::size_t Baender = Daemmerungshoehen.size() + 1;
constexpr uint8_t Tag = 0;

// sin h of the band edges, highest first: the horizon, then the ends of the
// three twilights.
std::array<double, Baender> Schwellen() {
    std::array<double, Baender> s{std::sin(Horizonthoehe * Bogen)};
    for (std::size_t k = 0; k < Daemmerungshoehen.size(); ++k) {
        s[k + 1] = std::sin(Daemmerungshoehen[k] * Bogen);
    }
    return s;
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

// The spans of one row where the pixel centres lie at or above one band edge.
// A row of the map meets the edge's circle at most twice, and each crossing
// that reaches the map comes once more a turn further; more spans than this
// send the row to the pixel-by-pixel rule.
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
// columns, and the rule itself decides the columns beside each crossing.
// Elsewhere the rule and the crossings agree on every pixel whose altitude
// lies further from an edge than the rounding of either, some 1e-14 degrees.
class Einteilung {
public:
    Einteilung(const Geometrie& Karte, int32_t Breite, const Erdort& Sonnenort, bool Daemmerung)
        : G(Karte), W(Breite), Grenzen(Daemmerung ? Baender : 1), s(Schwellen()),
          SinS(std::sin(Sonnenort.Breite * Bogen)), CosS(std::cos(Sonnenort.Breite * Bogen)),
          Sonnenlaenge(std::remainder(Sonnenort.Laenge, Vollkreis)),
          ErsteLaenge((-1.0 - G.cx) / G.sx), LetzteLaenge((W - G.cx) / G.sx),
          Spalte(static_cast<std::size_t>(W)) {
        // Pixel centres lie at the map's whole coordinates: lambda = (x - cx) / sx,
        // phi = (cy - y) / sy, in degrees.
        for (int32_t x = 0; x < W; ++x) {
            Spalte[static_cast<std::size_t>(x)] =
                std::cos(((x - G.cx) / G.sx - Sonnenort.Laenge) * Bogen);
        }
    }

    // The runs of row y, left to right, neighbours in different bands.
    void Zeile(int32_t y, std::vector<Lauf>& Laeufe) const {
        Laeufe.clear();
        const double Breitengrad = (G.cy - y) / G.sy * Bogen;
        const Reihe R{std::sin(Breitengrad) * SinS, std::cos(Breitengrad) * CosS};
        // Each edge's spans raise the count of edges a column lies at or above.
        std::array<std::pair<int32_t, int>, 2 * Spannen::Platz * Baender> Wechsel;
        std::size_t n = 0;
        for (std::size_t k = 0; k < Grenzen; ++k) {
            Spannen Sp;
            if (!Kantenspannen(R, k, Sp)) {
                NachRegel(R, Laeufe);
                return;
            }
            for (std::size_t i = 0; i < Sp.n; ++i) {
                Wechsel[n++] = {Sp.S[i].Anfang, 1};
                Wechsel[n++] = {Sp.S[i].Ende, -1};
            }
        }
        Einsortieren(Wechsel.data(), n, std::less<>());
        int Erreicht = 0;
        int32_t x = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (Wechsel[i].first > x) {
                Anhaengen(Laeufe, x, Wechsel[i].first, Unter(Erreicht));
                x = Wechsel[i].first;
            }
            Erreicht += Wechsel[i].second;
        }
        Anhaengen(Laeufe, x, W, Unter(Erreicht));
    }

private:
    struct Reihe {
        double a, b; // sin h = a + b cos(lambda - lambda_s) along the row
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

    void Anhaengen(std::vector<Lauf>& Laeufe, int32_t Anfang, int32_t Ende, uint8_t Band) const {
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
    void NachRegel(const Reihe& R, std::vector<Lauf>& Laeufe) const {
        Laeufe.clear();
        for (int32_t x = 0; x < W; ++x) {
            Anhaengen(Laeufe, x, x + 1, Band(R, x));
        }
    }

    // The columns of row R at or above edge k, in sorted disjoint spans; false
    // where a number that is not finite leaves them to the rule.
    bool Kantenspannen(const Reihe& R, std::size_t k, Spannen& Sp) const {
        Sp.n = 0;
        if (W == 0) {
            return true;
        }
        if (R.b == 0) { // a pole's row, or the Sun over a pole: one altitude
            if (UeberKante(R, 0, k)) {
                Sp.S[Sp.n++] = {0, W};
            }
            return true;
        }
        // At or above the edge where cos(lambda - Mitte) >= c: around the Sun's
        // longitude, or around its antipode where b < 0.
        const double c = (s[k] - R.a) / std::fabs(R.b);
        if (std::isnan(c)) {
            return false;
        }
        if (c > 1) {
            return true;
        }
        if (c <= -1) {
            Sp.S[Sp.n++] = {0, W};
            return true;
        }
        const double Mitte = R.b > 0 ? Sonnenlaenge : Sonnenlaenge + Halbkreis;
        const double w = std::acos(c) / Bogen; // half-width in degrees of longitude
        const double ErsteWende = std::floor((ErsteLaenge - (Mitte + w)) / Vollkreis);
        const double LetzteWende = std::ceil((LetzteLaenge - (Mitte - w)) / Vollkreis);
        if (!(LetzteWende - ErsteWende <= Spannen::Platz)) {
            return false;
        }
        for (double m = ErsteWende; m <= LetzteWende; ++m) {
            const double Links = G.cx + G.sx * (Mitte - w + m * Vollkreis);
            const double Rechts = G.cx + G.sx * (Mitte + w + m * Vollkreis);
            if (!(std::isfinite(Links) && std::isfinite(Rechts))) {
                return false;
            }
            if (Rechts < -1 || Links > W) {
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
            if (a > e) {
                continue;
            }
            if (Sp.n == Spannen::Platz) {
                return false;
            }
            Sp.S[Sp.n++] = {a, e + 1};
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
        return true;
    }

    const Geometrie G;
    const int32_t W;
    const std::size_t Grenzen;
    const std::array<double, Baender> s;
    const double SinS, CosS;
    const double Sonnenlaenge;              // degrees, -180 .. 180
    const double ErsteLaenge, LetzteLaenge; // of the columns just off the map
    std::vector<double> Spalte;             // cos(lambda - lambda_s) of each column
};

// The line of row y: its night columns with a day column among their four
// neighbours, from the runs of the row (Mitte) and of those above and below
// (empty off the map), in sorted disjoint spans.
void Linienspannen(const std::vector<Lauf>& Oben, const std::vector<Lauf>& Mitte,
                   const std::vector<Lauf>& Unten, int32_t W, std::vector<Spanne>& Kandidaten,
                   std::vector<Spanne>& Linie) {
    Kandidaten.clear();
    Linie.clear();
    for (const Lauf& L : Mitte) {
        if (L.Band != Tag) {
            continue;
        }
        if (L.Anfang > 0) {
            Kandidaten.push_back({L.Anfang - 1, L.Anfang});
        }
        if (L.Ende < W) {
            Kandidaten.push_back({L.Ende, L.Ende + 1});
        }
    }
    for (const std::vector<Lauf>* Nachbar : {&Oben, &Unten}) {
        for (const Lauf& L : *Nachbar) {
            if (L.Band == Tag) {
                Kandidaten.push_back({L.Anfang, L.Ende});
            }
        }
    }
    std::sort(Kandidaten.begin(), Kandidaten.end(),
              [](Spanne p, Spanne q) { return p.Anfang < q.Anfang; });
    // Cut to the row's night runs, each piece inside one of them.
    auto Nacht = Mitte.begin();
    int32_t Bis = 0; // columns before it are done
    for (const Spanne& Kandidat : Kandidaten) {
        int32_t a = std::max(Kandidat.Anfang, Bis);
        while (a < Kandidat.Ende) {
            while (Nacht != Mitte.end() && (Nacht->Ende <= a || Nacht->Band == Tag)) {
                ++Nacht;
            }
            if (Nacht == Mitte.end() || Nacht->Anfang >= Kandidat.Ende) {
                break;
            }
            a = std::max(a, Nacht->Anfang);
            const int32_t e = std::min(Kandidat.Ende, Nacht->Ende);
            Linie.push_back({a, e});
            a = e;
        }
        Bis = std::max(Bis, Kandidat.Ende);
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
    Pixelstrom Strom(Ziel.Pixel.data(), Quelle.Pixel.data(), AmCacheVorbei(Quelle.Pixel.size()));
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

    // Three rows' runs at a time: the line of a row needs those above and below.
    std::array<std::vector<Lauf>, 3> Zeilen;
    const std::vector<Lauf> Keine;
    std::vector<Spanne> Kandidaten, Linienstuecke;
    if (H > 0) {
        E.Zeile(0, Zeilen[2]);
    }
    for (int32_t y = 0; y < H; ++y) {
        std::rotate(Zeilen.begin(), Zeilen.begin() + 1, Zeilen.end());
        if (y + 1 < H) {
            E.Zeile(y + 1, Zeilen[2]);
        }
        const std::vector<Lauf>& Mitte = Zeilen[1];
        Linienspannen(y > 0 ? Zeilen[0] : Keine, Mitte, y + 1 < H ? Zeilen[2] : Keine, W,
                      Kandidaten, Linienstuecke);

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
