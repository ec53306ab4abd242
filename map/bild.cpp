// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/bild.h"

#include "map/nachtgebiet.h"
#include "map/raster/ellipsenraster.h"
#include "map/raster/flaeche.h"
#include "map/raster/hoehenbaender.h"
#include "map/raster/linie.h"
#include "map/raster/maskieren.h"
#include "map/raster/pixel.h"
#include "sky/gleitkomma.h"
#include "sky/sonne.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace umbrix {

namespace {

using intern::AlsPixel;
using intern::Maskieren;

constexpr int64_t Rand = 50;        // the overlay reaches this far left of and above the map
constexpr int64_t Ueberstand = 101; // the overlay is this much wider and higher than the map
constexpr int32_t ErsteLaenge = KlassischeGrenze::ErsterGrad; // vertices at whole degrees
constexpr int32_t LetzteLaenge = KlassischeGrenze::LetzterGrad;
constexpr std::size_t Randecken = LetzteLaenge - ErsteLaenge + 1;
constexpr std::size_t Eckenzahl = Randecken + 4; // and four closing vertices
constexpr int64_t ObenZu = 1;                    // closing row over the top
constexpr int64_t LinksZu = 1;                   // closing column on the left
constexpr int64_t MarkeVor = 6;                  // marker box at scale 1: centre - 6 .. centre + 7
constexpr int64_t MarkeNach = 7;

// Overlay coordinates to map coordinates. Marker corners stay far inside the
// 64-bit range: even 32-bit field values move them by less than 2^60.
Punkt AufKarte(Punkt P) {
    return {P.x - Rand, P.y - Rand};
}

int64_t Pixelort(int32_t Mitte, double Versatz, Erweitert a, Erweitert b = 0) {
    return Runden(Mitte + static_cast<Erweitert>(Versatz) + a + b);
}

// The classic model's night polygon in map coordinates: the boundary at every
// whole degree, closed over the pole on the night side, laid out in the
// coordinates of an overlay Rand pixels beyond the map, as the window's
// model has it.
using Nachtecken = std::array<Punkt, Eckenzahl>;

Nachtecken NachtpolygonBerechnen(const Geometrie& G, int32_t Breite, int32_t Hoehe,
                                 const Sonnengeometrie& S) {
    const KlassischeGrenze Grenze(S.Stand);
    Nachtecken Ecken{};
    const Erweitert sx = G.sx;
    const Erweitert sy = G.sy;
    for (int32_t i = ErsteLaenge; i <= LetzteLaenge; ++i) {
        const double dx = AlsDouble(i * sx);
        const double dy = AlsDouble(
            -static_cast<Erweitert>(Grenze.Punkt(KlassischeGrenze::Index(i)).Breite) * sy);
        Ecken[static_cast<std::size_t>(i - ErsteLaenge)] = {Pixelort(G.cx, dx, Rand),
                                                            Pixelort(G.cy, dy, Rand)};
    }
    const int64_t Ow = Breite + Ueberstand;
    const int64_t Oh = Hoehe + Ueberstand;
    const int64_t Yc = NachtImNorden(S) ? ObenZu : Oh;
    const Punkt Erste = Ecken[0];
    const Punkt Letzte = Ecken[Randecken - 1];
    Ecken[Randecken] = {Ow, Letzte.y};
    Ecken[Randecken + 1] = {Ow, Yc};
    Ecken[Randecken + 2] = {LinksZu, Yc};
    Ecken[Randecken + 3] = {LinksZu, Erste.y};
    for (Punkt& P : Ecken) {
        P = AufKarte(P);
    }
    return Ecken;
}

// A marker's box around Ort (degrees) in overlay coordinates.
struct Markenbox {
    Punkt LinksOben, RechtsUnten;
};

Markenbox MarkeBerechnen(const Geometrie& G, double Skala, const Erdort& Ort) {
    const Erweitert sx = G.sx;
    const Erweitert sy = G.sy;
    const double dx = AlsDouble(sx * Ort.Laenge);
    const double dy = AlsDouble(-sy * Ort.Breite);
    const Erweitert Vor = Skaliert(MarkeVor, Skala);
    const Erweitert Nach = Skaliert(MarkeNach, Skala);
    return {{Pixelort(G.cx, dx, Rand, -Vor), Pixelort(G.cy, dy, Rand, -Vor)},
            {Pixelort(G.cx, dx, Rand, Nach), Pixelort(G.cy, dy, Rand, Nach)}};
}

constexpr uint32_t Tagmaske = 0xFFFFFFFF; // the white overlay keeps every bit

// Columns a .. b - 1 of one row: the base map ANDed with the night mask inside
// the spans given by the sorted crossings Schnitte, with the day mask outside.
void ZeileSchreiben(uint32_t* Ziel, const uint32_t* Quelle, std::span<const int32_t> Schnitte,
                    int32_t a, int32_t b, bool Vorbei) {
    const uint32_t Nachtmaske = AlsPixel(Hellgrau);
    int32_t x = a;
    for (std::size_t j = 0; j + 1 < Schnitte.size() && x < b; j += 2) {
        const int32_t Anfang = std::clamp(Schnitte[j], x, b);
        const int32_t Ende = std::clamp(Schnitte[j + 1], Anfang, b);
        Maskieren(Ziel + x, Quelle + x, Anfang - x, Tagmaske, Vorbei);
        Maskieren(Ziel + Anfang, Quelle + Anfang, Ende - Anfang, Nachtmaske, Vorbei);
        x = Ende;
    }
    Maskieren(Ziel + x, Quelle + x, b - x, Tagmaske, Vorbei);
}

// Whether column x lies in a night span of a row with the sorted crossings Schnitte.
bool InDerNacht(std::span<const int32_t> Schnitte, int32_t x) {
    return (std::upper_bound(Schnitte.begin(), Schnitte.end(), x) - Schnitte.begin()) % 2 == 1;
}

// The parts of a frame that were written, in tiles: few enough rectangles to
// show, small enough that a simulation step repaints a small part of the map.
class Kacheln {
public:
    void Anlegen(int32_t W, int32_t H) {
        Breite = W;
        Hoehe = H;
        Spalten = (W + Kachelseite - 1) / Kachelseite;
        Markiert.assign(static_cast<std::size_t>(Spalten) *
                            static_cast<std::size_t>((H + Kachelseite - 1) / Kachelseite),
                        0);
    }

