// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sky/fehler.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The coastline file: one point per line, "latitude longitude penflag".
namespace umbrix {

struct KuestenPunkt {
    double Breite; // latitude, degrees north
    double Laenge; // longitude, degrees east; above 180 stands for the value minus 360
    int32_t Stift; // 0: a new line starts here; otherwise a segment from the point before

    bool operator==(const KuestenPunkt&) const = default;
};

// A failure of the coastline file. what() is the message the window shows;
// Zeile is the line (counted from 1) it is about, 0 when it is about the
// whole file. Bericht says the same for a program that names the file itself
// (see Kuestenbericht): where the window's message hides the system's reason
// or speaks of an internal list, Bericht gives the reason.
class Kuestenfehler : public Fehler {
public:
    Kuestenfehler(const std::string& Meldung, int64_t FehlerZeile, std::string Grund = {})
        : Fehler(Meldung), Zeile(FehlerZeile), Bericht(Grund.empty() ? Meldung : std::move(Grund)) {
    }
    int64_t Zeile;
    std::string Bericht;
};

// The message of a program that reads Datei for the user: the file and, where
// there is one, the line, as compilers name a place ("erde2.000:17: ..."),
// then the Bericht. The name goes through Zitieren; an empty one shows as ''.
std::string Kuestenbericht(const std::string& Datei, const Kuestenfehler& e);

inline constexpr const char* Kuestendateiname = "erde2.000";

// The array always has at least this many records; record 0 stays all zero.
inline constexpr std::size_t KuestenMindestlaenge = 32000;

// The most points a coastline file may have: hundreds of times what a map at
// screen size can show (the shipped file has some 32000), and few enough that
// their records take at most 240 MB.
inline constexpr std::size_t KuestenHoechstzahl = 10000000;

// Splits one line into its three fields and stores them in this order:
// Breite, Laenge, Stift. A field that fails its rule throws Kuestenfehler
// (Zeile 0: the line alone has no number) and leaves that output and those
// after it untouched. A field quoted in the message goes through Zitieren.
void ZeileZerlegen(std::string Zeile, double& Breite, double& Laenge, int32_t& Stift);

// Reads the whole file Datei into Kueste: line k into record k, KuestenAnzahl
// the number of lines. A UTF-8 byte-order mark at the very start is skipped;
// a NUL byte ends the text. Kueste is sized to at least KuestenMindestlaenge
// before the file is opened. A file with as many lines as Kueste has records,
// or more, grows it once, before any line is read, to exactly one record per
// line besides record 0; Kueste never shrinks. On failure throws Kuestenfehler
// (the file name in its message quoted with Zitieren) and KuestenAnzahl keeps
// its value:
// - a file that cannot be read, has no line or has more than
//   KuestenHoechstzahl lines (Zeile 0) leaves Kueste as it was;
// - a line that fails to split (Zeile its number) leaves Kueste grown, the
//   records before that line with their new values and its own record as
//   ZeileZerlegen leaves its outputs.
void KuesteLaden(std::vector<KuestenPunkt>& Kueste, int32_t& KuestenAnzahl,
                 const std::string& Datei = Kuestendateiname);

// Where the programs look for the coastline file when none is named, in this
// order: erde2.000 in the current folder, then the installed one, in the data
// folder that lies beside the running program's folder as the installation
// laid it out (/usr/share/umbrix/erde2.000 for /usr/bin).
std::vector<std::string> Kuestenorte();

// The first of Orte that exists, whatever is wrong with it, so that a broken
// file in the current folder is reported rather than passed over. When none
// exists, the first of them, whose load then fails with "Cannot open file".
std::string KuestendateiWaehlen(std::span<const std::string> Orte);

} // namespace umbrix
