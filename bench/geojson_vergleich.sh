#!/usr/bin/env bash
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
)
declare -A Befehl=(
    [leer]="/bin/true"
    [png]="$Render --size 1036x633 ${Moment[*]} --coast $Kueste --output $Arbeit/karte.png"
    [geojson]="$Render ${Moment[*]} --output $Arbeit/nacht.geojson"
)
Reihe=(leer png geojson)

# Milliseconds of one run of a command.
Messen() {
    local Anfang="$EPOCHREALTIME"
    $1 > /dev/null 2>&1
    local Ende="$EPOCHREALTIME"
    awk -v a="$Anfang" -v e="$Ende" 'BEGIN { printf "%.2f\n", (e - a) * 1000 }'
}
Median() { sort -n | awk '{ w[NR] = $1 } END { print w[int((NR + 1) / 2)] }'; }

declare -A Zeiten
for Lauf in "${Reihe[@]}"; do ${Befehl[$Lauf]} > /dev/null 2>&1; done # warm the caches
for _ in $(seq "$Runden"); do
    for Lauf in "${Reihe[@]}"; do
        Zeiten[$Lauf]+="$(Messen "${Befehl[$Lauf]}") "
    done
done
Speicher() { /usr/bin/time -f %M $1 2>&1 > /dev/null | tail -n 1; }

echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores; medians of $Runden alternating runs"
printf '%-42s %10s %12s\n' "process" "ms" "peak RSS KB"
for Lauf in "${Reihe[@]}"; do
    Median_="$(echo "${Zeiten[$Lauf]}" | tr ' ' '\n' | grep . | Median)"
    printf '%-42s %10s %12s\n' "${Name[$Lauf]}" "$Median_" "$(Speicher "${Befehl[$Lauf]}")"
done
for Datei in "$Arbeit"/karte.png "$Arbeit"/nacht.geojson; do
    echo "output $(basename "$Datei"): $(stat -c %s "$Datei") bytes, $(gzip -9 -c "$Datei" | wc -c) gzipped"
done
