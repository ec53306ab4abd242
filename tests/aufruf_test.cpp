// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/aufruf.h"
#include "notation/versionstext.h"

#include "fehlermeldung.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace umbrix {
namespace {

// Each child run gets up to 30 seconds; when it does not end in time, the test fails but Starten
// still returns whatever output was read.
constexpr int WarteMs = 30000;

// No arguments opens the window; --help wins wherever it stands, even after --version, and may be
// repeated.
TEST(AufrufLesen, WasDieBefehlszeileVerlangt) {
    struct Fall {
        std::vector<std::string_view> Argumente;
        Aufruf Erwartet;
    };
    const Fall Faelle[] = {
        {{}, Aufruf::Fenster},
        {{"--help"}, Aufruf::Hilfe},
        {{"--version"}, Aufruf::Version},
        {{"--version", "--help"}, Aufruf::Hilfe},
        {{"--help", "--help"}, Aufruf::Hilfe},
    };
    for (const Fall& f : Faelle) {
        // The argument count shows which case failed.
        EXPECT_EQ(AufrufLesen(f.Argumente), f.Erwartet) << f.Argumente.size();
    }
}

// Qt's own options are refused too: Qt never sees an argument.
TEST(AufrufLesen, AllesAndereIstEinFehler) {
    struct Fall {
        std::vector<std::string_view> Argumente;
        std::string Meldung;
    };
    const Fall Faelle[] = {
        {{"--hilfe"}, "unknown option '--hilfe'"},
        {{"-platform", "offscreen"}, "unknown option '-platform'"},
        {{"--help", "-h"}, "unknown option '-h'"},
        {{"--help=1"}, "unknown option '--help=1'"},
        {{"karte.png"}, "unexpected argument 'karte.png' (the window takes none)"},
        {{""}, "unexpected argument '' (the window takes none)"},
        {{"--\x1b]0;x\x07"}, "unknown option '--\\x1B]0;x\\x07'"},
    };
    // The expected texts show control characters escaped, ESC as \x1B and BEL as \x07, and an
    // empty argument as ''.
    for (const Fall& f : Faelle) {
        EXPECT_EQ(Meldung([&] { AufrufLesen(f.Argumente); }), f.Meldung);
    }
}

struct Lauf {
    // QProcess reports a crash for a child ended by a signal, and its exit code then means
    // nothing, so -1 stands in its place.
    int Status; // -1: ended by a signal
    std::string Ausgabe, Fehlerausgabe;
};

// The real program in an empty environment: no display, no Qt platform, so
// anything that started Qt would abort.
Lauf Starten(const QStringList& Argumente) {
    QProcess P;
    P.setProcessEnvironment(QProcessEnvironment());
    P.start(UMBRIX_PUMBRIX, Argumente);
    EXPECT_TRUE(P.waitForFinished(WarteMs));
    return {P.exitStatus() == QProcess::NormalExit ? P.exitCode() : -1,
            P.readAllStandardOutput().toStdString(), P.readAllStandardError().toStdString()};
}

TEST(Pumbrix, HilfeUndVersionOhneAnzeige) {
    const Lauf Hilfe = Starten({"--help"});
    // Exit status 0, the whole help text on standard output and nothing on standard error, all
    // without a display.
    EXPECT_EQ(Hilfe.Status, 0);
    EXPECT_EQ(Hilfe.Ausgabe, Pumbrixhilfe);
    EXPECT_EQ(Hilfe.Fehlerausgabe, "");
    const Lauf Version = Starten({"--version"});
    EXPECT_EQ(Version.Status, 0);
    EXPECT_EQ(Version.Ausgabe, Versionstext("pumbrix"));
    EXPECT_EQ(Version.Fehlerausgabe, "");
}

TEST(Pumbrix, UnbekanntesArgumentOhneFenster) {
    for (const QStringList& Argumente :
         {QStringList{"--fenster"}, QStringList{"-platform", "offscreen"}}) {
        const Lauf L = Starten(Argumente);
        // A refused argument ends with status 2 and a message on standard error naming it and
        // pointing to --help; -platform is refused this way too, so it never reaches Qt.
        EXPECT_EQ(L.Status, 2);
        EXPECT_EQ(L.Ausgabe, "");
        EXPECT_EQ(L.Fehlerausgabe, "pumbrix: unknown option '" + Argumente[0].toStdString() +
                                       "'\nTry 'pumbrix --help'.\n");
    }
}

} // namespace
} // namespace umbrix
