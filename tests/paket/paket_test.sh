#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Debian package from the build folder and checks it: lintian
# reports no error or warning; it holds every file it should, under /usr and
# nowhere else, and no path of the build; its dependencies name the Qt
# libraries, libpng and Qt's Wayland platform; and the tree it unpacks to
# works: the programs answer, and the renderer draws from the packaged
# coastlines in a folder without any. Skipped where dpkg-deb, cpack or lintian
# are missing.
#   paket_test.sh <build folder> <source folder> <application id> <version>
set -euo pipefail
Bau="$(cd "$1" && pwd)" Quelle="$(cd "$2" && pwd)" Kennung="$3" Version="$4"
for Werkzeug in dpkg-deb cpack lintian; do
    command -v "$Werkzeug" > /dev/null || { echo "$Werkzeug is not installed; skipped"; exit 77; }
done
Arbeit="$(mktemp -d)"
trap 'rm -rf "$Arbeit"' EXIT

cpack -G DEB --config "$Bau/CPackConfig.cmake" -B "$Arbeit" > "$Arbeit/cpack.log" 2>&1 \
    || { cat "$Arbeit/cpack.log"; exit 1; }
Paket="$Arbeit/umbrix_${Version}_amd64.deb"
[ -f "$Paket" ] || { echo "no $Paket:"; ls "$Arbeit"; exit 1; }

# Its notes are shown; lintian's warning that it runs as root, as CI does,
# is not.
Rc=0
lintian --fail-on error,warning --tag-display-limit 0 "$Paket" > "$Arbeit/lintian.log" 2>&1 || Rc=$?
grep -v 'running with root privileges is not recommended' "$Arbeit/lintian.log" || true
[ "$Rc" -eq 0 ] || { echo "lintian reports errors or warnings (exit status $Rc)"; exit 1; }

dpkg-deb -c "$Paket" | awk '{print $6}' | sed 's#^\./#/#' > "$Arbeit/dateien"
for Datei in /usr/bin/pumbrix /usr/bin/umbrix-render /usr/share/umbrix/erde2.000 \
    "/usr/share/applications/$Kennung.desktop" "/usr/share/metainfo/$Kennung.metainfo.xml" \
    "/usr/share/icons/hicolor/48x48/apps/$Kennung.png" \
    "/usr/share/icons/hicolor/128x128/apps/$Kennung.png" \
    "/usr/share/icons/hicolor/256x256/apps/$Kennung.png" \
    "/usr/share/icons/hicolor/scalable/apps/$Kennung.svg" \
    /usr/share/man/man1/pumbrix.1.gz /usr/share/man/man1/umbrix-render.1.gz \
    /usr/share/doc/umbrix/copyright /usr/share/doc/umbrix/changelog.gz \
    /usr/lib/systemd/user/umbrix-wallpaper.service /usr/lib/systemd/user/umbrix-wallpaper.timer; do
    grep -qxF "$Datei" "$Arbeit/dateien" || { echo "not in the package: $Datei"; exit 1; }
done
Fremd="$(grep -vE '^/usr/' "$Arbeit/dateien" | grep -vxF / || true)"
[ -z "$Fremd" ] || { echo "outside /usr:"; echo "$Fremd"; exit 1; }
! grep -q '^/usr/local' "$Arbeit/dateien" || { echo "files under /usr/local"; exit 1; }

Abhaengig="$(dpkg-deb -f "$Paket" Depends)"
for Name in libqt6widgets6 libqt6gui6 libpng16-16 qt6-wayland; do
    grep -qE "(^|, )$Name( |,|$)" <<< "$Abhaengig" || { echo "Depends lacks $Name: $Abhaengig"; exit 1; }
done
[ "$(dpkg-deb -f "$Paket" Section)" = science ] && [ "$(dpkg-deb -f "$Paket" Priority)" = optional ] \
    || { echo "section or priority wrong"; exit 1; }

Baum="$Arbeit/baum"
dpkg-deb -x "$Paket" "$Baum"
Spuren="$(grep -rlF -e "$Bau" -e "$Quelle" "$Baum" || true)"
[ -z "$Spuren" ] || { echo "build paths in:"; echo "$Spuren"; exit 1; }
zcat "$Baum/usr/share/doc/umbrix/changelog.gz" | head -n 1 | grep -q "^umbrix ($Version) " \
    || { echo "changelog does not start with version $Version"; exit 1; }

[ "$("$Baum/usr/bin/umbrix-render" --version | sed -n 1p)" = "umbrix-render $Version" ] \
    || { echo "umbrix-render --version does not start with umbrix-render $Version"; exit 1; }
[ "$("$Baum/usr/bin/pumbrix" --version | sed -n 1p)" = "pumbrix $Version" ] \
    || { echo "pumbrix --version does not start with pumbrix $Version"; exit 1; }
mkdir "$Arbeit/leer"
(cd "$Arbeit/leer" && "$Baum/usr/bin/umbrix-render" --size 320x160 --day 21 --month 6 --hour 12 \
    --minute 0 --output karte.png)
[ "$(file -b "$Arbeit/leer/karte.png" | cut -d, -f1-2)" = "PNG image data, 320 x 160" ] \
    || { echo "render from the package: $(file -b "$Arbeit/leer/karte.png")"; exit 1; }
echo "package $(basename "$Paket"): $(stat -c %s "$Paket") bytes, Installed-Size $(dpkg-deb -f "$Paket" Installed-Size) KiB"
