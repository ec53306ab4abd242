# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the whole-process comparisons: runs the commands named in Reihe,
# alternating, Runden times after one warming run each, and prints for each
# its median time in milliseconds and its peak resident memory (GNU time),
# labelled from the associative array Name. The command of name N is the array
# Befehl_N, one word an element, so that paths may hold blanks.

# Milliseconds of one run of the command of name $1.
Messen() {
    local -n Befehl="Befehl_$1"
    local Anfang="$EPOCHREALTIME"
    "${Befehl[@]}" > /dev/null 2>&1
    local Ende="$EPOCHREALTIME"
    awk -v a="$Anfang" -v e="$Ende" 'BEGIN { printf "%.2f\n", (e - a) * 1000 }'
}
Median() { sort -n | awk '{ w[NR] = $1 } END { print w[int((NR + 1) / 2)] }'; }
Speicher() {
    local -n Befehl="Befehl_$1"
    /usr/bin/time -f %M "${Befehl[@]}" 2>&1 > /dev/null | tail -n 1
}

Vergleichen() {
    declare -A Zeiten
    local Lauf
    for Lauf in "${Reihe[@]}"; do Messen "$Lauf" > /dev/null; done # warm the caches
    for _ in $(seq "$Runden"); do
        for Lauf in "${Reihe[@]}"; do
            Zeiten[$Lauf]+="$(Messen "$Lauf") "
        done
    done
    echo "machine load: $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores; medians of $Runden alternating runs"
    printf '%-42s %10s %12s\n' "process" "ms" "peak RSS KB"
    for Lauf in "${Reihe[@]}"; do
        printf '%-42s %10s %12s\n' "${Name[$Lauf]}" \
            "$(echo "${Zeiten[$Lauf]}" | tr ' ' '\n' | grep . | Median)" \
            "$(Speicher "$Lauf")"
    done
}
