// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/foto.h"

#include "map/bild.h"
#include "map/karte.h"
#include "map/raster/pixel.h"
#include "map/srgb.h"
#include "sky/fehler.h"
#include "sky/sonnengeometrie.h"
#include "sky/winkel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace umbrix {

namespace {

using intern::AlsPixel;

constexpr std::size_t Kanaele = 3; // R, G, B of a texel

// The colours of the lines laid over a photograph: the day-night line in the
// map's black, the twilight edges in a grey that shows on night and day alike.
constexpr Farbe Grenzfarbe = Schwarz;
constexpr Farbe Daemmerungskantenfarbe = 0x808080;

// Rows one thread blends at the least, so small frames need no threads.
constexpr int32_t ZeilenJeFaden = 64;
constexpr unsigned GroessteFadenzahl = 8;

// The texels one output pixel reads along one axis, with their weights
// (summing to 1): pixel i reads Index[k], Gewicht[k] for k in
// Anfang[i] .. Anfang[i + 1] - 1.
struct Abgriffe {
    std::vector<uint32_t> Anfang;
    std::vector<int32_t> Index;
    std::vector<float> Gewicht;
};

// The taps of n pixels along an axis of Texel texels, pixel i centred at
// texel coordinate Mitte(i) (texel j covers j .. j + 1) and Schritt texels
// wide. Where a pixel spans more than one texel, its footprint is averaged,
// each texel weighted by how much of it the footprint covers; otherwise the
// two texels nearest its centre are interpolated linearly. Indices beyond the
// axis wrap round (longitude) or stop at its ends (latitude).
template <class F>
Abgriffe AbgriffeBerechnen(int32_t n, F Mitte, double Schritt, int32_t Texel, bool Umlauf) {
    Abgriffe A;
    A.Anfang.reserve(static_cast<std::size_t>(n) + 1);
    const auto Ort = [&](int64_t j) {
        if (Umlauf) {
            const int64_t r = j % Texel;
            return static_cast<int32_t>(r < 0 ? r + Texel : r);
        }
        return static_cast<int32_t>(std::clamp<int64_t>(j, 0, Texel - 1));
    };
    for (int32_t i = 0; i < n; ++i) {
        A.Anfang.push_back(static_cast<uint32_t>(A.Index.size()));
        const double m = Mitte(i);
        if (Schritt > 1) {
            const double Links = m - Schritt / 2;
            const double Rechts = m + Schritt / 2;
            const auto Erstes = static_cast<int64_t>(std::floor(Links));
            const auto Letztes = static_cast<int64_t>(std::ceil(Rechts));
            for (int64_t j = Erstes; j < Letztes; ++j) {
                const double Anteil = std::min<double>(Rechts, static_cast<double>(j + 1)) -
                                      std::max<double>(Links, static_cast<double>(j));
                if (Anteil > 0) {
                    A.Index.push_back(Ort(j));
                    A.Gewicht.push_back(static_cast<float>(Anteil / Schritt));
                }
            }
        } else {
            const double t = m - 0.5;
            const double Unten = std::floor(t);
            const auto j = static_cast<int64_t>(Unten);
            const double Bruch = t - Unten;
            A.Index.push_back(Ort(j));
            A.Gewicht.push_back(static_cast<float>(1 - Bruch));
            A.Index.push_back(Ort(j + 1));
            A.Gewicht.push_back(static_cast<float>(Bruch));
        }
    }
    A.Anfang.push_back(static_cast<uint32_t>(A.Index.size()));
    return A;
}

// A texture with the taps of the frame's columns and rows into it.
struct Abtastung {
    const Textur& T;
    Abgriffe Spalten, Zeilen;
    std::size_t GroessteZeilenzahl = 0; // the most texture rows one frame row reads

