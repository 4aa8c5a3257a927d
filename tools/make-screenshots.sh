#!/usr/bin/env bash
# Remakes the manual's pictures (help/images/*.png) from the real windows: a sample diary
# for the current week and month in a temporary home, the program on a virtual display with
# a window manager, each window captured as it is shown.
# The pictures of the print layouts come from the program's own PDFs of the same diary.
# Needs: Xvfb, openbox, xdotool, xwininfo, ImageMagick (import, convert), poppler-utils
# (pdftoppm), python3; and build/rukanote (./run or ./test builds it).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
PROGRAM="${PROGRAM:-$ROOT/build/rukanote}"
OUT="${OUT:-$ROOT/help/images}"
for tool in Xvfb openbox xdotool xwininfo import convert pdftoppm python3; do
    command -v "$tool" >/dev/null || { echo "make-screenshots: $tool is missing" >&2; exit 1; }
done
[ -x "$PROGRAM" ] || { echo "make-screenshots: build the program first ($PROGRAM)" >&2; exit 1; }
mkdir -p "$OUT"
HOME_DIR="$(mktemp -d)"
# The program ends first (it removes its lock in the home), then the display, then the home.
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$HOME_DIR"' EXIT

# The sample diary, in the files' own record layouts (code page 932 text, OLE dates).
python3 - "$HOME_DIR" <<'PY'
import datetime, os, struct, sys
home = sys.argv[1]
today = datetime.date.today()
monday = today - datetime.timedelta(days=today.weekday())
def ole(d): return float((d - datetime.date(1899, 12, 30)).days)
def text(s, n): return s.encode('cp932')[:n].ljust(n, b' ')
def y(h, m): return 1050 + 300 * (h - 7) + 5 * m
entries = [  # (weekday 0 = Monday, start, end, colour code, text)
    (0, (9, 0), (10, 30), 0.0, '定例会議'), (0, (13, 0), (15, 0), 1.0, '資料作成'),
    (1, (10, 0), (12, 0), 4.0, '歯医者'), (2, (8, 30), (9, 30), 0.0, '朝の散歩'),
    (2, (15, 0), (18, 0), 1.0, '打ち合わせ'), (3, (12, 0), (13, 0), 4.0, '昼食会'),
    (4, (17, 0), (20, 0), 0.0, '英会話教室'), (5, (10, 0), (16, 0), 4.0, '買い物'),
    (6, (14, 0), (15, 30), 1.0, '読書会'),
]
folder = os.path.join(home, 'Data', str(monday.year))
os.makedirs(folder, exist_ok=True)
with open(os.path.join(folder, monday.strftime('%Y%m%d') + '.dat'), 'wb') as f:
    for d, (h1, m1), (h2, m2), colour, t in entries:
        day = monday + datetime.timedelta(days=d)
        f.write(struct.pack('<hhhf', 330 + 1000 * d, y(h1, m1), y(h2, m2), colour)
                + text(t, 40) + struct.pack('<d', ole(day)))
month_folder = os.path.join(home, 'Data', str(today.year))
os.makedirs(month_folder, exist_ok=True)
memos = {1: '月初めの支払い', 5: '友人の誕生日', 12: '大掃除の計画', 20: '年賀状を書く', 28: '帰省の準備'}
with open(os.path.join(month_folder, today.strftime('%Y%m') + '.dat1'), 'wb') as f:
    for day, t in memos.items():
        f.write(struct.pack('<h', day) + text(t, 100))
with open(os.path.join(home, 'shukujitu.dat'), 'wb') as f:
    f.write(struct.pack('<d', ole(datetime.date(2000, 12, 24))) + text('クリスマス', 10))
PY

# The print layouts, with two entries of this week outside 8:00-21:00 (5:00 on Monday,
# 23:30 on Thursday) in a copy of the diary, so the pages show their hours widened.
PRINT_HOME="$HOME_DIR/print-home"
mkdir -p "$PRINT_HOME"
cp -r "$HOME_DIR/Data" "$HOME_DIR/shukujitu.dat" "$PRINT_HOME/"
python3 - "$PRINT_HOME" <<'PY'
import datetime, os, struct, sys
home = sys.argv[1]
today = datetime.date.today()
monday = today - datetime.timedelta(days=today.weekday())
def y(h, m): return 1050 + 300 * (h - 7) + 5 * m
def record(d, h1, m1, h2, m2, colour, t):
    day = monday + datetime.timedelta(days=d)
    ole = float((day - datetime.date(1899, 12, 30)).days)
    return (struct.pack('<hhhf', 330 + 1000 * d, y(h1, m1), y(h2, m2), colour)
            + t.encode('cp932').ljust(40, b' ') + struct.pack('<d', ole))
path = os.path.join(home, 'Data', str(monday.year), monday.strftime('%Y%m%d') + '.dat')
with open(path, 'ab') as f:
    f.write(record(0, 5, 0, 6, 0, 4.0, 'ジョギング') + record(3, 23, 30, 23, 55, 1.0, '夜の電話'))
