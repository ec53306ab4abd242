#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The build without the window where Qt cannot be found: configures a folder
# with -DUMBRIX_WINDOW=OFF and CMake's search for Qt 6 turned off, so that any
# find_package(Qt6) left outside the window's parts fails the configure;
# builds it and runs its tests, the package umbrix-render among them. The
# source checks of label daten run no code of that build and are left out.
#   ohne_fenster_test.sh <source folder> <build folder> <C++ compiler>
set -euo pipefail
Quelle="$1" Bau="$2" Uebersetzer="$3"
Kerne="$(nproc)"
Protokoll="$(mktemp)"
trap 'rm -f "$Protokoll"' EXIT
{
    cmake -S "$Quelle" -B "$Bau" -DCMAKE_BUILD_TYPE=Release -DUMBRIX_WERROR=ON -DBUILD_TESTING=ON \
        -DCMAKE_CXX_COMPILER="$Uebersetzer" -DUMBRIX_WINDOW=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON &&
        cmake --build "$Bau" -j "$Kerne"
} > "$Protokoll" 2>&1 || { cat "$Protokoll"; exit 1; }
! grep -q '^Qt6' "$Bau/CMakeCache.txt" || { echo "the cache names Qt 6:"; grep '^Qt6' "$Bau/CMakeCache.txt"; exit 1; }
[ ! -e "$Bau/pumbrix" ] || { echo "pumbrix was built without the window"; exit 1; }
ctest --test-dir "$Bau" -j "$Kerne" -LE daten --output-on-failure > "$Protokoll" 2>&1 \
    || { cat "$Protokoll"; exit 1; }
grep -E 'tests passed' "$Protokoll"
