#!/usr/bin/python3
"""The phone of the sync tests: a CalDAV client of its own (python3-caldav) that makes,
changes, deletes and lists the events of a calendar while the diary syncs with it.

  phone.py URL USER PASSWORD make-calendar NAME          prints the new calendar's URL
  phone.py CALENDAR USER PASSWORD add UID START END SUMMARY [COLOR]
  phone.py CALENDAR USER PASSWORD add-series UID START END SUMMARY RRULE
  phone.py CALENDAR USER PASSWORD move UID RECURRENCE-ID START END   one occurrence, by itself
  phone.py CALENDAR USER PASSWORD exdate UID RECURRENCE-ID           one occurrence deleted
  phone.py CALENDAR USER PASSWORD set UID PROPERTY VALUE  (SUMMARY, DTSTART, DTEND, COLOR)
  phone.py CALENDAR USER PASSWORD set SUMMARY-OF OLD NEW  the summary of the event that has OLD
  phone.py CALENDAR USER PASSWORD delete-summary SUMMARY
  phone.py CALENDAR USER PASSWORD dump                   one line per event, sorted
  phone.py CALENDAR USER PASSWORD put-raw ICS             saves the calendar text as it is
  phone.py CALENDAR USER PASSWORD raw UID                 the event's URL, then its text
  phone.py CALENDAR USER PASSWORD session                 the commands above from standard
                                                          input, a line each, tab-separated

START and END are local times YYYYMMDDTHHMMSS, or YYYYMMDD for an all-day event. A dump
line is "START END SUMMARY COLOR" with the times in the same form.
"""
import sys

import caldav
import icalendar


def calendar_of(url, user, password):
    client = caldav.DAVClient(url, username=user, password=password)
    return client.calendar(url=url)


def value_text(prop):
    v = prop.dt
    if hasattr(v, "hour"):
        if v.tzinfo is not None:
            v = v.astimezone().replace(tzinfo=None)
        return v.strftime("%Y%m%dT%H%M%S")
    return v.strftime("%Y%m%d")


def events_of(cal):
    for ev in cal.events():
        yield ev, icalendar.Calendar.from_ical(ev.data)


def main(argv):
    url, user, password, command = argv[1:5]
    args = argv[5:]
    if command == "make-calendar":
        client = caldav.DAVClient(url, username=user, password=password)
        cal = client.principal().make_calendar(name=args[0])
        print(cal.url)
        return 0
    cal = calendar_of(url, user, password)
    if command == "session":
        # One command a line, its words separated by tabs; "ok" or "failed" for each.
        for line in sys.stdin:
            words = line.rstrip("\n").split("\t")
            try:
                status = perform(cal, words[0], words[1:])
            except Exception as e:  # the test sees the failure in its answer
                print("failed", e, file=sys.stderr)
                status = 1
            print("ok" if status == 0 else "failed", flush=True)
        return 0
    return perform(cal, command, args)


def perform(cal, command, args):
    if command in ("add", "add-series"):
        uid, start, end, summary = args[:4]
        lines = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//phone//test//EN", "BEGIN:VEVENT",
                 "UID:" + uid, "DTSTAMP:20260501T000000Z"]
        if len(start) == 8:
            lines += ["DTSTART;VALUE=DATE:" + start, "DTEND;VALUE=DATE:" + end]
        else:
            lines += ["DTSTART:" + start, "DTEND:" + end]
        lines += ["SUMMARY:" + summary, "DESCRIPTION:from the phone", "X-PHONE-ONLY:kept"]
        if command == "add-series":
            lines.append("RRULE:" + args[4])
        elif len(args) > 4:
            lines.append("COLOR:" + args[4])
        lines += ["END:VEVENT", "END:VCALENDAR"]
        cal.save_event("\r\n".join(lines) + "\r\n")
        return 0
    if command in ("move", "exdate"):
        uid, rid = args[:2]
        ev = cal.event_by_uid(uid)
        parsed = icalendar.Calendar.from_ical(ev.data)
        master = next(c for c in parsed.walk("VEVENT") if "RECURRENCE-ID" not in c)
        at = icalendar.vDDDTypes.from_ical(rid)
        if command == "exdate":
            master.add("EXDATE", at)
        else:
            moved = icalendar.Event()
            for name in ("UID", "SUMMARY", "DESCRIPTION"):
                if name in master:
                    moved[name] = master[name]
            moved.add("DTSTAMP", icalendar.vDDDTypes.from_ical("20260502T000000Z"))
            moved.add("RECURRENCE-ID", at)
            moved.add("DTSTART", icalendar.vDDDTypes.from_ical(args[2]))
            moved.add("DTEND", icalendar.vDDDTypes.from_ical(args[3]))
            parsed.add_component(moved)
        ev.data = parsed.to_ical().decode()
        ev.save()
        return 0
    if command == "set" and args[0] != "SUMMARY-OF":
        uid, name, value = args
        ev = cal.event_by_uid(uid)
        parsed = icalendar.Calendar.from_ical(ev.data)
        for comp in parsed.walk("VEVENT"):
            if name in comp:
                del comp[name]
            comp.add(name, value) if name not in ("DTSTART", "DTEND") else comp.add(
                name, icalendar.vDDDTypes.from_ical(value))
        ev.data = parsed.to_ical().decode()
        ev.save()
        return 0
    if command == "set" and args[0] == "SUMMARY-OF":
        # set SUMMARY-OF OLD NEW: the summary of the event that has OLD.
        for ev, parsed in events_of(cal):
            comps = [c for c in parsed.walk("VEVENT") if str(c.get("SUMMARY")) == args[1]]
            for comp in comps:
                comp["SUMMARY"] = icalendar.vText(args[2])
            if comps:
                ev.data = parsed.to_ical().decode()
                ev.save()
        return 0
    if command == "put-raw":
        cal.save_event(args[0])
        return 0
    if command == "raw":
        ev = cal.event_by_uid(args[0])
        print(ev.url)
        print(ev.data)
        return 0
    if command == "delete-summary":
        for ev, parsed in events_of(cal):
            if any(str(c.get("SUMMARY")) == args[0] for c in parsed.walk("VEVENT")):
                ev.delete()
        return 0
    if command == "dump":
        lines = []
        for ev, parsed in events_of(cal):
            for comp in parsed.walk("VEVENT"):
                lines.append(" ".join([value_text(comp["DTSTART"]), value_text(comp["DTEND"]),
                                       str(comp.get("SUMMARY", "")), str(comp.get("COLOR", "-"))]))
        for line in sorted(lines):
            print(line)
        return 0
    print("unknown command " + command, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
