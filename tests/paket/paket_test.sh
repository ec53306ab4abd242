#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Makes the Debian packages with the package command, twice in the same
# folder, and checks them: umbrix-render, and with the window umbrix; each is
# the same bytes both times; lintian reports no error, warning or hardening
# tag, and the compiler had Debian's hardening flags; each holds every file it
# should, under /usr and nowhere else, no file of the other and no path of the
# build; umbrix-render depends on no Qt, umbrix on umbrix-render of its own
# version and on Qt, and recommends Qt's Wayland platform; every program the
# metainfo provides comes with umbrix; and the trees they unpack to work: the
# renderer draws from the packaged coastlines in a folder without any, with
# umbrix-render alone, and the window's program answers. Skipped where lintian
# is missing.
#   paket_test.sh <work folder> <source folder> <application id> <version> <window: ON|OFF>
set -euo pipefail
mkdir -p "$1"
Arbeit="$(cd "$1" && pwd)" Quelle="$(cd "$2" && pwd)" Kennung="$3" Version="$4" Fenster="$5"
command -v lintian > /dev/null || { echo "lintian is not installed; skipped"; exit 77; }
Bau="$Arbeit/bau"
rm -rf "$Bau" "$Arbeit/erstes" "$Arbeit/baum" "$Arbeit/leer"

Zeichner="$Bau/umbrix-render_${Version}_amd64.deb"
Umbrix="$Bau/umbrix_${Version}_amd64.deb"
Erwartet=("$Zeichner")
if [ "$Fenster" = ON ]; then
    Erwartet+=("$Umbrix")
fi
Gemacht="$("$Quelle/tools/paket.sh" "$Bau" "-DUMBRIX_WINDOW=$Fenster" | sort)"
[ "$Gemacht" = "$(printf '%s\n' "${Erwartet[@]}" | sort)" ] || { echo "made:"; echo "$Gemacht"; exit 1; }
mkdir "$Arbeit/erstes"
cp "${Erwartet[@]}" "$Arbeit/erstes/"
rm -rf "$Bau"
"$Quelle/tools/paket.sh" "$Bau" "-DUMBRIX_WINDOW=$Fenster" > /dev/null
for Paket in "${Erwartet[@]}"; do
    cmp "$Arbeit/erstes/$(basename "$Paket")" "$Paket" \
        || { echo "two builds of the same commit differ: $(basename "$Paket")"; exit 1; }
done

# Their notes are shown; lintian's warning that it runs as root, as CI does,
# is not.
Rc=0
lintian -I --fail-on error,warning --tag-display-limit 0 "${Erwartet[@]}" > "$Arbeit/lintian.log" 2>&1 || Rc=$?
grep -v 'running with root privileges is not recommended' "$Arbeit/lintian.log" || true
[ "$Rc" -eq 0 ] || { echo "lintian reports errors or warnings (exit status $Rc)"; exit 1; }
! grep -q ' hardening-' "$Arbeit/lintian.log" || { echo "lintian reports a hardening tag"; exit 1; }
Flaggen="$(sed -n 's/^CMAKE_CXX_FLAGS:STRING=//p; s/^CMAKE_EXE_LINKER_FLAGS:STRING=//p' "$Bau/CMakeCache.txt" | tr '\n' ' ')"
for Flagge in -O2 -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wl,-z,relro -Wl,-z,now; do
    grep -qF -- " $Flagge" <<< " $Flaggen" || { echo "built without $Flagge: $Flaggen"; exit 1; }
done

