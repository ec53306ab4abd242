#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The arm64 build under qemu-user beside the native build, in the same run:
# the frame on a kept base map with its memcpy baseline (bild_bench), the
# day-night boundary in the model's extended precision and in double
# (grenzbreite_bench), and umbrix-render as a whole process (median of the
# runs). Under an emulator these figures are indicative only: they compare the
# builds there and say little of how fast an arm64 machine is, where
# binary128 is computed in software too but the rest runs natively.
#   bench/arm64_messen.sh [native build, default build] [arm64 build, default build-arm64] [runs, default 15]
set -euo pipefail
Wurzel="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
Nativ="$(cd "${1:-$Wurzel/build}" && pwd)"
Arm64="$(cd "${2:-$Wurzel/build-arm64}" && pwd)"
Runden="${3:-15}"
Emulator=(qemu-aarch64 -L "$Arm64/wurzel")
Kueste="$Wurzel/data/erde2.000"
Arbeit="$(mktemp -d)"
trap 'rm -rf "$Arbeit"' EXIT

Bild='BM_Memcpy$|BM_Bild/1036/633|BM_BildGenau/1036/633'
for Seite in nativ arm64; do
    Vorne=()
    Bau="$Nativ"
    if [ "$Seite" = arm64 ]; then
        Vorne=("${Emulator[@]}")
        Bau="$Arm64"
    fi
    echo "== $Seite"
    "${Vorne[@]}" "$Bau/bench/bild_bench" --benchmark_filter="$Bild" 2> /dev/null | grep '^BM_'
    "${Vorne[@]}" "$Bau/bench/grenzbreite_bench" 2> /dev/null | grep '^BM_'
done

# Median wall time of a command in milliseconds.
Median() {
    local Zeiten=() i Anfang
    for ((i = 0; i < Runden; i++)); do
        Anfang=$(date +%s%N)
        "$@" > /dev/null
        Zeiten+=($((($(date +%s%N) - Anfang) / 1000)))
    done
    printf '%s\n' "${Zeiten[@]}" | sort -n | awk -v n="$Runden" 'NR == int((n + 1) / 2) { printf "%.1f ms\n", $1 / 1000 }'
}
Klassisch=(--day 21 --month 6 --hour 12 --minute 0 --year 2026 --size 1036x633 --coast "$Kueste")
Genau=(--time 2026-06-21T10:00:30Z --model precise --twilight --moon --size 1036x633 --coast "$Kueste")
echo "== umbrix-render 1036x633 PNG, whole process, median of $Runden"
echo "classic, native: $(Median "$Nativ/umbrix-render" "${Klassisch[@]}" -o "$Arbeit/n.png")"
echo "classic, arm64:  $(Median "${Emulator[@]}" "$Arm64/umbrix-render" "${Klassisch[@]}" -o "$Arbeit/a.png")"
echo "precise, native: $(Median "$Nativ/umbrix-render" "${Genau[@]}" -o "$Arbeit/n.png")"
echo "precise, arm64:  $(Median "${Emulator[@]}" "$Arm64/umbrix-render" "${Genau[@]}" -o "$Arbeit/a.png")"
