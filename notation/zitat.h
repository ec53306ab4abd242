// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Untrusted text (a coastline field, a path, an option's value) made safe to
// quote in a message on a terminal or in a message box.
namespace umbrix {

// Characters of quoted text shown before it is cut: far more than any real
// field or path, few enough to read.
inline constexpr std::size_t ZitatLaenge = 200;

// Text that is valid UTF-8 and prints stays as it is. Control characters (C0,
// DEL, C1), characters that reorder or separate lines (bidirectional controls,
// line and paragraph separators), characters of no width (the byte-order mark
// among them) and bytes that are not part of valid UTF-8
// are written as \xNN, byte by byte. After Hoechstlaenge characters (an
// invalid byte counts as one) the rest is left out and "..." stands for it.
// Reads no further into Text than it writes.
std::string Zitieren(std::string_view Text, std::size_t Hoechstlaenge = ZitatLaenge);

// Text as a message quotes it: Zitieren(Text) in single quotes, so that an
// empty or blank text shows too.
std::string Zitat(std::string_view Text);

} // namespace umbrix
