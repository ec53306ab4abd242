#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The manual pages render without a warning, as man and lintian render them,
# and each option of the program's --help has its entry.
#   handbuch_test.sh <program> <manual page> [<program> <manual page> ...]
set -euo pipefail
command -v groff > /dev/null || { echo "groff is not installed; skipped"; exit 77; }
while [ $# -ge 2 ]; do
    Programm="$1" Seite="$2"
    shift 2
    Meldungen="$(groff -man -ww -z "$Seite" 2>&1)"
    if command -v man > /dev/null; then
        Meldungen+="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$Seite" 2>&1 > /dev/null)"
    fi
    [ -z "$Meldungen" ] || { echo "$Seite:"; echo "$Meldungen"; exit 1; }
    Text="$(groff -man -Tascii -P-cbou "$Seite" 2> /dev/null)"
    for Option in $("$Programm" --help | grep -oE -- '--[a-z-]+' | sort -u); do
        grep -qF -- "$Option" <<< "$Text" || { echo "$Seite does not describe $Option"; exit 1; }
    done
done
echo "manual pages render without warnings and describe every option"
