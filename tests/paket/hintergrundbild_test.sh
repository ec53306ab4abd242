#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The wallpaper units, installed into a temporary folder: systemd-analyze finds
# nothing to say about them (where it is installed), and the service's command
# line, run as systemd would run it, renders the configured size and scale; a
# broken or foreign setting fails with umbrix-render's message and leaves the
# last wallpaper as it was.
#   hintergrundbild_test.sh <build folder> <install prefix>
set -euo pipefail
Bau="$1" Praefix="$2"
Arbeit="$(mktemp -d)"
trap 'rm -rf "$Arbeit"' EXIT
DESTDIR="$Arbeit/wurzel" cmake --install "$Bau" > /dev/null
Ziel="$Arbeit/wurzel$Praefix"
Dienst="$Ziel/lib/systemd/user/umbrix-wallpaper.service"
Zeitgeber="$Ziel/lib/systemd/user/umbrix-wallpaper.timer"

if command -v systemd-analyze > /dev/null; then
    export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$Arbeit/laufzeit}"
    mkdir -p "$XDG_RUNTIME_DIR"
    # verify looks for the program the unit starts, the shell.
    Geprueft="$Arbeit/geprueft"
    mkdir "$Geprueft"
    cp "$Dienst" "$Zeitgeber" "$Geprueft/"
    Bericht="$(cd "$Geprueft" && MANPATH="$Ziel/share/man" systemd-analyze --user verify \
        "$(basename "$Dienst")" "$(basename "$Zeitgeber")" 2>&1)" \
        || { echo "systemd-analyze verify failed:"; echo "$Bericht"; exit 1; }
    [ -z "$Bericht" ] || { echo "systemd-analyze verify reports:"; echo "$Bericht"; exit 1; }
else
    echo "systemd-analyze is not installed: units not verified"
fi

Wert() { sed -n "s/^$1=//p" "$Dienst"; }
[ "$(sed -n 's/^\(OnCalendar\|OnStartupSec\|Persistent\)=/&/p' "$Zeitgeber" | wc -l)" -eq 3 ] \
    || { echo "timer lacks OnCalendar, OnStartupSec or Persistent"; exit 1; }
[ "$(Wert Type)" = oneshot ] || { echo "Type is $(Wert Type)"; exit 1; }
[ "$(Wert CacheDirectory)" = umbrix ] || { echo "CacheDirectory is $(Wert CacheDirectory)"; exit 1; }

# The service's command line as systemd builds it: the defaults of
# Environment=, then the user's file of EnvironmentFile= (%E: the
# configuration folder) as the environment, with CACHE_DIRECTORY for
# CacheDirectory=, and ExecStart=, whose $$ is a $ and whose quoting is, for
# this line, the shell's.
Konfiguration="$Arbeit/config" Zwischenspeicher="$Arbeit/cache"
mkdir -p "$Konfiguration/umbrix" "$Zwischenspeicher/umbrix"
Bild="$Zwischenspeicher/umbrix/wallpaper.png"
Ausfuehren() {
    local -A Umgebung=()
    local Paar Zeile Name
    for Paar in $(Wert Environment); do Umgebung["${Paar%%=*}"]="${Paar#*=}"; done
    local Datei
    Datei="$(Wert EnvironmentFile)"
    Datei="${Datei#-}"
    Datei="${Datei//%E/$Konfiguration}"
    if [ -f "$Datei" ]; then
        while IFS= read -r Zeile; do
            [[ "$Zeile" =~ ^([A-Za-z_][A-Za-z0-9_]*)=(.*)$ ]] || continue
            Umgebung["${BASH_REMATCH[1]}"]="${BASH_REMATCH[2]}"
        done < "$Datei"
    fi
    local Paare=()
    for Name in "${!Umgebung[@]}"; do Paare+=("$Name=${Umgebung[$Name]}"); done
    Zeile="$(Wert ExecStart)"
    local Befehl=()
    eval "Befehl=(${Zeile//\$\$/\$})"
    # The program as installed here.
    Befehl=("${Befehl[@]//exec $Praefix\//exec $Arbeit/wurzel$Praefix/}")
    (cd "$Arbeit" && env -i PATH="$PATH" CACHE_DIRECTORY="$Zwischenspeicher/umbrix" \
        "${Paare[@]}" "${Befehl[@]}")
}

# Width and height of a PNG from its header.
Groesse() {
    echo "$(od -An -tu1 -j16 -N4 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4}')x$(
        od -An -tu1 -j20 -N4 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4}')"
}

