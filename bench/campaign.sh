#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# One interleaved campaign beside HexChat and a bare Qt Widgets program: idle memory, wake-ups
# and CPU, start-up to the first window, the paced and the full-speed flood. Every figure of a
# round is taken right after the same figure of the others, so a ratio is read within one round.
#
#   bench/campaign.sh BUILD [ROUNDS] [OUT]
#
# BUILD is a build folder with kovra and bench/bare_qt (configure with -DKOVRA_BUILD_BENCH=ON).
# Needs ../shared/peerbench (its README: Xvfb, xdotool, HexChat ...); a patched copy of it is made
# in OUT with bench/peerbench-idle.patch (the idle measurement and the bare program's adapter).
# The idle window starts 12 s after the client settled, when a text cursor has stopped blinking
# where the desktop stops it. Run as root: the clients run as user nobody. Then: bench/campaign_report.py OUT
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?build folder}" && pwd)
rounds=${2:-3}
out=${3:-/tmp/kovra-campaign}
peer=${PEERBENCH:-$here/../../shared/peerbench}

rm -rf "$out" && mkdir -p "$out/results"
cp -r "$peer" "$out/pb"
rm -rf "$out/pb/results"*
(cd "$out" && patch -s -p0 < "$here/peerbench-idle.patch")
export KOVRA_BIN=$build/kovra BARE_QT_BIN=$build/bench/bare_qt KOVRA_SRC=$here/..
m=$out/pb/measure.sh
load() { cut -d' ' -f1-3 /proc/loadavg; }
for r in $(seq "$rounds"); do
    echo "round $r, load $(load)"
    for c in kovra hexchat bareqt; do
        "$m" $c 10 --idle-secs 40 --idle-delay 12 --idle-only --run-as nobody --results-dir "$out/results/idle"
    done
    python3 "$out/pb/startup.py" --reps 3 --clients kovra,hexchat,bareqt --run-as nobody \
        --out "$out/results/startup/round$r.json"
    for c in kovra hexchat; do
        "$m" $c 20000 --rate 2000 --run-as nobody --results-dir "$out/results/paced"
    done
    for c in kovra hexchat; do
        "$m" $c 100000 --run-as nobody --results-dir "$out/results/full"
    done
done
echo "done, load $(load)"
