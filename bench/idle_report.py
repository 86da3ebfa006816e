#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Where an idle client's memory goes: resident memory by kind of mapping and by file, from a
copy of /proc/PID/smaps, and (with a heaptrack flame-graph file of the heap still held) the heap
by the part of the program that allocated it.

    idle_report.py SMAPS [HEAP_STACKS]
"""

import collections
import sys

# Libraries that come in together, named for what pulls them in.
GROUPS = (
    ("Qt Widgets", ("libQt6Widgets",)),
    ("Qt Gui", ("libQt6Gui",)),
    ("Qt Core", ("libQt6Core",)),
    ("Qt Network, its TLS/proxy/Kerberos libraries", ("libQt6Network", "libgssapi", "libkrb5", "libk5crypto",
                                                       "libkeyutils", "libcom_err", "libresolv", "libproxy",
                                                       "libbrotli")),
    ("Qt DBus, libdbus and what it links", ("libQt6DBus", "libdbus-1", "libsystemd", "libgcrypt",
                                            "libgpg-error", "liblz4", "libcap")),
    ("Qt xcb platform, X and xkb libraries", ("libQt6XcbQpa", "libqxcb", "libxcb", "libX", "libxkb", "libICE",
                                              "libSM", "libcompose")),
    ("Qt PrintSupport", ("libQt6PrintSupport",)),
    ("text: ICU, HarfBuzz, FreeType, fontconfig, PCRE", ("libicu", "libharfbuzz", "libfreetype", "libfontconfig",
                                                         "libgraphite", "libpcre2", "libexpat", "libpng",
                                                         "libdouble-conversion", "libmd4c")),
    ("GL dispatch (linked by Qt Gui)", ("libEGL", "libGLX", "libGLdispatch", "libOpenGL")),
    ("GLib (Qt's event loop)", ("libglib", "libgobject", "libgmodule", "libffi")),
    ("C/C++ runtime", ("libc.so", "libstdc++", "libm.so", "libgcc_s", "ld-linux", "libgomp")),
    ("image format plug-ins", ("libqgif", "libqico", "libqjpeg", "libjpeg")),
    ("network-information plug-ins", ("libqnetworkmanager", "libqglib")),
    # GIO is not Qt's: libsecret brings it, with the mount and SELinux libraries it links.
    ("keyring module: QtKeychain, libsecret, GIO and what it links", ("kovra_secrets", "libqt6keychain",
                                                                     "libsecret", "libgio", "libmount",
                                                                     "libblkid", "libselinux")),
    ("kovra itself", ("kovra",)),
)


def kind_of(name, perm):
    if name == "[heap]":
        return "heap (malloc)"
    if name in ("[anonymous]", "[stack]"):
        return "other anonymous (thread stacks and arenas, Qt's pools)"
    if "memfd:" in name or "SYSV" in name:
        return "window backing store shared with the X server"
    if name.endswith((".ttf", ".otf", ".t1", ".pfb", ".ttc")) or "cache-8" in name:
        return "fonts and fontconfig caches"
    if name.startswith("["):
        return "kernel ([vdso] ...)"
    if "x" in perm:
        return "library code"
    if "w" in perm:
        return "library data"
    return "library read-only data (constants, relocated tables)"


def main():
    kinds, files = collections.Counter(), collections.Counter()
    name, perm = "", ""
    with open(sys.argv[1]) as f:
        for line in f:
            first = line.split(None, 1)[0]
            if "-" in first and not first.endswith(":"):
                parts = line.split()
                perm = parts[1]
                name = parts[5].rsplit("/", 1)[-1] if len(parts) >= 6 else "[anonymous]"
            elif first == "Rss:":
                kb = int(line.split()[1])
                kinds[kind_of(name, perm)] += kb
                files[name] += kb
    total = sum(kinds.values())
    print("resident memory %.1f MiB, by kind:" % (total / 1024))
    for k, kb in kinds.most_common():
        print("  %6.2f MiB  %s" % (kb / 1024, k))
    print("libraries and files, by what pulls them in:")
    grouped = collections.Counter()
    for n, kb in files.items():
        for g, keys in GROUPS:
            if any(n.startswith(key) or key in n for key in keys) and not n.startswith("["):
                grouped[g] += kb
                break
    for g, kb in grouped.most_common():
        print("  %6.2f MiB  %s" % (kb / 1024, g))
    print("largest single mappings:")
    for n, kb in files.most_common(12):
        print("  %6.2f MiB  %s" % (kb / 1024, n))
    if len(sys.argv) > 2:
        heap_by_site(sys.argv[2])


def heap_by_site(path):
    # Each line: frames from the outermost, separated by ";", then the bytes still held.
    sites = collections.Counter()
    with open(path) as f:
        for line in f:
            stack, _, cost = line.rstrip().rpartition(" ")
            frames = stack.split(";")
            site = "elsewhere: other threads, libraries starting"
            for i, frame in enumerate(frames):
                if frame.startswith(("main ", "main(")) and i + 1 < len(frames):
                    site = frames[i + 1]
                if "MDIForm_Load" in frame and i + 1 < len(frames):
                    site = "start-up: " + frames[i + 1]
                    break
            sites[site.split(" (")[0][:90]] += int(cost)
    total = sum(sites.values())
    print("heap still held when idle %.2f MiB, by the part of start-up that allocated it:" % (total / 2**20))
    for s, b in sites.most_common(20):
        print("  %6.0f KiB  %s" % (b / 1024, s))


if __name__ == "__main__":
    main()
