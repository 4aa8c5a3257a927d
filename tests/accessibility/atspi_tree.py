#!/usr/bin/env python3
"""Prints the accessible tree of one process as JSON, read through at-spi2 by pyatspi.

Usage: atspi_tree.py PID   (the session bus of the environment holds the a11y bus)
Each node: role, name, description, states (a few that matter), the rectangle on the
screen, the names of what labels it, for a table its rows and columns with the name of the
cell at each (null where it has none), and its children.
"""
import json
import sys
import time

import pyatspi

STATES = {
    pyatspi.STATE_FOCUSED: "focused",
    pyatspi.STATE_FOCUSABLE: "focusable",
    pyatspi.STATE_SHOWING: "showing",
    pyatspi.STATE_SELECTED: "selected",
    pyatspi.STATE_CHECKED: "checked",
}


def node(acc, depth):
    states = acc.getState()
    out = {
        "role": acc.getRoleName(),
        "name": acc.name or "",
        "description": acc.description or "",
        "states": [n for s, n in STATES.items() if states.contains(s)],
    }
    try:
        e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        out["rect"] = [e.x, e.y, e.width, e.height]
    except NotImplementedError:
        pass
    try:
        t = acc.queryTable()
        cells = []
        for r in range(t.nRows):
            row = []
            for c in range(t.nColumns):
                cell = t.getAccessibleAt(r, c)
                row.append(cell.name if cell is not None else None)
            cells.append(row)
        out["table"] = {"rows": t.nRows, "columns": t.nColumns, "cells": cells}
    except NotImplementedError:
        pass
    labelled = []
    for r in acc.getRelationSet():
        if r.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            labelled += [r.getTarget(i).name for i in range(r.getNTargets())]
    if labelled:
        out["labelledBy"] = labelled
    if depth < 40:
        out["children"] = [node(c, depth + 1) for c in acc if c is not None]
    return out


def main():
    pid = int(sys.argv[1])
    deadline = time.time() + 20
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == pid:
                print(json.dumps(node(app, 0), ensure_ascii=False))
                return 0
        time.sleep(0.2)
    print("no application of process %d on the accessibility bus" % pid, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
