#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# umbrix-render writing GeoJSON as a whole process, beside baselines measured
# in the same run: a process that does nothing (/bin/true) and the PNG of the
# same moment at the window's size. Runs alternate; each figure is the median
# of the runs. Peak resident memory from GNU time, and the bytes written.
#   bench/geojson_vergleich.sh [build folder, default build] [runs, default 21]
set -euo pipefail
Wurzel="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
Bau="$(cd "${1:-$Wurzel/build}" && pwd)"
Runden="${2:-21}"
Render="$Bau/umbrix-render"
Kueste="$Wurzel/data/erde2.000"
Arbeit="$(mktemp -d)"
trap 'rm -rf "$Arbeit"' EXIT

Moment=(--time 2026-06-21T10:00Z)
declare -A Name=(
    [leer]="/bin/true, a process that does nothing"
    [png]="umbrix-render 1036x633 PNG"
    [geojson]="umbrix-render GeoJSON"
    [genau]="umbrix-render GeoJSON, precise+twilight+moon"
)
Befehl_leer=(/bin/true)
Befehl_png=("$Render" --size 1036x633 "${Moment[@]}" --coast "$Kueste" --output "$Arbeit/karte.png")
Befehl_geojson=("$Render" "${Moment[@]}" --output "$Arbeit/nacht.geojson")
Befehl_genau=("$Render" "${Moment[@]}" --model precise --twilight --moon
    --output "$Arbeit/genau.geojson")
Reihe=(leer png geojson genau)

source "$(dirname "${BASH_SOURCE[0]}")/prozesse_messen.sh"
Vergleichen
for Datei in "$Arbeit"/karte.png "$Arbeit"/nacht.geojson "$Arbeit"/genau.geojson; do
    echo "output $(basename "$Datei"): $(stat -c %s "$Datei") bytes, $(gzip -9 -c "$Datei" | wc -c) gzipped"
done
