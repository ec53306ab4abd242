// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "render/rendern.h"

#include "map/foto.h"
#include "map/karte.h"
#include "map/kueste.h"
#include "map/nachtgebiet.h"
#include "notation/feldwert.h"
#include "render/ausgabe.h"
#include "render/bilddatei.h"
#include "render/geojson.h"
#include "render/textur.h"
#include "sky/fehler.h"
#include "sky/mez.h"

#include <cerrno>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace umbrix {

namespace {

constexpr const char* NichtGenugSpeicher = "not enough memory";

// The fields of the classic frame; see HimmelBestimmen.
Feldmoment FelderBestimmen(const Momentangabe& A, Uhrzeit Jetzt) {
    using std::chrono::floor;
    using std::chrono::minutes;
    // With --time the fields are read in Central European standard time and the summer-time flag
    // is set false, so the given minute is never shifted again by the summer-time correction; for
    // "now" the clock is floored to its minute first.
    if (A.Zeit) {
        const Zeitpunkt Utc = A.Zeit->Jetzt ? floor<minutes>(Jetzt) : A.Zeit->Utc.Minute;
        const Wanduhrzeit Z = MitteleuropaeischeNormalzeit(Utc);
        return {Z.Tag, Z.Monat, Z.Stunde, Z.Minute, static_cast<uint16_t>(Z.Jahr), false};
    }
    // What a clock fill would write into the fields not given.
    const Wanduhrzeit Uhr = MitteleuropaeischeZeit(Jetzt);
    // A field the user typed is turned into a number by FeldWert; an absent one takes the current
    // clock's value, so giving only the hour keeps today's day, month and minute.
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

// The precise model's moment in UTC; see HimmelBestimmen.
Augenblick GenauerAugenblick(const Momentangabe& A, Uhrzeit Jetzt) {
    using namespace std::chrono;
    // Stays empty when the fields name no moment that ModellZeitpunkt can place; that case and a
    // moment outside the sky's range end in the same error.
    std::optional<Augenblick> Utc;
    if (A.Zeit && !A.Zeit->Jetzt) {
        Utc = A.Zeit->Utc;
    } else if (A.Zeit) {
        // The current time is kept to the millisecond and split into a whole minute plus seconds
        // as a double; for example, 12:34:56.789 gives the minute 12:34 and 56.789 seconds.
        const auto Millisekunde = floor<milliseconds>(Jetzt);
        const Zeitpunkt Minute = floor<minutes>(Millisekunde);
        Utc = Augenblick{Minute, duration<double>(Millisekunde - Minute).count()};
    } else {
        // Without --time, the fields are resolved as the classic model does, and its day of the
        // year, hour and minute become the UTC minute, with zero seconds.
        const Feldmoment V = FelderBestimmen(A, Jetzt);
        const Sonnenstand S = KlassischeGeometrie(V).Stand;
        if (const auto Minute = ModellZeitpunkt(V.Jahr, S.JahresTag, S.Stunde, S.Minute)) {
            Utc = Augenblick{*Minute, 0};
        }
    }
    // Reported as an Aufruffehler because the moment comes from what the user typed.
    if (!Utc || !ImHimmelsbereich(*Utc)) {
        throw Aufruffehler(Himmelsbereichsfehler());
    }
    return *Utc;
}

} // namespace

// The precise model fills Utc, Dut1, Sonne and, with --moon, Mond; the classic model fills only
// Felder and Sonne. GeoJsonErstellen and the drawing code tell the models apart by whether Utc is
// set.
Himmelswert HimmelBestimmen(const Renderauftrag& A, Uhrzeit Jetzt) {
    Himmelswert H{};
    if (A.Moment.Modell == Sonnenmodell::Genau) {
        H.Utc = GenauerAugenblick(A.Moment, Jetzt);
        H.Dut1 = A.Moment.Dut1;
        H.Sonne = GenaueGeometrie(GenauerSonnenort(*H.Utc, H.Dut1));
        if (A.Bild.Mond) {
            H.Mond = GenauerMondstand(*H.Utc, H.Dut1);
        }
    } else {
        H.Felder = FelderBestimmen(A.Moment, Jetzt);
        H.Sonne = KlassischeGeometrie(*H.Felder);
    }
    return H;
}

// When Utc is absent this dereferences Felder, so H must come from HimmelBestimmen, which sets one
// of the two.
std::string GeoJsonErstellen(const Renderauftrag& A, const Himmelswert& H) {
    if (H.Utc) {
        return GeoJsonText(
            GenauesGebietBerechnen(*H.Utc, H.Dut1, H.Sonne.Sonnenort, A.Bild.Daemmerung, H.Mond),
            A.Bild.SonnenOrt);
    }
    return GeoJsonText(NachtgebietBerechnen(H.Sonne, H.Felder->Jahr), A.Bild.SonnenOrt);
}

namespace {

// The coastlines of A.Bild.Kuestendatei or, without it, of the first of
// Kuestenorte(), with the file's name for messages.
struct GeladeneKueste {
    std::string Datei;
    std::vector<KuestenPunkt> Punkte;
    int32_t Anzahl = 0;

