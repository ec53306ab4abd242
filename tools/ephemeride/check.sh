#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Regenerates the sky model's reference table from the pinned astronomy-engine
# and compares it byte for byte with the committed tests/data/ephemeride.csv.
# Exits 0 when they are equal. Installs the node modules from the lock file
# first if they are missing. Works from any current directory.
set -euo pipefail
Hier="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
Daten="$Hier/../../tests/data/ephemeride.csv"

for Programm in node npm cmp; do
    if ! command -v "$Programm" >/dev/null 2>&1; then
        echo "check.sh: $Programm is missing (Debian: apt-get install nodejs npm diffutils)" >&2
        exit 2
    fi
done

cd "$Hier"
if [ ! -d node_modules/astronomy-engine ]; then
    npm ci --no-audit --no-fund
fi

Tmp="$(mktemp -d)"
trap 'rm -rf "$Tmp"' EXIT
node ephemeride.mjs "$Tmp/ephemeride.csv"
if cmp "$Tmp/ephemeride.csv" "$Daten"; then
    echo "check.sh: tests/data/ephemeride.csv matches astronomy-engine ($(grep -vc '^#' "$Daten") moments)"
else
    echo "check.sh: tests/data/ephemeride.csv differs from the generator's output; regenerate it with: cd tools/ephemeride && node ephemeride.mjs ../../tests/data/ephemeride.csv" >&2
    exit 1
fi
