#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Draws every icon with the icon tool into OUTPUT (a folder in the build tree)
# and compares each byte for byte with the one committed under data/symbole/.
#   check.sh TOOL OUTPUT
set -euo pipefail
Hier="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
Symbole="$Hier/../../data/symbole"
if [ $# -ne 2 ]; then
    echo "usage: check.sh TOOL OUTPUT" >&2
    exit 2
fi
Werkzeug="$1" Ausgabe="$2"
mkdir -p "$Ausgabe"
Abweichend=()
for Datei in "$Symbole"/umbrix-*.png "$Symbole"/umbrix.svg; do
    Name="$(basename "$Datei")"
    Art="${Name#umbrix-}"
    Art="${Art%.png}"
    [ "$Name" != umbrix.svg ] || Art=svg
    "$Werkzeug" "$Art" "$Ausgabe/$Name"
    cmp -s "$Ausgabe/$Name" "$Datei" || Abweichend+=("$Name")
done
if [ ${#Abweichend[@]} -gt 0 ]; then
    echo "check.sh: ${Abweichend[*]} in data/symbole/ differ from the icon tool's output in $Ausgabe; redraw them as tools/symbol/symbol_zeichnen.cpp says" >&2
    exit 1
fi
echo "check.sh: the icons in data/symbole/ match the icon tool"
