#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Memory soak: Kovra under Xvfb with a window manager, three busy channels and a dialog window
# behind them, for MINUTES minutes; VmRSS (and VmHWM) of the client every 10 s, as CSV on stdout.
#
#   bench/soak.sh [BUILD] [MINUTES] [LINES_PER_S] > bench/soak-rss.csv
#
# Needs xvfb, openbox, xdotool and the peer benchmark's folder ($PEERBENCH).
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
minutes=${2:-30}
rate=${3:-700}
here=$(cd "$(dirname "$0")" && pwd)
state=$(mktemp -d /tmp/kovra-soak.XXXXXX)
n=120; while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
export DISPLAY=:$n
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
Xvfb "$DISPLAY" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 & pids+=($!)
count=$((rate * (minutes * 60 + 120)))
python3 "$here/soak_server.py" --port-file "$state/port" --status-file "$state/status" \
    --count "$count" --rate "$rate" --max-lifetime $((minutes * 60 + 900)) > "$state/server.log" 2>&1 & pids+=($!)
for _ in $(seq 600); do [ -s "$state/port" ] && break; sleep 0.2; done
mkdir -p "$state/home"; cp -r "$here/../data/." "$state/home/"
printf '127.0.0.1;%s;Talkoria\n' "$(cat "$state/port")" > "$state/home/inis/server.txt"
KOVRA_HOME="$state/home" XDG_CONFIG_HOME="$state/config" "$build/kovra" > "$state/client.log" 2>&1 &
client=$!; pids+=($client)
for _ in $(seq 100); do xdotool search --name '^Quelmo Kovra$' >/dev/null 2>&1 && break; sleep 0.2; done
sleep 1
w=$(xdotool search --name '^Quelmo Kovra$' | head -1)
xdotool windowactivate --sync "$w" 2>/dev/null || xdotool windowfocus --sync "$w"
sleep 0.3; xdotool type --delay 20 Soaker; xdotool key Return; sleep 0.3
xdotool type --delay 20 geheim; xdotool key Return
for _ in $(seq 100); do grep -q logged_in "$state/status" && break; sleep 0.2; done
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
