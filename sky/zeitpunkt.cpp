// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sky/zeitpunkt.h"

#include "sky/fehler.h"
#include "sky/zeitskalen.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace umbrix {

namespace {

using namespace std::chrono;

// Years are read and written as exactly four digits, so Ziffern caps a year at 9999 and Anhaengen
// pads year 1 to "0001".
constexpr int32_t JahresStellen = 4;
constexpr int32_t Stellen = 2; // month, day, hour, minute, second, offset parts
constexpr int32_t LetzteStunde = 23;
constexpr int32_t LetzteMinute = 59;
// The range check lets second 60 through; whether it exists is decided later by SekundeInUtc.
constexpr int32_t LetzteSekunde = 60; // a leap second
constexpr int32_t MinutenProStunde = 60;
constexpr int32_t JahreImZyklus = 400; // the Gregorian calendar repeats after them
// 400 Gregorian years hold 400 * 365 + 97 leap days = 146097 days.
constexpr int64_t TageImZyklus = 146097;

constexpr const char* Formfehler = "expected YYYY-MM-DDThh:mm[:ss] followed by Z, +hh:mm or -hh:mm";

// The first and the last minute of the calendar's years, in UTC.
constexpr Zeitpunkt UtcAnfang = sys_days{year{ErstesJahr} / January / 1};
// The last minute, 9999-12-31T23:59 UTC: midnight after that day less one minute.
constexpr Zeitpunkt UtcEnde = sys_days{year{LetztesJahr} / December / 31} + days{1} - minutes{1};

// Text read from the front, one part at a time; any part that is not there
// is a malformed moment.
class Leser {
public:
    explicit Leser(std::string_view Text) : Rest_(Text) {}

    // Takes exactly Anzahl digits, no sign: a missing digit or any other character throws. Two
    // digits give at most 99 and four at most 9999, so Wert cannot overflow.
    int32_t Ziffern(int32_t Anzahl) {
        int32_t Wert = 0;
        for (int32_t i = 0; i < Anzahl; ++i) {
            if (Rest_.empty() || !Ziffer(Rest_.front())) {
                throw Fehler(Formfehler);
            }
            Wert = Wert * 10 + (Rest_.front() - '0');
            Rest_.remove_prefix(1);
        }
        return Wert;
    }

    void Zeichen(char c) {
        if (!Vielleicht(c)) {
            throw Fehler(Formfehler);
        }
    }

    // Takes c only when it comes next and otherwise leaves the text untouched, so the caller can
    // try 'Z', then '+', then '-' in turn.
    bool Vielleicht(char c) {
        if (Rest_.empty() || Rest_.front() != c) {
            return false;
        }
        Rest_.remove_prefix(1);
        return true;
    }

    // Digits up to the next other character, at least one.
    std::string_view Bruch() {
        // Any number of digits is taken here; SekundenWert keeps only the first Teilstellen of
        // them.
        std::size_t n = 0;
        while (n < Rest_.size() && Ziffer(Rest_[n])) {
            ++n;
        }
        if (n == 0) {
            throw Fehler(Formfehler);
        }
        const std::string_view Ziffern = Rest_.substr(0, n);
        Rest_.remove_prefix(n);
        return Ziffern;
    }