PY
MONDAY=$(python3 -c 'import datetime; t = datetime.date.today(); print(t - datetime.timedelta(days=t.weekday()))')
FIRST=$(date +%Y-%m-01)
for layout in week week-large week-spread month year; do
    case $layout in month | year) from=$FIRST ;; *) from=$MONDAY ;; esac
    XDG_CONFIG_HOME="$HOME_DIR/config" "$PROGRAM" --home "$PRINT_HOME" --pdf "$HOME_DIR/$layout.pdf" \
        --layout "$layout" --from "$from" >/dev/null
    pdftoppm -r 45 -png "$HOME_DIR/$layout.pdf" "$HOME_DIR/$layout"
    convert "$HOME_DIR/$layout"-*.png +append +repage "$OUT/print-$layout.png"
done

# A display number of its own (Xvfb picks a free one), so that two runs never meet.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$HOME_DIR.display" &
for _ in $(seq 100); do [ -s "$HOME_DIR.display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$HOME_DIR.display")" QT_QPA_PLATFORM=xcb
rm -f "$HOME_DIR.display"
openbox & sleep 1
"$PROGRAM" --home "$HOME_DIR" &
weekly=$(xdotool search --sync --onlyvisible --name '^ルカノート$' | head -n1)
sleep 1.5
import -window "$weekly" "$OUT/weekly.png"

# The search: Ctrl+F and a word typed into the box.
xdotool windowfocus --sync "$weekly"; xdotool key ctrl+f; sleep 1
search=$(xdotool search --onlyvisible --name '^検索$' | head -n1)
xdotool windowfocus --sync "$search"; xdotool type --delay 100 '会'; sleep 1
import -window "$search" "$OUT/search.png"
xdotool key Escape; sleep 0.5

# A drag: Tuesday's 歯医者 (10:00-12:00) taken at 11:00 and held over Wednesday two hours
# later, its outline and times shown; let go, the Edit menu names the step; then taken back.
xdotool windowfocus --sync "$weekly"
xdotool mousemove --window "$weekly" 111 172 mousedown 1; sleep 0.3
xdotool mousemove --window "$weekly" 111 182; sleep 0.2
xdotool mousemove --window "$weekly" 178 212; sleep 0.8
import -window "$weekly" "$OUT/drag.png"
xdotool mouseup 1; sleep 0.5
# The menu is a window of its own over the weekly one: the screen is taken where the
# weekly window's inside lies.
read -r X Y WIDTH HEIGHT < <(xwininfo -id "$weekly" | awk '/Absolute upper-left X/ {x = $4}
    /Absolute upper-left Y/ {y = $4} /Width:/ {w = $2} /Height:/ {h = $2} END {print x, y, w, h}')
xdotool key alt+e; sleep 1
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$OUT/undo.png"
xdotool key Escape; sleep 0.3
xdotool key ctrl+z; sleep 0.5

# A new entry: two clicks in Thursday's column, at 14:00 and at 16:00.
xdotool mousemove --window "$weekly" 245 232 click 1; sleep 0.3
xdotool mousemove --window "$weekly" 245 272 click 1; sleep 1
entry=$(xdotool search --onlyvisible --name '今日の予定' | head -n1)
import -window "$entry" "$OUT/entry.png"
xdotool windowfocus --sync "$entry"; xdotool key Escape; sleep 0.5

# The month window.
xdotool windowfocus --sync "$weekly"; xdotool key ctrl+m; sleep 1.5
month=$(xdotool search --onlyvisible --name '^月間メモ$' | head -n1)
import -window "$month" "$OUT/monthly.png"
xdotool windowfocus --sync "$month"; xdotool key ctrl+c; sleep 1.5
help=$(xdotool search --onlyvisible --name '使い方' | head -n1)
import -window "$help" "$OUT/help.png"
xdotool windowfocus --sync "$help"; xdotool key Escape; sleep 0.5
xdotool windowfocus --sync "$month"; xdotool key alt+F4; sleep 1

# A repeating entry: two clicks in Thursday's column at 8:00 and 9:00, the text, Alt+R and
# three steps down to 「毎週 木曜日」; entered, then its occurrence opened with a right click
# and changed, which asks for which occurrences.
xdotool windowfocus --sync "$weekly"
xdotool mousemove --window "$weekly" 245 109 click 1; sleep 0.3
xdotool mousemove --window "$weekly" 245 129 click 1; sleep 1
entry=$(xdotool search --onlyvisible --name '今日の予定' | head -n1)
xdotool windowfocus --sync "$entry"; xdotool type --delay 100 'ゴミ出し'; sleep 0.3
xdotool key alt+r Down Down Down; sleep 0.5
import -window "$entry" "$OUT/repeat.png"
xdotool key ctrl+Return; sleep 1
xdotool mousemove --window "$weekly" 240 122 click 3; sleep 1
entry=$(xdotool search --onlyvisible --name '今日の予定' | head -n1)
xdotool windowfocus --sync "$entry"; xdotool key ctrl+Return; sleep 1
question=$(xdotool search --onlyvisible --name 'ルカノート' | grep -v "^$weekly$" | tail -n1)
import -window "$question" "$OUT/repeat-scope.png"
xdotool key Escape; sleep 0.3
echo "made: $(ls "$OUT")"
