#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The first showing centres the whole window, the window manager's frame
# included: under twm, a reparenting window manager that adds a title bar, on
# Xvfb. Skipped where twm is not installed.
#   zentriert_e2e.sh <pumbrix> <x11_werkzeug> <folder with erde2.000>
set -euo pipefail
Programm="$1" Werkzeug="$2" Ordner="$3"
StatusAusgelassen=77
command -v twm > /dev/null || { echo "twm is not installed; skipped"; exit "$StatusAusgelassen"; }
source "$(dirname "${BASH_SOURCE[0]}")/xvfb.sh"
Arbeit="$(mktemp -d)"
trap 'kill "${ProgrammPid:-}" "${TwmPid:-}" "$XvfbPid" 2> /dev/null || true; rm -rf "$Arbeit"' EXIT

# Xvfb has only its built-in font; twm places a window where the program asks.
cat > "$Arbeit/twmrc" << 'ENDE'
UsePPosition "on"
RandomPlacement
NoGrabServer
TitleFont "fixed"
ResizeFont "fixed"
MenuFont "fixed"
IconFont "fixed"
IconManagerFont "fixed"
ENDE
twm -f "$Arbeit/twmrc" > "$Arbeit/twm.log" 2>&1 &
TwmPid=$!
# twm marks the root window once it manages the screen.
for _ in $(seq 100); do
    xprop -root _MIT_PRIORITY_COLORS 2> /dev/null | grep -q '=' && break
    sleep 0.1
done
xprop -root _MIT_PRIORITY_COLORS 2> /dev/null | grep -q '=' \
    || { echo "twm did not start:"; cat "$Arbeit/twm.log"; exit 1; }

cd "$Ordner"
"$Programm" > "$Arbeit/programm.log" 2>&1 &
ProgrammPid=$!
Fenster="$(timeout 20 xdotool search --sync --onlyvisible --name '^Umbrix, Tag- und Nachtgrenze$' | head -n 1)"
[ -n "$Fenster" ] || { echo "window did not appear"; exit 1; }
# The frame is known, and the window moved, once it is first exposed; on a
# busy machine that may take a while.
Abweichung() { local d=$(($1 - $2)); echo "${d#-}"; }
Zentriert=0
for _ in $(seq 50); do
    sleep 0.2
    read -r X Y B H SchirmB SchirmH <<< "$("$Werkzeug" rahmen "$Fenster" | tr '\n' ' ')"
    if [ "$H" -gt 719 ] && [ "$(Abweichung $((2 * X + B)) "$SchirmB")" -le 1 ] \
        && [ "$(Abweichung $((2 * Y + H)) "$SchirmH")" -le 1 ]; then
        Zentriert=1
        break
    fi
done
echo "frame at $X,$Y, ${B}x$H on a ${SchirmB}x$SchirmH screen"
[ "$H" -gt 719 ] || { echo "twm added no frame"; exit 1; }
[ "$Zentriert" -eq 1 ] || { echo "the frame is not centred"; exit 1; }
echo "window centred with its frame"
