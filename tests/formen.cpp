// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formen.h"

#include "map/raster/ellipsenraster.h"
#include "map/raster/flaeche.h"
#include "map/raster/ganz128.h"
#include "map/raster/linie.h"
#include "map/raster/pixel.h"
#include "sky/winkel.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace umbrix {

namespace {

using intern::AlsPixel;
using intern::Int128;

// The offset is computed in std::size_t so y * Breite cannot overflow int32_t; y must lie in 0 ..
// Hoehe - 1.
uint32_t* Zeile(Bitmap& B, int32_t y) {
    return B.Pixel.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(B.Breite);
}
const uint32_t* Zeile(const Bitmap& B, int32_t y) {
    return B.Pixel.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(B.Breite);
}

// No clipping here: callers pass only positions inside the bitmap.
void Setzen(Bitmap& B, int32_t x, int32_t y, uint32_t Wert) {
    Zeile(B, y)[x] = Wert;
}

// v clamped to 0 .. Grenze before it is narrowed, so a corner far outside the
// bitmap on either side cannot wrap around into it.
int32_t Geklemmt(Int128 v, int32_t Grenze) {
    // For example, -5 becomes 0 and 2^40 with Grenze 100 becomes 100.
    return static_cast<int32_t>(std::clamp<Int128>(v, 0, Grenze));
}

// Fills columns x0 .. x1 - 1 of rows y0 .. y1 - 1, clipped to the bitmap.
void Fuellen(Bitmap& B, Int128 x0, Int128 y0, Int128 x1, Int128 y1, uint32_t Wert) {
    const int32_t xa = Geklemmt(x0, B.Breite);
    const int32_t xe = Geklemmt(x1, B.Breite);
    const int32_t ya = Geklemmt(y0, B.Hoehe);
    const int32_t ye = Geklemmt(y1, B.Hoehe);
    for (int32_t y = ya; y < ye; ++y) {
        // std::max keeps the range empty when x1 < x0 after clamping, instead of a negative
        // length.
        std::fill(Zeile(B, y) + xa, Zeile(B, y) + std::max(xa, xe), Wert);
    }
}

// Runs Verknuepfen(target row, source row, count) over the overlap of Quelle
// placed at Ort with Ziel.
template <class F> void Auflegen(Bitmap& Ziel, Punkt Ort, const Bitmap& Quelle, F&& Verknuepfen) {
    const Int128 xa = std::max<Int128>(Ort.x, 0);
    // Sums in Int128, so a position near the int32_t limits plus the source width cannot overflow.
    const Int128 xe = std::min<Int128>(static_cast<Int128>(Ort.x) + Quelle.Breite, Ziel.Breite);
    const Int128 ya = std::max<Int128>(Ort.y, 0);
    const Int128 ye = std::min<Int128>(static_cast<Int128>(Ort.y) + Quelle.Hoehe, Ziel.Hoehe);
    // No overlap, nothing to combine.
    if (xe <= xa || ye <= ya) {
        return;
    }
    const auto Anzahl = static_cast<std::size_t>(xe - xa);
    for (Int128 y = ya; y < ye; ++y) {
        // Source columns start at xa - Ort.x: with Ort.x = -3, target column 0 takes source column
        // 3.
        Verknuepfen(Zeile(Ziel, static_cast<int32_t>(y)) + static_cast<int32_t>(xa),
                    Zeile(Quelle, static_cast<int32_t>(y - Ort.y)) +
                        static_cast<int32_t>(xa - Ort.x),
                    Anzahl);
    }
}

} // namespace

