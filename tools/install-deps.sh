#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Debian packages Umbrix needs, only those that are missing.
# Runs apt-get as root or through sudo.
#   tools/install-deps.sh run      what building and running the programs need
#   tools/install-deps.sh paket    that, and what making the Debian packages needs
#   tools/install-deps.sh test     all that, and what the tests, the benchmarks,
#                                  the fuzzing and the package checks need (default)
#   tools/install-deps.sh render   what building the renderer alone needs
#                                  (-DUMBRIX_WINDOW=OFF): no Qt
#   tools/install-deps.sh render-paket  that, and what making its package needs
set -euo pipefail
Satz="${1:-test}"

# Building and running the renderer: the compiler, CMake, libpng, libjpeg-turbo
# and libdeflate for images, and ERFA for the precise sky model (found through
# pkg-config).
Rendern=(cmake g++ make libpng-dev libjpeg62-turbo-dev libdeflate-dev liberfa-dev pkgconf)
# And the window: Qt's widgets with its Wayland platform, the window's font,
# and xdpyinfo, with which tools/run.sh looks for a display.
Fenster=(qt6-base-dev qt6-wayland fonts-dejavu-core x11-utils)
# Making the package: dpkg-buildflags, dpkg-shlibdeps and file, which CPack
# runs on the programs.
Verpacken=(dpkg-dev file)
# Testing: GoogleTest, Google Benchmark and a JSON reader for the tests, an X
# server with its tools, clang with its sanitizer runtime for the fuzzing,
# valgrind, the checkers of the package, its desktop entry, metainfo, manual
# pages and systemd units, the checker of every file's licence, a small window
# manager for the check that the window is centred with its frame, and for the
# arm64 checks the cross compiler, qemu-user to run what it builds and jq to
# compare the GeoJSON, and shapely to check the GeoJSON's polygons; the
# photographs of the Earth the photographic style takes by default, and the
# peer its benchmark runs beside it, with the image tools that make its large
# texture; GNU time, with which the benchmarks measure peak memory.
Pruefen=(
    libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
    xvfb xdotool libx11-dev
    clang libclang-rt-14-dev valgrind
    lintian desktop-file-utils appstream man-db groff-base systemd reuse twm
    g++-aarch64-linux-gnu qemu-user jq python3-shapely
    marble-qt-data xplanet libjpeg-turbo-progs netpbm time
)
# A Wayland compositor for the check of the window as a Wayland client; the
# check is skipped where it cannot be installed.
Wahlweise=(weston)

case "$Satz" in
    run) Pakete=("${Rendern[@]}" "${Fenster[@]}") ;;
    paket) Pakete=("${Rendern[@]}" "${Fenster[@]}" "${Verpacken[@]}") ;;
    render) Pakete=("${Rendern[@]}") ;;
    render-paket) Pakete=("${Rendern[@]}" "${Verpacken[@]}") ;;
    test)
        Pakete=("${Rendern[@]}" "${Fenster[@]}" "${Verpacken[@]}" "${Pruefen[@]}")
        # Node serves only the checks of the coastline converter and the sky
        # model's reference table; a node already on PATH (from any source)
        # will do.
        command -v node > /dev/null && command -v npm > /dev/null || Pakete+=(nodejs npm)
        ;;
    *)
        echo "usage: tools/install-deps.sh [run|paket|test|render|render-paket]" >&2
        exit 2
        ;;
esac

Fehlt() {
    ! dpkg-query -W -f='${Status}' "$1" 2> /dev/null | grep -q "install ok installed"
}
Fehlend=()
for Paket in "${Pakete[@]}"; do
    Fehlt "$Paket" && Fehlend+=("$Paket")
done
FehlendWahlweise=()
if [ "$Satz" = test ]; then
    for Paket in "${Wahlweise[@]}"; do
        Fehlt "$Paket" && FehlendWahlweise+=("$Paket")
    done
fi
[ ${#Fehlend[@]} -eq 0 ] && [ ${#FehlendWahlweise[@]} -eq 0 ] && exit 0

Als=()
[ "$(id -u)" -eq 0 ] || Als=(sudo)
"${Als[@]}" apt-get update -q
Installieren() {
    DEBIAN_FRONTEND=noninteractive "${Als[@]}" apt-get install -y -q --no-install-recommends "$@"
}
if [ ${#Fehlend[@]} -gt 0 ]; then
    echo "Installing missing packages: ${Fehlend[*]}"
    Installieren "${Fehlend[@]}"
fi
for Paket in "${FehlendWahlweise[@]}"; do
    echo "Installing $Paket (optional)"
    Installieren "$Paket" || echo "$Paket cannot be installed here; the checks that need it are skipped"
done
