// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Coastline file bytes through ZeileZerlegen and KuesteLaden: every failure is
// one of the loader's messages, safe for a terminal and carrying a fitting
// line, and the array keeps its invariants.
#include "map/kueste.h"
#include "notation/zitat.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// The longest a message may be: its fixed text and a quoted field or file name
// of ZitatLaenge characters, each at most four bytes written as \xNN.
constexpr std::size_t LaengsteMeldung = 64 + 4 * 4 * umbrix::ZitatLaenge;

const std::string ZuVielePunkte =
    "Coastline file has more than " + std::to_string(umbrix::KuestenHoechstzahl) + " points";

bool IstFeldmeldung(std::string_view Meldung) {
    return Meldung.starts_with("'") && (Meldung.ends_with("' is not a valid integer value") ||
                                        Meldung.ends_with("' is not a valid floating point value"));
}

bool IstLadeMeldung(std::string_view Meldung) {
    return Meldung.starts_with("Cannot open file ") || Meldung == "List index out of bounds (0)" ||
           Meldung == ZuVielePunkte || IstFeldmeldung(Meldung);
}

// No byte that a terminal takes as a command, and no flood.
bool Druckbar(std::string_view Meldung) {
    return Meldung.size() <= LaengsteMeldung &&
           std::none_of(Meldung.begin(), Meldung.end(), [](char c) {
               const auto b = static_cast<unsigned char>(c);
               return b < 0x20 || b == 0x7F;
           });
}

void Pruefen(bool Bedingung) {
    if (!Bedingung) {
        std::abort();
    }
}

void FehlerPruefen(const umbrix::Kuestenfehler& e, int64_t HoechsteZeile) {
    const std::string_view Meldung = e.what();
    Pruefen(IstLadeMeldung(Meldung) && Druckbar(Meldung));
    if (IstFeldmeldung(Meldung) && HoechsteZeile > 0) {
        Pruefen(e.Zeile >= 1 && e.Zeile <= HoechsteZeile);
    } else {
        Pruefen(e.Zeile == 0);
    }
}

// The file the bytes are written to, in the system's folder for temporary
// files (TMPDIR): one for the whole run, written over for each input, as
// creating and removing a file each time costs more than loading it.
struct Arbeitsdatei {
    Arbeitsdatei()
        : Name((std::filesystem::temp_directory_path() /
                ("umbrix-kueste-fuzz-" + std::to_string(getpid()) + ".000"))
                   .string()) {}
    Arbeitsdatei(const Arbeitsdatei&) = delete;
    Arbeitsdatei& operator=(const Arbeitsdatei&) = delete;
    ~Arbeitsdatei() { std::remove(Name.c_str()); }
    const std::string Name;
};

// The array as a first load finds it: empty, or all zero at the minimum
// length, which is what the load makes of an empty one before it reads. One
// array serves all inputs, as a fresh one of 32000 records for each costs
// more than the load: it is cleared as far as the input before can have
// written (a file has no more lines than bytes), and given up when an input
// has grown it.
std::vector<umbrix::KuestenPunkt>& LeeresFeld(std::size_t Groesse) {
    static std::vector<umbrix::KuestenPunkt> Kueste;
    static std::size_t Beschrieben = 0;
    if (Kueste.size() == umbrix::KuestenMindestlaenge) {
        std::fill_n(Kueste.begin(), std::min(Beschrieben, Kueste.size()), umbrix::KuestenPunkt{});
    } else {
        Kueste = std::vector<umbrix::KuestenPunkt>();
    }
    Beschrieben = Groesse + 1;
    return Kueste;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Daten, size_t Groesse) {
    const std::string Text(reinterpret_cast<const char*>(Daten), Groesse);

    // The bytes as one line, which has no number.
    double Breite = 7, Laenge = 8;
    int32_t Stift = 9;
    try {
        umbrix::ZeileZerlegen(Text, Breite, Laenge, Stift);
    } catch (const umbrix::Kuestenfehler& e) {
        FehlerPruefen(e, 0);
    }

    // The bytes as a whole file, loaded twice into the same array. A file of
    // n bytes has at most n lines.
    static const Arbeitsdatei Datei;
    if (std::FILE* f = std::fopen(Datei.Name.c_str(), "wb")) {
        std::fwrite(Text.data(), 1, Text.size(), f);
        std::fclose(f);
    }
    std::vector<umbrix::KuestenPunkt>& Kueste = LeeresFeld(Groesse);
    int32_t Anzahl = 0;
    for (int Lauf = 0; Lauf < 2; ++Lauf) {
        const int32_t Vorher = Anzahl;
        const std::size_t LaengeVorher = Kueste.size();
        try {
            umbrix::KuesteLaden(Kueste, Anzahl, Datei.Name);
            Pruefen(Anzahl > 0 && static_cast<std::size_t>(Anzahl) <= Groesse);
        } catch (const umbrix::Kuestenfehler& e) {
            FehlerPruefen(e, static_cast<int64_t>(Groesse));
            Pruefen(Anzahl == Vorher);
        }
        // The array grows at once to exactly what the file needs, and the
        // same file loaded again leaves its size alone.
        Pruefen(Kueste.size() >= umbrix::KuestenMindestlaenge);
        Pruefen(Kueste.capacity() == Kueste.size());
        Pruefen(Lauf == 0 || Kueste.size() == LaengeVorher);
        Pruefen(static_cast<std::size_t>(Anzahl) < Kueste.size());
        Pruefen(Anzahl < static_cast<int32_t>(umbrix::KuestenMindestlaenge) ||
                Kueste.size() == static_cast<std::size_t>(Anzahl) + 1);
        Pruefen(Kueste[0] == umbrix::KuestenPunkt{});
    }
    return 0;
}