    // Columns a .. b - 1 of row y were written.
    void Markieren(int32_t y, int32_t a, int32_t b) {
        if (b <= a) {
            return;
        }
        const std::size_t Zeile = static_cast<std::size_t>(y / Kachelseite * Spalten);
        std::fill(Markiert.begin() + static_cast<std::ptrdiff_t>(Zeile) + a / Kachelseite,
                  Markiert.begin() + static_cast<std::ptrdiff_t>(Zeile) + (b - 1) / Kachelseite + 1,
                  1);
    }

    // The marked tiles, runs in a row of tiles joined, clipped to the frame.
    void Bereiche(std::vector<Bereich>& Ergebnis) const {
        Ergebnis.clear();
        const int32_t Zeilen = Spalten == 0 ? 0 : static_cast<int32_t>(Markiert.size()) / Spalten;
        for (int32_t z = 0; z < Zeilen; ++z) {
            const auto Reihe = Markiert.begin() + static_cast<std::ptrdiff_t>(z) * Spalten;
            for (int32_t s = 0; s < Spalten;) {
                if (Reihe[s] == 0) {
                    ++s;
                    continue;
                }
                const int32_t Anfang = s;
                while (s < Spalten && Reihe[s] != 0) {
                    ++s;
                }
                Ergebnis.push_back({Anfang * Kachelseite, z * Kachelseite,
                                    std::min(s * Kachelseite, Breite),
                                    std::min((z + 1) * Kachelseite, Hoehe)});
            }
        }
    }

private:
    static constexpr int32_t Kachelseite = 16;
    int32_t Breite = 0, Hoehe = 0, Spalten = 0;
    std::vector<uint8_t> Markiert; // one flag per tile, rows of tiles one after another
};

} // namespace

