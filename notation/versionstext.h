// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

// What --version prints, the same for every program of the project.
namespace umbrix {

// "PROGRAM VERSION" and the copyright and licence lines GNU programs print,
// each line ending in a newline.
std::string Versionstext(std::string_view Programm);

} // namespace umbrix
