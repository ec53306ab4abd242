#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# umbrix-render's photographic style as a whole process beside xplanet
# blending the same day and night photographs into the same rectangular map,
# with a process that does nothing (/bin/true) and the map style at the same
# size in the same run: at 3840x2160 from the 2700x1350 textures, and at
# 1920x1080 from a 21600x10800 day texture the script makes once from the
# small one. Runs alternate; each figure is the median of the runs: wall-clock
# time, CPU time (user and system) and peak resident memory from GNU time.
# Prints a Markdown table. A renderer without the photographic style (one that
# rejects --style) keeps its rows, marked, so the peer can be measured alone.
#   bench/foto_vergleich.sh [build folder, default build] [runs, default 5]
#                           [runs with the large texture, default 3]
set -euo pipefail
export LC_ALL=C # the decimal point of EPOCHREALTIME and times
Wurzel="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
Bau="$(cd "${1:-$Wurzel/build}" && pwd)"
RundenKlein="${2:-5}"
RundenGross="${3:-3}"
Render="$Bau/umbrix-render"
Kueste="$Wurzel/data/erde2.000"
Karten=/usr/share/marble/data/maps/earth
Tag="$Karten/bluemarble/bluemarble.jpg"
Nacht="$Karten/citylights/citylights.jpg"
GrossBreite=21600
GrossHoehe=10800
Arbeit="$(mktemp -d)"
trap 'rm -rf "$Arbeit"' EXIT

for Noetig in xplanet djpeg pamscale cjpeg /usr/bin/time "$Tag" "$Nacht"; do
    if ! command -v "$Noetig" > /dev/null && [ ! -e "$Noetig" ]; then
        echo "$Noetig is missing: tools/install-deps.sh test installs it" >&2
        exit 1
    fi
done

# The day texture of the large case, made by streaming tools (each holds a
# few rows), timed stage by stage.
Gross="$Arbeit/tag-${GrossBreite}x${GrossHoehe}.jpg"
Anfang="$EPOCHREALTIME"
/usr/bin/time -o "$Arbeit/djpeg.stufe" -f '%U %S %M' djpeg "$Tag" |
    /usr/bin/time -o "$Arbeit/pamscale.stufe" -f '%U %S %M' \
        pamscale -xsize "$GrossBreite" -ysize "$GrossHoehe" |
    /usr/bin/time -o "$Arbeit/cjpeg.stufe" -f '%U %S %M' cjpeg -quality 90 > "$Gross"
Ende="$EPOCHREALTIME"
Erzeugung="$(awk -v a="$Anfang" -v e="$Ende" 'BEGIN { printf "%.1f s", e - a }')"
for Stufe in djpeg pamscale cjpeg; do
    Erzeugung+="$(awk -v s="$Stufe" '{ printf ", %s %.2f s CPU and %.1f MB", s, $1 + $2, $3 / 1024 }' \
        "$Arbeit/$Stufe.stufe")"
done

# xplanet reads its textures from a configuration file; twilight=6 is its
# default and the blend width of the photographic style's default.
Xplanet=(xplanet -projection rectangular -latitude 0 -longitude 0 -num_times 1
    -date 20260621.120000)
printf '[earth]\nimage=%s\nnight_map=%s\ntwilight=6\n' "$Tag" "$Nacht" > "$Arbeit/klein.conf"
printf '[earth]\nimage=%s\nnight_map=%s\ntwilight=6\n' "$Gross" "$Nacht" > "$Arbeit/gross.conf"
Foto=(--style photo --model precise -t 2026-06-21T12:00Z --night-image "$Nacht")

declare -A Name=(
    [leer]="\`/bin/true\` (process floor)"
    [xplanet_klein]="xplanet, 3840 × 2160 PNG from the 2700 × 1350 day and night textures"
    [foto_klein]="umbrix-render \`--style photo\`, the same"
    [karte]="umbrix-render map style, 3840 × 2160 PNG, \`--model precise\`"
    [xplanet_gross]="xplanet, 1920 × 1080 PNG from a $GrossBreite × $GrossHoehe day texture"
    [foto_gross]="umbrix-render \`--style photo\`, the same"
)
Befehl_leer=(/bin/true)
Befehl_xplanet_klein=("${Xplanet[@]}" -config "$Arbeit/klein.conf" -geometry 3840x2160
    -output "$Arbeit/xplanet-klein.png")
