// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

// umbrix-render's command line, any arguments: a request or an Aufruffehler
// whose message is fit for a terminal, never another exception. An accepted
// request keeps the option table's rules: an output; an image of 1 to
// GroessteSeite pixels a side at a scale within KleinsteSkala ..
// GroessteSkala, or GeoJSON without any option that shapes only an image; the
// format the output's suffix names; a JPEG quality within its limits, and
// only for JPEG; no field beside --time; --dut1,
// --twilight and --moon only with --model precise, which takes a --time only
// in its years; a moment whose second exists in UTC. Written back as a
// command line of long options, the request reads back as the same request.
//
// Input: the arguments, each ended by a NUL byte (the last one by the end).
#include "pruefung.h"

#include "map/karte.h"
#include "render/optionen.h"
#include "sky/himmel.h"
#include "sky/zeitskalen.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using umbrix::fuzz::Pruefen;

std::vector<std::string_view> Argumente(std::string_view Bytes) {
    std::vector<std::string_view> Liste;
    while (!Bytes.empty()) {
        const std::size_t Ende = Bytes.find('\0');
        Liste.push_back(Bytes.substr(0, Ende));
        Bytes.remove_prefix(Ende == std::string_view::npos ? Bytes.size() : Ende + 1);
    }
    return Liste;
}

// The shortest plain decimal (no exponent) that reads back as Wert, as
// --scale and --dut1 take it.
std::string Dezimal(double Wert) {
    std::array<char, 512> Puffer{};
    const auto [Ende, Fehler] =
        std::to_chars(Puffer.data(), Puffer.data() + Puffer.size(), Wert, std::chars_format::fixed);
    Pruefen(Fehler == std::errc{}, "a decimal value fits its buffer");
    return {Puffer.data(), Ende};
}

std::string Formatname(const umbrix::Renderauftrag& A) {
    if (A.GeoJson) {
        return "geojson";
    }
    switch (A.Format) {
    case umbrix::Bildformat::Png:
        return "png";
    case umbrix::Bildformat::Ppm:
        return "ppm";
    case umbrix::Bildformat::Bmp:
        return "bmp";
    case umbrix::Bildformat::Jpeg:
        return "jpeg";
    }
    return "";
}

bool EndetAuf(std::string_view Datei, std::string_view Endung) {
    if (Datei.size() < Endung.size()) {
        return false;
    }
    return std::equal(Endung.begin(), Endung.end(), Datei.end() - Endung.size(),
                      [](char e, char d) {
                          return e == (d >= 'A' && d <= 'Z' ? static_cast<char>(d - 'A' + 'a') : d);
                      });
}

void RegelnPruefen(const umbrix::Renderauftrag& A) {
    const umbrix::Momentangabe& M = A.Moment;
    const umbrix::Darstellung& B = A.Bild;
    Pruefen(!A.Ausgabe.empty(), "an output");
    const std::pair<std::string_view, std::string_view> Endungen[] = {
        {".png", "png"},  {".ppm", "ppm"},   {".bmp", "bmp"},
        {".jpg", "jpeg"}, {".jpeg", "jpeg"}, {".geojson", "geojson"}};
    for (const auto& [Endung, Format] : Endungen) {
        Pruefen(!EndetAuf(A.Ausgabe, Endung) || Format == Formatname(A),
                "the format the output's suffix names");
    }
    Pruefen(A.Qualitaet >= umbrix::KleinsteJpegQualitaet &&
                A.Qualitaet <= umbrix::GroessteJpegQualitaet,
            "the quality within limits");
    Pruefen(Formatname(A) == "jpeg" || A.Qualitaet == umbrix::JpegStandardqualitaet,
            "a quality only for JPEG");
    if (A.GeoJson) {
        Pruefen(B.Breite == 0 && B.Hoehe == 0 && B.Skala == 1 && B.GradNetz && !B.Kuestendatei,
                "GeoJSON without the options of images");
    } else {
        Pruefen(B.Breite >= 1 && B.Breite <= umbrix::GroessteSeite && B.Hoehe >= 1 &&
                    B.Hoehe <= umbrix::GroessteSeite,
                "the image's size within limits");
        Pruefen(B.Skala >= umbrix::KleinsteSkala && B.Skala <= umbrix::GroessteSkala,
                "the scale within limits");
    }
    if (M.Zeit) {
        Pruefen(!M.Tag && !M.Monat && !M.Stunde && !M.Minute && !M.Jahr && M.Sommerzeit,
                "no field beside --time");
        if (!M.Zeit->Jetzt) {
            Pruefen(umbrix::ImKalender(M.Zeit->Utc.Minute) && umbrix::SekundeInUtc(M.Zeit->Utc),
                    "a moment of the calendar whose second exists");
        }
    }
    if (M.Modell == umbrix::Sonnenmodell::Genau) {
        Pruefen(std::fabs(M.Dut1) <= umbrix::GroessteDut1, "--dut1 within limits");
        Pruefen(!M.Zeit || M.Zeit->Jetzt || umbrix::ImHimmelsbereich(M.Zeit->Utc),
                "the precise model's moment in its years");
    } else {
        Pruefen(M.Dut1 == 0 && !B.Daemmerung && !B.Mond,
                "the precise model's options only with --model precise");
    }
}

