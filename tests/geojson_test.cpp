// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/geojson.h"

#include "sky/fehler.h"
#include "sky/himmel.h"
#include "sky/mez.h"
#include "sky/sonnengeometrie.h"

#include "bezug.h"
#include "formen.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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
    G.Flaeche = {{{-180, Breite}, {180, 1e-7}, {180, 90}, {-180, 90}, {-180, Breite}}};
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
        {"night", "Polygon", -0.833},
        {"twilight", "MultiPolygon", -6},
        {"terminator", "MultiLineString", -0.833},
        {"subsolarPoint", "Point", std::nullopt},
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

// ---- The regions as written: valid polygons, the right night ---------------

constexpr double Randabstand = 0.5; // degrees: grid points this near an edge are skipped

// The polygons of a region feature as written.
std::vector<Ring> Flaechen(const Json& Merkmal) {
    const Json& Geometrie = Merkmal.at("geometry");
    const Json Polygone = Geometrie.at("type") == "Polygon"
                              ? Json::array({Geometrie.at("coordinates")})
                              : Geometrie.at("coordinates");
    std::vector<Ring> Ringe;
    for (const Json& Polygon : Polygone) {
        EXPECT_EQ(Polygon.size(), 1U) << "a polygon with holes";
        Ring& R = Ringe.emplace_back();
        for (const Json& P : Polygon.at(0)) {
            R.push_back({P.at(0).get<double>(), P.at(1).get<double>()});
        }
    }
    return Ringe;
}

// The fields of the window for a moment in UTC: its Central European
// standard time, the summer-time correction off, as --time gives them.
Feldmoment Felder(Zeitpunkt Utc) {
    const Wanduhrzeit Z = MitteleuropaeischeNormalzeit(Utc);
    return {Z.Tag, Z.Monat, Z.Stunde, Z.Minute, static_cast<uint16_t>(Z.Jahr), false};
}

// The classic night of the hours whose declination is zero in exact
// arithmetic, found among all hours of a year by a declination within
// rounding of zero, and of the hours next to them: a valid polygon, covering
// what the model calls night (north or south of its boundary) away from it.
TEST(GeoJson, KlassischeNachtBeiDeklinationNullGueltig) {
    using namespace std::chrono;
    constexpr double Winzig = 1e-12;      // degrees: a declination that is zero but for rounding
    constexpr double Rasterweite = 3;     // degrees
    constexpr double Nachbarschaft = 0.5; // degrees of longitude either side looked at
    constexpr double Schritt = 0.25;      // degrees
    for (const int32_t Jahr : {2024, 2026, 2100}) {
        std::vector<Zeitpunkt> Momente;
        const Zeitpunkt Anfang = sys_days{year{Jahr} / 1 / 1};
        for (Zeitpunkt t = Anfang; t < sys_days{year{Jahr + 1} / 1 / 1}; t += hours{1}) {
            if (std::fabs(KlassischeGeometrie(Felder(t)).Stand.SonnenBreite) < Winzig) {
                for (const minutes Versatz : {minutes{-60}, minutes{0}, minutes{37}, minutes{60}}) {
                    Momente.push_back(t + Versatz);
                }
            }
        }
        // The two hours, each with three more moments.
        EXPECT_EQ(Momente.size(), 8U) << Jahr;
        for (const Zeitpunkt t : Momente) {
            SCOPED_TRACE(ZeitpunktText(t));
            const Feldmoment F = Felder(t);
            const Sonnengeometrie S = KlassischeGeometrie(F);
            const Json J = Json::parse(GeoJsonText(NachtgebietBerechnen(S, F.Jahr), true));
            const Json& Erstes = J.at("features").at(0);
            ASSERT_EQ(Erstes.at("properties").at("kind"), "night");
            const std::vector<Ring> Ringe = Flaechen(Erstes);
            EXPECT_EQ(FlaechenFehler(Ringe, Koordinatenstellen), "");

            const bool Norden = NachtImNorden(S);
            int32_t Falsch = 0;
            for (double x = -180 + Rasterweite / 2; x < 180; x += Rasterweite) {
                // The boundary on the meridians nearby.
                std::vector<double> Grenzen;
                for (double d = -Nachbarschaft; d <= Nachbarschaft; d += Schritt) {
                    Grenzen.push_back(Grenzbreite(S.Stand, x + d));
                }
                for (double y = -90 + Rasterweite / 2; y < 90; y += Rasterweite) {
                    // Away from the edge: night or day on all those
                    // meridians alike, and not near their boundary.
                    const auto Nachts = [&](double B) { return Norden ? y > B : y < B; };
                    const bool Nacht = Nachts(Grenzbreite(S.Stand, x));
                    const bool Nah = std::any_of(Grenzen.begin(), Grenzen.end(), [&](double B) {
                        return Nachts(B) != Nacht || std::fabs(B - y) < Randabstand;
                    });
                    if (!Nah && InFlaeche(Ringe, {x, y}) != Nacht && ++Falsch <= 3) {
                        ADD_FAILURE() << x << ", " << y;
                    }
                }
            }
            EXPECT_EQ(Falsch, 0);
        }
    }
}

