# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

"""Every region umbrix-render writes is valid by GEOS's rules (shapely's
is_valid): the classic night at the hours whose declination is zero but for
rounding, and the precise regions at moments a band's edge passes a pole.
  geojson_shapely.py UMBRIX_RENDER"""

import json
import subprocess
import sys

from shapely.geometry import shape
from shapely.validation import explain_validity

FAELLE = [
    ["-t", "2026-06-21T10:00Z"],
    ["-t", "2026-03-21T23:00Z"],
    ["-t", "2026-09-20T11:00Z"],
    ["-t", "2024-09-19T11:37Z"],
    ["--day", "22", "--month", "3", "--hour", "0", "--minute", "0", "--year", "2027", "--no-dst"],
] + [
    ["-t", Moment, "--model", "precise", "--twilight", "--moon"]
    for Moment in [
        "2026-12-13T03:00:07.125Z",
        "2026-03-22T17:21:51.037Z",
        "2026-10-08T12:13:18.068Z",
        "2026-03-18T12:13:15.646Z",
        "2026-01-28T22:39:37.593Z",
        "2026-04-05T00:25:22.888Z",
        "2026-05-11T16:05:42.765Z",
        "2026-08-21T12:34:33.577Z",
    ]
]


def main():
    Programm = sys.argv[1]
    Fehler = 0
    for Argumente in FAELLE:
        Text = subprocess.run(
            [Programm, *Argumente, "--format", "geojson", "--output", "-"],
            check=True, capture_output=True, text=True).stdout
        for Merkmal in json.loads(Text)["features"]:
            if Merkmal["properties"]["kind"] not in ("night", "twilight"):
                continue
            Form = shape(Merkmal["geometry"])
            if not Form.is_valid:
                Fehler += 1
                print(" ".join(Argumente), Merkmal["properties"].get("twilight", "night"),
                      explain_validity(Form))
    sys.exit(1 if Fehler else 0)


if __name__ == "__main__":
    main()
