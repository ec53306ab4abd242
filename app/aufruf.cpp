// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/aufruf.h"

#include "notation/zitat.h"

#include <string>

namespace umbrix {

// The text that --help prints, kept as a raw string so that its line breaks and indentation appear
// exactly as written.
const char* const Pumbrixhilfe =
    R"(Usage: pumbrix
       pumbrix --help | --version

Opens the Umbrix window: day and night on a world map for a moment typed in
Central European time, taken from the clock, followed every ten seconds or
simulated. The window takes no arguments; Qt's settings come from its
environment variables, such as QT_QPA_PLATFORM and QT_SCALE_FACTOR.

  --help      show this text
  --version   show the version

The coastlines are read from erde2.000 in the current folder, else from the
installed data folder. See pumbrix(1).
)";

// Every argument is checked before a result is chosen, so an unknown argument throws even after
// --help: {"--help", "-x"} throws, and repeated flags are accepted.
Aufruf AufrufLesen(std::span<const std::string_view> Argumente) {
    bool Hilfe = false;
    bool Version = false;
    for (const std::string_view Argument : Argumente) {
        if (Argument == "--help") {
            Hilfe = true;
        } else if (Argument == "--version") {
            Version = true;
        } else if (Argument.starts_with('-')) {
            throw Fehler("unknown option " + Zitat(Argument));
        } else {
            throw Fehler("unexpected argument " + Zitat(Argument) + " (the window takes none)");
        }
    }
    // An empty list leaves both flags false and yields Fenster.
    return Hilfe ? Aufruf::Hilfe : Version ? Aufruf::Version : Aufruf::Fenster;
}

} // namespace umbrix
