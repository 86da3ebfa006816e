#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Memory soak: Kovra under Xvfb with a window manager, three busy channels and a dialog window
# behind them, for MINUTES minutes; VmRSS (and VmHWM) of the client every 10 s, as CSV on stdout.
#
#   bench/soak.sh [BUILD] [MINUTES] [LINES_PER_S] > bench/soak-rss.csv
#
# Needs what session.sh needs.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
minutes=${2:-30}
rate=${3:-700}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
session_screen soak 120
count=$((rate * (minutes * 60 + 120)))
session_server --count "$count" --rate "$rate" --max-lifetime $((minutes * 60 + 900))
session_login Soaker "$build/kovra"
sleep 1.5
main=$(xdotool search --onlyvisible --name '^Kovra$' | head -1)

# Each join is typed into the console, which sits at the top left of the window area; a click
# into its text brings it to the front.
for ch in bench1 bench2 bench3; do
    xdotool windowactivate --sync "$main" 2>/dev/null || true
    xdotool mousemove --window "$main" 130 200 click 1; sleep 0.5
    xdotool type --delay 20 "/join $ch"; xdotool key Return; sleep 1.5
done
for _ in $(seq 100); do grep -q '"joined"' "$state/status" && break; sleep 0.2; done
echo "seconds,vmrss_kib,vmhwm_kib"
start=$(date +%s)
end=$((start + minutes * 60))
while [ "$(date +%s)" -lt "$end" ] && kill -0 "$client" 2>/dev/null; do
    rss=$(awk '/VmRSS/ {print $2}' "/proc/$client/status")
    hwm=$(awk '/VmHWM/ {print $2}' "/proc/$client/status")
    echo "$(( $(date +%s) - start )),$rss,$hwm"
    sleep 10
done
xwd -root -silent | convert xwd:- "$state/end.png" 2>/dev/null || true
echo "# state: $state (end.png, client.log, server.log)" >&2
