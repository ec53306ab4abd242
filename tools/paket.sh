#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the Debian packages the way Debian builds them: installs what building
# and packaging need, configures a build folder for /usr with the compiler and
# linker flags of dpkg-buildflags (-O2, hardening with bind-now, the source
# folder mapped to "." in debugging paths), builds it without the tests and
# runs CPack, which makes umbrix-render and umbrix (the window; not with
# -DUMBRIX_WINDOW=OFF). SOURCE_DATE_EPOCH is the last commit's time unless it
# is set, so two runs from the same commit give the same bytes. Prints the
# paths of the packages made.
#   tools/paket.sh [build folder, default build-deb] [further cmake options]
set -euo pipefail
Wurzel="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$Wurzel"
Bau="${1:-build-deb}"
shift || true

# Without the window, Qt is neither needed nor installed.
Satz=paket
for Option in "$@"; do
    if [[ "${Option^^}" =~ ^-DUMBRIX_WINDOW(:BOOL)?=(OFF|0|FALSE|NO|N)$ ]]; then
        Satz=render-paket
    fi
done
tools/install-deps.sh "$Satz" > /dev/null

if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH="$(git log -1 --format=%ct 2> /dev/null || date -u -d "$(sed -n \
        's/^set(UMBRIX_VERSIONSDATUM \([0-9-]*\))$/\1/p' CMakeLists.txt) 12:00" +%s)"
fi
export SOURCE_DATE_EPOCH
# dpkg-buildflags maps the current folder, the source tree, to "." where its
# path is safe to pass in flags.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
eval "$(dpkg-buildflags --export=sh)"
mkdir -p "$Bau"
Bau="$(cd "$Bau" && pwd)"
# CMake takes no CPPFLAGS; the preprocessor's flags go with the compiler's.
Protokoll="$Bau/paket.log"
# Only the packages of this run are listed at the end.
rm -f "$Bau"/*.deb
{
    cmake -S . -B "$Bau" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF \
        -DCMAKE_CXX_FLAGS="$CXXFLAGS $CPPFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" "$@" &&
        cmake --build "$Bau" -j "$(nproc)" && (cd "$Bau" && cpack -G DEB)
} > "$Protokoll" 2>&1 || { cat "$Protokoll" >&2; exit 1; }
ls "$Bau"/*.deb
