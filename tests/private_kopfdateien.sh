#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The map drawing's raster internals stay inside map/: the program, the tools
# and the benchmarks include only its public headers.
#   private_kopfdateien.sh <source folder>
set -euo pipefail
cd "$1"
Oeffentlich='map/(bitmap|karte|kueste|bild|nachtgebiet|kappe|simd)\.h'
Verstoesse="$(grep -rnE '#include "map/' app render tools bench --include='*.cpp' --include='*.h' \
    | grep -vE "#include \"$Oeffentlich\"" || true)"
if [ -n "$Verstoesse" ]; then
    echo "private map headers included outside map/:"
    echo "$Verstoesse"
    exit 1
fi
echo "only public map headers outside map/"