// The request as a command line of long options with their values after =.
std::vector<std::string> Befehlszeile(const umbrix::Renderauftrag& A) {
    const umbrix::Momentangabe& M = A.Moment;
    const umbrix::Darstellung& B = A.Bild;
    std::vector<std::string> Zeile{"--output=" + A.Ausgabe, "--format=" + Formatname(A)};
    if (!A.GeoJson) {
        Zeile.push_back("--size=" + std::to_string(B.Breite) + "x" + std::to_string(B.Hoehe));
        Zeile.push_back("--scale=" + Dezimal(B.Skala));
        if (!B.GradNetz) {
            Zeile.push_back("--no-grid");
        }
        if (B.Kuestendatei) {
            Zeile.push_back("--coast=" + *B.Kuestendatei);
        }
        if (A.Format == umbrix::Bildformat::Jpeg) {
            Zeile.push_back("--quality=" + std::to_string(A.Qualitaet));
        }
    }
    if (M.Zeit) {
        Zeile.push_back("--time=" +
                        (M.Zeit->Jetzt ? "now" : umbrix::fuzz::AugenblickInMez(M.Zeit->Utc)));
    }
    const std::pair<const char*, const std::optional<std::string>*> Felder[] = {
        {"--day=", &M.Tag},
        {"--month=", &M.Monat},
        {"--hour=", &M.Stunde},
        {"--minute=", &M.Minute}};
    for (const auto& [Name, Feld] : Felder) {
        if (*Feld) {
            Zeile.push_back(Name + **Feld);
        }
    }
    if (M.Jahr) {
        Zeile.push_back("--year=" + std::to_string(*M.Jahr));
    }
    if (!M.Sommerzeit) {
        Zeile.push_back("--no-dst");
    }
    if (M.Modell == umbrix::Sonnenmodell::Genau) {
        Zeile.push_back("--model=precise");
        Zeile.push_back("--dut1=" + Dezimal(M.Dut1));
    }
    if (!B.SonnenOrt) {
        Zeile.push_back("--no-sun");
    }
    if (B.Daemmerung) {
        Zeile.push_back("--twilight");
    }
    if (B.Mond) {
        Zeile.push_back("--moon");
    }
    return Zeile;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Daten, size_t Groesse) {
    const std::vector<std::string_view> Liste =
        Argumente({reinterpret_cast<const char*>(Daten), Groesse});
    umbrix::Renderauftrag A;
    try {
        A = umbrix::OptionenLesen(Liste);
    } catch (const umbrix::Aufruffehler& e) {
        umbrix::fuzz::MeldungPruefen(e.what());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "not an Aufruffehler: %s\n", umbrix::Zitieren(e.what()).c_str());
        std::abort();
    }
    if (A.Hilfe || A.Version) {
        return 0;
    }
    RegelnPruefen(A);

    const std::vector<std::string> Zeile = Befehlszeile(A);
    const std::vector<std::string_view> Neu(Zeile.begin(), Zeile.end());
    umbrix::Renderauftrag Wieder;
    try {
        Wieder = umbrix::OptionenLesen(Neu);
    } catch (const umbrix::Aufruffehler& e) {
        std::fprintf(stderr, "the request written back is refused: %s\n", e.what());
        std::abort();
    }
    Pruefen(Wieder.Moment == A.Moment && Wieder.Bild == A.Bild && Wieder.Ausgabe == A.Ausgabe &&
                Wieder.GeoJson == A.GeoJson && Wieder.Format == A.Format &&
                Wieder.Qualitaet == A.Qualitaet && !Wieder.Hilfe && !Wieder.Version,
            "the request written back reads back the same");
    return 0;
}