// The moment, to the millisecond, at which the precise declination passes
// Hoehe between Von and Bis (milliseconds since 1970), by bisection.
int64_t Durchgang(int64_t Von, int64_t Bis, double Hoehe) {
    using namespace std::chrono;
    const auto Ueber = [&](int64_t ms) {
        const sys_time<milliseconds> t{milliseconds{ms}};
        const Zeitpunkt Minute = floor<minutes>(t);
        const double Sekunden = duration<double>(t - Minute).count();
        return GenauerSonnenort({Minute, Sekunden}, 0).Breite > Hoehe;
    };
    const bool VonUeber = Ueber(Von);
    while (Bis - Von > 1) {
        const int64_t Mitte = Von + (Bis - Von) / 2;
        (Ueber(Mitte) == VonUeber ? Von : Bis) = Mitte;
    }
    return Bis;
}

// Each moment of a year at which the precise declination equals a band's
// altitude, north or south, so that the band's edge passes through a pole,
// found by bisection on the time, and moments a few milliseconds either side:
// every region as written is valid, inside exactly where the Sun stands lower
// than its altitude.
TEST(GeoJson, GenauePolmomenteGueltig) {
    using namespace std::chrono;
    constexpr int32_t Jahr = 2026;
    constexpr double Kantenabstand = 0.01; // degrees of altitude
    const int64_t Versaetze[] = {-200, -40, -20, -5, -1, 0, 1, 5, 20, 40, 200}; // milliseconds
    const auto Millisekunden = [](sys_days Tag) {
        return duration_cast<milliseconds>(Tag.time_since_epoch()).count();
    };
    std::vector<double> Hoehen{Horizonthoehe};
    Hoehen.insert(Hoehen.end(), Daemmerungshoehen.begin(), Daemmerungshoehen.end());
    std::vector<Erdort> Proben;
    for (double x = -165; x < 180; x += 30) {
        for (const double y :
             {-89.999, -89.99, -89.9, -75.0, -45.0, 0.0, 45.0, 75.0, 89.9, 89.99, 89.999}) {
            Proben.push_back({x, y});
        }
    }
    // The declination at the start of each day, and of the next year.
    const sys_days Neujahr = sys_days{year{Jahr} / 1 / 1};
    std::vector<double> Deklinationen;
    for (sys_days Tag = Neujahr; Tag <= sys_days{year{Jahr + 1} / 1 / 1}; Tag += days{1}) {
        Deklinationen.push_back(GenauerSonnenort({Tag, 0}, 0).Breite);
    }
    int32_t Gefunden = 0;
    for (const double Hoehe : Hoehen) {
        for (const double Breite : {Hoehe, -Hoehe}) {
            // Day by day, then to the millisecond where the declination
            // passes Breite.
            for (std::size_t k = 0; k + 1 < Deklinationen.size(); ++k) {
                if ((Deklinationen[k] > Breite) == (Deklinationen[k + 1] > Breite)) {
                    continue;
                }
                const sys_days Tag = Neujahr + days{k};
                ++Gefunden;
                const int64_t Moment =
                    Durchgang(Millisekunden(Tag), Millisekunden(Tag + days{1}), Breite);
                for (const int64_t Versatz : Versaetze) {
                    const sys_time<milliseconds> t{milliseconds{Moment + Versatz}};
                    const Augenblick Utc{floor<minutes>(t),
                                         duration<double>(t - floor<minutes>(t)).count()};
                    const Erdort Sonne = GenauerSonnenort(Utc, 0);
                    SCOPED_TRACE(ZeitpunktText(Utc.Minute) + " + " + std::to_string(Utc.Sekunden) +
                                 " s, declination " + std::to_string(Breite));
                    const Json J = Json::parse(GeoJsonText(
                        GenauesGebietBerechnen(Utc, 0, Sonne, true, std::nullopt), true));
                    for (const Json& M : J.at("features")) {
                        const std::string Art = M.at("properties").at("kind");
                        if (Art != "night" && Art != "twilight") {
                            continue;
                        }
                        const double Grenze = M.at("properties").at("sunAltitude").get<double>();
                        SCOPED_TRACE("sun below " + std::to_string(Grenze));
                        const std::vector<Ring> Ringe = Flaechen(M);
                        EXPECT_EQ(FlaechenFehler(Ringe, Koordinatenstellen), "");
                        for (const Erdort& P : Proben) {
                            const double Sonnenhoehe = 90 - Winkelabstand(P, Sonne);
                            if (std::fabs(Sonnenhoehe - Grenze) >= Kantenabstand) {
                                ASSERT_EQ(InFlaeche(Ringe, P), Sonnenhoehe < Grenze)
                                    << P.Laenge << ", " << P.Breite;
                            }
                        }
                    }
                }
            }
        }
    }
    // Each altitude is passed twice a year, north and south.
    EXPECT_EQ(Gefunden, static_cast<int32_t>(4 * Hoehen.size()));
}