    Abtastung(const Textur& Quelle, const Geometrie& G, int32_t W, int32_t H)
        : T(Quelle),
          // Longitude lambda = (x - cx) / sx lies at texel (lambda + 180) / 360 * width,
          // latitude phi = (cy - y) / sy at texel (90 - phi) / 180 * height.
          Spalten(AbgriffeBerechnen(
              W,
              [&](int32_t x) {
                  return ((x - G.cx) / G.sx + Halbkreis) / Vollkreis * Quelle.Breite;
              },
              Quelle.Breite / (Vollkreis * G.sx), Quelle.Breite, true)),
          Zeilen(AbgriffeBerechnen(
              H,
              [&](int32_t y) {
                  return (Viertelkreis - (G.cy - y) / G.sy) / Halbkreis * Quelle.Hoehe;
              },
              Quelle.Hoehe / (Halbkreis * G.sy), Quelle.Hoehe, false)) {
        for (std::size_t y = 0; y + 1 < Zeilen.Anfang.size(); ++y) {
            GroessteZeilenzahl =
                std::max<std::size_t>(GroessteZeilenzahl, Zeilen.Anfang[y + 1] - Zeilen.Anfang[y]);
        }
    }
};

// Columns the photograph is made in at once: the span over which a row
// decides whether it needs the day's photograph, the night's, or both.
constexpr std::size_t Blockbreite = 64;

// The blocks of columns of a row that need one photograph.
using Blockwahl = std::vector<uint8_t>;

// Texture rows resampled across to the frame's columns, in linear light: a
// frame row mixes a few of them, and the next frame row mostly the same, so
// each is made once per thread rather than once per pixel, and only in the
// blocks of columns that need it.
class Zeilenspeicher {
public:
    explicit Zeilenspeicher(const Abtastung& Quelle)
        : A(Quelle), Breite(Quelle.Spalten.Anfang.size() - 1),
          Bloecke((Breite + Blockbreite - 1) / Blockbreite), Plaetze(Quelle.GroessteZeilenzahl + 1),
          Schluessel(Plaetze, Leer), Zuletzt(Plaetze, 0), Fertig(Plaetze * Bloecke, 0),
          Licht(Plaetze * Breite * Kanaele) {}

    // Frame row y's light in the blocks Noetig asks for: R, G, B of each
    // column, 0..1; the other blocks of Ergebnis are left as they were.
    void Zeile(int32_t y, const Blockwahl& Noetig, std::vector<float>& Ergebnis) {
        const Abgriffe& Z = A.Zeilen;
        Ergebnis.resize(Breite * Kanaele);
        for (std::size_t b = 0; b < Bloecke; ++b) {
            if (Noetig[b] == 0) {
                continue;
            }
            const std::size_t Anfang = b * Blockbreite * Kanaele;
            const std::size_t Ende = std::min(Breite, (b + 1) * Blockbreite) * Kanaele;
            std::fill(Ergebnis.begin() + static_cast<std::ptrdiff_t>(Anfang),
                      Ergebnis.begin() + static_cast<std::ptrdiff_t>(Ende), 0.0F);
            for (uint32_t k = Z.Anfang[static_cast<std::size_t>(y)];
                 k < Z.Anfang[static_cast<std::size_t>(y) + 1]; ++k) {
                const float* Quelle = Texturblock(Z.Index[k], b);
                const float w = Z.Gewicht[k];
                float* Ziel = Ergebnis.data();
                for (std::size_t i = Anfang; i < Ende; ++i) {
                    Ziel[i] += w * Quelle[i];
                }
            }
        }
    }

private:
    static constexpr int32_t Leer = -1;

    // Texture row r across the frame's columns, with block b made: the
    // row's place, found or taken from the row read longest ago.
    const float* Texturblock(int32_t r, std::size_t b) {
        ++Uhr;
        std::size_t Platz = 0;
        bool Gefunden = false;
        for (std::size_t p = 0; p < Plaetze; ++p) {
            if (Schluessel[p] == r) {
                Platz = p;
                Gefunden = true;
                break;
            }
            if (Zuletzt[p] < Zuletzt[Platz]) {
                Platz = p;
            }
        }
        uint8_t* Bereit = Fertig.data() + Platz * Bloecke;
        if (!Gefunden) {
            Schluessel[Platz] = r;
            std::fill(Bereit, Bereit + Bloecke, 0);
        }
        Zuletzt[Platz] = Uhr;
        float* Zeile = Licht.data() + Platz * Breite * Kanaele;
        if (Bereit[b] == 0) {
            BlockMachen(r, b, Zeile);
            Bereit[b] = 1;
        }
        return Zeile;
    }

