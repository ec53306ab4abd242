#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real window on a screen of two device pixels per pixel (Xvfb,
# QT_SCALE_FACTOR=2): fields typed in and "Darstellen" clicked, the map area
# on the screen is, pixel for pixel, the image umbrix-render makes for the
# same fields at --scale 2, whose lines are one device pixel wide; a map
# scaled up from one device pixel per pixel would show them as 2x2 blocks.
#   skala2_e2e.sh <pumbrix> <x11_werkzeug> <umbrix-render> <folder with erde2.000>
set -euo pipefail
Programm="$1" Werkzeug="$2" Renderer="$3" Ordner="$4"
export UMBRIX_XVFB_BILDSCHIRM=2560x1600x24
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
Arbeit="$(mktemp -d)"
trap 'kill "${ProgrammPid:-}" "$XvfbPid" 2> /dev/null || true; rm -rf "$Arbeit"' EXIT
Skala=2
Tag=21 Monat=6 Stunde=14 Minute=0

cd "$Ordner"
QT_SCALE_FACTOR=$Skala "$Programm" > "$Arbeit/programm.log" 2>&1 &
ProgrammPid=$!
Fenster="$(timeout 20 xdotool search --sync --onlyvisible --name '^Umbrix, Tag- und Nachtgrenze$' | head -n 1)"
[ -n "$Fenster" ] || { echo "window did not appear"; exit 1; }
sleep 1

# Layout pixels of the window (the panel starts at row 633) to device pixels.
Klicken() { xdotool mousemove --window "$Fenster" $(($1 * Skala)) $(($2 * Skala)) click 1; }
Eintippen() {
    Klicken "$1" 660
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 "$2"
}
Eintippen 80 "$Tag"
Eintippen 192 "$Monat"
Eintippen 328 "$Stunde"
Eintippen 456 "$Minute"
Klicken 554 659 # Darstellen
sleep 1

Breite=$((1036 * Skala)) Hoehe=$((633 * Skala))
"$Werkzeug" bild "$Fenster" 0 0 "$Breite" "$Hoehe" "$Arbeit/fenster.ppm"
"$Renderer" --size "${Breite}x$Hoehe" --scale "$Skala" --day "$Tag" --month "$Monat" \
    --hour "$Stunde" --minute "$Minute" --output "$Arbeit/soll.ppm"
if ! cmp -s "$Arbeit/fenster.ppm" "$Arbeit/soll.ppm"; then
    echo "the map area differs from umbrix-render --scale $Skala in $(cmp -l "$Arbeit/fenster.ppm" "$Arbeit/soll.ppm" | wc -l) bytes"
    cat "$Arbeit/programm.log"
    exit 1
fi
echo "at scale $Skala the window shows the map in device pixels, as umbrix-render --scale $Skala draws it"
