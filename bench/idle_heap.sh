#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Idle memory: Kovra under Xvfb with a window manager and a session bus, logged in and left idle
# (console only, no channel), then where its resident memory goes (idle_report.py): by kind of
# mapping (heap, other anonymous memory, library code and data, fonts, the window's backing
# store), by the libraries that come in together, and with --heap the heap still held at that
# moment by the part of start-up that allocated it, from a heaptrack run of the same session
# (heaptrack's own bookkeeping makes that run's RSS larger).
#
#   bench/idle_heap.sh [BUILD] [--heap]
#
# Needs what session.sh needs, dbus-daemon and, for --heap, heaptrack.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
heap=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/session.sh"
session_screen idle 160
# A session bus of its own, as a desktop has one (the client asks it for media players).
dbus-daemon --session --nofork --nopidfile --address="unix:path=$state/bus" >/dev/null 2>&1 & pids+=($!)
export DBUS_SESSION_BUS_ADDRESS="unix:path=$state/bus"
session_server --count 0 --rate 0 --max-lifetime 900
run=("$build/kovra")
[ "$heap" = --heap ] && run=(heaptrack -o "$state/heaptrack" "$build/kovra")
session_login Idler "${run[@]}"
# Idle: the CPU time stands still for two seconds in a row.
cpu() { awk '{print $14 + $15}' "/proc/$client/stat"; }
last=$(cpu); still=0
for _ in $(seq 120); do
    sleep 0.5; now=$(cpu)
    if [ "$now" = "$last" ]; then still=$((still + 1)); else still=0; fi
    last=$now; [ $still -ge 4 ] && break
done
cp "/proc/$client/smaps" "$state/smaps"
echo "idle RSS: $(awk '/VmRSS/ {printf "%.1f MiB", $2 / 1024}' "/proc/$client/status")"
if [ "$heap" = --heap ]; then
    # Ending the client at once keeps what it held when idle as "leaked" in the profile.
    kill -9 "$client"
    wait "$launcher" 2>/dev/null || true
    heaptrack_print -f "$state"/heaptrack*.zst --flamegraph-cost-type leaked -F "$state/heap-stacks.txt" \
        --disable-builtin-suppressions --disable-embedded-suppressions > /dev/null 2>&1 || true
fi
python3 "$here/idle_report.py" "$state/smaps" ${heap:+"$state/heap-stacks.txt"}
echo "# state: $state (smaps, client.log, server.log)" >&2
