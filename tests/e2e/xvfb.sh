# SPDX-FileCopyrightText: 2026 The Umbrix developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the scripts that need a real X display: starts Xvfb on a display
# number it chooses itself and reports (-displayfd), so that checks running
# side by side never meet on one number, exports DISPLAY, waits until the
# server answers, and stops it when the sourcing script exits. The screen is
# UMBRIX_XVFB_BILDSCHIRM (WxHxDepth) when set. The server does not reset when
# its last client leaves: it would refuse the next one for a moment, such as
# the program started right after the check that it answers.
Anzeigenummer="$(mktemp)"
Xvfb -displayfd 3 -noreset -screen 0 "${UMBRIX_XVFB_BILDSCHIRM:-1280x1024x24}" -nolisten tcp \
    3> "$Anzeigenummer" > /dev/null 2>&1 &
XvfbPid=$!
trap 'kill "$XvfbPid" 2> /dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$Anzeigenummer" ] && break; sleep 0.1; done
Nummer="$(head -n 1 "$Anzeigenummer")"
rm -f "$Anzeigenummer"
[ -n "$Nummer" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$Nummer"
for _ in $(seq 100); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo > /dev/null 2>&1 || { echo "Xvfb did not start" >&2; exit 1; }
unset QT_QPA_PLATFORM