    void BlockMachen(int32_t r, std::size_t b, float* Zeile) const {
        const std::array<float, 256>& Linear = SrgbTabelle();
        const Abgriffe& S = A.Spalten;
        const uint8_t* Reihe = A.T.Rgb.data() + static_cast<std::size_t>(r) *
                                                    static_cast<std::size_t>(A.T.Breite) * Kanaele;
        for (std::size_t x = b * Blockbreite; x < std::min(Breite, (b + 1) * Blockbreite); ++x) {
            std::array<float, Kanaele> Summe{};
            for (uint32_t j = S.Anfang[x]; j < S.Anfang[x + 1]; ++j) {
                const uint8_t* Texel = Reihe + static_cast<std::size_t>(S.Index[j]) * Kanaele;
                for (std::size_t c = 0; c < Kanaele; ++c) {
                    Summe[c] += S.Gewicht[j] * Linear[Texel[c]];
                }
            }
            std::copy(Summe.begin(), Summe.end(), Zeile + x * Kanaele);
        }
    }

    const Abtastung& A;
    std::size_t Breite;
    std::size_t Bloecke;
    std::size_t Plaetze;
    std::vector<int32_t> Schluessel; // the texture row in each place, or Leer
    std::vector<uint64_t> Zuletzt;   // when each place was last read
    std::vector<uint8_t> Fertig;     // per place and block: made
    uint64_t Uhr = 0;
    std::vector<float> Licht;
};

// The Sun's altitude over the map's pixel centres, as the precise bands
// compute it: sin h = sin phi sin phi_s + cos phi cos phi_s cos(lambda - lambda_s),
// lambda = (x - cx) / sx and phi = (cy - y) / sy in degrees.
class Sonnenhoehe {
public:
    Sonnenhoehe(const Geometrie& Karte, int32_t W, const Erdort& Sonnenort)
        : G(Karte), SinS(std::sin(Sonnenort.Breite * GradInBogen)),
          CosS(std::cos(Sonnenort.Breite * GradInBogen)), Spalte(static_cast<std::size_t>(W)) {
        for (int32_t x = 0; x < W; ++x) {
            Spalte[static_cast<std::size_t>(x)] =
                std::cos(((x - G.cx) / G.sx - Sonnenort.Laenge) * GradInBogen);
        }
        for (std::size_t Anfang = 0; Anfang < Spalte.size(); Anfang += Blockbreite) {
            const auto Ende =
                static_cast<std::ptrdiff_t>(std::min(Spalte.size(), Anfang + Blockbreite));
            const auto [Kleinste, Groesste] = std::minmax_element(
                Spalte.begin() + static_cast<std::ptrdiff_t>(Anfang), Spalte.begin() + Ende);
            Blockkosinus.push_back({*Kleinste, *Groesste});
        }
    }

    // sin h along row y: a + b cos(lambda - lambda_s), the cosine of column x
    // from the table.
    struct Reihe {
        double a, b;
    };
    Reihe Zeile(int32_t y) const {
        const double Breitengrad = (G.cy - y) / G.sy * GradInBogen;
        return {std::sin(Breitengrad) * SinS, std::cos(Breitengrad) * CosS};
    }
    double SinH(const Reihe& R, int32_t x) const {
        return R.a + R.b * Spalte[static_cast<std::size_t>(x)];
    }
    // The least and greatest sin h of block b's columns (Blockbreite each), as
    // SinH computes them: a + b * c rounds monotonically in c, so the block's
    // extreme cosines give them.
    std::pair<double, double> Spanne(const Reihe& R, std::size_t b) const {
        const double u = R.a + R.b * Blockkosinus[b].first;
        const double v = R.a + R.b * Blockkosinus[b].second;
        return {std::min(u, v), std::max(u, v)};
    }

private:
    Geometrie G;
    double SinS, CosS;
    std::vector<double> Spalte;
    std::vector<std::pair<double, double>> Blockkosinus; // least and greatest per block
};

// The day's share d of a pixel whose Sun stands at sin h: smoothstep from
// -B to +B degrees of altitude, or a step at 0 for B = 0.
class Uebergang {
public:
    explicit Uebergang(double Halbbreite)
        : B(Halbbreite), SinB(std::sin(Halbbreite * GradInBogen)) {}

