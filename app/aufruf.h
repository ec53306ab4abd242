// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "sky/fehler.h"

#include <span>
#include <string_view>

// The command line of pumbrix. The window takes no argument: Qt's settings
// (platform, scale, style) come from its environment variables, so no
// argument is handed to Qt and none is taken silently.
namespace umbrix {

enum class Aufruf {
    Fenster, // open the window
    Hilfe,   // print Pumbrixhilfe and end
    Version, // print the version and end
};

// Reads the arguments after the program name. --help wins over --version.
// Anything else throws Fehler, whose text quotes the argument with Zitieren.
Aufruf AufrufLesen(std::span<const std::string_view> Argumente);

extern const char* const Pumbrixhilfe;

} // namespace umbrix