void Rechteck(Bitmap& B, Punkt LinksOben, Punkt RechtsUnten) {
    // Corners may come in any order; the larger coordinates are exclusive bounds.
    const Int128 x0 = std::min(LinksOben.x, RechtsUnten.x);
    const Int128 x1 = std::max(LinksOben.x, RechtsUnten.x);
    const Int128 y0 = std::min(LinksOben.y, RechtsUnten.y);
    const Int128 y1 = std::max(LinksOben.y, RechtsUnten.y);
    // A zero width or height draws nothing, not even a border.
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    // Fill first, then the four one-pixel border lines over it: (0,0) to (3,3) gives a 3 x 3
    // square with only the centre in the brush colour.
    Fuellen(B, x0, y0, x1, y1, AlsPixel(B.Pinsel));
    const uint32_t Rand = AlsPixel(B.Stift);
    Fuellen(B, x0, y0, x1, y0 + 1, Rand);
    Fuellen(B, x0, y1 - 1, x1, y1, Rand);
    Fuellen(B, x0, y0, x0 + 1, y1, Rand);
    Fuellen(B, x1 - 1, y0, x1, y1, Rand);
}

void Vieleck(Bitmap& B, std::span<const Punkt> Ecken) {
    intern::Flaechenraster Raster;
    Raster.Rastern(Ecken, B.Breite, B.Hoehe);
    const uint32_t Fuellung = AlsPixel(B.Pinsel);
    for (int32_t y = 0; y < B.Hoehe; ++y) {
        const auto Schnitte = Raster.Schnitte(y);
        // Crossings pair up as half-open spans [Schnitte[k], Schnitte[k + 1]); an unpaired last
        // crossing is ignored.
        for (std::size_t k = 0; k + 1 < Schnitte.size(); k += 2) {
            std::fill(Zeile(B, y) + Schnitte[k], Zeile(B, y) + Schnitte[k + 1], Fuellung);
        }
    }
    const uint32_t Rand = AlsPixel(B.Stift);
    for (std::size_t k = 0; k < Ecken.size(); ++k) {
        // The outline is drawn after the fill so it stays on top; (k + 1) % size closes the last
        // corner back to the first.
        intern::Linie(Ecken[k], Ecken[(k + 1) % Ecken.size()])
            .Rastern(B.Breite, B.Hoehe, [&](int32_t x, int32_t y) { Setzen(B, x, y, Rand); });
    }
}

void Ellipse(Bitmap& B, Punkt LinksOben, Punkt RechtsUnten) {
    const uint32_t Fuellung = AlsPixel(B.Pinsel);
    const uint32_t Rand = AlsPixel(B.Stift);
    intern::Ellipsenraster(LinksOben, RechtsUnten)
        .Rastern(B.Breite, B.Hoehe, [&](int32_t x, int32_t y, bool AmRand) {
            // Each pixel the rasteriser reports gets the pen colour on the border and the brush
            // colour inside.
            Setzen(B, x, y, AmRand ? Rand : Fuellung);
        });
}

void Kopieren(Bitmap& Ziel, Punkt Ort, const Bitmap& Quelle) {
    Auflegen(Ziel, Ort, Quelle, [](uint32_t* Z, const uint32_t* Q, std::size_t n) {
        // Overwrites the overlap; pixels of Ziel outside it are untouched.
        std::memcpy(Z, Q, n * sizeof(uint32_t));
    });
}

void UndKopieren(Bitmap& Ziel, Punkt Ort, const Bitmap& Quelle) {
    Auflegen(Ziel, Ort, Quelle, [](uint32_t* Z, const uint32_t* Q, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            // Bitwise AND per pixel, alpha included: a source pixel with all bits set leaves the
            // target unchanged.
            Z[i] &= Q[i];
        }
    });
}

// A bitmap with a black pen and a light grey brush preset for the drawing functions above.
Bitmap Neu(int32_t Breite, int32_t Hoehe) {
    Bitmap B;
    BitmapAnlegen(B, Breite, Hoehe);
    B.Stift = Schwarz;
    B.Pinsel = Hellgrau;
    return B;
}

