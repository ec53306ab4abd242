#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Fills FOLDER with Debian's arm64 libraries that the cross-build links and
# that its programs load under qemu-user:
#   tools/arm64/wurzel.sh FOLDER
# The packages are fetched with apt-get download and unpacked with dpkg-deb -x,
# through an apt state of their own inside FOLDER: this machine's package
# state and architectures stay untouched, and no root is needed. A folder
# filled from the same list is kept.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: tools/arm64/wurzel.sh FOLDER" >&2; exit 2; }
Wurzel="$(mkdir -p "$1" && cd "$1" && pwd)"

# What the build links (Qt's widgets and test library with their development
# files, the platform header from qmake6, libpng, libjpeg-turbo, libdeflate, ERFA,
# GoogleTest, Google Benchmark, the JSON reader), Qt's offscreen platform, and
# every library these load, down to the C library. The graphics drivers, which
# Qt's offscreen platform never loads, are left out; GL's dispatch libraries
# stay, as Qt's CMake files ask for them.
Pakete=(
    qt6-base-dev qmake6 qt6-qpa-plugins libqt6core6 libqt6gui6 libqt6widgets6 libqt6test6 libqt6dbus6
    libgl-dev libglx-dev libgl1 libglx0 libglvnd0 libegl-dev libegl1 libopengl-dev libopengl0
    libpng-dev libpng16-16 libjpeg62-turbo-dev libjpeg62-turbo libdeflate-dev libdeflate0
    zlib1g-dev zlib1g liberfa-dev liberfa1
    libgtest-dev libgmock-dev libbenchmark-dev libbenchmark1debian nlohmann-json3-dev
    libb2-1 libbrotli1 libbsd0 libcap2 libdbus-1-3 libdouble-conversion3 libexpat1
    libfontconfig1 libfreetype6 libgcrypt20 libglib2.0-0 libgpg-error0 libgraphite2-3
    libharfbuzz0b libicu72 liblz4-1 liblzma5 libmd0 libmd4c0 libpcre2-16-0 libpcre2-8-0
    libsystemd0 libx11-6 libxau6 libxcb1 libxdmcp6 libxkbcommon0 libzstd1
    libc6 libgcc-s1 libstdc++6 libgomp1 gcc-12-base
)
Marke="$Wurzel/.pakete"
if [ -f "$Marke" ] && [ "$(cat "$Marke")" = "${Pakete[*]}" ]; then
    exit 0
fi

Apt="$Wurzel/.apt"
rm -rf "$Apt"
mkdir -p "$Apt/lists/partial" "$Apt/cache/archives/partial" "$Apt/deb"
: > "$Apt/status"
Einstellungen=(
    -o APT::Architecture=arm64 -o APT::Architectures::=arm64
    -o Dir::State::Lists="$Apt/lists" -o Dir::State::status="$Apt/status"
    -o Dir::Cache="$Apt/cache" -o Debug::NoLocking=1
)
# As root, apt would hand the download to its unprivileged user, who cannot
# write into a folder of ours.
[ "$(id -u)" -ne 0 ] || Einstellungen+=(-o APT::Sandbox::User=root)
apt-get "${Einstellungen[@]}" -q update > "$Apt/update.log" 2>&1 ||
    { cat "$Apt/update.log" >&2; exit 1; }
(cd "$Apt/deb" && apt-get "${Einstellungen[@]}" -q download "${Pakete[@]}" > ../download.log 2>&1) ||
    { cat "$Apt/download.log" >&2; exit 1; }
for Paket in "$Apt"/deb/*.deb; do
    dpkg-deb -x "$Paket" "$Wurzel"
done
# A link to an absolute path (libz.so to /lib/aarch64-linux-gnu/...) points
# into the folder instead of this machine.
find "$Wurzel" -type l -lname '/*' -print0 | while IFS= read -r -d '' Verweis; do
    ln -sfnr "$Wurzel$(readlink "$Verweis")" "$Verweis"
done
rm -rf "$Apt"
echo "${Pakete[*]}" > "$Marke"
