// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/geojson.h"

#include "sky/fehler.h"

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
constexpr std::size_t Grundbytes = 1024; // everything but the coordinates

// Every number passes here before it is written. NaN or an infinity throws
// Fehler(UngueltigeOperation), because to_chars would write nan or inf, and JSON has no form for
// either.
void Pruefen(double Wert) {
    if (!std::isfinite(Wert)) {
        throw Fehler(UngueltigeOperation);
    }
}

// Without a format, to_chars writes the shortest text that reads back as the same double and
// ignores the locale. The shortest form of any double fits in 32 bytes.
void Kurz(std::string& Text, double Wert) {
    Pruefen(Wert);
    std::array<char, 32> Puffer{};
    const auto Ende = std::to_chars(Puffer.data(), Puffer.data() + Puffer.size(), Wert).ptr;
    Text.append(Puffer.data(), Ende);
}

// Writes exactly Koordinatenstellen decimals in fixed notation, so -75.5 becomes -75.500000,
// whatever the locale.
void Koordinate(std::string& Text, double Wert) {
    Pruefen(Wert);
    std::array<char, 32> Puffer{};
    const auto Ende = std::to_chars(Puffer.data(), Puffer.data() + Puffer.size(), Wert,
                                    std::chars_format::fixed, Koordinatenstellen)
                          .ptr;
    std::string_view Zahl(Puffer.data(), static_cast<std::size_t>(Ende - Puffer.data()));
    // A value that rounds to zero is written without its sign.
    if (Zahl.starts_with('-') && Zahl.find_first_not_of("-0.") == Zahl.npos) {
        // For example, -0.0000004 gives -0.000000, which holds only '-', '0' and '.', so the minus
        // is dropped and 0.000000 is written, the same as for +0.0000004.
        Zahl.remove_prefix(1);
    }
    Text.append(Zahl);
}

// GeoJSON puts longitude before latitude.
void Position(std::string& Text, const Erdort& Ort) {
    Text += '[';
    Koordinate(Text, Ort.Laenge);
    Text += ',';
    Koordinate(Text, Ort.Breite);
    Text += ']';
}

// An empty span gives [].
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

// The members every feature's properties and the collection's member share.
void Angaben(std::string& Text, const Nachtgebiet& G) {
    Text += "\"moment\":";
    Text += G.Moment ? '"' + ZeitpunktText(*G.Moment) + '"' : "null";
    Text += ",\"declination\":";
    Kurz(Text, G.Sonne.SonnenBreite);
    Text += ",\"equationOfTime\":";
    Kurz(Text, G.Sonne.Zeitgleichung);
    Text += ",\"nightSide\":";
    Text += G.NachtImNorden ? "\"north\"" : "\"south\"";
}

// Leaves the geometry open just after "coordinates":, so the caller writes the coordinates and
// then closes the geometry and the feature with }}.
void Merkmal(std::string& Text, const Nachtgebiet& G, std::string_view Art,
             std::string_view Geometrie) {
    Text += "{\"type\":\"Feature\",\"properties\":{\"kind\":\"";
    Text += Art;
    Text += "\",";
    Angaben(Text, G);
    Text += "},\"geometry\":{\"type\":\"";
    Text += Geometrie;
    Text += "\",\"coordinates\":";
}

} // namespace

std::string GeoJsonText(const Nachtgebiet& G, bool MitSonnenort) {
    std::string Text;
    // For example, 100 outline and 50 boundary points reserve 1024 + 151 * 28 = 5252 bytes; the
    // extra 1 is the subsolar point.
    Text.reserve(Grundbytes + (G.Umriss.size() + G.Grenze.size() + 1) * PaarBytes);
    Text += "{\"type\":\"FeatureCollection\",\n\"umbrix\":{";
    Angaben(Text, G);
    Text += "},\n\"features\":[\n";

    Merkmal(Text, G, "night", "Polygon");
    // A Polygon's coordinates are a list of rings and Umriss is its only ring, hence the extra
    // bracket, which the ] before }} closes again.
    Text += '[';
    Positionen(Text, G.Umriss);
    Text += "]}},\n";

    Merkmal(Text, G, "terminator", "LineString");
    Positionen(Text, G.Grenze);
    Text += "}}";

    if (MitSonnenort) {
        Text += ",\n";
        Merkmal(Text, G, "subsolarPoint", "Point");
        Position(Text, G.Sonnenort);
        Text += "}}";
    }
    Text += "\n]}\n";
    return Text;
}

} // namespace umbrix