# The files (not folders) of a package, one absolute path a line, sorted.
Dateien() { dpkg-deb -c "$1" | awk '$1 !~ /^d/ {print $6}' | sed 's#^\./#/#' | sort; }
# Checks that package $1, whose file list is in file $2, holds the files named
# after them, all under /usr.
Enthaelt() {
    local Paket="$1" Liste="$2" Datei Fremd
    shift 2
    for Datei in "$@"; do
        grep -qxF "$Datei" "$Liste" || { echo "not in $(basename "$Paket"): $Datei"; exit 1; }
    done
    Fremd="$(grep -vE '^/usr/' "$Liste" || true)"
    [ -z "$Fremd" ] || { echo "outside /usr in $(basename "$Paket"):"; echo "$Fremd"; exit 1; }
    ! grep -q '^/usr/local' "$Liste" || { echo "files under /usr/local in $(basename "$Paket")"; exit 1; }
}
# Package $1's field $2.
Feld() { dpkg-deb -f "$1" "$2"; }
# Whether the Depends field $1 names package $2, with or without a version.
Nennt() {
    local Name
    for Name in $(sed 's/([^)]*)//g; s/,/ /g' <<< "$1"); do
        [ "$Name" = "$2" ] && return 0
    done
    return 1
}

Dateien "$Zeichner" > "$Arbeit/umbrix-render.dateien"
Enthaelt "$Zeichner" "$Arbeit/umbrix-render.dateien" /usr/bin/umbrix-render /usr/share/umbrix/erde2.000 \
    /usr/share/man/man1/umbrix-render.1.gz \
    /usr/share/doc/umbrix-render/copyright /usr/share/doc/umbrix-render/changelog.gz \
    /usr/lib/systemd/user/umbrix-wallpaper.service /usr/lib/systemd/user/umbrix-wallpaper.timer
! grep -qE '^/usr/bin/pumbrix$|^/usr/share/(applications|metainfo|icons)/' "$Arbeit/umbrix-render.dateien" \
    || { echo "umbrix-render holds files of the window"; exit 1; }
Abhaengig="$(Feld "$Zeichner" Depends)"
for Name in libpng16-16 libjpeg62-turbo liberfa1 libstdc++6 libc6; do
    Nennt "$Abhaengig" "$Name" || { echo "umbrix-render's Depends lacks $Name: $Abhaengig"; exit 1; }
done
! grep -qi 'qt' <<< "$Abhaengig" || { echo "umbrix-render depends on Qt: $Abhaengig"; exit 1; }
[ -z "$(Feld "$Zeichner" Recommends)" ] || { echo "umbrix-render recommends $(Feld "$Zeichner" Recommends)"; exit 1; }
# The photographs of the photographic style are only suggested: the map needs none.
[ "$(Feld "$Zeichner" Suggests)" = marble-qt-data ] || { echo "umbrix-render suggests $(Feld "$Zeichner" Suggests)"; exit 1; }

for Paket in "${Erwartet[@]}"; do
    [ "$(Feld "$Paket" Section)" = science ] && [ "$(Feld "$Paket" Priority)" = optional ] \
        || { echo "section or priority of $(basename "$Paket") wrong"; exit 1; }
    [ "$(Feld "$Paket" Version)" = "$Version" ] || { echo "version of $(basename "$Paket") wrong"; exit 1; }
done

# The unpacked renderer package alone, started in a folder without coastlines.
Baum="$Arbeit/baum"
dpkg-deb -x "$Zeichner" "$Baum"
[ "$("$Baum/usr/bin/umbrix-render" --version | sed -n 1p)" = "umbrix-render $Version" ] \
    || { echo "umbrix-render --version does not start with umbrix-render $Version"; exit 1; }
mkdir "$Arbeit/leer"
(cd "$Arbeit/leer" && "$Baum/usr/bin/umbrix-render" --size 320x160 --day 21 --month 6 --hour 12 \
    --minute 0 --output karte.png)
[ "$(file -b "$Arbeit/leer/karte.png" | cut -d, -f1-2)" = "PNG image data, 320 x 160" ] \
    || { echo "render from the package: $(file -b "$Arbeit/leer/karte.png")"; exit 1; }
# The service starts the installed program through the shell that puts its
# options together.
grep -q "^ExecStart=/bin/sh -c '.* exec /usr/bin/umbrix-render " \
    "$Baum/usr/lib/systemd/user/umbrix-wallpaper.service" \
    || { echo "the wallpaper service does not run /usr/bin/umbrix-render"; exit 1; }