namespace intern {

// What a frame drew over its base map, kept to make the next frame.
struct Bildgedaechtnis {
    uint64_t Kartenstand = 0;               // the base map the frame was composed on
    Flaechenraster Nachtspannen;            // the night spans of the frame
    std::vector<std::size_t> Ueberzeichnet; // pixels the outline and the marker wrote
    std::vector<std::pair<std::size_t, uint32_t>> Markengrund; // the base map under the marker
    Flaechenraster NeueSpannen;                                // room for the next frame's spans
    std::vector<int32_t> Unterschied; // room for the crossings of a row that changed
    Kacheln Geschrieben;
};

} // namespace intern

namespace {

// The pixel index of (x, y) in a frame W pixels wide.
std::size_t Index(int32_t x, int32_t y, std::size_t W) {
    return static_cast<std::size_t>(y) * W + static_cast<std::size_t>(x);
}

// What composing one frame works on.
struct Zusammensetzung {
    Bild& B;
    const Bitmap& K; // the base map; it is B.Raster when the frame is made over it
    intern::Bildgedaechtnis& M;
    int32_t W, H;
    bool Neu;        // composed afresh, not as the difference to the frame before
    bool Ueberdeckt; // the frame is made in the base map's own pixels

    uint32_t* Pixel() const { return B.Raster.Pixel.data(); }
    const uint32_t* Zeile(const Bitmap& Bm, int32_t y) const {
        return Bm.Pixel.data() + Index(0, y, static_cast<std::size_t>(W));
    }
    // Writes one pixel of a line or marker, noting it so that the next frame
    // can give it back to the map beneath.
    void Zeichnen(int32_t px, int32_t py, uint32_t Wert) const {
        const std::size_t i = Index(px, py, static_cast<std::size_t>(W));
        Pixel()[i] = Wert;
        M.Ueberzeichnet.push_back(i);
        if (!Neu) {
            M.Geschrieben.Markieren(py, px, px + 1);
        }
    }
};

// The classic model's night: the base map ANDed with the night polygon's spans,
// afresh or only where they changed since the frame before. The overlay is
// never built: its spans are ANDed in while Karte is copied.
void NachtpolygonLegen(const Zusammensetzung& Z, const Nachtecken& Ecken) {
    intern::Bildgedaechtnis& M = Z.M;
    M.NeueSpannen.Rastern(Ecken, Z.W, Z.H);
    uint32_t* const Pixel = Z.Pixel();
    const auto Breite = static_cast<std::size_t>(Z.W);
    if (Z.Neu) {
        const bool Vorbei = intern::AmCacheVorbei(Z.B.Raster.Pixel.size());
        for (int32_t y = 0; y < Z.H; ++y) {
            ZeileSchreiben(Pixel + Index(0, y, Breite), Z.Zeile(Z.K, y), M.NeueSpannen.Schnitte(y),
                           0, Z.W, Vorbei);
        }
        intern::VorbeiAbschliessen();
    } else {
        M.Geschrieben.Anlegen(Z.W, Z.H);
        // Where the night spans of a row changed: the spans of both crossing
        // lists merged are exactly the columns inside one but not the other.
        for (int32_t y = 0; y < Z.H; ++y) {
            const auto Alt = M.Nachtspannen.Schnitte(y);
            const auto Jetzt = M.NeueSpannen.Schnitte(y);
            if (std::equal(Alt.begin(), Alt.end(), Jetzt.begin(), Jetzt.end())) {
                continue;
            }
            M.Unterschied.resize(Alt.size() + Jetzt.size());
            std::merge(Alt.begin(), Alt.end(), Jetzt.begin(), Jetzt.end(), M.Unterschied.begin());
            uint32_t* ZielZeile = Pixel + Index(0, y, Breite);
            for (std::size_t j = 0; j + 1 < M.Unterschied.size(); j += 2) {
                const int32_t a = M.Unterschied[j];
                const int32_t b = M.Unterschied[j + 1];
                ZeileSchreiben(ZielZeile, Z.Zeile(Z.K, y), Jetzt, a, b, false);
                M.Geschrieben.Markieren(y, a, b);
            }
        }
        // The old outline and markers give way to the map beneath them.
        for (const std::size_t i : M.Ueberzeichnet) {
            const auto y = static_cast<int32_t>(i / Breite);
            const auto x = static_cast<int32_t>(i % Breite);
            Pixel[i] = Z.K.Pixel[i] &
                       (InDerNacht(M.NeueSpannen.Schnitte(y), x) ? AlsPixel(Hellgrau) : Tagmaske);
            M.Geschrieben.Markieren(y, x, x + 1);
        }
    }
    std::swap(M.Nachtspannen, M.NeueSpannen);
    M.Ueberzeichnet.clear();
}

// The classic model's day-night line: the night polygon's outline.
void UmrissZeichnen(const Zusammensetzung& Z, const Nachtecken& Ecken) {
    const uint32_t Linienfarbe = AlsPixel(Schwarz);
    for (std::size_t k = 0; k < Eckenzahl; ++k) {
        intern::Linie(Ecken[k], Ecken[(k + 1) % Eckenzahl])
            .Rastern(Z.W, Z.H, [&](int32_t px, int32_t py) { Z.Zeichnen(px, py, Linienfarbe); });
    }
}

// The precise model's night and twilight with their day-night line, composed
// afresh: the line pixels are noted like a marker's.
void HoehenLegen(const Zusammensetzung& Z, const Geometrie& G, const Erdort& Sonnenort,
                 bool Daemmerung) {
    Z.M.Ueberzeichnet.clear();
    intern::HoehenbaenderLegen(
        Z.B.Raster, Z.K, G, Sonnenort, Daemmerung, [&](int32_t px, int32_t py) {
            Z.M.Ueberzeichnet.push_back(Index(px, py, static_cast<std::size_t>(Z.W)));
        });
}

// One model's night over the base map: the night itself and its day-night
// line. The frame composes it without asking which model made it.
class Nachtschicht {
public:
    virtual ~Nachtschicht() = default;
    // Whether a frame of this night can be written as its change to the frame
    // before on the same base map.
    virtual bool Fortschreibbar() const = 0;
    virtual void Legen(const Zusammensetzung& Z) const = 0;
};

// The classic model's night polygon and its outline.
class KlassischeNacht final : public Nachtschicht {
public:
    explicit KlassischeNacht(const Nachtecken& Ecken) : Ecken_(Ecken) {}
    bool Fortschreibbar() const override { return true; }
    void Legen(const Zusammensetzung& Z) const override {
        NachtpolygonLegen(Z, Ecken_);
        UmrissZeichnen(Z, Ecken_);
    }

private:
    Nachtecken Ecken_;
};

// The precise model's bands of solar altitude with their line.
class GenaueNacht final : public Nachtschicht {
public:
    GenaueNacht(const Geometrie& G, const Erdort& Sonnenort, bool Daemmerung)
        : G_(G), Sonnenort_(Sonnenort), Daemmerung_(Daemmerung) {}
    bool Fortschreibbar() const override { return false; }
    void Legen(const Zusammensetzung& Z) const override {
        HoehenLegen(Z, G_, Sonnenort_, Daemmerung_);
    }

private:
    Geometrie G_;
    Erdort Sonnenort_;
    bool Daemmerung_;
};

// The night of S's model: the one place that tells the models apart. Throws
// Fehler where the model's arithmetic fails.
std::unique_ptr<Nachtschicht> NachtschichtBilden(const Sonnengeometrie& S, const Geometrie& G,
                                                 int32_t W, int32_t H, bool Daemmerung) {
    if (S.Modell == Sonnenmodell::Klassisch) {
        return std::make_unique<KlassischeNacht>(NachtpolygonBerechnen(G, W, H, S));
    }
    return std::make_unique<GenaueNacht>(G, S.Sonnenort, Daemmerung);
}

// The base map beneath a marker, kept before the night is laid when the frame
// is made in the base map's own pixels: the marker's fill shows it.
void MarkengrundMerken(const Zusammensetzung& Z, const intern::Ellipsenraster& Marke) {
    Marke.Rastern(Z.W, Z.H, [&](int32_t px, int32_t py, bool) {
        const std::size_t i = Index(px, py, static_cast<std::size_t>(Z.W));
        Z.M.Markengrund.emplace_back(i, Z.K.Pixel[i]);
    });
}

// The sun marker: a disc of the base map ANDed with yellow, with a black rim.
void SonnenmarkeZeichnen(const Zusammensetzung& Z, const intern::Ellipsenraster& Marke) {
    const uint32_t Randfarbe = AlsPixel(Schwarz);
    const uint32_t Markenmaske = AlsPixel(Gelb);
    auto Grund = Z.M.Markengrund.begin();
    Marke.Rastern(Z.W, Z.H, [&](int32_t px, int32_t py, bool AmRand) {
        const uint32_t Darunter = Z.Ueberdeckt
                                      ? (Grund++)->second
                                      : Z.K.Pixel[Index(px, py, static_cast<std::size_t>(Z.W))];
        Z.Zeichnen(px, py, AmRand ? Randfarbe : Darunter & Markenmaske);
    });
}

// The moon marker: a white disc with a black rim, the full moon's sign; the
// sun's is yellow.
void MondmarkeZeichnen(const Zusammensetzung& Z, const intern::Ellipsenraster& Marke) {
    const uint32_t Randfarbe = AlsPixel(Schwarz);
    const uint32_t Fuellung = AlsPixel(Weiss);
    Marke.Rastern(Z.W, Z.H, [&](int32_t px, int32_t py, bool AmRand) {
        Z.Zeichnen(px, py, AmRand ? Randfarbe : Fuellung);
    });
}

intern::Ellipsenraster AlsRaster(const Markenbox& Box) {
    return {AufKarte(Box.LinksOben), AufKarte(Box.RechtsUnten)};
}

// The frame of the sky Himmel for the base map K (with geometry G) into B,
// layer by layer: the night with its day-night line, the sun marker, the moon
// marker. A night that can be written as a change (the classic model's) is
// written where the frame differs from the one B holds when that was composed
// on the same base map, the one numbered Kartenstand; otherwise afresh. Without a number K is not
// kept: it may be B's own pixels, and the frame is composed afresh over it.
void Zusammensetzen(Bild& B, const Bitmap& K, std::optional<uint64_t> Kartenstand,
                    const Geometrie& G, double Skala, const Bildauftrag& A,
                    const Himmelswert& Himmel) {
    const Sonnengeometrie& S = Himmel.Sonne;
    const int32_t W = K.Breite;
    const int32_t H = K.Hoehe;
    // Everything that can fail comes first, so a failure leaves B as it was.
    const std::unique_ptr<Nachtschicht> Nacht = NachtschichtBilden(S, G, W, H, A.Daemmerung);
    const Markenbox Sonnenbox = MarkeBerechnen(G, Skala, S.Sonnenort);
    const Markenbox Mondbox =
        Himmel.Mond ? MarkeBerechnen(G, Skala, Himmel.Mond->Mondort) : Markenbox{};
    if (!B.Gedaechtnis) {
        B.Gedaechtnis = std::make_unique<intern::Bildgedaechtnis>();
    }
    intern::Bildgedaechtnis& M = *B.Gedaechtnis;
    Bitmap& Ziel = B.Raster;
    const bool Neu = !Nacht->Fortschreibbar() || !Kartenstand || M.Kartenstand != *Kartenstand ||
                     Ziel.Breite != W || Ziel.Hoehe != H || Ziel.Pixel.size() != K.Pixel.size();
    if (&Ziel != &K) {
        intern::PlatzFuerPixel(Ziel.Pixel, K.Pixel.size());
        Ziel.Pixel.resize(K.Pixel.size());
        Ziel.Breite = W;
        Ziel.Hoehe = H;
    }
    B.Geaendert.clear();
    M.Kartenstand = 0; // until the frame is complete
    if (W == 0 || H == 0) {
        M.Ueberzeichnet.clear();
        return;
    }
    const Zusammensetzung Z{B, K, M, W, H, Neu, &Ziel == &K};

    const intern::Ellipsenraster Sonnenmarke = AlsRaster(Sonnenbox);
    M.Markengrund.clear();
    if (A.SonnenOrt && Z.Ueberdeckt) {
        MarkengrundMerken(Z, Sonnenmarke);
    }
    Nacht->Legen(Z);
    if (A.SonnenOrt) {
        SonnenmarkeZeichnen(Z, Sonnenmarke);
    }
    if (Himmel.Mond) {
        MondmarkeZeichnen(Z, AlsRaster(Mondbox));
    }
    if (Neu) {
        B.Geaendert.push_back({0, 0, W, H});
    } else {
        M.Geschrieben.Bereiche(B.Geaendert);
    }
    // A night that cannot be written as a change keeps no spans: the next
    // frame is made afresh.
    M.Kartenstand = Nacht->Fortschreibbar() ? Kartenstand.value_or(0) : 0;
}

} // namespace

