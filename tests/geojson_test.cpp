// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/geojson.h"

#include "sky/fehler.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace umbrix {
namespace {

using Json = nlohmann::json;

// A small region made by hand: the writer takes what it is given.
Nachtgebiet Gebiet(double Breite) {
    Nachtgebiet G{};
    G.Sonne.SonnenBreite = 0.1;
    G.Sonne.Zeitgleichung = -1.0 / 3;
    G.NachtImNorden = true;
    G.Grenze = {{-180, Breite}, {180, 1e-7}};
    G.Umriss = {{-180, Breite}, {180, 1e-7}, {180, 90}, {-180, 90}, {-180, Breite}};
    G.Sonnenort = {-0.0, 0.1};
    return G;
}

TEST(GeoJson, ZahlenUndLeererMoment) {
    const std::string Text = GeoJsonText(Gebiet(-4e-7), true);
    // A coordinate that rounds to zero loses its sign; six decimals always.
    EXPECT_NE(Text.find("[[-180.000000,0.000000],[180.000000,0.000000]]"), std::string::npos)
        << Text;
    EXPECT_EQ(Text.find("-0.000000"), std::string::npos) << Text;
    EXPECT_NE(Text.find("\"coordinates\":[0.000000,0.100000]"), std::string::npos) << Text;

    const Json J = Json::parse(Text);
    EXPECT_TRUE(J.at("umbrix").at("moment").is_null());
    // The model's values read back as the same doubles.
    EXPECT_EQ(J.at("umbrix").at("declination").get<double>(), 0.1);
    EXPECT_EQ(J.at("umbrix").at("equationOfTime").get<double>(), -1.0 / 3);
    EXPECT_EQ(J.at("features").size(), 3U);
    EXPECT_EQ(Json::parse(GeoJsonText(Gebiet(1), false)).at("features").size(), 2U);
}

TEST(GeoJson, NurEndlicheZahlen) {
    for (const double Wert :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
          -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(Wert);
        EXPECT_THROW(GeoJsonText(Gebiet(Wert), true), Fehler);
        Nachtgebiet G = Gebiet(1);
        G.Sonne.Zeitgleichung = Wert;
        EXPECT_THROW(GeoJsonText(G, true), Fehler);
    }
}

// The classic collection names its model; the night carries its altitude.
TEST(GeoJson, KlassischNenntModell) {
    const Json J = Json::parse(GeoJsonText(Gebiet(1), true));
    EXPECT_EQ(J.at("umbrix").at("model"), "classic");
    EXPECT_EQ(J.at("umbrix").at("dut1").get<double>(), 0);
    EXPECT_EQ(J.at("features").at(0).at("properties").at("sunAltitude").get<double>(), 0);
}

// A precise region made by hand: one night Polygon, a twilight cut in two (a
// MultiPolygon), an edge in two pieces, and the Moon.
GenauesGebiet GenauesBeispiel() {
    const Ring Dreieck{{0, 0}, {10, 0}, {0, 10}, {0, 0}};
    const Ring Anderes{{-180, 0}, {-170, 0}, {-180, 10}, {-180, 0}};
    using namespace std::chrono;
    return {{sys_days{year{2026} / 6 / 21} + hours{10}, 7.125},
            -0.25,
            {12.5, -23},
            {{-0.833, std::nullopt, {Dreieck}}, {-6, "civil", {Dreieck, Anderes}}},
            {{{0, 0}, {1, 1}}, {{2, 2}, {3, 3}}},
            Mondstand{{-45, 5}, 0.5, true}};
}

TEST(GeoJson, GenauMitDaemmerungUndMond) {
    const Json J = Json::parse(GeoJsonText(GenauesBeispiel(), true));
    const Json& Umbrix = J.at("umbrix");
    EXPECT_EQ(Umbrix.at("model"), "precise");
    EXPECT_EQ(Umbrix.at("dut1").get<double>(), -0.25);
    EXPECT_EQ(Umbrix.at("declination").get<double>(), -23);
    EXPECT_EQ(Umbrix.at("moment"), "2026-06-21T10:00:07.125Z");

    struct Fall {
        const char* Art;
        const char* Geometrie;
        std::optional<double> Hoehe;
    };
    const Fall Faelle[] = {
        {"night", "Polygon", -0.833},  {"twilight", "MultiPolygon", -6},
        {"terminator", "MultiLineString", -0.833}, {"subsolarPoint", "Point", std::nullopt},
        {"sublunarPoint", "Point", std::nullopt},
    };
    const Json& Merkmale = J.at("features");
    ASSERT_EQ(Merkmale.size(), std::size(Faelle));
    for (std::size_t i = 0; i < std::size(Faelle); ++i) {
        SCOPED_TRACE(Faelle[i].Art);
        const Json& M = Merkmale.at(i);
        EXPECT_EQ(M.at("properties").at("kind"), Faelle[i].Art);
        EXPECT_EQ(M.at("geometry").at("type"), Faelle[i].Geometrie);
        EXPECT_EQ(M.at("properties").at("moment"), Umbrix.at("moment"));
        if (Faelle[i].Hoehe) {
            EXPECT_EQ(M.at("properties").at("sunAltitude").get<double>(), *Faelle[i].Hoehe);
        } else {
            EXPECT_FALSE(M.at("properties").contains("sunAltitude"));
        }
    }
    EXPECT_FALSE(Merkmale.at(0).at("properties").contains("twilight"));
    EXPECT_EQ(Merkmale.at(1).at("properties").at("twilight"), "civil");
    EXPECT_EQ(Merkmale.at(1).at("geometry").at("coordinates").size(), 2U);
    EXPECT_EQ(Merkmale.at(0).at("geometry").at("coordinates").at(0).size(), 4U);
    EXPECT_EQ(Merkmale.at(3).at("geometry").at("coordinates"), Json::parse("[12.5,-23.0]"));
    const Json& Mond = Merkmale.at(4).at("properties");
    EXPECT_EQ(Mond.at("illuminatedFraction").get<double>(), 0.5);
    EXPECT_EQ(Mond.at("waxing"), true);

    // Without the sun's point and the Moon only the regions and the edge stay.
    GenauesGebiet Ohne = GenauesBeispiel();
    Ohne.Mond.reset();
    EXPECT_EQ(Json::parse(GeoJsonText(Ohne, false)).at("features").size(), 3U);
}

// The moment's text is cut, not rounded, to the millisecond; a leap second
// reads 60.
TEST(GeoJson, GenauerMomentZurMillisekunde) {
    struct Fall {
        double Sekunden;
        const char* Text;
    };
    for (const Fall& f : {Fall{0, "2026-06-21T10:00:00.000Z"},
                          {59.9999, "2026-06-21T10:00:59.999Z"},
                          {60.5, "2026-06-21T10:00:60.500Z"},
                          {0.001, "2026-06-21T10:00:00.001Z"},
                          // the double nearest 1.001 lies below it: times 1000,
                          // 1000.9999999999999
                          {1.001, "2026-06-21T10:00:01.001Z"},
                          {std::nextafter(60.0, 0.0), "2026-06-21T10:00:59.999Z"},
                          {std::nextafter(61.0, 0.0), "2026-06-21T10:00:60.999Z"}}) {
        GenauesGebiet G = GenauesBeispiel();
        G.Moment.Sekunden = f.Sekunden;
        EXPECT_EQ(Json::parse(GeoJsonText(G, false)).at("umbrix").at("moment"), f.Text);
    }
}

} // namespace
} // namespace umbrix
