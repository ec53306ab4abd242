// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "map/raster/privat.h"

// 128-bit integers for exact pixel arithmetic on 64-bit coordinates.
namespace umbrix::intern {

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 Nat128;

} // namespace umbrix::intern