Bild::Bild() = default;
Bild::~Bild() = default;
Bild::Bild(Bild&&) noexcept = default;
Bild& Bild::operator=(Bild&&) noexcept = default;

const Bitmap& BildZeichnen(std::optional<Basiskarte>& Karte, Bild& B, const Bildauftrag& A,
                           const Himmelswert& Himmel, std::span<const KuestenPunkt> Kueste) {
    const double Skala = SkalaBegrenzen(A.Skala);
    const int32_t W = std::max(A.Breite, 0);
    const int32_t H = std::max(A.Hoehe, 0);
    if (!Karte || Karte->Bild.Breite != W || Karte->Bild.Hoehe != H || Karte->Skala != Skala ||
        Karte->GradNetz != A.GradNetz) {
        KarteAufbauen(Karte, W, H, Skala, A.GradNetz, Kueste);
    }
    Zusammensetzen(B, Karte->Bild, Karte->Stand, GeometrieBerechnen(W, H), Skala, A, Himmel);
    return B.Raster;
}

const Bitmap& BildZeichnen(Bild& B, const Bildauftrag& A, const Himmelswert& Himmel,
                           std::span<const KuestenPunkt> Kueste) {
    const double Skala = SkalaBegrenzen(A.Skala);
    const int32_t W = std::max(A.Breite, 0);
    const int32_t H = std::max(A.Hoehe, 0);
    std::optional<Basiskarte> Karte;
    KarteAufbauen(Karte, W, H, Skala, A.GradNetz, Kueste);
    B.Raster = std::move(Karte->Bild);
    Zusammensetzen(B, B.Raster, std::nullopt, GeometrieBerechnen(W, H), Skala, A, Himmel);
    return B.Raster;
}

