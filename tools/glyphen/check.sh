#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs the glyph generator on FONT into OUTPUT (a file in the build tree) and
# compares the result byte for byte with the committed map/raster/glyphen.cpp.
# Exits 0 when they are equal and 77 (skipped) where the font is not installed.
#   check.sh GENERATOR FONT OUTPUT
set -euo pipefail
Hier="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
Tabellen="$Hier/../../map/raster/glyphen.cpp"
StatusAusgelassen=77

if [ $# -ne 3 ]; then
    echo "usage: check.sh GENERATOR FONT OUTPUT" >&2
    exit 2
fi
Erzeuger="$1" Schrift="$2" Ausgabe="$3"

if [ ! -r "$Schrift" ]; then
    echo "check.sh: $Schrift is not installed (Debian: apt-get install fonts-dejavu-core); skipped"
    exit "$StatusAusgelassen"
fi
"$Erzeuger" "$Schrift" "$Ausgabe"
if cmp "$Ausgabe" "$Tabellen"; then
    echo "check.sh: map/raster/glyphen.cpp matches the generator"
else
    echo "check.sh: map/raster/glyphen.cpp differs from the generator's output $Ausgabe; regenerate it as its header says" >&2
    exit 1
fi
