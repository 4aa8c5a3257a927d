#!/usr/bin/env python3
"""Reads an iCalendar file with the icalendar package and prints what it found, one
line per item, fields separated by tabs, texts with their line breaks written as \\n:
  CALENDAR <version> <prodid> <name> <x-wr-calname>
  EVENT <uid> <dtstart> <dtend> <summary> <categories> <color> <description> <rrule>
A date is printed as YYYY-MM-DD, a date-time as YYYY-MM-DDTHH:MM:SS with "Z" for UTC
or "+zone" when it carries one; a missing field as "-"."""
import datetime
import sys

import icalendar


def text(value):
    if value is None:
        return "-"
    return str(value).replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def when(prop):
    if prop is None:
        return "-"
    value = prop.dt
    if isinstance(value, datetime.datetime):
        out = value.strftime("%Y-%m-%dT%H:%M:%S")
        if value.tzinfo is not None:
            out += "Z" if value.utcoffset() == datetime.timedelta(0) else "+zone"
        return out
    return value.strftime("%Y-%m-%d")


def categories(prop):
    if prop is None:
        return "-"
    props = prop if isinstance(prop, list) else [prop]
    names = []
    for p in props:
        names.extend(str(c) for c in getattr(p, "cats", [p]))
    return ",".join(names)


def main():
    with open(sys.argv[1], "rb") as f:
        cal = icalendar.Calendar.from_ical(f.read())
    print("\t".join(["CALENDAR", text(cal.get("version")), text(cal.get("prodid")),
                     text(cal.get("name")), text(cal.get("x-wr-calname"))]))
    for ev in cal.walk("VEVENT"):
        rrule = ev.get("rrule")
        print("\t".join(["EVENT", text(ev.get("uid")), when(ev.get("dtstart")),
                         when(ev.get("dtend")), text(ev.get("summary")),
                         categories(ev.get("categories")), text(ev.get("color")),
                         text(ev.get("description")),
                         rrule.to_ical().decode() if rrule is not None else "-"]))


main()