    void Ende() const {
        // Anything after the offset, even a blank, makes the text malformed.
        if (!Rest_.empty()) {
            throw Fehler(Formfehler);
        }
    }

private:
    static bool Ziffer(char c) { return c >= '0' && c <= '9'; }
    std::string_view Rest_;
};

// The seconds s and the digits of their fraction, cut after Teilstellen, as
// the double nearest to what remains.
double SekundenWert(int32_t s, std::string_view Bruch) {
    // Two digits of s, the point and Teilstellen digits, 15 characters; from_chars takes an end
    // pointer, so no terminator is needed. s is at most 60 here, so it fits its two places.
    std::array<char, Stellen + 1 + Teilstellen> Zahl{};
    char* Ende = std::to_chars(Zahl.data(), Zahl.data() + Stellen, s).ptr;
    if (!Bruch.empty()) {
        *Ende++ = '.';
        // Copying no more than Teilstellen digits cuts instead of rounding: 59.9999999999999
        // becomes 59.999999999999 and stays inside its minute.
        Ende = std::copy_n(Bruch.data(), std::min(Bruch.size(), std::size_t{Teilstellen}), Ende);
    }
    double Wert = 0;
    std::from_chars(Zahl.data(), Ende, Wert);
    return Wert;
}

// Writes Wert in decimal, padded on the left with zeros to at least Mindestens characters: 7 with
// Mindestens 2 gives "07". 12 bytes hold any int32_t with its sign.
void Anhaengen(std::string& Text, int32_t Wert, int32_t Mindestens) {
    std::array<char, 12> Puffer{};
    const auto Ende = std::to_chars(Puffer.data(), Puffer.data() + Puffer.size(), Wert).ptr;
    const auto Laenge = static_cast<int32_t>(Ende - Puffer.data());
    Text.append(static_cast<std::size_t>(std::max(Mindestens - Laenge, 0)), '0');
    Text.append(Puffer.data(), Ende);
}

} // namespace

Augenblick AugenblickLesen(std::string_view Text) {
    Leser L(Text);
    // The parts are read in a fixed order and each failure throws the same Formfehler, so the
    // whole form is checked before any value is.
    const int32_t J = L.Ziffern(JahresStellen);
    L.Zeichen('-');
    const int32_t M = L.Ziffern(Stellen);
    L.Zeichen('-');
    const int32_t D = L.Ziffern(Stellen);
    L.Zeichen('T');
    const int32_t h = L.Ziffern(Stellen);
    L.Zeichen(':');
    const int32_t m = L.Ziffern(Stellen);
    int32_t s = 0;
    std::string_view Bruch;
    // The seconds are optional, and a fraction may only follow them.
    if (L.Vielleicht(':')) {
        s = L.Ziffern(Stellen);
        if (L.Vielleicht('.')) {
            Bruch = L.Bruch();
        }
    }
    int32_t Versatzvorzeichen = 0;
    int32_t Versatzstunden = 0;
    int32_t Versatzminuten = 0;
    // 'Z' leaves the offset zero; otherwise a sign is required, and Zeichen('-') throws when
    // neither sign is there.
    if (!L.Vielleicht('Z')) {
        if (L.Vielleicht('+')) {
            Versatzvorzeichen = 1;
        } else {
            L.Zeichen('-');
            Versatzvorzeichen = -1;
        }
        Versatzstunden = L.Ziffern(Stellen);
        L.Zeichen(':');
        Versatzminuten = L.Ziffern(Stellen);
    }
    L.Ende();

    // Only the lower bound is checked: four digits already cap J at 9999, so this refuses year
    // 0000.
    if (J < ErstesJahr) {
        throw Fehler("the year must lie between 0001 and 9999");
    }
    // M and D hold at most 99, so the casts cannot wrap; month 13, day 0 or 2023-02-29 fail ok().
    const year_month_day Datum{year{J}, month{static_cast<unsigned>(M)},
                               day{static_cast<unsigned>(D)}};
    if (!Datum.ok()) {
        throw Fehler("no such date");
    }
    // No lower bounds are needed, since Ziffern never yields a negative value.
    if (h > LetzteStunde || m > LetzteMinute || s > LetzteSekunde) {
        throw Fehler("no such time of day");
    }
    if (Versatzminuten > LetzteMinute) {
        throw Fehler("no such offset");
    }
    // Hours are limited only through the sum: +05:30 gives 330 minutes, +14:00 passes and +14:01
    // fails.
    const int32_t Versatz = Versatzstunden * MinutenProStunde + Versatzminuten;
    if (Versatz > GroessterVersatz) {
        throw Fehler("the offset lies beyond 14:00");
    }
    // UTC is the local time less the signed offset: 12:00+02:00 gives 10:00Z. The seconds stay out
    // of the minute and go into Sekunden.
    const Zeitpunkt Utc =
        sys_days{Datum} + hours{h} + minutes{m} - minutes{Versatzvorzeichen * Versatz};
    // The bound is the year in Central European standard time: 9999-12-31T23:30Z already lies in
    // 10000 there and is refused.
    if (!ImKalender(Utc)) {
        throw Fehler("the moment falls outside the years 0001 to 9999 in Central European "
                     "time (UTC+1)");
    }
    // SekundenWert runs only after the range check, which it relies on to keep s within two
    // digits.
    const Augenblick A{Utc, SekundenWert(s, Bruch)};
    if (!SekundeInUtc(A)) {
        throw Fehler(s == LetzteSekunde ? "second 60 exists only in a leap second, and the "
                                          "leap-second table has none at the end of this minute"
                                        : "UTC skipped this second at the end of its day");
    }
    return A;
}

