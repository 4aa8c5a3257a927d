#!/usr/bin/env python3
"""Prints the focus events of one process as they come, one line each: "ROLE<TAB>NAME".

Usage: atspi_focus.py PID SECONDS   (the session bus of the environment holds the a11y bus)
It prints "ready" once it listens, and ends after SECONDS.
"""
import sys

import pyatspi
from gi.repository import GLib


def main():
    pid = int(sys.argv[1])
    seconds = float(sys.argv[2])

    def heard(event):
        try:
            source = event.source
            if source is None or source.get_process_id() != pid:
                return
            if event.type.startswith("object:state-changed") and not event.detail1:
                return
            print("%s\t%s" % (source.getRoleName(), source.name or ""), flush=True)
        except Exception:  # an object gone meanwhile
            pass

    pyatspi.Registry.registerEventListener(heard, "focus:", "object:state-changed:focused")
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    print("ready", flush=True)
    pyatspi.Registry.start()
    return 0


if __name__ == "__main__":
    sys.exit(main())
