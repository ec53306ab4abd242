#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Renders every moment of a table (tests/data/plattformvergleich.tsv) with two
# builds of umbrix-render, this machine's and one of another platform, and
# compares what they write: PNG, PPM, BMP and GeoJSON.
#   tests/plattformvergleich.sh TABLE COASTLINES NATIVE -- OTHER...
# OTHER is the command that runs the other build, e.g.
#   qemu-aarch64 -L ROOT build-arm64/umbrix-render
set -euo pipefail
if [ $# -lt 5 ] || [ "$4" != -- ]; then
    echo "usage: tests/plattformvergleich.sh TABLE COASTLINES NATIVE -- OTHER..." >&2
    exit 2
fi
Tabelle="$1"
Kueste="$2"
Nativ="$3"
shift 4
Fremd=("$@")
Ordner="$(mktemp -d)"
trap 'rm -rf "$Ordner"' EXIT

# Numbers other than the coordinates, written with 17 digits, may differ in
# the last ones: the classic model's declination is rounded to double from
# extended formats of different widths (x87's 64 bits, binary128's 113), and
# Debian builds ERFA with fused multiply-add on arm64 but not on amd64 (in
# degrees, the precise declination differs by about 1e-12). The coordinates
# are written to 1e-6 and must agree.
Spielraum=1e-9

# Prints each leaf of the two GeoJSON files that does not agree: a coordinate
# that differs at all, another number that differs by more than
# Spielraum, any other value that differs, or a different structure.
GeojsonAbweichungen() {
    jq -nr --slurpfile a "$1" --slurpfile b "$2" --argjson Spielraum "$Spielraum" '
        def blaetter: [paths(scalars) as $p | {p: $p, v: getpath($p)}];
        ($a[0] | blaetter) as $x | ($b[0] | blaetter) as $y
        | if ($x | map(.p)) != ($y | map(.p)) then "the structure differs"
          else range($x | length) as $i | $x[$i] as $u | $y[$i] as $w
            | select($u.v != $w.v)
            | select(($u.p | any(.[]; . == "coordinates"))
                     or ($u.v | type) != "number" or ($w.v | type) != "number"
                     or (($u.v - $w.v) | fabs) > $Spielraum)
            | "\($u.p | map(tostring) | join("/")): \($u.v) against \($w.v)"
          end'
}

Fehler=0
Abweichend=()
Verglichen=0
while IFS=$'\t' read -r Name Regel Moment Bild <&3; do
    case "$Name" in '' | '#'*) continue ;; esac
    case "$Regel" in gleich | frei) ;; *)
        echo "$Tabelle: $Name: unknown rule $Regel" >&2
        exit 2
        ;;
    esac
    read -r -a Momentangaben <<< "$Moment"
    Bildangaben=(-s 1036x633)
    [ "$Bild" = - ] || read -r -a Bildangaben <<< "$Bild"
    for Format in png ppm bmp geojson; do
        Angaben=("${Momentangaben[@]}")
        [ "$Format" = geojson ] || Angaben+=("${Bildangaben[@]}" --coast "$Kueste")
        Hier="$Ordner/nativ.$Format"
        Dort="$Ordner/fremd.$Format"
        if ! "$Nativ" "${Angaben[@]}" -o "$Hier" < /dev/null; then
            echo "$Name ($Format): the native build failed" >&2
            Fehler=1
            continue
        fi
        if ! "${Fremd[@]}" "${Angaben[@]}" -o "$Dort" < /dev/null; then
            echo "$Name ($Format): the other build failed" >&2
            Fehler=1
            continue
        fi
        Verglichen=$((Verglichen + 1))
        cmp -s "$Hier" "$Dort" && continue
        if [ "$Regel" = frei ]; then
            Abweichend+=("$Name ($Format)")
        elif [ "$Format" = geojson ]; then
            Unterschiede="$(GeojsonAbweichungen "$Hier" "$Dort")"
            if [ -n "$Unterschiede" ]; then
                echo "$Name ($Format): beyond the last digits:" >&2
                head -n 5 <<< "$Unterschiede" >&2
                Fehler=1
            fi
        else
            echo "$Name ($Format): the files differ" >&2
            cmp "$Hier" "$Dort" >&2 || true
            Fehler=1
        fi
    done
done 3< "$Tabelle"

echo "$Verglichen files compared"
if [ ${#Abweichend[@]} -gt 0 ]; then
    echo "differing, as the table allows: ${Abweichend[*]}"
fi
exit "$Fehler"
