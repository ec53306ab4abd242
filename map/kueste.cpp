// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "map/kueste.h"

#include "notation/zahltext.h"
#include "notation/zitat.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace umbrix {
namespace {

constexpr char Blank = ' ';
constexpr char Wagenruecklauf = '\r';
constexpr char Zeilenvorschub = '\n';
constexpr char Textende = '\0';
constexpr std::string_view Bytereihenfolgemarke = "\xEF\xBB\xBF";

// The line number of an error that is about the whole file or a lone line.
constexpr int64_t OhneZeile = 0;

constexpr std::string_view DateiNichtZuOeffnen = "Cannot open file ";
constexpr const char* KeineZeilen = "List index out of bounds (0)";
constexpr const char* OhneZeilenBericht = "the file has no lines";
constexpr const char* NichtRegulaer = "not a regular file";
constexpr const char* Gesperrt = "locked by another program";
constexpr const char* MitNul = "a file name cannot hold a NUL byte";
constexpr std::string_view KeinGanzzahlwert = " is not a valid integer value";
constexpr std::string_view KeinGleitkommawert = " is not a valid floating point value";

Kuestenfehler Feldfehler(std::string_view Feld, std::string_view Grund, int64_t Nummer) {
    return Kuestenfehler(Zitat(Feld).append(Grund), Nummer);
}

Kuestenfehler ZuVieleZeilen() {
    return Kuestenfehler("Coastline file has more than " + std::to_string(KuestenHoechstzahl) +
                             " points",
                         OhneZeile);
}

// Takes the text before the first blank off the front of Zeile, and the blank
// with it. Without a blank the field is empty and Zeile stays whole.
std::string_view FeldAbtrennen(std::string_view& Zeile) {
    const std::size_t Stelle = Zeile.find(Blank);
    if (Stelle == std::string_view::npos) {
        return {};
    }
    const std::string_view Feld = Zeile.substr(0, Stelle);
    Zeile.remove_prefix(Stelle + 1);
    return Feld;
}

double KoordinateLesen(std::string_view Feld, int64_t Nummer) {
    // An empty field or a lone sign stands for 0: lines such as "45.5 1"
    // leave the longitude out.
    if (Feld.empty() || Feld == "+" || Feld == "-") {
        return 0.0;
    }
    const auto Wert = DezimalzahlLesen(Feld);
    if (!Wert) {
        throw Feldfehler(Feld, KeinGleitkommawert, Nummer);
    }
    return *Wert;
}

// Each output is stored as soon as its field is read, so a failing field
// leaves itself and the outputs after it as they were. Nummer is the line's
// number for the error.
void FelderZerlegen(std::string_view Zeile, int64_t Nummer, double& Breite, double& Laenge,
                    int32_t& Stift) {
    Breite = KoordinateLesen(FeldAbtrennen(Zeile), Nummer);
    Laenge = KoordinateLesen(FeldAbtrennen(Zeile), Nummer);
    const auto Wert = GanzzahlLesen(Zeile);
    if (!Wert) {
        throw Feldfehler(Zeile, KeinGanzzahlwert, Nummer);
    }
    Stift = *Wert;
}

// A line ends at CR or LF; then one CR and after it one LF are skipped, so
// CR LF is one break and a break at the very end adds no line.
std::string_view ZeileAbtrennen(std::string_view& Text) {
    std::size_t i = 0;
    while (i < Text.size() && Text[i] != Wagenruecklauf && Text[i] != Zeilenvorschub) {
        ++i;
    }
    const std::string_view Zeile = Text.substr(0, i);
    if (i < Text.size() && Text[i] == Wagenruecklauf) {
        ++i;
    }
    if (i < Text.size() && Text[i] == Zeilenvorschub) {
        ++i;
    }
    Text.remove_prefix(i);
    return Zeile;
}

// The number of lines ZeileAbtrennen takes off Text, counted without splitting
// it: every CR ends a line, and so does every LF that does not follow a CR;
// text after the last break is one more line. The loop has no branch, so the
// compiler vectorises it: it runs over the whole file before any line is read.
std::size_t ZeilenZaehlen(std::string_view Text) {
    if (Text.empty()) {
        return 0;
    }
    const char* Zeichen = Text.data();
    std::size_t Umbrueche =
        Text.front() == Wagenruecklauf || Text.front() == Zeilenvorschub ? 1 : 0;
    for (std::size_t i = 1; i < Text.size(); ++i) {
        const bool Cr = Zeichen[i] == Wagenruecklauf;
        const bool Lf = Zeichen[i] == Zeilenvorschub;
        const bool NachCr = Zeichen[i - 1] == Wagenruecklauf;
        Umbrueche += static_cast<std::size_t>(Cr | (Lf & !NachCr));
    }
    const bool OhneSchluss = Text.back() != Wagenruecklauf && Text.back() != Zeilenvorschub;
    return Umbrueche + (OhneSchluss ? 1 : 0);
}

class Dateideskriptor {
public:
    explicit Dateideskriptor(int Nummer) : Nummer_(Nummer) {}
    Dateideskriptor(const Dateideskriptor&) = delete;
    Dateideskriptor& operator=(const Dateideskriptor&) = delete;
    ~Dateideskriptor() {
        if (Nummer_ >= 0) {
            ::close(Nummer_);
        }
    }
    int Nummer() const { return Nummer_; }

private:
    int Nummer_;
};

// The whole content of the regular file Datei, read at once.
std::string DateiLesen(const std::string& Datei) {
    const auto NichtZuOeffnen = [&Datei](std::string Grund) {
        return Kuestenfehler(std::string(DateiNichtZuOeffnen) + Zitieren(Datei), OhneZeile,
                             std::move(Grund));
    };
    const auto Systemgrund = [] { return std::string(std::strerror(errno)); };
    if (Datei.find(Textende) != std::string::npos) {
        throw NichtZuOeffnen(MitNul);
    }
    // O_NONBLOCK keeps the open from waiting for a writer when Datei is a
    // FIFO; for a regular file it changes nothing.
    const Dateideskriptor D(::open(Datei.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat Angaben {};
    if (D.Nummer() < 0 || ::fstat(D.Nummer(), &Angaben) != 0) {
        throw NichtZuOeffnen(Systemgrund());
    }
    if (S_ISDIR(Angaben.st_mode)) {
        throw NichtZuOeffnen(std::strerror(EISDIR));
    }
    if (!S_ISREG(Angaben.st_mode)) {
        throw NichtZuOeffnen(NichtRegulaer);
    }
    // Files have no share modes here. A writer that holds an exclusive lock
    // on the file keeps the loader out; the shared lock, held until the file
    // is closed, keeps such a writer out while the file is read.
    if (::flock(D.Nummer(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        throw NichtZuOeffnen(Gesperrt);
    }

    // One byte more than the size on record, so a file that has grown since
    // shows it by filling the buffer.
    std::string Inhalt(static_cast<std::size_t>(Angaben.st_size) + 1, Textende);
    std::size_t Gelesen = 0;
    for (;;) {
        const ssize_t Stueck = ::read(D.Nummer(), Inhalt.data() + Gelesen, Inhalt.size() - Gelesen);
        if (Stueck < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw NichtZuOeffnen(Systemgrund());
        }
        if (Stueck == 0) {
            break;
        }
        Gelesen += static_cast<std::size_t>(Stueck);
        if (Gelesen == Inhalt.size()) {
            Inhalt.resize(2 * Inhalt.size());
        }
    }
    Inhalt.resize(Gelesen);
    return Inhalt;
}

} // namespace

void ZeileZerlegen(std::string Zeile, double& Breite, double& Laenge, int32_t& Stift) {
    FelderZerlegen(Zeile, OhneZeile, Breite, Laenge, Stift);
}

void KuesteLaden(std::vector<KuestenPunkt>& Kueste, int32_t& KuestenAnzahl,
                 const std::string& Datei) {
    if (Kueste.size() < KuestenMindestlaenge) {
        Kueste.resize(KuestenMindestlaenge);
    }
    const std::string Inhalt = DateiLesen(Datei);

    // A NUL byte ends the whole text; a byte-order mark before the first line
    // is no part of it.
    std::string_view Text = std::string_view(Inhalt).substr(0, Inhalt.find(Textende));
    if (Text.starts_with(Bytereihenfolgemarke)) {
        Text.remove_prefix(Bytereihenfolgemarke.size());
    }

    // The lines are counted before any is read, so an over-long file changes
    // nothing and the array grows once, to exactly the size it needs: record
    // 0 is reserved.
    const std::size_t Anzahl = ZeilenZaehlen(Text);
    if (Anzahl == 0) {
        throw Kuestenfehler(KeineZeilen, OhneZeile, OhneZeilenBericht);
    }
    if (Anzahl > KuestenHoechstzahl) {
        throw ZuVieleZeilen();
    }
    if (Kueste.size() <= Anzahl) {
        Kueste.reserve(Anzahl + 1);
        Kueste.resize(Anzahl + 1);
    }

    for (std::size_t k = 1; k <= Anzahl; ++k) {
        KuestenPunkt& Punkt = Kueste[k];
        FelderZerlegen(ZeileAbtrennen(Text), static_cast<int64_t>(k), Punkt.Breite, Punkt.Laenge,
                       Punkt.Stift);
    }
    KuestenAnzahl = static_cast<int32_t>(Anzahl);
}

std::string Kuestenbericht(const std::string& Datei, const Kuestenfehler& e) {
    std::string Text = Datei.empty() ? Zitat(Datei) : Zitieren(Datei);
    if (e.Zeile > 0) {
        Text.append(":").append(std::to_string(e.Zeile));
    }
    return Text.append(": ").append(e.Bericht);
}

std::vector<std::string> Kuestenorte() {
    std::vector<std::string> Orte{Kuestendateiname};
    std::error_code Fehlschlag;
    const std::filesystem::path Programm =
        std::filesystem::read_symlink("/proc/self/exe", Fehlschlag);
    if (!Fehlschlag) {
        Orte.push_back(
            (Programm.parent_path() / UMBRIX_KUESTE_VOM_PROGRAMM).lexically_normal().string());
    }
    return Orte;
}

std::string KuestendateiWaehlen(std::span<const std::string> Orte) {
    for (const std::string& Ort : Orte) {
        struct stat Angaben {};
        if (::stat(Ort.c_str(), &Angaben) == 0) {
            return Ort;
        }
    }
    return Orte.empty() ? std::string(Kuestendateiname) : Orte.front();
}

} // namespace umbrix