Bitmap Ausschnitt(const Bitmap& Ganz, int32_t Links, int32_t Oben, int32_t Breite, int32_t Hoehe) {
    Bitmap B = Neu(Breite, Hoehe);
    // Placing Ganz at (-Links, -Oben) puts its point (Links, Oben) at (0, 0); parts of the cut
    // outside Ganz keep the initial content of BitmapAnlegen.
    Kopieren(B, {-Links, -Oben}, Ganz);
    return B;
}

std::string Bildtext(const Bitmap& B) {
    // One character per pixel and a newline after each row; any other colour shows as '?', so a
    // white and a black pixel read ".S\n".
    const std::map<Farbe, char> Zeichen{{Weiss, '.'}, {Schwarz, 'S'}, {Hellgrau, 'G'}};
    std::string Text;
    for (int32_t y = 0; y < B.Hoehe; ++y) {
        for (int32_t x = 0; x < B.Breite; ++x) {
            const auto Eintrag = Zeichen.find(PixelLesen(B, x, y));
            Text += Eintrag == Zeichen.end() ? '?' : Eintrag->second;
        }
        Text += '\n';
    }
    return Text;
}

namespace {

// At 12 decimals a coordinate of 180 degrees is 1.8e14 grid units, well inside int64_t, and the
// products formed below fit Int128.
constexpr int32_t GroessteStellen = 12;

// A position rounded as GeoJSON writes it, in units of 10^-Stellen degrees,
// with the text it is written as.
struct Gitterpunkt {
    int64_t x, y;
    std::string Text;
    // Equality ignores the text, so two spellings of one grid point count as equal.
    bool operator==(const Gitterpunkt& o) const { return x == o.x && y == o.y; }
};

// The coordinate rounded to Stellen decimals by printf's exact rounding, as
// std::to_chars does it for the writer, read back without its point.
int64_t Gerundet(double Wert, int32_t Stellen, std::string& Text) {
    std::array<char, 64> Puffer{};
    // Prints with Stellen decimals and appends that text for messages: 7.26 at one decimal is
    // "7.3".
    std::snprintf(Puffer.data(), Puffer.size(), "%.*f", Stellen, Wert);
    Text += Puffer.data();
    std::string Ziffern;
    for (const char* c = Puffer.data(); *c != 0; ++c) {
        // Dropping the point turns "7.3" into 73 in units of 10^-Stellen; a minus sign is kept and
        // parsed by from_chars.
        if (*c != '.') {
            Ziffern += *c;
        }
    }
    int64_t Ganz = 0;
    std::from_chars(Ziffern.data(), Ziffern.data() + Ziffern.size(), Ganz);
    return Ganz;
}

Gitterpunkt Runden(const Erdort& O, int32_t Stellen) {
    // The text takes the form "[7.3,50.1]", longitude first.
    Gitterpunkt P{0, 0, "["};
    P.x = Gerundet(O.Laenge, Stellen, P.Text);
    P.Text += ",";
    P.y = Gerundet(O.Breite, Stellen, P.Text);
    P.Text += "]";
    return P;
}

// The sign of the turn from a over b to c: positive to the left.
int32_t Drehung(const Gitterpunkt& a, const Gitterpunkt& b, const Gitterpunkt& c) {
    // The cross product of b - a and c - a in Int128, since differences of up to 3.6e14 multiplied
    // overflow int64_t: a = (0,0), b = (1,0), c = (0,1) gives 1, a left turn.
    const Int128 k =
        static_cast<Int128>(b.x - a.x) * (c.y - a.y) - static_cast<Int128>(b.y - a.y) * (c.x - a.x);
    return k > 0 ? 1 : (k < 0 ? -1 : 0);
}

// Whether p, on the line through a and b, lies on the segment between them.
bool AufStrecke(const Gitterpunkt& a, const Gitterpunkt& b, const Gitterpunkt& p) {
    // Only a bounding-box test, which is enough because p is already known to be collinear with a
    // and b.
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Whether the closed segments ab and cd have a point in common.
bool Treffen(const Gitterpunkt& a, const Gitterpunkt& b, const Gitterpunkt& c,
             const Gitterpunkt& d) {
    const int32_t d1 = Drehung(c, d, a);
    const int32_t d2 = Drehung(c, d, b);
    const int32_t d3 = Drehung(a, b, c);
    const int32_t d4 = Drehung(a, b, d);
    // A proper crossing: each segment's ends lie strictly on opposite sides of the other.
    if (d1 * d2 < 0 && d3 * d4 < 0) {
        return true;
    }
    // Otherwise they meet only where an endpoint lies on the other segment, covering touches and
    // collinear overlap.
    return (d1 == 0 && AufStrecke(c, d, a)) || (d2 == 0 && AufStrecke(c, d, b)) ||
           (d3 == 0 && AufStrecke(a, b, c)) || (d4 == 0 && AufStrecke(a, b, d));
}

struct Kante {
    std::size_t Ring, Index; // from position Index to Index + 1 of that ring
    // The edge's bounding box in grid units, used by the sweep below.
    int64_t xMin, xMax, yMin, yMax;
};

} // namespace

std::string FlaechenFehler(std::span<const Ring> Ringe, int32_t Stellen) {
    // Returns an empty string when every check passes, else the first problem found, naming ring,
    // edge or position.
    if (Stellen < 0 || Stellen > GroessteStellen) {
        return "decimals out of range";
    }
    int64_t Einheit = 1;
    // Einheit = 10^Stellen, the grid units per degree.
    for (int32_t i = 0; i < Stellen; ++i) {
        Einheit *= 10;
    }
    std::vector<std::vector<Gitterpunkt>> Punkte;
    std::vector<Kante> Kanten;
    for (std::size_t r = 0; r < Ringe.size(); ++r) {
        const std::string Name = "ring " + std::to_string(r) + ": ";
        std::vector<Gitterpunkt>& P = Punkte.emplace_back();
        for (const Erdort& O : Ringe[r]) {
            P.push_back(Runden(O, Stellen));
        }
        // Counted before any rounded duplicates are looked at.
        if (P.size() < 4) {
            return Name + "fewer than four positions";
        }
        // Compared after rounding, so ends that differ only past Stellen decimals count as closed.
        if (!(P.front() == P.back())) {
            return Name + "not closed: " + P.front().Text + " to " + P.back().Text;
        }
        Int128 Flaeche = 0;
        for (std::size_t i = 0; i < P.size(); ++i) {
            // Bounds are Halbkreis_v and Viertelkreis_v scaled to grid units.
            if (std::abs(P[i].x) > Halbkreis_v<int64_t> * Einheit ||
                std::abs(P[i].y) > Viertelkreis_v<int64_t> * Einheit) {
                return Name + "position " + std::to_string(i) + " out of range: " + P[i].Text;
            }
            if (i == 0) {
                continue;
            }
            // Consecutive positions that round to one point would give a zero-length edge.
            if (P[i] == P[i - 1]) {
                return Name + "positions " + std::to_string(i - 1) + " and " + std::to_string(i) +
                       " are equal: " + P[i].Text;
            }
            // Shoelace sum, twice the signed area: the unit square (0,0), (1,0), (1,1), (0,1),
            // (0,0) sums to 0 + 1 + 1 + 0 = 2.
            Flaeche +=
                static_cast<Int128>(P[i - 1].x) * P[i].y - static_cast<Int128>(P[i].x) * P[i - 1].y;
            Kanten.push_back({r, i - 1, std::min(P[i - 1].x, P[i].x), std::max(P[i - 1].x, P[i].x),
                              std::min(P[i - 1].y, P[i].y), std::max(P[i - 1].y, P[i].y)});
        }
        // Every ring must be counter-clockwise; a zero area is rejected too.
        if (Flaeche <= 0) {
            return Name + "not counter-clockwise";
        }
    }

    // Every pair of edges whose boxes overlap, found by a sweep in longitude.
    std::sort(Kanten.begin(), Kanten.end(),
              [](const Kante& a, const Kante& b) { return a.xMin < b.xMin; });
    for (std::size_t i = 0; i < Kanten.size(); ++i) {
        const Kante& e = Kanten[i];
        const std::vector<Gitterpunkt>& P = Punkte[e.Ring];
        // The last position repeats the first, so a ring of n + 1 positions has n edges and edge n
        // - 1 is followed by edge 0.
        const std::size_t n = P.size() - 1; // edges of the ring
        // Sorted by xMin, so once an edge starts right of e.xMax no later edge can overlap e in
        // longitude.
        for (std::size_t j = i + 1; j < Kanten.size() && Kanten[j].xMin <= e.xMax; ++j) {
            const Kante& f = Kanten[j];
            // Boxes disjoint in latitude cannot meet.
            if (f.yMin > e.yMax || f.yMax < e.yMin) {
                continue;
            }
            const std::vector<Gitterpunkt>& Q = Punkte[f.Ring];
            const Gitterpunkt &a = P[e.Index], &b = P[e.Index + 1];
            const Gitterpunkt &c = Q[f.Index], &d = Q[f.Index + 1];
            const auto Name = [&] {
                return "ring " + std::to_string(e.Ring) + " edge " + std::to_string(e.Index) + " " +
                       a.Text + b.Text + " and ring " + std::to_string(f.Ring) + " edge " +
                       std::to_string(f.Index) + " " + c.Text + d.Text;
            };
            // Neighbours in one ring share a vertex and nothing more: they
            // must not lie on one line pointing against each other.
            if (e.Ring == f.Ring &&
                ((e.Index + 1) % n == f.Index || (f.Index + 1) % n == e.Index)) {
                const bool eZuerst = (e.Index + 1) % n == f.Index;
                const Gitterpunkt& u = eZuerst ? a : c;
                const Gitterpunkt& v = eZuerst ? b : d;
                // u, v, w are the three consecutive positions around the shared vertex v, in ring
                // order.
                const Gitterpunkt& w = eZuerst ? d : b;
                // The dot product of the two directions; negative on a line means the path turns
                // back: u = (0,0), v = (2,0), w = (1,0) gives 2 * -1 = -2.
                const Int128 Richtung = static_cast<Int128>(v.x - u.x) * (w.x - v.x) +
                                        static_cast<Int128>(v.y - u.y) * (w.y - v.y);
                if (Drehung(u, v, w) == 0 && Richtung < 0) {
                    return Name() + ": a spike";
                }
                // Neighbours always share their vertex, so Treffen would report them every time;
                // only the spike test applies to them.
                continue;
            }
            // Any other pair, in one ring or across rings, must not touch at all, not even at a
            // single point.
            if (Treffen(a, b, c, d)) {
                return Name() + ": they meet";
            }
        }
    }
    return {};
}

bool InFlaeche(std::span<const Ring> Ringe, const Erdort& P) {
    // Even-odd rule over all rings together, so a point inside a hole counts as outside.
    bool Drin = false;
    for (const Ring& R : Ringe) {
        for (std::size_t i = 1; i < R.size(); ++i) {
            const Erdort& a = R[i - 1];
            const Erdort& b = R[i];
            // An edge counts only when its ends lie on different sides of P's latitude, "above"
            // meaning strictly greater: a vertex at that latitude is counted once, and horizontal
            // edges never count, which also keeps the division below from dividing by zero.
            if ((a.Breite > P.Breite) != (b.Breite > P.Breite)) {
                // The longitude where the edge crosses P's latitude.
                const double x = a.Laenge + (P.Breite - a.Breite) / (b.Breite - a.Breite) *
                                                (b.Laenge - a.Laenge);
                // Only crossings east of P toggle the result, as along a ray cast eastward.
                if (P.Laenge < x) {
                    Drin = !Drin;
                }
            }
        }
    }
    return Drin;
}

} // namespace umbrix
