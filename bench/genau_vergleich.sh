#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# umbrix-render's precise image with twilight and moon as a whole process,
# beside the classic image of the same moment and size in the same run: at
# 3840x2160 as PPM, so that no PNG coding hides the frame, and at 1036x633
# as PNG. Runs alternate; each figure is the median of the runs, with peak
# resident memory from GNU time. A second build folder adds its renderer's
# runs to the alternation, to compare two builds side by side.
#   bench/genau_vergleich.sh [build folder, default build] [runs, default 9] [other build folder]
set -euo pipefail
Wurzel="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
Bau="$(cd "${1:-$Wurzel/build}" && pwd)"
Runden="${2:-9}"
Kueste="$Wurzel/data/erde2.000"
Arbeit="$(mktemp -d)"
trap 'rm -rf "$Arbeit"' EXIT

Klassisch=(--day 21 --month 6 --hour 12 --minute 0 --year 2026 --coast "$Kueste")
Genau=(--time 2026-06-21T10:00Z --model precise --twilight --moon --coast "$Kueste")
declare -A Name
Reihe=()
# Adds the four processes of the renderer $2 under the prefix $1.
Hinzufuegen() {
    local Praefix="$1" Render="$2"
    Name[${Praefix}uhd]="${Praefix}classic 3840x2160 PPM"
    Name[${Praefix}uhd_genau]="${Praefix}precise 3840x2160 PPM"
    Name[${Praefix}karte]="${Praefix}classic 1036x633 PNG"
    Name[${Praefix}karte_genau]="${Praefix}precise 1036x633 PNG"
    declare -g -a "Befehl_${Praefix}uhd=(\"\$Render\" --size 3840x2160 \"\${Klassisch[@]}\" --output \"\$Arbeit/${Praefix}k.ppm\")"
    declare -g -a "Befehl_${Praefix}uhd_genau=(\"\$Render\" --size 3840x2160 \"\${Genau[@]}\" --output \"\$Arbeit/${Praefix}g.ppm\")"
    declare -g -a "Befehl_${Praefix}karte=(\"\$Render\" --size 1036x633 \"\${Klassisch[@]}\" --output \"\$Arbeit/${Praefix}k.png\")"
    declare -g -a "Befehl_${Praefix}karte_genau=(\"\$Render\" --size 1036x633 \"\${Genau[@]}\" --output \"\$Arbeit/${Praefix}g.png\")"
    Reihe+=("${Praefix}uhd" "${Praefix}uhd_genau" "${Praefix}karte" "${Praefix}karte_genau")
}
Hinzufuegen "" "$Bau/umbrix-render"
[ -z "${3:-}" ] || Hinzufuegen "other_" "$(cd "$3" && pwd)/umbrix-render"

source "$(dirname "${BASH_SOURCE[0]}")/prozesse_messen.sh"
Vergleichen
