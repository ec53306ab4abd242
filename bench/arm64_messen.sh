#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The arm64 build under qemu-user beside the native build, in the same run:
# the frame on a kept base map with its memcpy baseline (bild_bench), the
# day-night boundary in the model's extended precision and in double
# (grenzbreite_bench), and umbrix-render as a whole process (medians of
# alternating runs, as bench/prozesse_messen.sh measures them; the peak
# memory under qemu is the emulator's with the program). Under an emulator
# these figures are indicative only: they compare the builds there and say
# little of how fast an arm64 machine is, where binary128 is computed in
# software too but the rest runs natively.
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

source "$(dirname "${BASH_SOURCE[0]}")/prozesse_messen.sh"
Klassisch=(--day 21 --month 6 --hour 12 --minute 0 --year 2026 --size 1036x633 --coast "$Kueste")
Genau=(--time 2026-06-21T10:00:30Z --model precise --twilight --moon --size 1036x633 --coast "$Kueste")
declare -A Name=(
    [klassisch_nativ]="umbrix-render 1036x633 PNG, native"
    [klassisch_arm64]="umbrix-render 1036x633 PNG, arm64"
    [genau_nativ]="the same, precise+twilight+moon, native"
    [genau_arm64]="the same, precise+twilight+moon, arm64"
)
Befehl_klassisch_nativ=("$Nativ/umbrix-render" "${Klassisch[@]}" --output "$Arbeit/n.png")
Befehl_klassisch_arm64=("${Emulator[@]}" "$Arm64/umbrix-render" "${Klassisch[@]}" --output "$Arbeit/a.png")
Befehl_genau_nativ=("$Nativ/umbrix-render" "${Genau[@]}" --output "$Arbeit/n.png")
Befehl_genau_arm64=("${Emulator[@]}" "$Arm64/umbrix-render" "${Genau[@]}" --output "$Arbeit/a.png")
Reihe=(klassisch_nativ klassisch_arm64 genau_nativ genau_arm64)
echo "== umbrix-render as a whole process"
Vergleichen
