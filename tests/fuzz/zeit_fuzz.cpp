// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

// AugenblickLesen, the reader of --time, on any text: a moment or one of its
// messages, fit for a terminal. An accepted moment lies in the calendar, its
// seconds in 0 .. 61 and at 60 or more only in the last minute of a UTC day
// and where SekundeInUtc allows them. Written back with its second's twelve
// decimals at the offset it was typed with, it gives the text as typed (the
// fraction cut or filled to twelve decimals); written in Central European
// time, and in UTC where the UTC year has four digits, it reads back as the
// same moment; and the GeoJSON writer's moment reads back as the same moment
// cut to the millisecond.
#include "pruefung.h"

#include "render/geojson.h"
#include "sky/fehler.h"
#include "sky/zeitpunkt.h"
#include "sky/zeitskalen.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ratio>
#include <string>
#include <string_view>

namespace {

using namespace std::chrono;
using umbrix::fuzz::Pruefen;

constexpr std::size_t Minutentext = std::string_view("YYYY-MM-DDThh:mm").size();
constexpr double Minutensekunden = 60;
constexpr double Schaltminutensekunden = 61; // the longest minute UTC has had
constexpr int64_t TeileJeMillisekunde = umbrix::TeileProSekunde / std::milli::den;

int32_t Zahl(std::string_view Ziffern) {
    int32_t Wert = 0;
    for (const char c : Ziffern) {
        Wert = Wert * 10 + (c - '0');
    }
    return Wert;
}

// The offset of an accepted text's zone: Z, or +hh:mm or -hh:mm.
minutes Versatz(std::string_view Zone) {
    if (Zone == "Z") {
        return minutes{0};
    }
    const minutes Betrag = hours{Zahl(Zone.substr(1, 2))} + minutes{Zahl(Zone.substr(4, 2))};
    return Zone.front() == '-' ? -Betrag : Betrag;
}

bool UtcJahrVierstellig(const umbrix::Augenblick& A) {
    const year Jahr = year_month_day{floor<days>(A.Minute)}.year();
    return Jahr >= year{umbrix::ErstesJahr} && Jahr <= year{umbrix::LetztesJahr};
}

// The moment the precise model's GeoJSON names for A.
std::string GeoJsonMoment(const umbrix::Augenblick& A) {
    umbrix::GenauesGebiet G{};
    G.Moment = A;
    const std::string Text = umbrix::GeoJsonText(G, false);
    constexpr std::string_view Schluessel = "\"moment\":\"";
    const std::size_t Anfang = Text.find(Schluessel);
    Pruefen(Anfang != std::string::npos, "the GeoJSON names a moment");
    const std::size_t Wert = Anfang + Schluessel.size();
    return Text.substr(Wert, Text.find('"', Wert) - Wert);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Daten, size_t Groesse) {
    const std::string_view Text(reinterpret_cast<const char*>(Daten), Groesse);
    umbrix::Augenblick A{};
    try {
        A = umbrix::AugenblickLesen(Text);
    } catch (const umbrix::Fehler& e) {
        umbrix::fuzz::MeldungPruefen(e.what());
        return 0;
    }

    Pruefen(umbrix::ImKalender(A.Minute), "the moment lies in the calendar");
    Pruefen(A.Sekunden >= 0 && A.Sekunden < Schaltminutensekunden, "seconds within 0 .. 61");
    Pruefen(umbrix::SekundeInUtc(A), "the second exists in UTC");
    const minutes Tageszeit = A.Minute - floor<days>(A.Minute);
    Pruefen(A.Sekunden < Minutensekunden || Tageszeit == days{1} - minutes{1},
            "a leap second only in the last minute of a UTC day");

    // The text as typed, with the seconds and their twelve decimals filled
    // in: YYYY-MM-DDThh:mm[:ss[.f...]] and the zone.
    std::string_view Rest = Text.substr(Minutentext);
    std::string Erwartet(Text.substr(0, Minutentext));
    std::string Bruch;
    if (Rest.front() == ':') {
        Erwartet += Rest.substr(0, 3);
        Rest.remove_prefix(3);
        if (Rest.front() == '.') {
            const std::size_t Ende = Rest.find_first_not_of("0123456789", 1);
            Bruch = Rest.substr(1, Ende - 1).substr(0, umbrix::Teilstellen);
            Rest.remove_prefix(Ende);
        }
    } else {
        Erwartet += ":00";
    }
    Bruch.resize(umbrix::Teilstellen, '0');
    Erwartet += '.' + Bruch;
    Pruefen(umbrix::fuzz::AugenblickVoll(A, Versatz(Rest)) == Erwartet,
            "written at its own offset, the moment is the text as typed");

    Pruefen(umbrix::AugenblickLesen(umbrix::fuzz::AugenblickInMez(A)) == A,
            "written in Central European time, the moment reads back the same");
    if (UtcJahrVierstellig(A)) {
        Pruefen(umbrix::AugenblickLesen(umbrix::fuzz::AugenblickVoll(A, minutes{0}) + "Z") == A,
                "written in UTC, the moment reads back the same");
        const umbrix::Augenblick B = umbrix::AugenblickLesen(GeoJsonMoment(A));
        Pruefen(B.Minute == A.Minute && umbrix::Sekundenteile(B.Sekunden) ==
                                            umbrix::Sekundenteile(A.Sekunden) /
                                                TeileJeMillisekunde * TeileJeMillisekunde,
                "the GeoJSON's moment is the moment cut to the millisecond");
    }
    return 0;
}
