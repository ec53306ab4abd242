// SPDX-FileCopyrightText: 2026 The Umbrix developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// SSE2 where the target has it: UMBRIX_SSE2 is 1 and <emmintrin.h> is in.
// UMBRIX_PORTABEL builds the path every other target takes, for the test that
// compares the two. The frame's copies and the image files' row compares use
// it alike.
#if defined(__SSE2__) && !defined(UMBRIX_PORTABEL)
#define UMBRIX_SSE2 1
#include <emmintrin.h>
#else
#define UMBRIX_SSE2 0
#endif