    double Tagesanteil(double SinH) const {
        if (B <= 0) {
            return SinH >= 0 ? 1 : 0;
        }
        if (SinH >= SinB) {
            return 1;
        }
        if (SinH <= -SinB) {
            return 0;
        }
        const double h = std::asin(std::clamp(SinH, -1.0, 1.0)) * BogenInGrad;
        const double t = std::clamp((h + B) / (2 * B), 0.0, 1.0);
        return t * t * (3 - 2 * t);
    }

private:
    double B, SinB;
};

// Rows Oben .. Unten - 1 of the blended photograph.
void ZeilenMischen(Bitmap& Ziel, const Sonnenhoehe& Hoehe, const Uebergang& U, const Abtastung& Tag,
                   const Abtastung& Nacht, int32_t Oben, int32_t Unten) {
    const auto W = static_cast<std::size_t>(Ziel.Breite);
    const std::size_t Bloecke = (W + Blockbreite - 1) / Blockbreite;
    Zeilenspeicher Hell(Tag);
    Zeilenspeicher Dunkel(Nacht);
    std::vector<float> Anteil(W), TagLicht, NachtLicht;
    Blockwahl MitTag(Bloecke), MitNacht(Bloecke);
    const SrgbKodierer Kodieren;
    std::array<uint8_t, Blockbreite * Kanaele> Codes{};
    for (int32_t y = Oben; y < Unten; ++y) {
        const Sonnenhoehe::Reihe R = Hoehe.Zeile(y);
        for (std::size_t b = 0; b < Bloecke; ++b) {
            const std::size_t Ende = std::min(W, (b + 1) * Blockbreite);
            // A block all by day or all by night needs no pixel's share.
            const auto [Tiefste, Hoechste] = Hoehe.Spanne(R, b);
            const double Wenigstens = U.Tagesanteil(Tiefste);
            const double Hoechstens = U.Tagesanteil(Hoechste);
            if (Wenigstens == Hoechstens && (Wenigstens == 0 || Wenigstens == 1)) {
                MitTag[b] = Wenigstens == 1 ? 1 : 0;
                MitNacht[b] = Wenigstens == 0 ? 1 : 0;
                continue;
            }
            bool Taghell = false;
            bool Nachtdunkel = false;
            for (std::size_t x = b * Blockbreite; x < Ende; ++x) {
                const double d = U.Tagesanteil(Hoehe.SinH(R, static_cast<int32_t>(x)));
                Anteil[x] = static_cast<float>(d);
                Taghell = Taghell || d > 0;
                Nachtdunkel = Nachtdunkel || d < 1;
            }
            MitTag[b] = Taghell ? 1 : 0;
            MitNacht[b] = Nachtdunkel ? 1 : 0;
        }
        Hell.Zeile(y, MitTag, TagLicht);
        Dunkel.Zeile(y, MitNacht, NachtLicht);
        uint32_t* Zeile = Ziel.Pixel.data() + static_cast<std::size_t>(y) * W;
        for (std::size_t b = 0; b < Bloecke; ++b) {
            const std::size_t Ende = std::min(W, (b + 1) * Blockbreite);
            // A block that needs both photographs mixes them into the day's light.
            const std::vector<float>& Licht = MitTag[b] != 0 ? TagLicht : NachtLicht;
            if (MitTag[b] != 0 && MitNacht[b] != 0) {
                for (std::size_t x = b * Blockbreite; x < Ende; ++x) {
                    const float d = Anteil[x];
                    for (std::size_t c = 0; c < Kanaele; ++c) {
                        const std::size_t i = x * Kanaele + c;
                        TagLicht[i] = d * TagLicht[i] + (1 - d) * NachtLicht[i];
                    }
                }
            }
            const std::size_t Anfang = b * Blockbreite;
            Kodieren(Licht.data() + Anfang * Kanaele, (Ende - Anfang) * Kanaele, Codes.data());
            for (std::size_t x = Anfang; x < Ende; ++x) {
                const uint8_t* C = Codes.data() + (x - Anfang) * Kanaele;
                Zeile[x] = AlsPixel(static_cast<Farbe>(C[0]) | static_cast<Farbe>(C[1]) << 8 |
                                    static_cast<Farbe>(C[2]) << 16);
            }
        }
    }
}

// The whole photograph, its rows shared among the machine's cores.
void Mischen(Bitmap& Ziel, const Sonnenhoehe& Hoehe, const Uebergang& U, const Abtastung& Tag,
             const Abtastung& Nacht) {
    const unsigned Kerne = std::clamp(std::thread::hardware_concurrency(), 1U, GroessteFadenzahl);
    const auto Faeden = static_cast<int32_t>(
        std::clamp<int64_t>(Ziel.Hoehe / ZeilenJeFaden, 1, static_cast<int64_t>(Kerne)));
    const auto Grenze = [&](int32_t i) {
        return static_cast<int32_t>(static_cast<int64_t>(Ziel.Hoehe) * i / Faeden);
    };
    // Part i's failure (memory for its rows of light), reported once all
    // threads have ended.
    std::vector<std::exception_ptr> Fehlschlag(static_cast<std::size_t>(Faeden));
    const auto Teil = [&](int32_t i, int32_t Oben, int32_t Unten) noexcept {
        try {
            ZeilenMischen(Ziel, Hoehe, U, Tag, Nacht, Oben, Unten);
        } catch (...) {
            Fehlschlag[static_cast<std::size_t>(i)] = std::current_exception();
        }
    };
    std::vector<std::thread> Helfer;
    Helfer.reserve(static_cast<std::size_t>(Faeden - 1));
    int32_t Gestartet = 1;
    for (; Gestartet < Faeden; ++Gestartet) {
        try {
            Helfer.emplace_back(Teil, Gestartet, Grenze(Gestartet), Grenze(Gestartet + 1));
        } catch (const std::system_error&) {
            break;
        }
    }
    Teil(0, 0, Grenze(1));
    // Fewer threads than parts: the rows of those not started are blended here.
    if (Gestartet < Faeden) {
        Teil(Gestartet, Grenze(Gestartet), Ziel.Hoehe);
    }
    for (std::thread& t : Helfer) {
        t.join();
    }
    for (const std::exception_ptr& e : Fehlschlag) {
        if (e) {
            std::rethrow_exception(e);
        }
    }
}

// The edges of the bands over the photograph, drawn as the map draws its
// day-night line: on each pixel below an edge that has a pixel at or above it
// among its four neighbours.
void KantenZeichnen(Bitmap& Ziel, const Sonnenhoehe& Hoehe, bool Grenze, bool Daemmerung) {
    struct Kante {
        double SinS;
        uint32_t Farbe;
    };
    std::array<Kante, Daemmerungshoehen.size() + 1> Kanten{};
    std::size_t n = 0;
    if (Daemmerung) {
        for (const double s : Daemmerungshoehen) {
            Kanten[n++] = {std::sin(s * GradInBogen), AlsPixel(Daemmerungskantenfarbe)};
        }
    }
    // Last, so the day-night line lies over a twilight edge it meets.
    if (Grenze) {
        Kanten[n++] = {std::sin(Horizonthoehe * GradInBogen), AlsPixel(Grenzfarbe)};
    }
    const int32_t W = Ziel.Breite;
    const int32_t H = Ziel.Hoehe;
    std::array<std::vector<double>, 3> Zeilen;
    const auto Fuellen = [&](std::vector<double>& Z, int32_t y) {
        Z.assign(static_cast<std::size_t>(W), 0);
        if (y < 0 || y >= H) {
            return false;
        }
        const Sonnenhoehe::Reihe R = Hoehe.Zeile(y);
        for (int32_t x = 0; x < W; ++x) {
            Z[static_cast<std::size_t>(x)] = Hoehe.SinH(R, x);
        }
        return true;
    };
    if (n == 0) {
        return;
    }
    const std::span<const Kante> Gewaehlt = std::span(Kanten).first(n);
    bool ObenDa = Fuellen(Zeilen[0], -1);
    Fuellen(Zeilen[1], 0);
    for (int32_t y = 0; y < H; ++y) {
        const bool UntenDa = Fuellen(Zeilen[2], y + 1);
        const std::vector<double>& Mitte = Zeilen[1];
        uint32_t* Reihe =
            Ziel.Pixel.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(W);
        for (int32_t x = 0; x < W; ++x) {
            const auto i = static_cast<std::size_t>(x);
            for (const Kante& K : Gewaehlt) {
                if (!(Mitte[i] < K.SinS)) {
                    continue;
                }
                const bool Nachbar = (x > 0 && !(Mitte[i - 1] < K.SinS)) ||
                                     (x + 1 < W && !(Mitte[i + 1] < K.SinS)) ||
                                     (ObenDa && !(Zeilen[0][i] < K.SinS)) ||
                                     (UntenDa && !(Zeilen[2][i] < K.SinS));
                if (Nachbar) {
                    Reihe[x] = K.Farbe;
                }
            }
        }
        std::swap(Zeilen[0], Zeilen[1]);
        std::swap(Zeilen[1], Zeilen[2]);
        ObenDa = true;
    }
}

// The map's graticule with its labels, its coastlines, or both, laid over the
// photograph: every pixel the base map draws that is not its white ground.
void GrundkarteLegen(Bitmap& Ziel, const Fotoauftrag& A, std::span<const KuestenPunkt> Kueste) {
    std::optional<Basiskarte> Karte;
    KarteAufbauen(Karte, Ziel.Breite, Ziel.Hoehe, A.Skala, A.GradNetz,
                  A.Kueste ? Kueste : std::span<const KuestenPunkt>{});
    const uint32_t Grund = AlsPixel(Weiss);
    for (std::size_t i = 0; i < Ziel.Pixel.size(); ++i) {
        if (Karte->Bild.Pixel[i] != Grund) {
            Ziel.Pixel[i] = Karte->Bild.Pixel[i];
        }
    }
}

} // namespace

