#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers on) and runs each for a bounded time on a copy of its seed corpus.
#   tools/fuzz.sh [seconds per target, default 60] [target ...]
# Crashes are written to build-fuzz/funde/<target>/; the corpora grow in
# build-fuzz/korpus/<target>/ and are kept between runs.
set -euo pipefail
Wurzel="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$Wurzel"
Sekunden="${1:-60}"
shift || true
Ziele=("$@")
[ ${#Ziele[@]} -gt 0 ] || Ziele=(feldwert kueste bild optionen zeit kappe textur)

tools/install-deps.sh test
command -v clang++ > /dev/null || { echo "clang++ is missing" >&2; exit 1; }

Bau=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$Bau" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DUMBRIX_FUZZ=ON -DBUILD_TESTING=ON \
    -DUMBRIX_SANITIZE=fuzzer-no-link,address,undefined > /dev/null
cmake --build "$Bau" -j "$(nproc)" --target "${Ziele[@]/%/_fuzz}"

export QT_QPA_PLATFORM=offscreen
Fehlschlag=0
for Ziel in "${Ziele[@]}"; do
    Korpus="$Bau/korpus/$Ziel" Funde="$Bau/funde/$Ziel"
    mkdir -p "$Korpus" "$Funde"
    cp -n tests/fuzz/"$Ziel"/* "$Korpus"/
    Protokoll="$Bau/$Ziel.log"
    # Coastline files need room for more lines than the array's first 32000
    # records (two bytes a line at the least); the other targets read short
    # texts.
    Hoechstlaenge=4096
    [ "$Ziel" != kueste ] || Hoechstlaenge=131072
    if ASAN_OPTIONS="detect_leaks=1:${ASAN_OPTIONS:-}" "$Bau/tests/fuzz/${Ziel}_fuzz" -max_total_time="$Sekunden" -print_final_stats=1 \
        -artifact_prefix="$Funde/" -max_len="$Hoechstlaenge" "$Korpus" > "$Protokoll" 2>&1; then
        Laeufe="$(grep -m1 'stat::number_of_executed_units' "$Protokoll" | awk '{print $2}')"
        echo "fuzz $Ziel: ${Laeufe:-?} executions in ${Sekunden} s, no crash"
    else
        Fehlschlag=1
        echo "fuzz $Ziel: FAILED, see $Protokoll and $Funde" >&2
        tail -n 40 "$Protokoll" >&2
    fi
done
exit "$Fehlschlag"
