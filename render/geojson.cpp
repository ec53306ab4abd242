// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/geojson.h"

#include "sky/fehler.h"
#include "sky/sonnengeometrie.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <string_view>

namespace umbrix {

namespace {

// Bytes of one coordinate pair with its brackets and comma, at most: room
// enough that the text is allocated once.
constexpr std::size_t PaarBytes = 28;
// An estimate, not a bound: it only sizes the single reserve call, and text that runs longer still
// grows the string as usual.
constexpr std::size_t Grundbytes = 1024; // everything but the coordinates

// Every number writer calls this first, so NaN and the infinities raise
// Fehler(UngueltigeOperation) instead of reaching to_chars, which would write them as nan or inf,
// words that JSON does not accept.
void Pruefen(double Wert) {
    if (!std::isfinite(Wert)) {
        throw Fehler(UngueltigeOperation);
    }
}

// Writes the shortest text that reads back as the same double, using to_chars without a format:
// 23.44 stays 23.44 and 0.1 stays 0.1. The longest such text, for example
// -2.2250738585072014e-308, is 24 characters, so it fits the 32-byte buffer.
void Kurz(std::string& Text, double Wert) {
    Pruefen(Wert);
    std::array<char, 32> Puffer{};
    const auto Ende = std::to_chars(Puffer.data(), Puffer.data() + Puffer.size(), Wert).ptr;
    Text.append(Puffer.data(), Ende);
}

// Uses fixed notation with Koordinatenstellen decimals, so 13.4 becomes 13.400000 whatever its
// shortest form, and equal inputs always give equal text.
void Koordinate(std::string& Text, double Wert) {
    Pruefen(Wert);
    std::array<char, 32> Puffer{};
    const auto Ende = std::to_chars(Puffer.data(), Puffer.data() + Puffer.size(), Wert,
                                    std::chars_format::fixed, Koordinatenstellen)
                          .ptr;
    // Worked case: -0.0000004 prints as -0.000000. Only minus, zeros and the point remain in it,
    // so the sign is dropped and the text becomes 0.000000, the same as for +0.0000004.
    std::string_view Zahl(Puffer.data(), static_cast<std::size_t>(Ende - Puffer.data()));
    // A value that rounds to zero is written without its sign.
    if (Zahl.starts_with('-') && Zahl.find_first_not_of("-0.") == Zahl.npos) {
        Zahl.remove_prefix(1);
    }
    Text.append(Zahl);
}

// GeoJSON positions put longitude before latitude, so Laenge is written first, as in
// [13.400000,52.500000].
void Position(std::string& Text, const Erdort& Ort) {
    Text += '[';
    Koordinate(Text, Ort.Laenge);
    Text += ',';
    Koordinate(Text, Ort.Breite);
    Text += ']';
}

// Commas go only between positions, and an empty span gives [].
void Positionen(std::string& Text, std::span<const Erdort> Orte) {
    Text += '[';
    for (std::size_t i = 0; i < Orte.size(); ++i) {
        if (i > 0) {
            Text += ',';
        }
        Position(Text, Orte[i]);
    }
    Text += ']';
}

// The polygons' coordinates: one ring a Polygon's, more (Vielfach) a
// MultiPolygon's, each ring an exterior ring of its own polygon.
void Ringe(std::string& Text, std::span<const Ring> Flaeche, bool Vielfach) {
    // Each ring gets its own pair of brackets, which makes it a polygon of one ring. One ring
    // yields [[p,...]], and two yield [[[p,...]],[[q,...]]] inside the outer bracket added here.
    // Callers pass Vielfach for any ring count other than one, so no ring at all gives [], an
    // empty MultiPolygon.
    if (Vielfach) {
        Text += '[';
    }
    for (std::size_t i = 0; i < Flaeche.size(); ++i) {
        if (i > 0) {
            Text += ',';
        }
        Text += '[';
        Positionen(Text, Flaeche[i]);
        Text += ']';
    }
    if (Vielfach) {
        Text += ']';
    }
}

// Opens a feature of kind Art: its properties are the members every feature
// and the collection's member "umbrix" share (Gemeinsam), then its own
// (Eigene, each with its leading comma); then its geometry's type, up to the
// coordinates.
void Merkmal(std::string& Text, std::string_view Art, std::string_view Gemeinsam,
             std::string_view Eigene, std::string_view Geometrie) {
    // The feature is left open after "coordinates":, and the caller writes the coordinates and
    // then }} to close the geometry and the feature.
    Text += "{\"type\":\"Feature\",\"properties\":{\"kind\":\"";
    Text += Art;
    Text += "\",";
    Text += Gemeinsam;
    Text += Eigene;
    Text += "},\"geometry\":{\"type\":\"";
    Text += Geometrie;
    Text += "\",\"coordinates\":";
}

// The classic model's shared members.
std::string Angaben(const Nachtgebiet& G) {
    // An empty Moment becomes the JSON literal null, while a present one is written as a quoted
    // string.
    std::string Text = "\"moment\":";
    Text += G.Moment ? '"' + ZeitpunktText(*G.Moment) + '"' : "null";
    Text += ",\"declination\":";
    Kurz(Text, G.Sonne.SonnenBreite);
    Text += ",\"equationOfTime\":";
    Kurz(Text, G.Sonne.Zeitgleichung);
    Text += ",\"nightSide\":";
    Text += G.NachtImNorden ? "\"north\"" : "\"south\"";
    return Text;
}

} // namespace

// Counts positions for the reserve: every boundary point, one for the subsolar point and the
// points of every ring. Gemeinsam is built once and copied into the collection's "umbrix" member
// and into every feature, so all of them agree.
std::string GeoJsonText(const Nachtgebiet& G, bool MitSonnenort) {
    std::string Text;
    std::size_t Paare = G.Grenze.size() + 1;
    for (const Ring& R : G.Flaeche) {
        Paare += R.size();
    }
    Text.reserve(Grundbytes + Paare * PaarBytes);
    const std::string Gemeinsam = Angaben(G);
    Text += "{\"type\":\"FeatureCollection\",\n\"umbrix\":{";
    Text += Gemeinsam;
    Text += ",\"model\":\"classic\",\"dut1\":0},\n\"features\":[\n";

    // Any ring count other than one, zero included, writes a MultiPolygon.
    const bool Vielfach = G.Flaeche.size() != 1;
    Merkmal(Text, "night", Gemeinsam, ",\"sunAltitude\":0", Vielfach ? "MultiPolygon" : "Polygon");
    Ringe(Text, G.Flaeche, Vielfach);
    // Closes the night's geometry and feature, and the comma goes here because the terminator
    // always follows.
    Text += "}},\n";

    Merkmal(Text, "terminator", Gemeinsam, {}, "LineString");
    Positionen(Text, G.Grenze);
    Text += "}}";

    if (MitSonnenort) {
        Text += ",\n";
        Merkmal(Text, "subsolarPoint", Gemeinsam, {}, "Point");
        Position(Text, G.Sonnenort);
        Text += "}}";
    }
    Text += "\n]}\n";
    return Text;
}

namespace {

// Milliseconds in a second: the precise model's moment is written to them.
constexpr int64_t Millisekunden = 1000;
constexpr int32_t SekundenStellen = 2;
constexpr int32_t BruchStellen = 3;

// Wert, at least Stellen digits with leading zeros.
void Ziffern(std::string& Text, int64_t Wert, int32_t Stellen) {
    // Pads with zeros up to Stellen digits but never cuts: 7 with 3 gives 007, while 1234 with 2
    // stays 1234.
    std::array<char, 24> Puffer{};
    const auto Ende = std::to_chars(Puffer.data(), Puffer.data() + Puffer.size(), Wert).ptr;
    const auto Laenge = static_cast<int32_t>(Ende - Puffer.data());
    for (int32_t i = Laenge; i < Stellen; ++i) {
        Text += '0';
    }
    Text.append(Puffer.data(), Ende);
}

// "YYYY-MM-DDThh:mm:ss.fffZ", the fraction cut to milliseconds; a leap
// second reads 60.
std::string AugenblickText(const Augenblick& U) {
    // Takes the minute's text and drops its last three characters, a count taken from "00Z". The
    // seconds and milliseconds are then appended in their place.
    std::string Text = ZeitpunktText(U.Minute);
    Text.resize(Text.size() - std::string_view("00Z").size());
    // The integer division cuts rather than rounds: 59.9996 s becomes 59999 thousandths, written
    // 59.999, so the text never rolls into the next minute. A leap second at 60.5 s is written
    // 60.500.
    const int64_t Tausendstel = Sekundenteile(U.Sekunden) / (TeileProSekunde / Millisekunden);
    Ziffern(Text, Tausendstel / Millisekunden, SekundenStellen);
    Text += '.';
    Ziffern(Text, Tausendstel % Millisekunden, BruchStellen);
    Text += 'Z';
    return Text;
}

// The precise model's shared members.
std::string GenaueAngaben(const GenauesGebiet& G) {
    // The declination written here is the latitude of the given subsolar point.
    std::string Text = "\"moment\":\"";
    Text += AugenblickText(G.Moment);
    Text += "\",\"declination\":";
    Kurz(Text, G.Sonnenort.Breite);
    return Text;
}

// Starts with its own comma, so it can stand as a feature's Eigene or end one.
std::string Hoehenangabe(double Hoehe) {
    std::string Text = ",\"sunAltitude\":";
    Kurz(Text, Hoehe);
    return Text;
}

// The names of the twilights, in the order of Daemmerungshoehen.
constexpr std::array<const char*, Daemmerungshoehen.size()> Daemmerungsnamen{"civil", "nautical",
                                                                             "astronomical"};

} // namespace

// The night's cap, at Horizonthoehe and without a twilight name, is pushed first, and the edge is
// taken from that cap alone. Each twilight then follows in the order of Daemmerungshoehen, paired
// by index with Daemmerungsnamen.
GenauesGebiet GenauesGebietBerechnen(const Augenblick& Utc, double Dut1, const Erdort& Sonnenort,
                                     bool MitDaemmerung, const std::optional<Mondstand>& Mond) {
    GenauesGebiet G{Utc, Dut1, Sonnenort, {}, {}, Mond};
    const Kappe Nacht = Schattenkappe(Sonnenort, Horizonthoehe);
    G.Schatten.push_back({Horizonthoehe, std::nullopt, KappenFlaeche(Nacht)});
    G.Grenze = KappenRand(Nacht);
    if (MitDaemmerung) {
        for (std::size_t k = 0; k < Daemmerungshoehen.size(); ++k) {
            G.Schatten.push_back({Daemmerungshoehen[k], Daemmerungsnamen[k],
                                  KappenFlaeche(Schattenkappe(Sonnenort, Daemmerungshoehen[k]))});
        }
    }
    return G;
}

std::string GeoJsonText(const GenauesGebiet& G, bool MitSonnenort) {
    std::size_t Paare = 1;
    for (const Schattengebiet& S : G.Schatten) {
        for (const Ring& R : S.Flaeche) {
            Paare += R.size();
        }
    }
    for (const auto& Linie : G.Grenze) {
        Paare += Linie.size();
    }
    std::string Text;
    Text.reserve(Grundbytes * (G.Schatten.size() + 3) + Paare * PaarBytes);
    const std::string Gemeinsam = GenaueAngaben(G);
    Text += "{\"type\":\"FeatureCollection\",\n\"umbrix\":{";
    Text += Gemeinsam;
    Text += ",\"model\":\"precise\",\"dut1\":";
    Kurz(Text, G.Dut1);
    Text += "},\n\"features\":[\n";

    // Trennen writes a comma and newline before every feature except the first, because how many
    // features come depends on Schatten, MitSonnenort and Mond.
    bool Erstes = true;
    const auto Trennen = [&] {
        if (!Erstes) {
            Text += ",\n";
        }
        Erstes = false;
    };
    for (const Schattengebiet& S : G.Schatten) {
        Trennen();
        const bool Vielfach = S.Flaeche.size() != 1;
        std::string Eigene;
        if (S.Daemmerung) {
            Eigene += ",\"twilight\":\"";
            Eigene += *S.Daemmerung;
            Eigene += '"';
        }
        Eigene += Hoehenangabe(S.Hoehe);
        Merkmal(Text, S.Daemmerung ? "twilight" : "night", Gemeinsam, Eigene,
                Vielfach ? "MultiPolygon" : "Polygon");
        Ringe(Text, S.Flaeche, Vielfach);
        Text += "}}";
    }

    Trennen();
    const bool Vielfach = G.Grenze.size() != 1;
    // The terminator's sunAltitude is the first region's, which is the night's, or 0 when there
    // are no regions. An edge of zero or of several lines is written as a MultiLineString.
    Merkmal(Text, "terminator", Gemeinsam,
            Hoehenangabe(G.Schatten.empty() ? 0 : G.Schatten.front().Hoehe),
            Vielfach ? "MultiLineString" : "LineString");
    if (Vielfach) {
        Text += '[';
    }
    for (std::size_t i = 0; i < G.Grenze.size(); ++i) {
        if (i > 0) {
            Text += ',';
        }
        Positionen(Text, G.Grenze[i]);
    }
    if (Vielfach) {
        Text += ']';
    }
    Text += "}}";

    if (MitSonnenort) {
        Trennen();
        Merkmal(Text, "subsolarPoint", Gemeinsam, {}, "Point");
        Position(Text, G.Sonnenort);
        Text += "}}";
    }
    if (G.Mond) {
        Trennen();
        std::string Eigene = ",\"illuminatedFraction\":";
        Kurz(Eigene, G.Mond->Beleuchtet);
        Eigene += ",\"waxing\":";
        Eigene += G.Mond->Zunehmend ? "true" : "false";
        Merkmal(Text, "sublunarPoint", Gemeinsam, Eigene, "Point");
        Position(Text, G.Mond->Mondort);
        Text += "}}";
    }
    Text += "\n]}\n";
    return Text;
}

} // namespace umbrix
