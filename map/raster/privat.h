// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Every header of the raster library includes this one. The library gives
// UMBRIX_RASTER_INTERN only to the targets that link it by name, map and the
// tests; elsewhere these headers are reachable by their path from the top of
// the tree, and including one stops here.
#ifndef UMBRIX_RASTER_INTERN
#error "map/raster/ is private to map/ and its tests: include map's public headers"
#endif
