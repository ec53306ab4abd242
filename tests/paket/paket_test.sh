#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the Debian package with the package command, twice in the same
# folder, and checks it: the two are the same bytes; lintian reports no
# error, warning or hardening tag, and the compiler had Debian's hardening
# flags; it holds every file it should, under /usr and nowhere else, and no
# path of the build; its dependencies name the Qt libraries and libpng, and it
# recommends Qt's Wayland platform; and the tree it unpacks to works: the
# programs answer, and the renderer draws from the packaged coastlines in a
# folder without any. Skipped where lintian is missing.
#   paket_test.sh <work folder> <source folder> <application id> <version>
set -euo pipefail
mkdir -p "$1"
Arbeit="$(cd "$1" && pwd)" Quelle="$(cd "$2" && pwd)" Kennung="$3" Version="$4"
command -v lintian > /dev/null || { echo "lintian is not installed; skipped"; exit 77; }
Bau="$Arbeit/bau"
rm -rf "$Bau" "$Arbeit/baum" "$Arbeit/leer"

Paket="$("$Quelle/tools/paket.sh" "$Bau")"
[ "$Paket" = "$Bau/umbrix_${Version}_amd64.deb" ] || { echo "made $Paket"; exit 1; }
cp "$Paket" "$Arbeit/erstes.deb"
rm -rf "$Bau"
"$Quelle/tools/paket.sh" "$Bau" > /dev/null
cmp "$Arbeit/erstes.deb" "$Paket" || { echo "two builds of the same commit differ"; exit 1; }

# Its notes are shown; lintian's warning that it runs as root, as CI does,
# is not.
Rc=0
lintian -I --fail-on error,warning --tag-display-limit 0 "$Paket" > "$Arbeit/lintian.log" 2>&1 || Rc=$?
grep -v 'running with root privileges is not recommended' "$Arbeit/lintian.log" || true
[ "$Rc" -eq 0 ] || { echo "lintian reports errors or warnings (exit status $Rc)"; exit 1; }
! grep -q ' hardening-' "$Arbeit/lintian.log" || { echo "lintian reports a hardening tag"; exit 1; }
Flaggen="$(sed -n 's/^CMAKE_CXX_FLAGS:STRING=//p; s/^CMAKE_EXE_LINKER_FLAGS:STRING=//p' "$Bau/CMakeCache.txt" | tr '\n' ' ')"
for Flagge in -O2 -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wl,-z,relro -Wl,-z,now; do
    grep -qF -- " $Flagge" <<< " $Flaggen" || { echo "built without $Flagge: $Flaggen"; exit 1; }
done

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
for Name in libqt6widgets6 libqt6gui6 libpng16-16; do
    grep -qE "(^|, )$Name( |,|$)" <<< "$Abhaengig" || { echo "Depends lacks $Name: $Abhaengig"; exit 1; }
done
! grep -q qt6-wayland <<< "$Abhaengig" || { echo "Depends names qt6-wayland: $Abhaengig"; exit 1; }
[ "$(dpkg-deb -f "$Paket" Recommends)" = qt6-wayland ] \
    || { echo "Recommends: $(dpkg-deb -f "$Paket" Recommends)"; exit 1; }
[ "$(dpkg-deb -f "$Paket" Section)" = science ] && [ "$(dpkg-deb -f "$Paket" Priority)" = optional ] \
    || { echo "section or priority wrong"; exit 1; }

Baum="$Arbeit/baum"
dpkg-deb -x "$Paket" "$Baum"
Spuren="$(grep -rlF -e "$Bau" -e "$Quelle" "$Baum" || true)"
[ -z "$Spuren" ] || { echo "build paths in:"; echo "$Spuren"; exit 1; }
grep -qx "Exec=/usr/bin/pumbrix" "$Baum/usr/share/applications/$Kennung.desktop" \
    || { echo "the desktop entry does not start /usr/bin/pumbrix"; exit 1; }
grep -q "^ExecStart=/usr/bin/umbrix-render " "$Baum/usr/lib/systemd/user/umbrix-wallpaper.service" \
    || { echo "the wallpaper service does not run /usr/bin/umbrix-render"; exit 1; }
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