if [ "$Fenster" = ON ]; then
    Dateien "$Umbrix" > "$Arbeit/umbrix.dateien"
    Enthaelt "$Umbrix" "$Arbeit/umbrix.dateien" /usr/bin/pumbrix \
        "/usr/share/applications/$Kennung.desktop" "/usr/share/metainfo/$Kennung.metainfo.xml" \
        "/usr/share/icons/hicolor/48x48/apps/$Kennung.png" \
        "/usr/share/icons/hicolor/128x128/apps/$Kennung.png" \
        "/usr/share/icons/hicolor/256x256/apps/$Kennung.png" \
        "/usr/share/icons/hicolor/scalable/apps/$Kennung.svg" \
        /usr/share/man/man1/pumbrix.1.gz \
        /usr/share/doc/umbrix/copyright /usr/share/doc/umbrix/changelog.gz \
        /usr/share/lintian/overrides/umbrix
    # dpkg refuses to install two packages that hold the same file.
    Beide="$(comm -12 "$Arbeit/umbrix-render.dateien" "$Arbeit/umbrix.dateien")"
    [ -z "$Beide" ] || { echo "in both packages:"; echo "$Beide"; exit 1; }

    Abhaengig="$(Feld "$Umbrix" Depends)"
    grep -qE "(^|, )umbrix-render \(= $Version\)(,|$)" <<< "$Abhaengig" \
        || { echo "umbrix does not depend on umbrix-render (= $Version): $Abhaengig"; exit 1; }
    for Name in libqt6widgets6 libqt6gui6; do
        Nennt "$Abhaengig" "$Name" || { echo "umbrix's Depends lacks $Name: $Abhaengig"; exit 1; }
    done
    ! grep -q qt6-wayland <<< "$Abhaengig" || { echo "Depends names qt6-wayland: $Abhaengig"; exit 1; }
    [ "$(Feld "$Umbrix" Recommends)" = qt6-wayland ] \
        || { echo "Recommends: $(Feld "$Umbrix" Recommends)"; exit 1; }
    [ "$(Feld "$Umbrix" Description | head -n 1)" != "$(Feld "$Zeichner" Description | head -n 1)" ] \
        || { echo "both packages have the same description"; exit 1; }

    dpkg-deb -x "$Umbrix" "$Baum"
    # What the metainfo provides is installed with umbrix: its own programs
    # and the renderer it depends on.
    Bereitgestellt="$(sed -n 's#^ *<binary>\(.*\)</binary>$#\1#p' "$Baum/usr/share/metainfo/$Kennung.metainfo.xml")"
    grep -qx pumbrix <<< "$Bereitgestellt" || { echo "the metainfo does not provide pumbrix"; exit 1; }
    for Programm in $Bereitgestellt; do
        grep -qxF "/usr/bin/$Programm" "$Arbeit/umbrix.dateien" \
            || { [ "$Programm" = umbrix-render ] && grep -qxF /usr/bin/umbrix-render "$Arbeit/umbrix-render.dateien"; } \
            || { echo "the metainfo provides $Programm, which umbrix does not bring"; exit 1; }
    done
    grep -qx "Exec=/usr/bin/pumbrix" "$Baum/usr/share/applications/$Kennung.desktop" \
        || { echo "the desktop entry does not start /usr/bin/pumbrix"; exit 1; }
    [ "$("$Baum/usr/bin/pumbrix" --version | sed -n 1p)" = "pumbrix $Version" ] \
        || { echo "pumbrix --version does not start with pumbrix $Version"; exit 1; }
fi

Spuren="$(grep -rlF -e "$Bau" -e "$Quelle" "$Baum" || true)"
[ -z "$Spuren" ] || { echo "build paths in:"; echo "$Spuren"; exit 1; }
for Doku in "$Baum"/usr/share/doc/*/; do
    zcat "$Doku/changelog.gz" | head -n 1 | grep -q "^umbrix ($Version) " \
        || { echo "$Doku/changelog.gz does not start with version $Version"; exit 1; }
done
for Paket in "${Erwartet[@]}"; do
    echo "package $(basename "$Paket"): $(stat -c %s "$Paket") bytes, Installed-Size $(Feld "$Paket" Installed-Size) KiB"
done
