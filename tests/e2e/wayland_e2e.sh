#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The window in a Wayland session, under a headless Weston: with
# WAYLAND_DISPLAY set and no DISPLAY, the program comes up as a native Wayland
# client whose app id is the application id, shows its window and stays up;
# started where no coastline file can be found it shows the error report and
# still stays up. The protocol is read from the client's own log
# (WAYLAND_DEBUG). Skipped where Weston is not installed or cannot start.
#   wayland_e2e.sh <pumbrix> <folder with erde2.000> <application id>
set -euo pipefail
Programm="$(realpath "$1")" Ordner="$2" Kennung="$3"
StatusAusgelassen=77
Laufzeit=3 # seconds each start is watched
command -v weston > /dev/null || { echo "weston is not installed; skipped"; exit "$StatusAusgelassen"; }

Arbeit="$(mktemp -d)"
export XDG_RUNTIME_DIR="$Arbeit/laufzeit"
mkdir -m 700 "$XDG_RUNTIME_DIR"
Beenden() {
    [ -z "${WestonPid:-}" ] || { kill "$WestonPid" 2> /dev/null; wait "$WestonPid" 2> /dev/null; } || true
    rm -rf "$Arbeit"
}
trap Beenden EXIT
# The kiosk shell starts no helper clients of its own (panel, keyboard).
cat > "$Arbeit/weston.ini" << 'ENDE'
[core]
shell=kiosk-shell.so
idle-time=0
[input-method]
path=
ENDE
Sockel="wayland-umbrix-$$"
weston --config="$Arbeit/weston.ini" --backend=headless-backend.so --socket="$Sockel" \
    > "$Arbeit/weston.log" 2>&1 &
WestonPid=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$Sockel" ] && break; sleep 0.1; done
if [ ! -S "$XDG_RUNTIME_DIR/$Sockel" ]; then
    echo "weston did not start; skipped"
    tail -n 5 "$Arbeit/weston.log"
    exit "$StatusAusgelassen"
fi

# Runs the program in folder $1 for Laufzeit seconds as a Wayland session
# starts it; the protocol and anything else it prints go to $2.
Starten() {
    local Rc=0
    (cd "$1" && env -u DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE WAYLAND_DISPLAY="$Sockel" \
        WAYLAND_DEBUG=client timeout "$Laufzeit" "$Programm") > "$2" 2>&1 || Rc=$?
    [ "$Rc" -eq 124 ] || { echo "the program ended with status $Rc:"; grep -v '^\[' "$2" | tail -n 20; exit 1; }
    grep -qF "set_app_id(\"$Kennung\")" "$2" || { echo "no app id $Kennung"; grep -F set_app_id "$2"; exit 1; }
    grep -qE 'wl_surface@[0-9]+\.attach\(wl_buffer@' "$2" || { echo "no buffer shown"; exit 1; }
}
Fenster='set_title("Umbrix, Tag- und Nachtgrenze")'
Bericht='set_title("Umbrix")'

Starten "$Ordner" "$Arbeit/mit.log"
grep -qF "$Fenster" "$Arbeit/mit.log" || { echo "no main window"; exit 1; }
! grep -qF "$Bericht" "$Arbeit/mit.log" || { echo "an error report opened"; exit 1; }
Sonstiges="$(grep -v '^\[[0-9. ]*\]' "$Arbeit/mit.log" || true)"
[ -z "$Sonstiges" ] || { echo "the program printed:"; echo "$Sonstiges"; exit 1; }

mkdir "$Arbeit/leer"
Starten "$Arbeit/leer" "$Arbeit/ohne.log"
grep -qF "$Bericht" "$Arbeit/ohne.log" || { echo "no error report without coastlines"; exit 1; }
echo "native Wayland client with app id $Kennung; without coastlines it reports and stays up"
