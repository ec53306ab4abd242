// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "notation/versionstext.h"

#include <gtest/gtest.h>

#include <string>

namespace umbrix {
namespace {

// The program's name and version, then the licence lines GNU programs print.
TEST(Versionstext, NameVersionUndLizenz) {
    for (const std::string Programm : {"pumbrix", "umbrix-render"}) {
        EXPECT_EQ(Versionstext(Programm),
                  Programm + " " + UMBRIX_VERSION +
                      "\n"
                      "Copyright (C) 2026 The Umbrix developers.\n"
                      "License GPLv3+: GNU GPL version 3 or later "
                      "<https://gnu.org/licenses/gpl.html>.\n"
                      "This is free software: you are free to change and redistribute it.\n"
                      "There is NO WARRANTY, to the extent permitted by law.\n");
    }
}

} // namespace
} // namespace umbrix