void MarkenZeichnen(Bitmap& B, double Skala, const Himmelswert& H, bool SonnenOrt) {
    const Geometrie G = GeometrieBerechnen(B.Breite, B.Hoehe);
    const double r = SkalaBegrenzen(Skala);
    const auto W = static_cast<std::size_t>(B.Breite);
    const uint32_t Randfarbe = AlsPixel(Schwarz);
    if (SonnenOrt) {
        const uint32_t Markenmaske = AlsPixel(Gelb);
        AlsRaster(MarkeBerechnen(G, r, H.Sonne.Sonnenort))
            .Rastern(B.Breite, B.Hoehe, [&](int32_t px, int32_t py, bool AmRand) {
                uint32_t& Pixel = B.Pixel[Index(px, py, W)];
                Pixel = AmRand ? Randfarbe : Pixel & Markenmaske;
            });
    }
    if (H.Mond) {
        const uint32_t Fuellung = AlsPixel(Weiss);
        AlsRaster(MarkeBerechnen(G, r, H.Mond->Mondort))
            .Rastern(B.Breite, B.Hoehe, [&](int32_t px, int32_t py, bool AmRand) {
                B.Pixel[Index(px, py, W)] = AmRand ? Randfarbe : Fuellung;
            });
    }
}

} // namespace umbrix
