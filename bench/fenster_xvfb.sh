#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs bench/fenster_messung in a real X window on its own Xvfb display, at one
# device pixel per pixel and at two (QT_SCALE_FACTOR=2), on a screen large
# enough for both.
#   bench/fenster_xvfb.sh [build folder, default build]
set -euo pipefail
Wurzel="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
Bau="$(cd "${1:-$Wurzel/build}" && pwd)"
export UMBRIX_XVFB_BILDSCHIRM=2560x1600x24
source "$Wurzel/tests/e2e/xvfb.sh"
cd "$Bau"
echo "== scale 1"
"$Bau/bench/fenster_messung"
echo "== QT_SCALE_FACTOR=2"
QT_SCALE_FACTOR=2 "$Bau/bench/fenster_messung"
