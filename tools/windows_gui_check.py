#!/usr/bin/python3
"""The Windows program under Wine, held against the Linux build of the same sources.

Both run on one virtual display with a window manager, on copies of one diary folder
written here from the record layout itself (code page 932 text, OLE dates, fixed-length
records), for the current week:
  - the weekly window maps with its caption and the Linux build's client size;
  - the fixture's entries are drawn: the pixels of each entry block match the Linux
    build's, allowing for the text's font rendering;
  - two clicks and a typed text make an entry whose record bytes equal the Linux build's;
  - the header shows the era year as the Linux build's does (「令和8年」 before the year), and
    the go-to-date dialog takes 「R8」 and shows the same week as the Linux build;
  - the month window opens, and the iCalendar module loads (its export dialog opens);
  - a second start brings the running window back from minimised, from the tray (the close
    box) and after --background, and a second start with an .ics file opens the running
    program's import of it, whose OK writes the file's event into the diary;
  - a sync round against a Radicale on 127.0.0.1 started here, from the program's command
    line: the account set up (the password on standard input), the diary's entries and a
    new one reach the server, an event made by another client (python3-caldav, the sync
    tests' phone) reaches the diary, the password is in Wine's credential store (read back
    and decrypted from it here) and in no file of the Wine prefix or the diary, nor in the
    rest of the user's registry;
  - with --setup: the installer, run silently, puts the program, its Start menu entry and
    its uninstall key in place, the program starts from there, and the silent uninstall
    removes them and leaves the diary.
Under Wine a window is found by its class and _NET_WM_NAME: Wine writes WM_NAME in the
host's locale, which here cannot hold the Japanese captions.
Prints one line a check; the exit status is the number of failed checks (0: all passed).
"""
import argparse
import datetime
import glob
import operator
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import time
import zlib

from Xlib import X, Xatom, display as xdisplay

# The fixture: (weekday, 0 = Monday; start and end as (hour, minute); colour code; text).
# The colour codes are those the diary stores: 0 grey, 1 blue, 4 red.
ENTRIES = [
    (0, (9, 0), (10, 30), 0.0, '定例会議'),
    (1, (10, 0), (12, 0), 1.0, '歯医者'),
    (2, (15, 0), (18, 0), 4.0, '打ち合わせ'),
    (5, (13, 0), (16, 0), 1.0, '買い物'),
]
# A new entry: two clicks in Thursday's column (14:10 and 16:10 on the Linux build's
# window), then this text typed into the entry window. Keys of the US keyboard only: a
# character the keyboard lacks, typed by remapping a key, reaches a Wine program late or
# as the one before (a Windows user types Japanese through the input method anyway); the
# Japanese texts are the fixture's.
CLICKS = [(245, 232), (245, 272)]
TYPED = 'Meeting at 14:10'
ENTER_BUTTON = (148, 61)  # "入力" in the entry window
# An era year typed into the go-to-date dialog: year, month, day.
GO_TO = ('R8', '12', '1')


def ole_date(day):
    return float((day - datetime.date(1899, 12, 30)).days)


def week_record(monday, entry):
    """One entry of the week of `monday` in the diary's own layout: x, y1, y2 (twips,
    int16), the colour code (float32), the text (40 bytes of code page 932, space-padded)
    and the day (OLE date, float64), 58 bytes."""
    def y(hour, minute):
        return 1050 + 300 * (hour - 7) + 5 * minute
    day, (h1, m1), (h2, m2), colour, text = entry
    return (struct.pack('<hhhf', 330 + 1000 * day, y(h1, m1), y(h2, m2), colour) +
            text.encode('cp932').ljust(40, b' ') +
            struct.pack('<d', ole_date(monday + datetime.timedelta(days=day))))


def write_fixture(home, monday):
    """The week file of `monday` holding the fixture's entries; its path in the diary."""
    folder = os.path.join(home, 'Data', str(monday.year))
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, monday.strftime('%Y%m%d') + '.dat')
    with open(path, 'wb') as f:
        for entry in ENTRIES:
            f.write(week_record(monday, entry))
    return os.path.relpath(path, home)


