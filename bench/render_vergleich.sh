#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# umbrix-render as a whole process, beside baselines measured in the same run:
# a process that does nothing (/bin/true) and, where it can be installed,
# xplanet drawing the same map projection at the same size. Runs alternate;
# each figure is the median of the runs. Peak resident memory from GNU time.
#   bench/render_vergleich.sh [build folder, default build] [runs, default 9]
set -euo pipefail
Wurzel="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
Bau="$(cd "${1:-$Wurzel/build}" && pwd)"
Runden="${2:-9}"
Render="$Bau/umbrix-render"
Kueste="$Wurzel/data/erde2.000"
Arbeit="$(mktemp -d)"
trap 'rm -rf "$Arbeit"' EXIT

# xplanet serves only this comparison: it is installed here, not by the
# project's set-up, and left out where it cannot be.
if ! command -v xplanet > /dev/null || [ ! -e /usr/share/xplanet/images/earth.jpg ]; then
    Als=()
    [ "$(id -u)" -eq 0 ] || Als=(sudo -n)
    { "${Als[@]}" apt-get update -q && DEBIAN_FRONTEND=noninteractive \
        "${Als[@]}" apt-get install -y -q --no-install-recommends xplanet xplanet-images; } \
        > /dev/null 2>&1 || true
fi
MitXplanet=0
command -v xplanet > /dev/null && MitXplanet=1

Moment=(--day 21 --month 6 --hour 12 --minute 0 --year 2026 --coast "$Kueste")
declare -A Name=(
    [leer]="/bin/true, a process that does nothing"
    [karte]="umbrix-render 1036x633 PNG"
    [genau]="umbrix-render 1036x633 PNG, precise+twilight+moon"
    [uhd]="umbrix-render 3840x2160 at scale 2 PNG"
    [xplanet]="xplanet 1036x633 PNG, rectangular"
)
Befehl_leer=(/bin/true)
Befehl_karte=("$Render" --size 1036x633 "${Moment[@]}" --output "$Arbeit/karte.png")
Befehl_genau=("$Render" --size 1036x633 --time 2026-06-21T10:00Z --model precise --twilight --moon
    --coast "$Kueste" --output "$Arbeit/genau.png")
Befehl_uhd=("$Render" --size 3840x2160 --scale 2 "${Moment[@]}" --output "$Arbeit/uhd.png")
Befehl_xplanet=(xplanet -projection rectangular -geometry 1036x633 -num_times 1
    -date 20260621.100000 -output "$Arbeit/xplanet.png")
Reihe=(leer karte genau uhd)
[ "$MitXplanet" -eq 0 ] || Reihe+=(xplanet)

source "$(dirname "${BASH_SOURCE[0]}")/prozesse_messen.sh"
Vergleichen
[ "$MitXplanet" -eq 1 ] || echo "xplanet could not be installed: no comparison"
for Datei in "$Arbeit"/*.png; do echo "output $(basename "$Datei"): $(stat -c %s "$Datei") bytes"; done
