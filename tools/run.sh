#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs what building and running need, builds the program and the renderer
# (no tests) and starts Umbrix in the build folder, where erde2.000 lies.
# Without a display it renders the current moment into a PNG instead and
# prints the image's path.
set -euo pipefail
Wurzel="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$Wurzel"

tools/install-deps.sh run

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF > /dev/null
cmake --build build -j "$(nproc)"
cd build

if [ -n "${WAYLAND_DISPLAY:-}" ] || { [ -n "${DISPLAY:-}" ] && xdpyinfo > /dev/null 2>&1; }; then
    exec ./pumbrix
fi

Bild="$PWD/umbrix-jetzt.png"
echo "No display available: rendering the current moment instead." >&2
QT_QPA_PLATFORM=offscreen ./umbrix-render --size 1036x633 --output "$Bild"
echo "$Bild"