int32_t NoetigeTexturbreite(int32_t Breite, int32_t Hoehe) {
    // A texel spans as many degrees across as down: the texture needs as many
    // texels per degree as the map has pixels per degree either way.
    const Geometrie G = GeometrieBerechnen(std::max(Breite, 1), std::max(Hoehe, 1));
    return static_cast<int32_t>(std::ceil(Vollkreis * std::max(G.sx, G.sy)));
}

const Bitmap& FotoZeichnen(Bitmap& Ziel, const Fotoauftrag& A, const Himmelswert& H,
                           const Textur& Tag, const Textur& Nacht,
                           std::span<const KuestenPunkt> Kueste) {
    for (const Textur* T : {&Tag, &Nacht}) {
        if (T->Breite <= 0 || T->Hoehe <= 0 ||
            T->Rgb.size() != static_cast<std::size_t>(T->Breite) *
                                 static_cast<std::size_t>(T->Hoehe) * Kanaele) {
            throw Fehler("a photograph of the Earth without texels");
        }
    }
    const int32_t W = std::max(A.Breite, 0);
    const int32_t Hoehe = std::max(A.Hoehe, 0);
    const Geometrie G = GeometrieBerechnen(W, Hoehe);
    const Abtastung Hell(Tag, G, W, Hoehe);
    const Abtastung Dunkel(Nacht, G, W, Hoehe);
    const Sonnenhoehe Sonne(G, W, H.Sonne.Sonnenort);
    Ziel.Breite = W;
    Ziel.Hoehe = Hoehe;
    Ziel.Pixel.resize(static_cast<std::size_t>(W) * static_cast<std::size_t>(Hoehe));
    Mischen(Ziel, Sonne, Uebergang(std::clamp(A.Uebergang, 0.0, GroessterUebergang)), Hell, Dunkel);
    if (A.GradNetz || A.Kueste) {
        GrundkarteLegen(Ziel, A, Kueste);
    }
    KantenZeichnen(Ziel, Sonne, A.Grenze, A.Daemmerungsgrenzen);
    MarkenZeichnen(Ziel, A.Skala, H, A.SonnenOrt);
    return Ziel;
}

} // namespace umbrix
