// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "notation/feldwert.h"

#include "notation/zahltext.h"

namespace umbrix {

int32_t FeldWert(std::string_view Text) {
    return GanzzahlLesen(Text).value_or(0);
}

} // namespace umbrix