int64_t Sekundenteile(double Sekunden) {
    // Whole seconds by floor; the rounded product gives the nearest picosecond count, and the
    // clamp keeps it inside that whole second, so 59.9999999999999 s stays at 59.999999999999 s.
    const auto Ganze = static_cast<int64_t>(std::floor(Sekunden));
    // The nearest whole count undoes the rounding to double; the product is
    // below 2^53, so it is off by far less than half a picosecond.
    const int64_t Teile = std::llround(Sekunden * static_cast<double>(TeileProSekunde));
    return std::clamp(Teile, Ganze * TeileProSekunde, (Ganze + 1) * TeileProSekunde - 1);
}

Zeitpunkt ZeitpunktLesen(std::string_view Text) {
    // The Minute part alone, so the seconds are dropped, not rounded.
    return AugenblickLesen(Text).Minute;
}

bool ImKalender(Zeitpunkt Utc) {
    // Both bounds move by MezVersatz, so a UTC moment counts when its fields in standard time name
    // a year from 1 to 9999.
    return UtcAnfang - MezVersatz <= Utc && Utc <= UtcEnde - MezVersatz;
}

std::optional<Zeitpunkt> ModellZeitpunkt(uint16_t Jahr, uint16_t N, int32_t Stunde,
                                         int32_t Minute) {
    // Whole 400-year cycles added to a year chrono knows: the field's year
    // runs to 65535.
    const sys_days Neujahr{year{Jahr % JahreImZyklus} / January / 1};
    // N - 1 days after New Year: N 0 gives 31 December of the year before, and an N past the
    // year's end runs into the next year.
    const int64_t Tage = Neujahr.time_since_epoch().count() +
                         int64_t{Jahr / JahreImZyklus} * TageImZyklus + int64_t{N} - 1;
    // Every term is far inside 64 bits, so the sum is exact for any field.
    const minutes Minuten = duration_cast<minutes>(days{Tage}) + hours{int64_t{Stunde}} +
                            minutes{int64_t{Minute}} - MezVersatz;
    const Zeitpunkt Utc{Minuten};
    // Unlike ImKalender, the bounds here are the years in UTC.
    if (Utc < UtcAnfang || Utc > UtcEnde) {
        return std::nullopt;
    }
    return Utc;
}

std::string ZeitpunktText(Zeitpunkt Utc) {
    // floor, not truncation: moments before 1970 have a negative count, and truncating would give
    // the following day.
    const sys_days Tag = floor<days>(Utc);
    const year_month_day Datum{Tag};
    const hh_mm_ss<minutes> Uhr{Utc - Tag};
    std::string Text;
    Anhaengen(Text, static_cast<int32_t>(Datum.year()), JahresStellen);
    Text += '-';
    Anhaengen(Text, static_cast<int32_t>(unsigned{Datum.month()}), Stellen);
    Text += '-';
    Anhaengen(Text, static_cast<int32_t>(unsigned{Datum.day()}), Stellen);
    Text += 'T';
    Anhaengen(Text, static_cast<int32_t>(Uhr.hours().count()), Stellen);
    Text += ':';
    Anhaengen(Text, static_cast<int32_t>(Uhr.minutes().count()), Stellen);
    // A Zeitpunkt holds no seconds, so they are always written as 00.
    Text += ":00Z";
    return Text;
}

} // namespace umbrix