    std::span<const KuestenPunkt> Gezeichnet() const { return GezeichneteKueste(Punkte, Anzahl); }
};

GeladeneKueste KuesteHolen(const Renderauftrag& A) {
    GeladeneKueste K;
    // A file named by the user wins; otherwise one is chosen from Kuestenorte(). Either way the
    // name is kept for later messages.
    K.Datei = A.Bild.Kuestendatei ? *A.Bild.Kuestendatei : KuestendateiWaehlen(Kuestenorte());
    try {
        KuesteLaden(K.Punkte, K.Anzahl, K.Datei);
    } catch (const Kuestenfehler& e) {
        throw Fehler(Kuestenbericht(K.Datei, e));
    } catch (const std::bad_alloc&) {
        // A memory failure is wrapped in a Kuestenfehler so that Kuestenbericht reports it in the
        // same form as other coastline failures, naming the file.
        throw Fehler(Kuestenbericht(K.Datei, Kuestenfehler("", 0, NichtGenugSpeicher)));
    }
    return K;
}

std::string Groesse(const Darstellung& D) {
    return std::to_string(D.Breite) + "x" + std::to_string(D.Hoehe) + " pixels";
}

// One photograph, read at the detail the frame needs; a default one that is
// missing says where it comes from.
Textur FotoLesen(const std::optional<std::string>& Datei, const char* Standard, const char* Option,
                 int32_t Noetig) {
    if (Datei) {
        return TexturLesen(*Datei, Noetig);
    }
    try {
        return TexturLesen(Standard, Noetig);
    } catch (const Fehler& e) {
        // The hint about the package is added only when the default file does not exist. Any other
        // failure is rethrown unchanged, and a file the user named never gets the hint.
        if (::access(Standard, F_OK) != 0 && errno == ENOENT) {
            throw Fehler(std::string(e.what()) + " (install the package " + Texturpaket +
                         ", or name a photograph with " + Option + ")");
        }
        throw;
    }
}

const Bitmap& FotoErstellen(Bitmap& Ziel, const Renderauftrag& A, const Himmelswert& H) {
    const Darstellung& D = A.Bild;
    // Both photographs are decoded at the detail this frame size needs.
    const int32_t Noetig = NoetigeTexturbreite(D.Breite, D.Hoehe);
    // The two photographs are decoded at once, the night's on a thread of
    // its own; a failure of the day's is reported first, as one after the
    // other would.
    std::optional<Textur> Nacht;
    std::exception_ptr Nachtfehler;
    // The lambda catches everything and stores it, so no exception can escape the thread. One that
    // did would call std::terminate.
    const auto NachtLesen = [&]() noexcept {
        try {
            Nacht = FotoLesen(D.Foto.Nachtbild, StandardNachtbild, "--night-image", Noetig);
        } catch (...) {
            Nachtfehler = std::current_exception();
        }
    };
    std::thread Helfer;
    try {
        // If no thread can be started, the night photograph is read right here, before the day's,
        // and Helfer stays unjoinable.
        Helfer = std::thread(NachtLesen);
    } catch (const std::system_error&) {
        NachtLesen();
    }
    std::optional<Textur> Tag;
    std::exception_ptr Tagfehler;
    try {
        Tag = FotoLesen(D.Foto.Tagbild, StandardTagbild, "--day-image", Noetig);
    } catch (...) {
        Tagfehler = std::current_exception();
    }
    // The join must come before either result is used, because the helper writes Nacht and
    // Nachtfehler. A thread still joinable when Helfer is destroyed would call std::terminate.
    if (Helfer.joinable()) {
        Helfer.join();
    }
    // The day's error is rethrown first, so the user sees the same failure as with reading one
    // photograph after the other.
    for (const std::exception_ptr& e : {Tagfehler, Nachtfehler}) {
        if (e) {
            std::rethrow_exception(e);
        }
    }
    // It stays empty without --coast, so no coastline is drawn.
    GeladeneKueste Kueste;
    if (D.Foto.Kueste) {
        Kueste = KuesteHolen(A);
    }
    const Fotoauftrag Auftrag{.Breite = D.Breite,
                              .Hoehe = D.Hoehe,
                              .Skala = D.Skala,
                              .Uebergang = D.Foto.Uebergang,
                              .GradNetz = D.Foto.GradNetz,
                              .Kueste = D.Foto.Kueste,
                              .Grenze = D.Foto.Grenze,
                              .Daemmerungsgrenzen = D.Daemmerung,
                              .SonnenOrt = D.SonnenOrt};
    try {
        // Both Tag and Nacht are set here, because neither error was raised. A Kuestenfehler can
        // still come from drawing the coastlines.
        return FotoZeichnen(Ziel, Auftrag, H, *Tag, *Nacht, Kueste.Gezeichnet());
    } catch (const Kuestenfehler& e) {
        throw Fehler(Kuestenbericht(Kueste.Datei, e));
    } catch (const std::bad_alloc&) {
        throw Fehler("not enough memory for a photograph of " + Groesse(D));
    }
}

} // namespace

const Bitmap& FrameZeichnen(Bild& Frame, const Renderauftrag& A, const Himmelswert& H) {
    if (A.Bild.Art == Stil::Foto) {
        // The photographic style draws into the frame's raster and loads coastlines only with its
        // own option; the map style below always loads them.
        return FotoErstellen(Frame.Raster, A, H);
    }
    const GeladeneKueste Kueste = KuesteHolen(A);
    const Bildauftrag Auftrag{.Breite = A.Bild.Breite,
                              .Hoehe = A.Bild.Hoehe,
                              .Skala = A.Bild.Skala,
                              .GradNetz = A.Bild.GradNetz,
                              .SonnenOrt = A.Bild.SonnenOrt,
                              .Daemmerung = A.Bild.Daemmerung};
    try {
        return BildZeichnen(Frame, Auftrag, H, Kueste.Gezeichnet());
    } catch (const Kuestenfehler& e) {
        throw Fehler(Kuestenbericht(Kueste.Datei, e));
    } catch (const std::bad_alloc&) {
        throw Fehler("not enough memory for a frame of " + Groesse(A.Bild));
    }
}

void Rendern(const Renderauftrag& A, Uhrzeit Jetzt) {
    // The sky is computed once, before any output is opened.
    const Himmelswert H = HimmelBestimmen(A, Jetzt);
    if (A.GeoJson) {
        std::string Text;
        try {
            // The text is built in full before the output is opened, so a memory failure leaves no
            // partly written file.
            Text = GeoJsonErstellen(A, H);
        } catch (const std::bad_alloc&) {
            throw Fehler(Ausgabefehler(A.Ausgabe, NichtGenugSpeicher));
        }
        const std::unique_ptr<Ausgabe> Ziel = AusgabeOeffnen(A.Ausgabe, Ausgabeinhalt::Text);
        Ziel->Schreiben({reinterpret_cast<const uint8_t*>(Text.data()), Text.size()});
        Ziel->Abschliessen();
        return;
    }
    Bild Frame;
    // The frame is drawn before the output is opened, so a drawing failure does not create an
    // output file.
    const Bitmap& Ergebnis = FrameZeichnen(Frame, A, H);
    const std::unique_ptr<Ausgabe> Ziel = AusgabeOeffnen(A.Ausgabe);
    try {
        BildSchreiben(Ergebnis, A.Format, *Ziel, A.Qualitaet);
    } catch (const Kodierfehler& e) {
        throw Fehler(Ausgabefehler(A.Ausgabe, e.what()));
    } catch (const std::bad_alloc&) {
        throw Fehler(Ausgabefehler(A.Ausgabe, NichtGenugSpeicher));
    }
    // Abschliessen is reached only after a successful write; an exception skips it.
    Ziel->Abschliessen();
}

} // namespace umbrix
