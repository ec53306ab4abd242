// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/render/geojson.h"

#include "sky/fehler.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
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

} // namespace
} // namespace umbrix
