#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Soak server: the peer benchmark's flood server for Kovra, with three channels and a dialog.

Accepts joins of bench1, bench2 and bench3; five seconds after the third join it sends, at
--rate lines per second, the flood lines in turn to the three channels and every tenth one as a
private message from "Dialogpartner" (a dialog window).  Needs the peer benchmark's folder
($PEERBENCH, default /work/shared/peerbench) for the login and the flood engine.
"""

import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.environ.get("PEERBENCH", "/work/shared/peerbench"))
import fake_ircd  # noqa: E402
import fake_kovserver  # noqa: E402

CHANNELS = ("bench1", "bench2", "bench3")
PARTNER = "Dialogpartner"


class SoakServer(fake_kovserver.KovServer):
    def __init__(self, args):
        super().__init__(args)
        self.joined = set()

    def flood_line(self, i, nick, text):
        if i % 10 == 9:
            return "us%s#%s\n" % (PARTNER, text)
        return "cs%s#%s#%s\n" % (CHANNELS[i % 3], nick, text)

    def handle_line(self, raw):
        line = raw.decode("cp1252", "replace").rstrip("\r")
        if line.startswith("cj") and self.state == "online":
            ch = line[2:].split("#", 1)[0].lower()
            if ch in CHANNELS and ch not in self.joined:
                self.joined.add(ch)
                self.send("cq%s#soak channel#%s" % (ch, self.members(False)))
                self.send("cj%s#%s#3" % (ch, self.nick))
                fake_ircd.log("joined %s" % ch)
                if len(self.joined) == len(CHANNELS):
                    self.joined_at = time.time()
                    self.st.emit("joined", nick=self.nick, channel=ch, names=len(self.nicks) + 1)
            return
        super().handle_line(raw)


if __name__ == "__main__":
    sys.exit(fake_ircd.main(SoakServer))