class Desktop:
    """Xvfb on a display number it picks itself, with openbox managing its windows."""

    def __init__(self):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(
            ['Xvfb', '-displayfd', str(write), '-screen', '0', '1280x1024x24', '-nolisten', 'tcp',
             '-ac'], pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError('Xvfb did not start')
        self.name = ':' + number
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop('QT_QPA_PLATFORM', None)
        self.wm = subprocess.Popen(['openbox'], env=self.env, stderr=subprocess.DEVNULL)
        self.x = xdisplay.Display(self.name)
        deadline = time.time() + 10
        check = self.x.intern_atom('_NET_SUPPORTING_WM_CHECK')
        while time.time() < deadline and not self.x.screen().root.get_full_property(check, X.AnyPropertyType):
            time.sleep(0.1)

    def close(self):
        self.x.close()
        for p in (self.wm, self.xvfb):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()

    def xdotool(self, *args):
        subprocess.run(['xdotool', *map(str, args)], env=self.env, check=True,
                       stdout=subprocess.DEVNULL)

    def shown(self, caption, klass, prefix=False):
        """The viewable windows whose _NET_WM_NAME is `caption` (or starts with it, with
        `prefix`) and whose WM_CLASS holds `klass` (case-insensitive)."""
        net_wm_name = self.x.intern_atom('_NET_WM_NAME')
        utf8 = self.x.intern_atom('UTF8_STRING')
        found = []
        stack = [self.x.screen().root]
        while stack:
            w = stack.pop()
            try:
                stack.extend(w.query_tree().children)
                name = w.get_full_property(net_wm_name, utf8)
                text = None if name is None else name.value.decode('utf-8', 'replace')
                if text is None or not (text.startswith(caption) if prefix else text == caption):
                    continue
                classes = w.get_wm_class() or ()
                if any(klass.lower() in c.lower() for c in classes) and \
                        w.get_attributes().map_state == X.IsViewable:
                    found.append(w)
            except Exception:  # a window that went while it was looked at
                continue
        return found

    def find(self, caption, klass, timeout=20.0, prefix=False):
        """The first such window; None when none comes in `timeout` seconds."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            found = self.shown(caption, klass, prefix)
            if found:
                return found[0]
            time.sleep(0.2)
        return None

    def wait_count(self, caption, klass, count, timeout=15.0):
        """Whether the number of such windows came to `count` within `timeout` seconds."""
        deadline = time.time() + timeout
        while time.time() < deadline:
            if len(self.shown(caption, klass)) == count:
                return True
            time.sleep(0.2)
        return False

    def grab(self, window):
        g = window.get_geometry()
        data = window.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF).data
        return Image(g.width, g.height, bytes(data))


class Image:
    """A window's pixels as the server holds them: 4 bytes a pixel (B, G, R, unused)."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def row(self, y, x0=0, x1=None):
        x1 = self.width if x1 is None else x1
        return self.data[(y * self.width + x0) * 4:(y * self.width + x1) * 4]

    def pixel(self, x, y):
        i = (y * self.width + x) * 4
        return self.data[i] | self.data[i + 1] << 8 | self.data[i + 2] << 16

    def save_png(self, path):
        rows = b''.join(b'\0' + bytes(c for i in range(0, len(r), 4) for c in (r[i + 2], r[i + 1], r[i]))
                        for r in (self.row(y) for y in range(self.height)))

        def chunk(kind, body):
            return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
        with open(path, 'wb') as f:
            f.write(b'\x89PNG\r\n\x1a\n' +
                    chunk(b'IHDR', struct.pack('>IIBBBBB', self.width, self.height, 8, 2, 0, 0, 0)) +
                    chunk(b'IDAT', zlib.compress(rows)) + chunk(b'IEND', b''))


def vertical_offset(linux, other):
    """The rows by which `other` sits lower than `linux` (the two menu bars' heights may
    differ): the shift under which most pixels below the menu bars are equal."""
    def same(dy):
        return sum(sum(map(operator.eq, linux.row(y), other.row(y + dy)))
                   for y in range(40, linux.height - 30, 2) if 0 <= y + dy < other.height)
    return max(range(-12, 13), key=same)


def client_top(image, x=470):
    """The client area's first row below the menu bar, found in column `x` (right of the
    toolbar's buttons): the toolbar's upper edge, a shadow line over a white one; -1 when
    not found."""
    for y in range(1, image.height):
        if image.pixel(x, y) == 0xFFFFFF and (image.pixel(x, y - 1) & 0xFF) < 200:
            return y - 1
    return -1


def entry_blocks(blank, drawn):
    """The boxes (x0, y0, x1, y1, end exclusive) around the pixels in which `drawn` differs
    from `blank`: each entry's bar with its text, pixels up to 3 apart joined. The status
    bar's clock is left out."""
    bottom = drawn.height - 25
    diff = {(x, y) for y in range(40, bottom) for x in range(drawn.width)
            if blank.pixel(x, y) != drawn.pixel(x, y)}
    boxes = []
    while diff:
        stack = [diff.pop()]
        x0, y0, x1, y1 = stack[0][0], stack[0][1], stack[0][0], stack[0][1]
        while stack:
            x, y = stack.pop()
            x0, y0, x1, y1 = min(x0, x), min(y0, y), max(x1, x), max(y1, y)
            for dx in range(-3, 4):
                for dy in range(-3, 4):
                    n = (x + dx, y + dy)
                    if n in diff:
                        diff.remove(n)
                        stack.append(n)
        if (x1 - x0 + 1) * (y1 - y0 + 1) >= 20:
            boxes.append((x0, y0, x1 + 1, y1 + 1))
    return sorted(boxes)


def compare_block(linux, other, box, dy):
    """None when `other` shows the block as `linux` does, else why not. The bar (its
    outline and colour: the columns drawn in every row from the block's left edge) must be
    the same pixels; beside it the text may be rendered differently, but it must be there."""
    x0, y0, x1, y1 = box

    def solid(y):  # the run of drawn pixels from the block's left edge in row y
        x = x0
        while x < x1 and linux.pixel(x, y) != 0xFFFFFF:
            x += 1
        return x
    bar_end = min(solid(y) for y in range(y0, y1))
    if bar_end - x0 < 3:
        return 'the Linux build shows no bar here'
    bar = [(x, y) for y in range(y0, y1) for x in range(x0, bar_end)]
    same_bar = sum(linux.pixel(x, y) == other.pixel(x, y + dy) for x, y in bar) / len(bar)
    if same_bar < 0.98:
        return f'the bar differs ({same_bar:.0%} of its pixels the same)'

    def ink(image, shift):
        return sum(1 for y in range(y0, y1) for x in range(bar_end, x1)
                   if sum(image.pixel(x, y + shift) >> s & 0xFF for s in (0, 8, 16)) < 3 * 128)
    linux_ink, other_ink = ink(linux, 0), ink(other, dy)
    if not 0.4 * linux_ink <= other_ink <= 2.5 * linux_ink:
        return f'the text differs ({other_ink} dark pixels, the Linux build {linux_ink})'
    return None


def header_ink(image, dy=0):
    """The columns in which the line above the day columns (「令和8年 2026 12」) has dark
    pixels: the rows of ink just above the grid's thick top edge, the first row below the
    toolbar in which nearly every pixel is dark."""
    def dark(x, y):
        return sum(image.pixel(x, y) >> s & 0xFF for s in (0, 8, 16)) < 3 * 128
    width = image.width - 8  # the window's right edge left out
    top = max(client_top(image), 0) + 10
    grid = next((y for y in range(top, image.height)
                 if sum(dark(x, y) for x in range(width)) > 0.8 * width), None)
    if grid is None:
        return set()
    y = grid - 1
    while y > top and not any(dark(x, y) for x in range(width)):
        y -= 1
    rows = []
    while y > top and any(dark(x, y) for x in range(width)):
        rows.append(y)
        y -= 1
    return {x for x in range(width) for y in rows if dark(x, y)}


def same_header(linux, other):
    """None when `other`'s header line shows what `linux`'s does, allowing for the text's
    rendering (each ink column within 2 pixels of one of the other's, the first within 4),
    else why not."""
    a, b = header_ink(linux), header_ink(other)
    if not a or not b:
        return f'no header line found ({len(a)} and {len(b)} ink columns)'
    def near(xs, ys):
        return sum(any(x + d in ys for d in range(-2, 3)) for x in xs) / len(xs)
    if abs(min(a) - min(b)) > 4 or near(a, b) < 0.8 or near(b, a) < 0.8:
        return (f'its ink spans columns {min(b)}-{max(b)}, the Linux build\'s {min(a)}-{max(a)} '
                f'({near(a, b):.0%} of these matched)')
    return None


def go_to_date(desktop, weekly, klass, year, month, day):
    """The go-to-date dialog (Ctrl+E) given a year, month and day; None once it has closed,
    else why not."""
    desktop.xdotool('windowactivate', '--sync', weekly.id)
    desktop.xdotool('key', 'ctrl+e')
    dialog = desktop.find('指定月日への移動', klass)
    if dialog is None:
        return 'no window named 指定月日への移動 came'
    desktop.xdotool('windowactivate', '--sync', dialog.id)
    time.sleep(0.3)
    for i, text in enumerate((year, month, day)):
        if i:
            desktop.xdotool('key', 'Tab')
        desktop.xdotool('type', '--delay', '60', text)
    desktop.xdotool('key', 'Return')
    deadline = time.time() + 10
    while time.time() < deadline:
        if desktop.find('指定月日への移動', klass, timeout=0.2) is None:
            time.sleep(1.0)
            return None
        time.sleep(0.2)
    return f'the dialog stayed open with {year} in its year box'


class Program:
    """One start of a program (a command line) on the desktop; what it prints goes to `log`."""

    def __init__(self, desktop, command, log):
        with open(log, 'ab') as out:
            self.process = subprocess.Popen(command, env=desktop.env, start_new_session=True,
                                            stdin=subprocess.DEVNULL, stdout=out, stderr=out)

    def end(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(20)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()


def give_to(owner, folder):
    """The folder and all in it made the Wine user's (None: the caller is it)."""
    if owner:
        for root, dirs, files in os.walk(folder):
            for n in [root] + [os.path.join(root, f) for f in files]:
                shutil.chown(n, owner)


def windows_path(path):
    """A path of this machine as the Windows program names it (Wine's drive Z:)."""
    return 'Z:' + path.replace('/', '\\')


# The calendar a second start hands over: one event, as a phone exports it (in local time,
# whatever the machine's zone), and the record its import makes (Tuesday 1 December 2026).
PHONE_EVENT = ('BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Phone//EN\r\nBEGIN:VEVENT\r\n'
               'UID:phone-1@example.com\r\nDTSTART:20261201T100000\r\nDTEND:20261201T110000\r\n'
               'SUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n')
PHONE_EVENT_WEEK = datetime.date(2026, 11, 30)
PHONE_EVENT_RECORD = (1, (10, 0), (11, 0), 0.0, 'Dentist')


def new_entry(desktop, weekly, klass, dy):
    """Two clicks and a typed text, confirmed with the entry window's button."""
    for x, y in CLICKS:
        desktop.xdotool('mousemove', '--window', weekly.id, x, y + dy, 'click', '1')
        time.sleep(0.4)
    # The entry window's caption names its day after 今日の予定 (「今日の予定 12月3日(木)」).
    entry = desktop.find('今日の予定', klass, prefix=True)
    if entry is None:
        return False
    desktop.xdotool('windowactivate', '--sync', entry.id)
    time.sleep(0.3)
    desktop.xdotool('type', '--delay', '60', TYPED)
    time.sleep(0.3)
    desktop.xdotool('mousemove', '--window', entry.id, *ENTER_BUTTON, 'click', '1')
    deadline = time.time() + 10
    while time.time() < deadline and \
            desktop.find('今日の予定', klass, timeout=0.2, prefix=True) is not None:
        time.sleep(0.2)
    return True


UNINSTALL_KEY = r'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\RukaNote'

# The sync round: the tests' phone (python3-caldav) as the other client of the calendar.
PHONE = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                     'tests', 'sync', 'phone.py')
SYNC_USER = 'tester'
SYNC_PASSWORD = 'Pw-Kiji-4409-xq'  # distinctive, for the search of every file
# The entry the diary gains after its first sync (Friday), and the event the phone makes
# meanwhile (Thursday, 11:00-12:00 local time) with the record the diary must get of it.
NEW_ENTRY = (4, (17, 0), (18, 30), 1.0, '新しい予定')
PHONE_EVENT_MADE = ('phone-made-1', 3, (11, 0), (12, 0), '歯科検診')
CREDENTIALS_KEY = r'HKCU\Software\Wine\Credential Manager'


def free_port():
    with socket.socket() as s:
        s.bind(('127.0.0.1', 0))
        return s.getsockname()[1]


def rc4(key, data):
    """RC4, with which Wine's credential store keeps a password under a key of the prefix."""
    box = list(range(256))
    j = 0
    for i in range(256):
        j = (j + box[i] + key[i % len(key)]) % 256
        box[i], box[j] = box[j], box[i]
    out = bytearray()
    i = j = 0
    for byte in data:
        i = (i + 1) % 256
        j = (j + box[i]) % 256
        box[i], box[j] = box[j], box[i]
        out.append(byte ^ box[(box[i] + box[j]) % 256])
    return bytes(out)


def registry(desktop, args, key):
    """`reg query KEY /s` as {subkey: {value name: (type, text)}}."""
    result = subprocess.run([*args.wine, 'reg', 'query', key, '/s'], env=desktop.env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, timeout=120)
    keys, current = {}, None
    for line in result.stdout.decode('utf-8', 'replace').splitlines():
        if line.startswith('HKEY_'):
            current = keys.setdefault(line.strip(), {})
            continue
        parts = line.strip().split(None, 2)
        if current is not None and len(parts) >= 2 and parts[1].startswith('REG_'):
            current[parts[0]] = (parts[1], parts[2] if len(parts) == 3 else '')
    return keys


def stored_credential(desktop, args, target):
    """The password that Wine's credential store holds for `target` (QtKeychain's key),
    decrypted as Wine's CredRead does; None when it holds none."""
    keys = registry(desktop, args, CREDENTIALS_KEY)
    root = next((v for k, v in keys.items() if k.endswith('Credential Manager')), {})
    for values in keys.values():
        if values.get('(Default)', ('', ''))[1] == target and 'Password' in values:
            return rc4(bytes.fromhex(root['EncryptionKey'][1]),
                       bytes.fromhex(values['Password'][1])).decode('utf-8', 'replace')
    return None


def files_holding(folders, secret):
    """The files under `folders` that hold `secret` as UTF-8 or UTF-16 text (Wine's system
    folders, hard links shared with the prepared prefix, and links left out)."""
    needles = [secret.encode('utf-8'), secret.encode('utf-16-le')]
    found = []
    for folder in folders:
        for root, dirs, files in os.walk(folder):
            dirs[:] = [d for d in dirs if d not in ('system32', 'syswow64', 'winsxs')]
            for name in files:
                path = os.path.join(root, name)
                if os.path.islink(path) or not os.path.isfile(path):
                    continue
                with open(path, 'rb') as f:
                    data = f.read()
                if any(n in data for n in needles):
                    found.append(path)
    return found


def check_sync(desktop, args, check, monday):
    """A sync round of the Windows program with a Radicale on 127.0.0.1, from its command
    line, as a script of the user's would run it."""
    work = os.path.join(args.work, 'sync')
    server_dir = os.path.join(work, 'server')
    diary = os.path.join(work, 'diary')
    os.makedirs(server_dir)
    week = os.path.join(diary, write_fixture(diary, monday))
    give_to(args.owner, diary)
    port = free_port()
    with open(os.path.join(server_dir, 'users'), 'w') as f:
        f.write(f'{SYNC_USER}:{SYNC_PASSWORD}\n')
    with open(os.path.join(server_dir, 'config'), 'w') as f:
        f.write(f'[server]\nhosts = 127.0.0.1:{port}\n[auth]\ntype = htpasswd\n'
                f'htpasswd_filename = {server_dir}/users\nhtpasswd_encryption = plain\n'
                f'[storage]\nfilesystem_folder = {server_dir}/collections\n'
                '[rights]\ntype = owner_only\n[logging]\nlevel = warning\n')
    log = os.path.join(args.work, 'sync.log')
    with open(log, 'ab') as out:
        server = subprocess.Popen(['radicale', '-C', os.path.join(server_dir, 'config')],
                                  stdin=subprocess.DEVNULL, stdout=out, stderr=out,
                                  start_new_session=True)
    try:
        deadline = time.time() + 20
        while time.time() < deadline:
            with socket.socket() as s:
                if s.connect_ex(('127.0.0.1', port)) == 0:
                    break
            time.sleep(0.2)

        def phone(*words):
            result = subprocess.run(['/usr/bin/python3', PHONE, *words],
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, timeout=120)
            return result.returncode, result.stdout.decode('utf-8', 'replace').strip()

        status, calendar = phone(f'http://127.0.0.1:{port}/{SYNC_USER}/', SYNC_USER,
                                 SYNC_PASSWORD, 'make-calendar', 'diary')
        if not check(status == 0 and calendar.startswith('http://127.0.0.1'),
                     'Radicale on 127.0.0.1 has a calendar for the sync', f'phone.py: {calendar}'):
            return

        def rukanote(*arguments, given=b''):
            command = [*args.wine, os.path.join(args.windows, 'rukanote.exe'), '--home',
                       windows_path(diary), *arguments]
            result = subprocess.run(command, env=desktop.env, input=given,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=180)
            said = result.stdout.decode('utf-8', 'replace').strip()
            with open(log, 'a') as out:
                out.write(f'{arguments[0]}: status {result.returncode}: {said}\n')
            return result.returncode, said

        status, said = rukanote('--sync-account', calendar, SYNC_USER,
                                given=(SYNC_PASSWORD + '\r\n').encode())
        check(status == 0 and not said, 'the account is set up from the command line '
              '(http on 127.0.0.1, the password on standard input)', f'status {status}: {said}')
        status, said = rukanote('--sync')
        dumped = phone(calendar, SYNC_USER, SYNC_PASSWORD, 'dump')[1].splitlines()

        def stamp(day, hour_minute):
            hour, minute = hour_minute
            day = monday + datetime.timedelta(days=day)
            return day.strftime('%Y%m%d') + f'T{hour:02}{minute:02}00'

        def dump_line(entry):
            """An entry as the phone's dump shows its event."""
            day, start, end, colour, text = entry
            colours = {0.0: 'black', 1.0: 'navy', 4.0: 'maroon'}
            return f'{stamp(day, start)} {stamp(day, end)} {text} {colours[colour]}'

        wanted = sorted(dump_line(entry) for entry in ENTRIES)
        check(status == 0 and sorted(dumped) == wanted, "the diary's entries reach the server",
              f'status {status}: {said}; the server has {dumped}')

        # A new entry in the diary, and an event made on the phone meanwhile.
        with open(week, 'ab') as f:
            f.write(week_record(monday, NEW_ENTRY))
        uid, day, start, end, summary = PHONE_EVENT_MADE
        made = phone(calendar, SYNC_USER, SYNC_PASSWORD, 'add', uid, stamp(day, start),
                     stamp(day, end), summary)
        status, said = rukanote('--sync')
        dumped = phone(calendar, SYNC_USER, SYNC_PASSWORD, 'dump')[1].splitlines()
        check(status == 0 and dump_line(NEW_ENTRY) in dumped,
              'a new entry of the diary reaches the server at the next sync',
              f'status {status}: {said}; the server has {dumped}')
        with open(week, 'rb') as f:
            records = f.read()
        expected = week_record(monday, (day, start, end, 0.0, summary))
        got = [records[i:i + 58] for i in range(0, len(records), 58)]
        # An event that names no colour gets the diary's first, grey.
        check(made[0] == 0 and expected in got,
              "the phone's event reaches the diary as its record (day, times, text)",
              f'phone.py add: {made}; the week has {[r.hex() for r in got]}')

        # The password: in Wine's credential store, and nowhere else.
        target = f'{SYNC_USER}@{calendar}'
        stored = stored_credential(desktop, args, target)
        check(stored == SYNC_PASSWORD,
              "the password is in Wine's credential store (QtKeychain's entry)",
              f'no entry {target}' if stored is None else f'the entry {target} holds {stored!r}')
        prefix = os.environ['RUKANOTE_WINEPREFIX']
        holding = files_holding([prefix, diary], SYNC_PASSWORD)
        in_registry = [k for k, values in registry(desktop, args, 'HKCU').items()
                       if any(SYNC_PASSWORD in text for _, text in values.values())]
        check(not holding and not in_registry,
              'the password is in no file of the Wine prefix or the diary, '
              'nor elsewhere in the registry',
              f'files: {holding}, registry keys: {in_registry}')
    finally:
        os.killpg(server.pid, signal.SIGTERM)
        server.wait()


def check_installer(desktop, args, check):
    """The installer run silently, the program started from where it put it, and the
    silent uninstall."""
    prefix = os.environ['RUKANOTE_WINEPREFIX']
    log = os.path.join(args.work, 'installer.log')

    def run(*command, timeout=120):
        with open(log, 'ab') as out:
            return subprocess.run([*args.wine, *command], env=desktop.env, stdin=subprocess.DEVNULL,
                                  stdout=out, stderr=out, timeout=timeout).returncode

    def key_values():
        with open(log, 'ab') as out:
            result = subprocess.run([*args.wine, 'reg', 'query', UNINSTALL_KEY], env=desktop.env,
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=out)
        values = {}
        for line in result.stdout.decode('utf-8', 'replace').splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) == 3 and parts[1].startswith('REG_'):
                values[parts[0]] = parts[2]
        return values

    users = [u for u in glob.glob(os.path.join(prefix, 'drive_c', 'users', '*'))
             if os.path.basename(u) not in ('Public', 'public')]
    if not check(len(users) == 1, "the Wine prefix has the user's folder", f'users: {users}'):
        return
    user = users[0]
    folder = os.path.join(user, 'AppData', 'Local', 'Programs', 'RukaNote')
    link = os.path.join(user, 'AppData', 'Roaming', 'Microsoft', 'Windows', 'Start Menu', 'Programs',
                        'ルカノート.lnk')
    diary = os.path.join(user, 'AppData', 'Roaming', 'rukanote')

    status = run(windows_path(args.setup), '/S')
    wanted = ['rukanote.exe', 'rukanote-ical.dll', 'rukanote-sync.dll', 'Qt6Core.dll',
              os.path.join('platforms', 'qwindows.dll'), 'uninstall.exe',
              os.path.join('licenses', 'README.txt')]
    missing = [f for f in wanted if not os.path.isfile(os.path.join(folder, f))]
    check(status == 0 and not missing, 'the silent install puts the program into %LOCALAPPDATA%\\Programs\\RukaNote',
          f'status {status}, missing: {missing}')
    check(os.path.isfile(link), 'it makes the Start menu entry ルカノート', f'no {link}')
    values = key_values()
    version = args.version
    wanted_values = {'DisplayVersion': version, 'Publisher': 'The RukaNote developers'}
    wrong = [f'{k}={values.get(k)!r}' for k, v in wanted_values.items() if values.get(k) != v]
    for k in ('DisplayIcon', 'UninstallString'):
        if 'rukanote' not in values.get(k, '').lower():
            wrong.append(f'{k}={values.get(k)!r}')
    check(not wrong, 'its uninstall key has the icon, the version, the publisher and the uninstaller',
          ', '.join(wrong) or 'no key')

    # The program from where the installer put it, on the user's own diary.
    program = Program(desktop, [*args.wine, windows_path(os.path.join(folder, 'rukanote.exe'))],
                      os.path.join(args.work, 'installed.log'))
    try:
        weekly = desktop.find('ルカノート', 'rukanote.exe', timeout=60)
        check(weekly is not None and os.path.isdir(os.path.join(diary, 'Data')),
              'the installed program starts, with its diary in %APPDATA%\\rukanote',
              'no window came' if weekly is None else f'no diary in {diary}')
    finally:
        program.end()

    # The uninstaller hands over to a copy of itself and ends: its work is awaited.
    run(windows_path(os.path.join(folder, 'uninstall.exe')), '/S')
    deadline = time.time() + 60
    while time.time() < deadline and (os.path.exists(folder) or key_values()):
        time.sleep(1)
    left = [p for p in (folder, link) if os.path.exists(p)]
    check(not left and not key_values(), 'the silent uninstall removes the program, its entry and its key',
          f'left: {left}' if left else 'the uninstall key is still there')
    check(os.path.isdir(os.path.join(diary, 'Data')), 'and leaves the diary', f'{diary} is gone')


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--linux', required=True, help="the Linux build's program")
    parser.add_argument('--windows', required=True, help='the Windows folder (rukanote.exe)')
    parser.add_argument('--wine', required=True, nargs='+', help='the command that runs wine')
    parser.add_argument('--work', required=True, help='a folder for the diaries and pictures')
    parser.add_argument('--owner', help='the user the Windows diary belongs to')
    parser.add_argument('--setup', help='the installer, checked after the program')
    parser.add_argument('--version', help="the program's version, which the installer gives")
    args = parser.parse_args()

    today = datetime.date.today()
    monday = today - datetime.timedelta(days=today.weekday())
    homes = {k: os.path.join(args.work, k) for k in ('blank', 'linux', 'windows')}
    for k, home in homes.items():
        shutil.rmtree(home, ignore_errors=True)
        os.makedirs(home)
        if k != 'blank':
            week_file = write_fixture(home, monday)
    give_to(args.owner, homes['windows'])

    failures = 0

    def check(ok, text, why=''):
        nonlocal failures
        print(f"{'ok  ' if ok else 'FAIL'} {text}{'' if ok else ': ' + why}", flush=True)
        failures += 0 if ok else 1
        return ok

    desktop = Desktop()
    try:
        # The Linux build: the week without entries, then with them, then a new one.
        linux_env = dict(desktop.env, QT_QPA_PLATFORM='xcb')
        desktop.env, saved_env = linux_env, desktop.env
        shots = {}
        for k in ('blank', 'linux'):
            program = Program(desktop, [args.linux, '--home', homes[k]],
                              os.path.join(args.work, 'linux.log'))
            weekly = desktop.find('ルカノート', 'rukanote', timeout=40)
            if weekly is None:
                program.end()
                check(False, 'the Linux build shows its weekly window', 'no window came')
                return 1
            time.sleep(1.0)
            shots[k] = desktop.grab(weekly)
            if k == 'linux':
                new_entry(desktop, weekly, 'rukanote', 0)
                linux_goto = go_to_date(desktop, weekly, 'rukanote', *GO_TO)
                shots['linux-goto'] = desktop.grab(weekly)
            program.end()
        desktop.env = saved_env
        linux_record = open(os.path.join(homes['linux'], week_file), 'rb').read()
        shots['linux'].save_png(os.path.join(args.work, 'linux.png'))

        # The Windows program under Wine.
        exe = os.path.join(args.windows, 'rukanote.exe')
        program = Program(desktop, [*args.wine, exe, '--home', windows_path(homes['windows'])],
                          os.path.join(args.work, 'windows.log'))
        try:
            weekly = desktop.find('ルカノート', 'rukanote.exe', timeout=60)
            if not check(weekly is not None, 'the weekly window maps under Wine with its caption',
                         'no window of class rukanote.exe named ルカノート came in 60 s'):
                return failures
            time.sleep(1.5)
            shot = desktop.grab(weekly)
            shot.save_png(os.path.join(args.work, 'windows.png'))
            linux = shots['linux']
            dy = vertical_offset(linux, shot)
            # The client area, the menu bar left out, is the designed one, as the Linux
            # build's is (its own tests hold it to the design).
            sizes = [(image.width, image.height - client_top(image)) for image in (linux, shot)]
            check(client_top(shot) > 0 and sizes[0] == sizes[1],
                  f'its client area is the designed {sizes[0][0]} x {sizes[0][1]}',
                  f'{sizes[1][0]} x {sizes[1][1]} below a menu bar of {client_top(shot)} rows')
            blocks = entry_blocks(shots['blank'], linux)
            if check(len(blocks) == len(ENTRIES), f'the Linux build draws the {len(ENTRIES)} entries',
                     f'{len(blocks)} blocks found'):
                faults = [f'{box}: {why}' for box in blocks
                          if (why := compare_block(linux, shot, box, dy)) is not None]
                check(not faults, "the entry blocks' pixels match the Linux build's", '; '.join(faults))
            new_entry(desktop, weekly, 'rukanote.exe', dy)
            record = open(os.path.join(homes['windows'], week_file), 'rb').read()
            check(record == linux_record and len(record) == 58 * (len(ENTRIES) + 1),
                  'two clicks and a typed text make the same record bytes as the Linux build',
                  f'the week file is {len(record)} bytes, the Linux build\'s {len(linux_record)}; '
                  f'its last record {record[-58:].hex()}, the Linux build\'s {linux_record[-58:].hex()}')

            # The era year beside the year, as the Linux build shows it; the go-to-date
            # dialog takes an era year.
            why = same_header(linux, shot)
            check(why is None, "the header shows the era year as the Linux build's does", why)
            why = go_to_date(desktop, weekly, 'rukanote.exe', *GO_TO)
            if check(why is None and linux_goto is None, f'go-to-date takes 「{GO_TO[0]}」',
                     why or f'the Linux build: {linux_goto}'):
                why = same_header(shots['linux-goto'], desktop.grab(weekly))
                check(why is None, "it shows that week's header as the Linux build does", why)

            # The iCalendar export from the File menu; its dialog is the module's.
            desktop.xdotool('windowactivate', '--sync', weekly.id)
            desktop.xdotool('key', 'alt+f')
            time.sleep(0.5)
            desktop.xdotool('key', 'e')
            export = desktop.find('iCalendar形式で書き出す', 'rukanote.exe')
            check(export is not None, 'the iCalendar module loads (its export dialog opens)',
                  'no window named iCalendar形式で書き出す came')
            if export is not None:
                desktop.xdotool('windowactivate', '--sync', export.id)
                desktop.xdotool('key', 'Escape')
                time.sleep(0.5)
            # Second starts: each ends and the running program shows its window.
            home_arguments = ['--home', windows_path(homes['windows'])]
            log = os.path.join(args.work, 'windows.log')

            def second_start(*extra):
                """A second start; whether it ended by itself, with status 0."""
                second = Program(desktop, [*args.wine, exe, *home_arguments, *extra], log)
                try:
                    return second.process.wait(60) == 0
                except subprocess.TimeoutExpired:
                    second.end()
                    return False

            def hidden():
                deadline = time.time() + 15
                while time.time() < deadline:
                    if desktop.find('ルカノート', 'rukanote.exe', timeout=0.3) is None:
                        return True
                    time.sleep(0.3)
                return False

            def brought_back(what, hide):
                nonlocal weekly
                gone = hide()
                ended = second_start()
                back = desktop.find('ルカノート', 'rukanote.exe', timeout=20)
                check(gone and ended and back is not None, f'a second start brings the window back {what}',
                      'the window did not go' if not gone else 'the second start did not end'
                      if not ended else 'no window came')
                if back is not None:
                    weekly = back

            def minimise():
                desktop.xdotool('windowminimize', weekly.id)
                return hidden()

            def close_box():
                desktop.xdotool('windowactivate', '--sync', weekly.id)
                desktop.xdotool('key', 'alt+F4')
                return hidden() and program.process.poll() is None

            brought_back('from minimised', minimise)
            # An .ics given to a second start: the running program's import of it.
            calendar = os.path.join(args.work, 'phone.ics')
            with open(calendar, 'w', newline='') as f:
                f.write(PHONE_EVENT)
            ended = second_start(windows_path(calendar))
            summary = desktop.find('iCalendarを読み込む', 'rukanote.exe', timeout=30)
            check(ended and summary is not None,
                  "a second start with an .ics file opens the running program's import of it",
                  'the second start did not end' if not ended else 'no window named iCalendarを読み込む came')
            if summary is not None:
                # Its OK, the default button, imports the event: the dialog was the import
                # of the file handed over, not a file chooser of the same caption.
                desktop.xdotool('windowactivate', '--sync', summary.id)
                desktop.xdotool('key', 'Return')
                week = os.path.join(homes['windows'], 'Data', '2026',
                                    PHONE_EVENT_WEEK.strftime('%Y%m%d') + '.dat')
                wanted = week_record(PHONE_EVENT_WEEK, PHONE_EVENT_RECORD)
                records = []
                deadline = time.time() + 15
                while time.time() < deadline and wanted not in records:
                    time.sleep(0.3)
                    if os.path.exists(week):
                        data = open(week, 'rb').read()
                        records = [data[i:i + 58] for i in range(0, len(data), 58)]
                check(wanted in records, "its OK writes the file's event into the diary",
                      f'the week of {PHONE_EVENT_WEEK} has {[r.hex() for r in records]}')
                # The message of what was read (captioned ルカノート, as the weekly window is),
                # closed with its OK.
                if desktop.wait_count('ルカノート', 'rukanote.exe', 2):
                    desktop.xdotool('key', 'Return')
                    desktop.wait_count('ルカノート', 'rukanote.exe', 1)
                hidden_summary = time.time() + 10
                while time.time() < hidden_summary and \
                        desktop.find('iCalendarを読み込む', 'rukanote.exe', timeout=0.2) is not None:
                    time.sleep(0.2)
            brought_back('from the tray (after the close box)', close_box)
            # Started as at login: no window until a second start asks for it.
            program.end()
            program = Program(desktop, [*args.wine, exe, *home_arguments, '--background'], log)
            brought_back('after --background', lambda: desktop.find('ルカノート', 'rukanote.exe', timeout=10) is None)

            # The month window, which takes the weekly window's place.
            desktop.xdotool('windowactivate', '--sync', weekly.id)
            desktop.xdotool('key', 'ctrl+m')
            month = desktop.find('月間メモ', 'rukanote.exe')
            check(month is not None, 'the month window opens', 'no window named 月間メモ came')
        finally:
            program.end()
        check_sync(desktop, args, check, monday)
        if args.setup:
            check_installer(desktop, args, check)
    finally:
        desktop.close()
    return failures


if __name__ == '__main__':
    sys.exit(main())
