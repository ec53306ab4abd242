// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/meldung.h"

namespace umbrix {

std::string Meldungstext(std::string_view Nachricht) {
    std::string Text(Nachricht);
    if (!Text.empty() && static_cast<unsigned char>(Text.back()) > '.') {
        Text += '.';
    }
    return Text;
}

} // namespace umbrix
