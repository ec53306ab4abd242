// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

// umbrix-render: one frame of the day-and-night map, rendered to an image
// file exactly as the window would show it for the same fields and options,
// or the night region of the same moment as GeoJSON.
#include "notation/feldwert.h"
#include "notation/versionstext.h"
#include "map/bild.h"
#include "map/karte.h"
#include "map/kueste.h"
#include "map/nachtgebiet.h"
#include "notation/zitat.h"
#include "sky/fehler.h"
#include "sky/himmel.h"
#include "sky/mez.h"
#include "sky/sonnengeometrie.h"
#include "sky/zeitpunkt.h"
#include "render/ausgabe.h"
#include "render/bilddatei.h"
#include "render/geojson.h"
#include "render/optionen.h"

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

constexpr int StatusRenderfehler = 1;
constexpr int StatusAufruffehler = 2;
constexpr const char* Programm = "umbrix-render: ";
constexpr const char* NichtGenugSpeicher = "not enough memory";

// Memory held back from the start and given up when an allocation first
// fails, so that the message that reports it finds memory. It is as large as
// the arena the C library maps when it cannot grow the heap: a process that
// can take it could also take the C++ runtime's emergency pool for
// exceptions at start-up, so every bad_alloc can be thrown and reported.
constexpr std::size_t Notreserve = std::size_t{1} << 20;
void* Reserve = nullptr;

// The new-handler: frees the reserve for operator new to try once more, then
// steps aside, so the next failure raises std::bad_alloc.
void ReserveFreigeben() {
    std::free(Reserve);
    Reserve = nullptr;
    std::set_new_handler(nullptr);
}

// What failed to be written, and why, for a failure that is not the output's
// own (an encoder's, or memory).
umbrix::Fehler Ausgabefehler(const umbrix::Renderauftrag& A, std::string_view Grund) {
    return umbrix::Fehler(umbrix::Ausgabefehler(A.Ausgabe, Grund));
}

// The fields of the frame: the moment of --time in Central European standard
// time with the summer-time correction off, or the fields and year given,
// the clock filling in those that are not.
umbrix::Feldmoment VorgabeBestimmen(const umbrix::Renderauftrag& Auftrag) {
    using namespace umbrix;
    const Momentangabe& A = Auftrag.Moment;
    if (A.Zeit) {
        const Zeitpunkt Utc =
            A.Zeit->Jetzt
                ? std::chrono::floor<std::chrono::minutes>(std::chrono::system_clock::now())
                : A.Zeit->Utc.Minute;
        const Wanduhrzeit Z = MitteleuropaeischeNormalzeit(Utc);
        return {Z.Tag, Z.Monat, Z.Stunde, Z.Minute, static_cast<uint16_t>(Z.Jahr), false};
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
            A.Sommerzeit};
}

// The precise model's moment in UTC: --time as given, to its fraction of a
// second; now to the millisecond; or the moment the classic model computes
// for the fields, a whole minute in UTC+1 (UTC+2 with summer time). Throws
// Aufruffehler for a moment outside the years the model takes.
umbrix::Augenblick GenauerAugenblick(const umbrix::Renderauftrag& A) {
    using namespace umbrix;
    using namespace std::chrono;
    std::optional<Augenblick> Utc;
    if (A.Moment.Zeit && !A.Moment.Zeit->Jetzt) {
        Utc = A.Moment.Zeit->Utc;
    } else if (A.Moment.Zeit) {
        const auto Jetzt = floor<milliseconds>(system_clock::now());
        const Zeitpunkt Minute = floor<minutes>(Jetzt);
        Utc = Augenblick{Minute, duration<double>(Jetzt - Minute).count()};
    } else {
        const Feldmoment V = VorgabeBestimmen(A);
        const Sonnenstand S = KlassischeGeometrie(V).Stand;
        if (const auto Minute = ModellZeitpunkt(V.Jahr, S.JahresTag, S.Stunde, S.Minute)) {
            Utc = Augenblick{*Minute, 0};
        }
    }
    if (!Utc || !ImHimmelsbereich(*Utc)) {
        throw Aufruffehler(Himmelsbereichsfehler());
    }
    return *Utc;
}

// The precise model's regions as GeoJSON: the night, the twilights when
// asked, and the Moon when asked.
std::string GenauesGeoJson(const umbrix::Renderauftrag& A, const umbrix::Augenblick& Utc,
                           const umbrix::Sonnengeometrie& S,
                           const std::optional<umbrix::Mondstand>& Mond) {
    using namespace umbrix;
    return GeoJsonText(
        GenauesGebietBerechnen(Utc, A.Moment.Dut1, S.Sonnenort, A.Bild.Daemmerung, Mond),
        A.Bild.SonnenOrt);
}

// Text to the output.
void TextSchreiben(const umbrix::Renderauftrag& A, const std::string& Text) {
    using namespace umbrix;
    const std::unique_ptr<Ausgabe> Ziel = AusgabeOeffnen(A.Ausgabe, Ausgabeinhalt::Text);
    Ziel->Schreiben({reinterpret_cast<const uint8_t*>(Text.data()), Text.size()});
    Ziel->Abschliessen();
}

