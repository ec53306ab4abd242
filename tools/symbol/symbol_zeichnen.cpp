// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Draws the program's icon, an orange eight-pointed star with shaded facets on
// a transparent background, as a PNG of any size or as an SVG file, both from
// one set of polygons laid out on a square of 64 units:
//   symbol_zeichnen <size in pixels> <output.png>
//   symbol_zeichnen svg <output.svg>
// Its output is committed under data/symbole/, so that no build has to run a
// program it compiled; tools/symbol/check.sh checks that it still is.

#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string_view>
#include <vector>

namespace {

constexpr double Einheiten = 64.0; // the side of the square the geometry is laid out on
constexpr int Zacken = 8;
constexpr double AussenRadius = 30.5;
constexpr double InnenRadius = 12.5;
// Light falls from the upper left.
constexpr double LichtWinkel = -3.0 * std::numbers::pi / 4.0;
constexpr double Umrissbreite = 1.0;

constexpr int KleinsteGroesse = 16;
constexpr int GroessteGroesse = 1024;
constexpr int SvgStellen = 3; // decimals of the SVG coordinates

const QColor Hell(255, 196, 84);
const QColor Dunkel(214, 96, 0);
const QColor Umriss(140, 60, 0);

// A polygon outlined at Umrissbreite in Linie and, where Fuellung is given,
// filled with it.
struct Flaeche {
    QPolygonF Ecken;
    std::optional<QColor> Fuellung;
    QColor Linie;
};

QPointF Polar(QPointF Mitte, double Radius, double Winkel) {
    return Mitte + QPointF(Radius * std::cos(Winkel), Radius * std::sin(Winkel));
}

// A facet's colour between dark and light, by how far it faces the light.
QColor Schattierung(double FacettenWinkel) {
    const double Anteil = 0.5 + 0.5 * std::cos(FacettenWinkel - LichtWinkel);
    auto Mischen = [Anteil](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * Anteil));
    };
    return QColor(Mischen(Dunkel.red(), Hell.red()), Mischen(Dunkel.green(), Hell.green()),
                  Mischen(Dunkel.blue(), Hell.blue()));
}

// Each point is two triangular facets, one on either side of its ridge, each
// outlined in its own colour so that no seam shows between neighbours; the
// star's rim is outlined last.
std::vector<Flaeche> Stern() {
    const QPointF Mitte(Einheiten / 2.0, Einheiten / 2.0);
    const double Schritt = 2.0 * std::numbers::pi / Zacken;
    std::vector<Flaeche> Flaechen;
    QPolygonF Rand;
    for (int i = 0; i < Zacken; ++i) {
        const double Spitze = -std::numbers::pi / 2.0 + i * Schritt;
        const QPointF S = Polar(Mitte, AussenRadius, Spitze);
        const QPointF Links = Polar(Mitte, InnenRadius, Spitze - Schritt / 2.0);
        const QPointF Rechts = Polar(Mitte, InnenRadius, Spitze + Schritt / 2.0);
        const QColor LinksFarbe = Schattierung(Spitze - Schritt / 4.0);
        const QColor RechtsFarbe = Schattierung(Spitze + Schritt / 4.0);
        Flaechen.push_back({{Mitte, Links, S}, LinksFarbe, LinksFarbe});
        Flaechen.push_back({{Mitte, S, Rechts}, RechtsFarbe, RechtsFarbe});
        Rand << Links << S;
    }
    Flaechen.push_back({Rand, std::nullopt, Umriss});
    return Flaechen;
}

QImage AlsBild(const std::vector<Flaeche>& Flaechen, int Groesse) {
    QImage Bild(Groesse, Groesse, QImage::Format_ARGB32);
    Bild.fill(Qt::transparent);
    QPainter Maler(&Bild);
    Maler.setRenderHint(QPainter::Antialiasing);
    Maler.scale(Groesse / Einheiten, Groesse / Einheiten);
    for (const Flaeche& F : Flaechen) {
        Maler.setPen(QPen(F.Linie, Umrissbreite));
        Maler.setBrush(F.Fuellung ? QBrush(*F.Fuellung) : QBrush(Qt::NoBrush));
        Maler.drawPolygon(F.Ecken);
    }
    return Bild;
}

// The same polygons as SVG, with the joins of QPainter's default pen.
QByteArray AlsSvg(const std::vector<Flaeche>& Flaechen) {
    const QString Seite = QString::number(Einheiten);
    QString Text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" "
                                  "height=\"%1\" viewBox=\"0 0 %1 %1\">\n")
                       .arg(Seite);
    for (const Flaeche& F : Flaechen) {
        QStringList Punkte;
        for (const QPointF& P : F.Ecken) {
            Punkte << QString::number(P.x(), 'f', SvgStellen) + ',' +
                          QString::number(P.y(), 'f', SvgStellen);
        }
        Text += QStringLiteral("<polygon points=\"%1\" fill=\"%2\" stroke=\"%3\" "
                               "stroke-width=\"%4\" stroke-linejoin=\"bevel\"/>\n")
                    .arg(Punkte.join(' '), F.Fuellung ? F.Fuellung->name() : QStringLiteral("none"),
                         F.Linie.name(), QString::number(Umrissbreite));
    }
    Text += QStringLiteral("</svg>\n");
    return Text.toUtf8();
}

bool SvgSchreiben(const QString& Datei) {
    QFile Ausgabe(Datei);
    const QByteArray Inhalt = AlsSvg(Stern());
    return Ausgabe.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           Ausgabe.write(Inhalt) == Inhalt.size() && Ausgabe.flush();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: symbol_zeichnen <size>|svg <output>\n");
        return 2;
    }
    const QString Datei = QString::fromLocal8Bit(argv[2]);
    bool Geschrieben = false;
    if (std::string_view(argv[1]) == "svg") {
        Geschrieben = SvgSchreiben(Datei);
    } else {
        bool Zahl = false;
        const int Groesse = QString::fromLocal8Bit(argv[1]).toInt(&Zahl);
        if (!Zahl || Groesse < KleinsteGroesse || Groesse > GroessteGroesse) {
            std::fprintf(stderr, "symbol_zeichnen: size must be %d to %d pixels\n", KleinsteGroesse,
                         GroessteGroesse);
            return 2;
        }
        Geschrieben = AlsBild(Stern(), Groesse).save(Datei, "PNG");
    }
    if (!Geschrieben) {
        std::fprintf(stderr, "symbol_zeichnen: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
