// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Frames for fuzzed coastline points, field texts, options, scales and paint
// sizes: each is a frame of the paint area's size or one of the program's
// arithmetic messages, and a frame made after another on the same base map
// is the frame made afresh.
//
// The label text as well takes any bytes: drawn in the glyph set of the
// scale, it never reads outside the set's tables.
//
// Input: width, height (one byte each, 0 .. 255 pixels), options, scale,
// year (two bytes), then four field texts and a label text each ended by a
// newline, then coastline records of 20 bytes (latitude and longitude as
// doubles, pen flag as int32), any bit pattern included.
#include "map/bild.h"
#include "map/kueste.h"
#include "map/raster/glyphen.h"
#include "map/raster/text.h"
#include "notation/feldwert.h"
#include "sky/fehler.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t Kopflaenge = 6;
constexpr std::size_t Satzlaenge = 2 * sizeof(double) + sizeof(int32_t);
constexpr std::size_t HoechsteSatzzahl = 256;
constexpr double SkalaSchritt = 1.0 / 50; // scales from 0.5 to 5.6, beyond both bounds
constexpr double SkalaAnfang = 0.5;
constexpr int32_t Zweiminutenschritt = 2;
constexpr int32_t Textflaeche = 48; // pixels a side of the bitmap the label text is drawn on

bool IstRechenMeldung(std::string_view Meldung) {
    return Meldung == umbrix::DivisionDurchNull || Meldung == umbrix::UngueltigeOperation ||
           Meldung == umbrix::Ueberlauf;
}

void Pruefen(bool Bedingung) {
    if (!Bedingung) {
        std::abort();
    }
}

// Takes the next field text: up to the next newline.
std::string_view NaechstesFeld(std::string_view& Rest) {
    const std::size_t Ende = Rest.find('\n');
    const std::string_view Feld = Rest.substr(0, Ende);
    Rest.remove_prefix(Ende == std::string_view::npos ? Rest.size() : Ende + 1);
    return Feld;
}

// Record 0 stays all zero, as the loader leaves it.
std::vector<umbrix::KuestenPunkt> Kuestenpunkte(std::string_view Rest) {
    std::vector<umbrix::KuestenPunkt> Punkte(1);
    while (Rest.size() >= Satzlaenge && Punkte.size() <= HoechsteSatzzahl) {
        umbrix::KuestenPunkt P{};
        std::memcpy(&P.Breite, Rest.data(), sizeof(double));
        std::memcpy(&P.Laenge, Rest.data() + sizeof(double), sizeof(double));
        std::memcpy(&P.Stift, Rest.data() + 2 * sizeof(double), sizeof(int32_t));
        Punkte.push_back(P);
        Rest.remove_prefix(Satzlaenge);
    }
    return Punkte;
}

// Draws A at the moment V; false for one of the arithmetic messages.
bool Zeichnen(std::optional<umbrix::Basiskarte>& Karte, umbrix::Bild& B,
              const umbrix::Bildauftrag& A, const umbrix::Feldmoment& V,
              std::span<const umbrix::KuestenPunkt> Kueste) {
    try {
        const umbrix::Bitmap& Frame =
            umbrix::BildZeichnen(Karte, B, A, umbrix::KlassischeGeometrie(V), Kueste);
        Pruefen(Frame.Breite == A.Breite && Frame.Hoehe == A.Hoehe &&
                Frame.Pixel.size() == static_cast<std::size_t>(A.Breite) * A.Hoehe);
        for (const umbrix::Bereich& R : B.Geaendert) {
            Pruefen(0 <= R.Links && R.Links < R.Rechts && R.Rechts <= A.Breite && 0 <= R.Oben &&
                    R.Oben < R.Unten && R.Unten <= A.Hoehe);
        }
        return true;
    } catch (const umbrix::Fehler& e) {
        Pruefen(IstRechenMeldung(e.what()));
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Daten, size_t Groesse) {
    if (Groesse < Kopflaenge) {
        return 0;
    }
    umbrix::Bildauftrag A;
    A.Breite = Daten[0];
    A.Hoehe = Daten[1];
    const uint8_t Schalter = Daten[2];
    A.Skala = SkalaAnfang + Daten[3] * SkalaSchritt;
    A.GradNetz = (Schalter & 4) != 0;
    std::string_view Rest(reinterpret_cast<const char*>(Daten + Kopflaenge), Groesse - Kopflaenge);
    A.SonnenOrt = (Schalter & 2) != 0;
    umbrix::Feldmoment V{};
    V.Jahr = static_cast<uint16_t>(Daten[4] | Daten[5] << 8);
    V.Sommerzeit = (Schalter & 1) != 0;
    V.Tag = umbrix::FeldWert(NaechstesFeld(Rest));
    V.Monat = umbrix::FeldWert(NaechstesFeld(Rest));
    V.Stunde = umbrix::FeldWert(NaechstesFeld(Rest));
    V.Minute = umbrix::FeldWert(NaechstesFeld(Rest));
    const std::string_view Text = NaechstesFeld(Rest);
    const std::vector<umbrix::KuestenPunkt> Kueste = Kuestenpunkte(Rest);

    // A copy of exactly the text's bytes, so a read past them is caught.
    const std::vector<char> Textbytes(Text.begin(), Text.end());
    umbrix::Bitmap Tafel;
    umbrix::BitmapAnlegen(Tafel, Textflaeche, Textflaeche);
    umbrix::TextAusgeben(Tafel,
                         {-static_cast<int64_t>(Text.size() % Textflaeche), Daten[1] % Textflaeche},
                         std::string_view(Textbytes.data(), Textbytes.size()), umbrix::Rot,
                         umbrix::intern::GlyphensatzFuer(A.Skala));

    // The frames are kept from one input to the next, as a window keeps them:
    // a new base map must never take anything from the frame before.
    std::optional<umbrix::Basiskarte> Karte;
    static umbrix::Bild Folge;
    static umbrix::Bild Neu;
    if (!Zeichnen(Karte, Folge, A, V, Kueste)) {
        return 0;
    }
    // The next frame of a simulation, written only where it changed.
    V.Minute = static_cast<int32_t>(static_cast<uint32_t>(V.Minute) + Zweiminutenschritt);
    if ((Schalter & 8) != 0) {
        A.SonnenOrt = !A.SonnenOrt;
    }
    if (!Zeichnen(Karte, Folge, A, V, Kueste)) {
        return 0;
    }
    Pruefen(Zeichnen(Karte, Neu, A, V, Kueste));
    Pruefen(Neu.Raster.Pixel == Folge.Raster.Pixel);
    return 0;
}
