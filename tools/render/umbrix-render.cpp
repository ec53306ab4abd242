// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

// umbrix-render: one frame of the day-and-night map, rendered to an image
// file exactly as the window would show it for the same fields and options,
// or the night region of the same moment as GeoJSON.
#include "app/feldwert.h"
#include "app/versionstext.h"
#include "map/bild.h"
#include "map/karte.h"
#include "map/kueste.h"
#include "map/nachtgebiet.h"
#include "notation/zitat.h"
#include "sky/fehler.h"
#include "sky/mez.h"
#include "sky/zeitpunkt.h"
#include "tools/render/ausgabe.h"
#include "tools/render/bilddatei.h"
#include "tools/render/geojson.h"
#include "tools/render/optionen.h"

#include <chrono>
#include <csignal>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int StatusRenderfehler = 1;
constexpr int StatusAufruffehler = 2;
constexpr const char* Programm = "umbrix-render: ";

// A failure of the coastline file, named as compilers name a place in a
// source file: "FILE:LINE: message", or "FILE: message" when it is about the
// whole file.
umbrix::Fehler Kuestenmeldung(const std::string& Datei, const umbrix::Fehler& e) {
    const auto* Mit = dynamic_cast<const umbrix::Kuestenfehler*>(&e);
    std::string Ort = umbrix::Zitieren(Datei);
    if (Mit != nullptr && Mit->Zeile > 0) {
        Ort.append(":").append(std::to_string(Mit->Zeile));
    }
    return umbrix::Fehler(Ort.append(": ").append(e.what()));
}

// The fields of the frame: the moment of --time in Central European standard
// time with the summer-time correction off, or the fields and year given,
// the clock filling in those that are not.
umbrix::Bildvorgabe VorgabeBestimmen(const umbrix::Renderauftrag& A) {
    using namespace umbrix;
    if (A.Zeit) {
        const Zeitpunkt Utc =
            A.Zeit->Jetzt
                ? std::chrono::floor<std::chrono::minutes>(std::chrono::system_clock::now())
                : A.Zeit->Utc;
        const Wanduhrzeit Z = MitteleuropaeischeNormalzeit(Utc);
        return {Z.Tag, Z.Monat,    Z.Stunde, Z.Minute, static_cast<uint16_t>(Z.Jahr),
                false, A.SonnenOrt};
    }
    // What a clock fill would write into the fields not given.
    const Wanduhrzeit Uhr = MitteleuropaeischeZeit(std::chrono::system_clock::now());
    const auto Feld = [](const std::optional<std::string>& Text, int32_t Uhrwert) {
        return Text ? FeldWert(*Text) : Uhrwert;
    };
    return {Feld(A.Tag, Uhr.Tag),
            Feld(A.Monat, Uhr.Monat),
            Feld(A.Stunde, Uhr.Stunde),
            Feld(A.Minute, Uhr.Minute),
            A.Jahr.value_or(static_cast<uint16_t>(Uhr.Jahr)),
            A.Sommerzeit,
            A.SonnenOrt};
}

// The night region of the moment as GeoJSON; the model's failure comes before
// the output is opened, as for an image.
void GeoJsonSchreiben(const umbrix::Renderauftrag& A, const umbrix::Bildvorgabe& V) {
    using namespace umbrix;
    const std::string Text = GeoJsonText(NachtgebietBerechnen(V), V.SonnenOrt);
    const std::unique_ptr<Ausgabe> Ziel = AusgabeOeffnen(A.Ausgabe, Ausgabeinhalt::Text);
    Ziel->Schreiben({reinterpret_cast<const uint8_t*>(Text.data()), Text.size()});
    Ziel->Abschliessen();
}

void Rendern(const umbrix::Renderauftrag& A) {
    using namespace umbrix;
    const Bildvorgabe V = VorgabeBestimmen(A);
    if (A.GeoJson) {
        GeoJsonSchreiben(A, V);
        return;
    }
    const std::string Kuestendatei =
        A.Kuestendatei ? *A.Kuestendatei : KuestendateiWaehlen(Kuestenorte());
    std::vector<KuestenPunkt> Kueste;
    int32_t KuestenAnzahl = 0;
    try {
        KuesteLaden(Kueste, KuestenAnzahl, Kuestendatei);
    } catch (const Fehler& e) {
        throw Kuestenmeldung(Kuestendatei, e);
    }

    const Bildauftrag Auftrag{A.Breite, A.Hoehe, A.Skala, A.GradNetz, V};
    Bild Frame;
    const Bitmap& Ergebnis = BildZeichnen(Frame, Auftrag, GezeichneteKueste(Kueste, KuestenAnzahl));

    // Only a finished frame opens the output, so a failure before leaves
    // neither a temporary file nor a touched target.
    const std::unique_ptr<Ausgabe> Ziel = AusgabeOeffnen(A.Ausgabe);
    BildSchreiben(Ergebnis, A.Format, *Ziel);
    Ziel->Abschliessen();
}

// Text for standard output; a write error there (a full disk, a closed pipe)
// is a failure too.
int Ausgeben(const std::string& Text) {
    std::cout << Text << std::flush;
    if (!std::cout) {
        std::cerr << Programm << "cannot write standard output\n";
        return StatusRenderfehler;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A file-size limit makes write() fail, which is reported and cleaned up,
    // instead of ending the process with the temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);

    const std::vector<std::string_view> Argumente(argv + 1, argv + argc);
    umbrix::Renderauftrag A;
    try {
        A = umbrix::OptionenLesen(Argumente);
    } catch (const umbrix::Aufruffehler& e) {
        std::cerr << Programm << e.what() << "\nTry 'umbrix-render --help'.\n";
        return StatusAufruffehler;
    }
    if (A.Hilfe) {
        return Ausgeben(umbrix::Hilfetext);
    }
    if (A.Version) {
        return Ausgeben(umbrix::Versionstext("umbrix-render"));
    }

    try {
        Rendern(A);
        return 0;
    } catch (const umbrix::Fehler& e) {
        std::cerr << Programm << e.what() << "\n";
    } catch (const std::bad_alloc&) {
        std::cerr << Programm << "not enough memory for a frame of " << A.Breite << "x" << A.Hoehe
                  << " pixels\n";
    }
    return StatusRenderfehler;
}
