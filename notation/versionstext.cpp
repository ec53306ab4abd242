// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "notation/versionstext.h"

namespace umbrix {

namespace {

// Four fixed lines, each ending in a newline, so the text after the version line can be printed
// unchanged.
constexpr std::string_view Lizenzzeilen =
    "Copyright (C) 2026 The Umbrix developers.\n"
    "License GPLv3+: GNU GPL version 3 or later <https://gnu.org/licenses/gpl.html>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

} // namespace

std::string Versionstext(std::string_view Programm) {
    std::string Text(Programm);
    // UMBRIX_VERSION is pasted between two string literals at compile time, so it must expand to a
    // string literal; the first line becomes Programm, a blank, the version and a newline.
    Text.append(" " UMBRIX_VERSION "\n").append(Lizenzzeilen);
    return Text;
}

} // namespace umbrix
