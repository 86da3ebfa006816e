#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Start-up time: from starting the client until its login dialog is shown (mapped and viewable
# under a window manager), RUNS times, each with a fresh program folder; one line per run and
# the median, in seconds. The dialog is looked for every few milliseconds, so each figure is
# late by at most one look (about 5 ms).
#
#   bench/startup.sh [BUILD] [RUNS]
#
# Needs xvfb, openbox and xdotool.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-7}
here=$(cd "$(dirname "$0")" && pwd)
state=$(mktemp -d /tmp/kovra-startup.XXXXXX)
n=140; while [ -e /tmp/.X11-unix/X$n ] || [ -e /tmp/.X$n-lock ]; do n=$((n + 1)); done
export DISPLAY=:$n
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$state"; }
trap cleanup EXIT
Xvfb "$DISPLAY" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 & pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 & pids+=($!)
sleep 1
times=()
for run in $(seq "$runs"); do
    home="$state/home$run"
    mkdir -p "$home"; cp -r "$here/../data/." "$home/"
    start=$(date +%s.%N)
    KOVRA_HOME="$home" XDG_CONFIG_HOME="$state/config$run" "$build/kovra" > "$state/client$run.log" 2>&1 &
    client=$!
    until xdotool search --onlyvisible --name '^Quelmo Kovra$' >/dev/null 2>&1; do
        kill -0 "$client" 2>/dev/null || { echo "run $run: the client ended early" >&2; exit 1; }
    done
    end=$(date +%s.%N)
    kill "$client"; wait "$client" 2>/dev/null || true
    t=$(echo "$end - $start" | bc -l)
    times+=("$t")
    printf 'run %d: %.3f s\n' "$run" "$t"
    sleep 0.5
done
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR] = $1} END {printf "median of %d: %.3f s (%.3f-%.3f)\n", NR, a[int((NR + 1) / 2)], a[1], a[NR]}'
