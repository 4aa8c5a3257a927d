#!/usr/bin/python3
"""The Windows program under Wine, held against the Linux build of the same sources.

Both run on one virtual display with a window manager, on copies of one diary folder
written here from the record layout itself (code page 932 text, OLE dates, fixed-length
records), for the current week:
  - the weekly window maps with its caption and the Linux build's client size;
  - the fixture's entries are drawn: the pixels of each entry block match the Linux
    build's, allowing for the text's font rendering;
  - two clicks and a typed text make an entry whose record bytes equal the Linux build's;
  - the month window opens, and the iCalendar module loads (its export dialog opens).
Under Wine a window is found by its class and _NET_WM_NAME: Wine writes WM_NAME in the
host's locale, which here cannot hold the Japanese captions.
Prints one line a check; the exit status is the number of failed checks (0: all passed).
"""
import argparse
import datetime
import operator
import os
import shutil
import signal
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


def ole_date(day):
    return float((day - datetime.date(1899, 12, 30)).days)


def write_fixture(home, monday):
    """The week file of `monday` in the diary's own layout: x, y1, y2 (twips, int16), the
    colour code (float32), the text (40 bytes of code page 932, space-padded) and the day
    (OLE date, float64), 58 bytes a record."""
    def y(hour, minute):
        return 1050 + 300 * (hour - 7) + 5 * minute
    folder = os.path.join(home, 'Data', str(monday.year))
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, monday.strftime('%Y%m%d') + '.dat')
    with open(path, 'wb') as f:
        for day, (h1, m1), (h2, m2), colour, text in ENTRIES:
            f.write(struct.pack('<hhhf', 330 + 1000 * day, y(h1, m1), y(h2, m2), colour) +
                    text.encode('cp932').ljust(40, b' ') +
                    struct.pack('<d', ole_date(monday + datetime.timedelta(days=day))))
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

    def find(self, caption, klass, timeout=20.0):
        """A viewable window whose _NET_WM_NAME is `caption` and whose WM_CLASS holds
        `klass` (case-insensitive); None when none comes in `timeout` seconds."""
        net_wm_name = self.x.intern_atom('_NET_WM_NAME')
        utf8 = self.x.intern_atom('UTF8_STRING')
        deadline = time.time() + timeout
        while time.time() < deadline:
            stack = [self.x.screen().root]
            while stack:
                w = stack.pop()
                try:
                    stack.extend(w.query_tree().children)
                    name = w.get_full_property(net_wm_name, utf8)
                    if name is None or name.value.decode('utf-8', 'replace') != caption:
                        continue
                    classes = w.get_wm_class() or ()
                    if any(klass.lower() in c.lower() for c in classes) and \
                            w.get_attributes().map_state == X.IsViewable:
                        return w
                except Exception:  # a window that went while it was looked at
                    continue
            time.sleep(0.2)
        return None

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


def new_entry(desktop, weekly, klass, dy):
    """Two clicks and a typed text, confirmed with the entry window's button."""
    for x, y in CLICKS:
        desktop.xdotool('mousemove', '--window', weekly.id, x, y + dy, 'click', '1')
        time.sleep(0.4)
    entry = desktop.find('今日の予定', klass)
    if entry is None:
        return False
    desktop.xdotool('windowactivate', '--sync', entry.id)
    time.sleep(0.3)
    desktop.xdotool('type', '--delay', '60', TYPED)
    time.sleep(0.3)
    desktop.xdotool('mousemove', '--window', entry.id, *ENTER_BUTTON, 'click', '1')
    deadline = time.time() + 10
    while time.time() < deadline and desktop.find('今日の予定', klass, timeout=0.2) is not None:
        time.sleep(0.2)
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--linux', required=True, help="the Linux build's program")
    parser.add_argument('--windows', required=True, help='the Windows folder (rukanote.exe)')
    parser.add_argument('--wine', required=True, nargs='+', help='the command that runs wine')
    parser.add_argument('--work', required=True, help='a folder for the diaries and pictures')
    parser.add_argument('--owner', help='the user the Windows diary belongs to')
    args = parser.parse_args()

    today = datetime.date.today()
    monday = today - datetime.timedelta(days=today.weekday())
    homes = {k: os.path.join(args.work, k) for k in ('blank', 'linux', 'windows')}
    for k, home in homes.items():
        shutil.rmtree(home, ignore_errors=True)
        os.makedirs(home)
        if k != 'blank':
            week_file = write_fixture(home, monday)
    if args.owner:
        for root, dirs, files in os.walk(homes['windows']):
            for n in [root] + [os.path.join(root, f) for f in files]:
                shutil.chown(n, args.owner)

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
            program.end()
        desktop.env = saved_env
        linux_record = open(os.path.join(homes['linux'], week_file), 'rb').read()
        shots['linux'].save_png(os.path.join(args.work, 'linux.png'))

        # The Windows program under Wine.
        exe = os.path.join(args.windows, 'rukanote.exe')
        program = Program(desktop, [*args.wine, exe, '--home', 'Z:' + homes['windows'].replace('/', '\\')],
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
            # The month window, which takes the weekly window's place.
            desktop.xdotool('windowactivate', '--sync', weekly.id)
            desktop.xdotool('key', 'ctrl+m')
            month = desktop.find('月間メモ', 'rukanote.exe')
            check(month is not None, 'the month window opens', 'no window named 月間メモ came')
        finally:
            program.end()
    finally:
        desktop.close()
    return failures


if __name__ == '__main__':
    sys.exit(main())