// ---- The members of the properties, as the README lists them -------------

// The README's table of the members every feature and the collection's
// member "umbrix" hold: each member with whether the classic and the precise
// model have it.
std::map<std::string, std::pair<bool, bool>> Beschriebene() {
    std::ifstream Datei(UMBRIX_README);
    EXPECT_TRUE(Datei) << UMBRIX_README;
    std::map<std::string, std::pair<bool, bool>> Mitglieder;
    std::string Text;
    bool ImAbschnitt = false;
    while (std::getline(Datei, Text)) {
        if (Text.starts_with("### ")) {
            ImAbschnitt = Text == "### GeoJSON";
        }
        // "| `member` | ✓ | | value |": the cells between the bars.
        if (!ImAbschnitt || !Text.starts_with("| `")) {
            continue;
        }
        std::vector<std::string> Zellen;
        std::istringstream Zeile(Text.substr(1));
        for (std::string Zelle; std::getline(Zeile, Zelle, '|');) {
            Zellen.push_back(Zelle);
        }
        const auto Markiert = [](const std::string& Zelle) {
            return Zelle.find("✓") != std::string::npos;
        };
        const std::size_t Anfang = Zellen.at(0).find('`') + 1;
        const std::size_t Ende = Zellen.at(0).find('`', Anfang);
        Mitglieder[Zellen.at(0).substr(Anfang, Ende - Anfang)] = {Markiert(Zellen.at(1)),
                                                                  Markiert(Zellen.at(2))};
    }
    return Mitglieder;
}

// Every feature of both models, and the collection, holds exactly the members
// the README marks for its model, and the members of its own kind.
TEST(GeoJson, MitgliederWieImReadme) {
    const std::map<std::string, std::pair<bool, bool>> Mitglieder = Beschriebene();
    ASSERT_TRUE(Mitglieder.contains("moment") && Mitglieder.contains("declination"))
        << "the README lists no members";
    // Each kind's own members; the classic terminator has no altitude.
    const std::map<std::string, std::set<std::string>> Eigene{
        {"night", {"sunAltitude"}},
        {"twilight", {"sunAltitude", "twilight"}},
        {"terminator", {"sunAltitude"}},
        {"subsolarPoint", {}},
        {"sublunarPoint", {"illuminatedFraction", "waxing"}},
    };
    using namespace std::chrono;
    const Zeitpunkt Minute = sys_days{year{2026} / 6 / 21} + hours{10};
    const Feldmoment F = Felder(Minute);
    const Sonnengeometrie S = KlassischeGeometrie(F);
    const Augenblick Utc{Minute, 7.125};
    const std::pair<const char*, std::string> Texte[] = {
        {"classic", GeoJsonText(NachtgebietBerechnen(S, F.Jahr), true)},
        {"precise", GeoJsonText(GenauesGebietBerechnen(Utc, 0, GenauerSonnenort(Utc, 0), true,
                                                       GenauerMondstand(Utc, 0)),
                                true)},
    };
    for (const auto& [Modell, Text] : Texte) {
        SCOPED_TRACE(Modell);
        const bool Klassisch = std::string_view(Modell) == "classic";
        std::set<std::string> Gemeinsam;
        for (const auto& [Name, Hat] : Mitglieder) {
            if (Klassisch ? Hat.first : Hat.second) {
                Gemeinsam.insert(Name);
            }
        }
        const auto Schluessel = [](const Json& Objekt) {
            std::set<std::string> Namen;
            for (const auto& [Name, Wert] : Objekt.items()) {
                Namen.insert(Name);
            }
            return Namen;
        };
        const Json J = Json::parse(Text);
        std::set<std::string> Sammlung = Gemeinsam;
        Sammlung.insert({"model", "dut1"});
        EXPECT_EQ(Schluessel(J.at("umbrix")), Sammlung);
        EXPECT_EQ(J.at("umbrix").at("model"), Modell);
        std::set<std::string> Arten;
        for (const Json& M : J.at("features")) {
            const std::string Art = M.at("properties").at("kind");
            SCOPED_TRACE(Art);
            Arten.insert(Art);
            ASSERT_TRUE(Eigene.contains(Art));
            std::set<std::string> Erwartet = Gemeinsam;
            Erwartet.insert("kind");
            Erwartet.insert(Eigene.at(Art).begin(), Eigene.at(Art).end());
            if (Klassisch && Art == "terminator") {
                Erwartet.erase("sunAltitude");
            }
            EXPECT_EQ(Schluessel(M.at("properties")), Erwartet);
        }
        EXPECT_EQ(Arten.size(), Klassisch ? 3U : 5U);
    }
}

} // namespace
} // namespace umbrix
