#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The table of a campaign (bench/campaign.sh): each figure per client, medians over the rounds
with the range, the load during the runs, and Kovra's ratios against HexChat and the bare Qt
program.

    bench/campaign_report.py OUT
"""
import glob
import json
import os
import statistics
import sys


def runs(folder):
    out = []
    for f in sorted(glob.glob(os.path.join(folder, "*.json"))):
        r = json.load(open(f))
        if isinstance(r, dict) and "runs" in r:
            out.extend(r["runs"])
        else:
            out.append(r)
    return out


def med(xs):
    xs = [x for x in xs if x is not None]
    if not xs:
        return None, "-"
    m = statistics.median(xs)
    return m, "%s (%s-%s)" % (fmt(m), fmt(min(xs)), fmt(max(xs)))


def fmt(x):
    return "%.3g" % x if abs(x) < 100 else "%.0f" % x


def loads(rs, key):
    ls = [float(r[key][0]) for r in rs if r.get(key)]
    return "%.1f-%.1f" % (min(ls), max(ls)) if ls else "-"


def main():
    out = sys.argv[1]
    rows = []
    figures = {}

    def add(name, folder, client, value, load_key="load_avg_at_start", ok=lambda r: True):
        rs = [r for r in runs(os.path.join(out, "results", folder))
              if r.get("client") == client and not r.get("errors") and ok(r)]
        m, text = med([value(r) for r in rs])
        figures[(name, client)] = m
        return text, loads(rs, load_key), len(rs)

    idle = [("idle RSS, MiB", lambda r: r.get("idle_rss_kb") and r["idle_rss_kb"] / 1024),
            ("idle wake-ups of the main thread, per s", lambda r: r.get("idle_wakeups_main_per_s")),
            ("idle wake-ups of all threads alive through the window, per s",
             lambda r: r.get("idle_wakeups_all_per_s")),
            ("idle CPU of the main thread, ms per s", lambda r: r.get("idle_cpu_main_ms_per_s")),
            ("idle CPU of the process, ms per s (10 ms ticks)", lambda r: r.get("idle_cpu_ms_per_s"))]
    for name, value in idle:
        cells = [add(name, "idle", c, value) for c in ("kovra", "hexchat", "bareqt")]
        rows.append((name, cells))
    first = {"kovra": "login_dialog", "hexchat": "main_window", "bareqt": "main_window"}
    name = "start-up to the first window, s"
    cells = [add(name, "startup", c, lambda r, c=c: r.get("poll_s", {}).get(first[c]), "load_avg")
             for c in ("kovra", "hexchat", "bareqt")]
    rows.append((name, cells))
    for name, folder in (("paced 2,000 lines/s, CPU µs/line", "paced"),
                         ("full speed 100,000 lines, CPU µs/line", "full")):
        cells = [add(name, folder, c, lambda r: r.get("cpu_us_per_line")) for c in ("kovra", "hexchat")]
        rows.append((name, cells + [("", "", 0)]))

    print("| figure | Kovra | HexChat | bare Qt | Kovra of HexChat's | Kovra above bare Qt | load (1 min) |")
    print("|---|---|---|---|---|---|---|")
    for name, cells in rows:
        k = figures.get((name, "kovra"))
        h = figures.get((name, "hexchat"))
        b = figures.get((name, "bareqt"))
        ratio = "%.2f" % (k / h) if k is not None and h else "-"
        above = "%.1f" % (k - b) if k is not None and b is not None else "-"
        load = ", ".join(sorted({c[1] for c in cells if c[1] and c[1] != "-"}))
        print("| %s | %s | %s | %s | %s | %s | %s |" % (name, cells[0][0], cells[1][0], cells[2][0] or "-",
                                                       ratio, above, load))
    n = max(c[2] for _, cells in rows for c in cells)
    print("\nMedians (min-max) over up to %d runs each." % n)


if __name__ == "__main__":
    main()
