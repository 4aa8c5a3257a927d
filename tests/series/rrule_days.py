#!/usr/bin/env python3
"""The days of RFC 5545 rules by python-dateutil, an expansion independent of libical's.
Reads lines "<start yyyymmdd> <RRULE value> <last yyyymmdd>" and prints for each one line
of the days from the start to the last day (both included), blank-separated, as yyyymmdd.
The series starts at 09:00 floating time, as an entry does."""
import datetime
import sys

from dateutil import rrule

for line in sys.stdin:
    start, rule, last = line.split()
    begin = datetime.datetime.strptime(start, "%Y%m%d").replace(hour=9)
    end = datetime.datetime.strptime(last, "%Y%m%d").replace(hour=23, minute=59, second=59)
    days = rrule.rrulestr("RRULE:" + rule, dtstart=begin).between(begin, end, inc=True)
    print(" ".join(d.strftime("%Y%m%d") for d in days), flush=True)
