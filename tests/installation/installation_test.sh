#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the build into a temporary folder (DESTDIR) and checks what lands
# under its prefix there, and that the install manifest lists all of it: the
# programs, the coastlines, the icons, manual pages, documents, desktop entry,
# metainfo and wallpaper units; the desktop entry and the metainfo validate,
# the entry names the installed program, and the installed programs find the
# installed coastlines from any folder. A build without the window installs
# the renderer's files and none of the window's.
#   installation_test.sh <build folder> <install prefix> <application id> <version> <window: ON|OFF>
set -euo pipefail
Bau="$1" Praefix="$2" Kennung="$3" Version="$4" Fenster="$5"
Wurzel="$(mktemp -d)"
trap 'rm -rf "$Wurzel"' EXIT
DESTDIR="$Wurzel" cmake --install "$Bau" > /dev/null
Ziel="$Wurzel$Praefix"

Eintrag="$Ziel/share/applications/$Kennung.desktop"
Metainfo="$Ziel/share/metainfo/$Kennung.metainfo.xml"
Zeichner=(bin/umbrix-render share/umbrix/erde2.000 share/man/man1/umbrix-render.1.gz
    share/doc/umbrix-render/copyright share/doc/umbrix-render/changelog.gz
    lib/systemd/user/umbrix-wallpaper.service lib/systemd/user/umbrix-wallpaper.timer)
Fensterdateien=(bin/pumbrix "share/applications/$Kennung.desktop"
    "share/metainfo/$Kennung.metainfo.xml"
    "share/icons/hicolor/48x48/apps/$Kennung.png" "share/icons/hicolor/128x128/apps/$Kennung.png"
    "share/icons/hicolor/256x256/apps/$Kennung.png" "share/icons/hicolor/scalable/apps/$Kennung.svg"
    share/man/man1/pumbrix.1.gz share/doc/umbrix/copyright share/doc/umbrix/changelog.gz
    share/lintian/overrides/umbrix)
Erwartet=("${Zeichner[@]}")
if [ "$Fenster" = ON ]; then
    Erwartet+=("${Fensterdateien[@]}")
fi
for Datei in "${Erwartet[@]}"; do
    [ -e "$Ziel/$Datei" ] || { echo "not installed: $Datei"; exit 1; }
    grep -qxF "$Praefix/$Datei" "$Bau/install_manifest.txt" || { echo "not in the install manifest: $Datei"; exit 1; }
done
# Nothing else is installed.
Mehr="$(cd "$Wurzel" && find . -type f | sed "s#^\.$Praefix/##" | grep -vxF -f <(printf '%s\n' "${Erwartet[@]}") || true)"
[ -z "$Mehr" ] || { echo "installed, but not expected:"; echo "$Mehr"; exit 1; }

# The installed renderer draws from the installed data folder, started in a
# folder without coastlines.
Leer="$Wurzel/leer"
mkdir "$Leer"
(cd "$Leer" && "$Ziel/bin/umbrix-render" --size 64x32 --day 1 --month 1 --hour 12 --minute 0 \
    --output "$Wurzel/probe.png")
[ -s "$Wurzel/probe.png" ]
cmp "$Ziel/share/umbrix/erde2.000" "$Bau/erde2.000"
if [ "$Fenster" != ON ]; then
    echo "installed renderer, data, manual page, documents and units are in place, and nothing of the window"
    exit 0
fi

# Each PNG icon has the size its folder names.
for Groesse in 48 128 256; do
    Angabe="$(file -b "$Ziel/share/icons/hicolor/${Groesse}x$Groesse/apps/$Kennung.png")"
    [[ "$Angabe" == "PNG image data, $Groesse x $Groesse,"* ]] \
        || { echo "${Groesse}x$Groesse icon: $Angabe"; exit 1; }
done

Bericht="$(desktop-file-validate "$Eintrag" 2>&1)" && [ -z "$Bericht" ] \
    || { echo "desktop-file-validate: $Bericht"; exit 1; }
appstreamcli validate --no-net "$Metainfo"
grep -q "<release version=\"$Version\"" "$Metainfo" || { echo "metainfo lacks release $Version"; exit 1; }

Wert() { sed -n "s/^$1=//p" "$Eintrag"; }
[ "$(Wert Exec)" = "$Praefix/bin/pumbrix" ] || { echo "Exec is $(Wert Exec)"; exit 1; }
[ "$(Wert Icon)" = "$Kennung" ] || { echo "Icon is $(Wert Icon)"; exit 1; }
[ -z "$(Wert Path)" ] || { echo "the entry needs no working folder, but has Path=$(Wert Path)"; exit 1; }
[ "$("$Ziel/bin/pumbrix" --version | sed -n 1p)" = "pumbrix $Version" ] \
    || { echo "pumbrix --version does not start with pumbrix $Version"; exit 1; }
echo "installed programs, data, icons, manual pages, desktop entry, metainfo and units are in place"