// The moment's frame or GeoJSON. Everything that can fail comes before the
// output is opened, so a failure leaves neither a temporary file nor a
// touched target.
void Rendern(const umbrix::Renderauftrag& A) {
    using namespace umbrix;
    const bool Genau = A.Moment.Modell == Sonnenmodell::Genau;
    std::optional<Feldmoment> Felder;
    std::optional<Augenblick> Utc;
    std::optional<Mondstand> Mond;
    Sonnengeometrie S{};
    if (Genau) {
        Utc = GenauerAugenblick(A);
        S = GenaueGeometrie(GenauerSonnenort(*Utc, A.Moment.Dut1));
        if (A.Bild.Mond) {
            Mond = GenauerMondstand(*Utc, A.Moment.Dut1);
        }
    } else {
        Felder = VorgabeBestimmen(A);
        S = KlassischeGeometrie(*Felder);
    }
    if (A.GeoJson) {
        std::string Text;
        try {
            Text = Genau ? GenauesGeoJson(A, *Utc, S, Mond)
                         : GeoJsonText(NachtgebietBerechnen(S, Felder->Jahr), A.Bild.SonnenOrt);
        } catch (const std::bad_alloc&) {
            throw Ausgabefehler(A, NichtGenugSpeicher);
        }
        TextSchreiben(A, Text);
        return;
    }
    const std::string Kuestendatei =
        A.Bild.Kuestendatei ? *A.Bild.Kuestendatei : KuestendateiWaehlen(Kuestenorte());
    std::vector<KuestenPunkt> Kueste;
    int32_t KuestenAnzahl = 0;
    try {
        KuesteLaden(Kueste, KuestenAnzahl, Kuestendatei);
    } catch (const Kuestenfehler& e) {
        throw Fehler(Kuestenbericht(Kuestendatei, e));
    } catch (const std::bad_alloc&) {
        throw Fehler(Kuestenbericht(Kuestendatei, Kuestenfehler("", 0, NichtGenugSpeicher)));
    }

    Bildauftrag Auftrag{.Breite = A.Bild.Breite,
                        .Hoehe = A.Bild.Hoehe,
                        .Skala = A.Bild.Skala,
                        .GradNetz = A.Bild.GradNetz,
                        .SonnenOrt = A.Bild.SonnenOrt,
                        .Daemmerung = A.Bild.Daemmerung};
    if (Mond) {
        Auftrag.Mondort = Mond->Mondort;
    }
    Bild Frame;
    const Bitmap* Ergebnis = nullptr;
    try {
        Ergebnis = &BildZeichnen(Frame, Auftrag, S, GezeichneteKueste(Kueste, KuestenAnzahl));
    } catch (const Kuestenfehler& e) {
        throw Fehler(Kuestenbericht(Kuestendatei, e));
    } catch (const std::bad_alloc&) {
        throw Fehler("not enough memory for a frame of " + std::to_string(A.Bild.Breite) + "x" +
                     std::to_string(A.Bild.Hoehe) + " pixels");
    }

    const std::unique_ptr<Ausgabe> Ziel = AusgabeOeffnen(A.Ausgabe);
    try {
        BildSchreiben(*Ergebnis, A.Format, *Ziel);
    } catch (const Kodierfehler& e) {
        throw Ausgabefehler(A, e.what());
    } catch (const std::bad_alloc&) {
        throw Ausgabefehler(A, NichtGenugSpeicher);
    }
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

// The whole run after the memory reserve is in place; returns the exit status.
int Ausfuehren(const std::vector<std::string_view>& Argumente) {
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
    } catch (const umbrix::Aufruffehler& e) {
        std::cerr << Programm << e.what() << "\nTry 'umbrix-render --help'.\n";
        return StatusAufruffehler;
    } catch (const umbrix::Fehler& e) {
        std::cerr << Programm << e.what() << "\n";
    }
    return StatusRenderfehler;
}

} // namespace

int main(int argc, char** argv) {
    Reserve = std::malloc(Notreserve);
    if (Reserve == nullptr) {
        // Too little memory to throw an exception: said without allocating.
        constexpr std::string_view Meldung = "umbrix-render: not enough memory\n";
        [[maybe_unused]] const ssize_t Geschrieben =
            ::write(STDERR_FILENO, Meldung.data(), Meldung.size());
        return StatusRenderfehler;
    }
    std::set_new_handler(ReserveFreigeben);
    // A file-size limit makes write() fail, which is reported and cleaned up,
    // instead of ending the process with the temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);

    try {
        return Ausfuehren(std::vector<std::string_view>(argv + 1, argv + argc));
    } catch (const std::bad_alloc&) {
        std::cerr << Programm << NichtGenugSpeicher << "\n";
    }
    return StatusRenderfehler;
}
