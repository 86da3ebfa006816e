#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Idle wake-ups and CPU of a running client, per thread: from /proc/PID/task/*/schedstat, the
# times each thread was put on a CPU (a wake-up) and its CPU time, over SECONDS.
#
#   bench/idle_wakeups.sh PID [SECONDS]
#
# Start the client first, e.g. with the desktop tool (login, a channel joined), and leave it.
set -euo pipefail
pid=$1
secs=${2:-60}
snap() {
    for t in /proc/"$pid"/task/*; do
        read -r cpu _ runs < "$t/schedstat"
        echo "${t##*/} $(tr ' ' _ < "$t/comm") $cpu $runs"
    done | sort
}
before=$(snap)
sleep "$secs"
after=$(snap)
join <(echo "$before") <(echo "$after") | awk -v s="$secs" -v pid="$pid" '
{
    wakes = ($7 - $4) / s; cpu = ($6 - $3) / 1e6 / s; allw += wakes; allc += cpu
    if ($1 == pid) { mainw = wakes; mainc = cpu }
    printf "%-8s %-18s wake-ups/s %6.2f  CPU ms/s %6.3f\n", $1, $2, wakes, cpu
}
END { printf "main thread: wake-ups/s %.2f, CPU ms/s %.3f; process: wake-ups/s %.2f, CPU ms/s %.3f\n", mainw, mainc, allw, allc }'
