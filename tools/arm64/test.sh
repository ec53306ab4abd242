#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Cross-builds Umbrix for arm64 in build-arm64/, the window included, and runs
# its tests under qemu-user, among them the comparison of its umbrix-render
# with the native one of NATIVE_BUILD:
#   tools/arm64/test.sh NATIVE_BUILD
# The cross compiler, qemu-user and jq come from tools/install-deps.sh test;
# Debian's arm64 libraries are unpacked into build-arm64/wurzel.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: tools/arm64/test.sh NATIVE_BUILD" >&2; exit 2; }
Nativ="$(cd "$1" && pwd)"
Wurzel="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$Wurzel"
Kerne="$(nproc)"
Ordner="$Wurzel/build-arm64"

tools/arm64/wurzel.sh "$Ordner/wurzel"
cmake -S . -B "$Ordner" --toolchain tools/arm64/aarch64-linux-gnu.cmake \
    -DUMBRIX_ARM64_WURZEL="$Ordner/wurzel" -DUMBRIX_NATIVER_RENDERER="$Nativ/umbrix-render" \
    -DCMAKE_BUILD_TYPE=Release -DUMBRIX_WERROR=ON -DBUILD_TESTING=ON
cmake --build "$Ordner" -j "$Kerne"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$Ordner" --output-on-failure -j "$Kerne"