Befehl_foto_klein=("$Render" -s 3840x2160 "${Foto[@]}" --day-image "$Tag" -o "$Arbeit/foto-klein.png")
Befehl_karte=("$Render" -s 3840x2160 -t 2026-06-21T12:00Z --model precise --coast "$Kueste"
    -o "$Arbeit/karte.png")
Befehl_xplanet_gross=("${Xplanet[@]}" -config "$Arbeit/gross.conf" -geometry 1920x1080
    -output "$Arbeit/xplanet-gross.png")
Befehl_foto_gross=("$Render" -s 1920x1080 "${Foto[@]}" --day-image "$Gross" -o "$Arbeit/foto-gross.png")

# A renderer that exits with status 2 on --style alone does not know it.
Status=0
"$Render" --style photo -s 2x1 -o "$Arbeit/probe.png" > /dev/null 2>&1 || Status=$?
MitFoto=1
[ "$Status" -ne 2 ] || MitFoto=0

source "$(dirname "${BASH_SOURCE[0]}")/prozesse_messen.sh"
Reihe=(leer xplanet_klein karte)
[ "$MitFoto" -eq 0 ] || Reihe=(leer xplanet_klein foto_klein karte)
Runden="$RundenKlein"
VollVergleichen
Reihe=(xplanet_gross)
[ "$MitFoto" -eq 0 ] || Reihe=(xplanet_gross foto_gross)
Runden="$RundenGross"
VollVergleichen

Dauer() { awk -v ms="$1" 'BEGIN { if (ms < 1000) printf "%.*f ms", (ms < 10 ? 1 : 0), ms; else printf "%.2f s", ms / 1000 }'; }
Mb() { awk -v kb="$1" 'BEGIN { printf "%.1f MB", kb / 1024 }'; }
Mal() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.*f×", (a / b < 100 ? 1 : 0), a / b }'; }
Zeile() { # name, comparison, target
    if [ -z "${Wand[$1]:-}" ]; then
        echo "| ${Name[$1]} | not in this build (it rejects \`--style\`) | | | | $3 |"
    else
        echo "| ${Name[$1]} | $(Dauer "${Wand[$1]}") | $(Dauer "${Cpu[$1]}") | $(Mb "${Rss[$1]}") | $2 | $3 |"
    fi
}
Schneller() { # ours, peer
    [ -n "${Wand[$1]:-}" ] || return 0
    echo "$(Mal "${Wand[$2]}" "${Wand[$1]}") / $(Mal "${Cpu[$2]}" "${Cpu[$1]}") faster"
}

echo "$(grep -m 1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(nproc) cores," \
    "load $(cut -d' ' -f1-3 /proc/loadavg); medians of $RundenKlein alternating runs" \
    "($RundenGross with the large texture)"
echo
echo "| Process | Wall | CPU | Peak RSS | Wall / CPU vs xplanet | Target |"
echo "|---|---|---|---|---|---|"
Zeile leer "" ""
Zeile xplanet_klein "" ""
Zeile foto_klein "$(Schneller foto_klein xplanet_klein)" "≥ 10× faster"
Zeile karte "" ""
Zeile xplanet_gross "" ""
Zeile foto_gross "$(Schneller foto_gross xplanet_gross)" "≥ 20× faster, ≤ 200 MB"
echo
echo "The $GrossBreite × $GrossHoehe day texture (djpeg | pamscale | cjpeg -quality 90," \
    "$(stat -c %s "$Gross") bytes) took $Erzeugung."
for Datei in "$Arbeit"/*.png; do
    [ "$(basename "$Datei")" = probe.png ] || echo "output $(basename "$Datei"): $(stat -c %s "$Datei") bytes"
done