# Settings that render, each: what it is, the file's lines (\n between them,
# none for no file), the size of the image. The photographs come from the
# file, one with blanks in its name, or are umbrix-render's own; a photograph
# ignores UMBRIX_MODEL.
cp /usr/share/marble/data/maps/earth/bluemarble/bluemarble.jpg "$Arbeit/mein Tag.jpg"
Gut=(
    "default wallpaper||1920x1080"
    "configured wallpaper|UMBRIX_SIZE=640x360\nUMBRIX_SCALE=2|640x360"
    "precise wallpaper with twilight and moon|UMBRIX_SIZE=320x160\nUMBRIX_MODEL=precise\nUMBRIX_SKY=--twilight --moon|320x160"
    "photo wallpaper|UMBRIX_SIZE=360x160\nUMBRIX_STYLE=photo\nUMBRIX_SKY=--moon --terminator\nUMBRIX_DAY_IMAGE=$Arbeit/mein Tag.jpg|360x160"
    "default photo wallpaper|UMBRIX_SIZE=320x160\nUMBRIX_STYLE=photo\nUMBRIX_MODEL=classic|320x160"
)
for Fall in "${Gut[@]}"; do
    IFS='|' read -r Name Zeilen Soll <<< "$Fall"
    rm -f "$Konfiguration/umbrix/wallpaper.conf"
    [ -z "$Zeilen" ] || printf '%b\n' "$Zeilen" > "$Konfiguration/umbrix/wallpaper.conf"
    Ausfuehren
    [ "$(Groesse "$Bild")" = "$Soll" ] || { echo "$Name is $(Groesse "$Bild")"; exit 1; }
done
cp "$Bild" "$Arbeit/zuletzt.png"

Schlecht=(
    "UMBRIX_SIZE=1920*1080|umbrix-render: invalid size '1920*1080' (expected WxH, 1 to 16384 each)"
    "UMBRIX_SIZE=|umbrix-render: invalid size '' (expected WxH, 1 to 16384 each)"
    "UMBRIX_SIZE=99999x99999|umbrix-render: invalid size '99999x99999' (expected WxH, 1 to 16384 each)"
    "UMBRIX_SCALE=5|umbrix-render: invalid value '5' for --scale (expected a decimal number from 1 to 4)"
    "UMBRIX_SCALE=1,5|umbrix-render: invalid value '1,5' for --scale (expected a decimal number from 1 to 4)"
    "UMBRIX_MODEL=genau|umbrix-render: invalid model 'genau' for --model (expected classic or precise)"
    "UMBRIX_SKY=--twilight|umbrix-render: option --twilight needs --model precise"
    "UMBRIX_SKY=* --moon|umbrix-render: unknown option '*'"
    "UMBRIX_STYLE=foto|umbrix-render: invalid style 'foto' for --style (expected map or photo)"
    "UMBRIX_SIZE=640x360 --output $Arbeit/anderswo.png|umbrix-render: invalid size '640x360 --output $Arbeit/anderswo.png' (expected WxH, 1 to 16384 each)"
)
for Fall in "${Schlecht[@]}"; do
    printf '%s\n' "${Fall%%|*}" > "$Konfiguration/umbrix/wallpaper.conf"
    Rc=0
    Ausfuehren > "$Arbeit/aus" 2> "$Arbeit/fehler" || Rc=$?
    [ "$Rc" -eq 2 ] || { echo "${Fall%%|*}: exit status $Rc"; exit 1; }
    [ "$(head -n 1 "$Arbeit/fehler")" = "${Fall#*|}" ] || { echo "${Fall%%|*}: said $(cat "$Arbeit/fehler")"; exit 1; }
    cmp -s "$Bild" "$Arbeit/zuletzt.png" || { echo "${Fall%%|*}: the last wallpaper changed"; exit 1; }
    [ "$(ls -A "$Zwischenspeicher/umbrix")" = wallpaper.png ] || { echo "${Fall%%|*}: left $(ls -A "$Zwischenspeicher/umbrix")"; exit 1; }
    [ ! -e "$Arbeit/anderswo.png" ] || { echo "${Fall%%|*}: wrote elsewhere"; exit 1; }
done
# A photograph that is not there fails the run as rendering, naming it.
printf 'UMBRIX_STYLE=photo\nUMBRIX_NIGHT_IMAGE=%s\n' "$Arbeit/fehlt.jpg" \
    > "$Konfiguration/umbrix/wallpaper.conf"
Rc=0
Ausfuehren > "$Arbeit/aus" 2> "$Arbeit/fehler" || Rc=$?
[ "$Rc" -eq 1 ] || { echo "missing photograph: exit status $Rc"; exit 1; }
grep -qF "'$Arbeit/fehlt.jpg'" "$Arbeit/fehler" || { echo "missing photograph: said $(cat "$Arbeit/fehler")"; exit 1; }
cmp -s "$Bild" "$Arbeit/zuletzt.png" || { echo "missing photograph: the last wallpaper changed"; exit 1; }
echo "units verified; the service renders the configured wallpaper and keeps the last one on a bad setting"
