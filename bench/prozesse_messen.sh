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

# Vergleichen for the comparisons that report CPU time too: runs the commands
# named in Reihe alike, each run under GNU time, and leaves in the associative
# arrays Wand, Cpu and Rss each command's median milliseconds of wall-clock
# time, of CPU time (user and system, of the command and its children) and its
# median peak resident memory in KB. Its notes go to the folder Arbeit. A
# command that fails in its warming run stops the script with its messages.
declare -A Wand Cpu Rss
VollMessen() {
    local -n Befehl="Befehl_$1"
    # times runs in this shell, not in a subshell, whose children's times
    # start at zero
    times > "$Arbeit/vorher.times"
    local Anfang="$EPOCHREALTIME" Status=0
    /usr/bin/time -o "$Arbeit/$1.time" -f %M "${Befehl[@]}" > /dev/null 2> "$Arbeit/$1.err" || Status=$?
    local Ende="$EPOCHREALTIME"
    times > "$Arbeit/nachher.times"
    [ "$Status" -eq 0 ] || return "$Status"
    awk -v a="$Anfang" -v e="$Ende" -v kb="$(tail -n 1 "$Arbeit/$1.time")" '
        FNR == 2 { split($1, u, /[ms]/); split($2, s, /[ms]/)
                   cpu += (FILENAME ~ /nachher/ ? 1 : -1) * (u[1] * 60 + u[2] + s[1] * 60 + s[2]) }
        END { printf "%.2f %.1f %s\n", (e - a) * 1000, cpu * 1000, kb }' \
        "$Arbeit/vorher.times" "$Arbeit/nachher.times" >> "$Arbeit/$1.runs"
}
VollVergleichen() {
    local Lauf Status
    for Lauf in "${Reihe[@]}"; do
        rm -f "$Arbeit/$Lauf.runs"
        Status=0
        VollMessen "$Lauf" || Status=$?
        if [ "$Status" -ne 0 ]; then
            echo "${Name[$Lauf]} failed (exit status $Status):" >&2
            cat "$Arbeit/$Lauf.err" >&2
            exit 1
        fi
        rm -f "$Arbeit/$Lauf.runs"
    done
    for _ in $(seq "$Runden"); do
        for Lauf in "${Reihe[@]}"; do VollMessen "$Lauf"; done
    done
    for Lauf in "${Reihe[@]}"; do
        Wand[$Lauf]="$(cut -d' ' -f1 "$Arbeit/$Lauf.runs" | Median)"
        Cpu[$Lauf]="$(cut -d' ' -f2 "$Arbeit/$Lauf.runs" | Median)"
        Rss[$Lauf]="$(cut -d' ' -f3 "$Arbeit/$Lauf.runs" | Median)"
    done
}
