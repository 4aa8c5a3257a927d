#!/usr/bin/env bash
# The Windows check, run by ./test:
#  1. cross-builds the Qt-free core and its tests for 64-bit Windows with Debian's mingw-w64
#     (GoogleTest is built for Windows from Debian's googletest sources) and runs the tests
#     under Wine as an unprivileged user, so that write-protected files and folders are
#     refused as on Windows (root would write anyway);
#  2. compiles every file of the Qt part with the Windows compiler against the Linux Qt's
#     headers, syntax only, so its Windows branches build even where no Windows Qt is;
#  3. builds the Windows program, its zip and its installer (tools/windows-package.sh, over
#     the Windows libraries that tools/windows-qt.sh keeps in a cache outside the checkout),
#     checks that every DLL a file of it imports is in the folder or is Windows' own, reads
#     its resources back (tools/windows_resources_check.py), and runs the real program and
#     the installer under Wine beside the Linux build (tools/windows_gui_check.py). With the
#     Windows libraries cached this always runs; a cold cache is built only on a machine of 8 cores or more
#     (minutes there, about 21 minutes on 2 cores) or with RUKANOTE_WINDOWS_GUI=1, else the
#     step is skipped with one line.
# Each run has a Wine prefix of its own, copied from one prepared once, so that runs side by
# side (two checkouts, two users' tests) never share a Wine server or end each other's.
# When the cross tools cannot be installed it says so and ends without failing.
# Needs the Linux build in build/ for steps 2 and 3 (its compile commands and moc output,
# and the program the Windows one is held against).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/tools/common.sh"

if ! ensure_packages "${WINDOWS_PACKAGES[@]}"; then
    echo "note: the Windows check is skipped: mingw-w64 and Wine could not be installed"
    exit 0
fi
WINE=/usr/lib/wine/wine64
[ -x "$WINE" ] || WINE=$(command -v wine64 || command -v wine || true)
if [ -z "$WINE" ]; then
    echo "note: the Windows check is skipped: no wine64 program after installing wine64"
    exit 0
fi

BUILD="$ROOT/build-windows"
TOOLCHAIN="$ROOT/cmake/mingw-w64.cmake"
JOBS=$(nproc 2>/dev/null || echo 2)
mkdir -p "$BUILD"

# GoogleTest for Windows, built once.
GTEST="$BUILD/googletest"
if [ ! -f "$GTEST/prefix/lib/cmake/GTest/GTestConfig.cmake" ]; then
    cmake -S /usr/src/googletest -B "$GTEST/build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$GTEST/prefix" >/dev/null
    cmake --build "$GTEST/build" -j "$JOBS" >/dev/null
    cmake --install "$GTEST/build" >/dev/null
fi

# Who runs Wine: as root, a system user of its own (made here); else the caller.
if [ "$(id -u)" -eq 0 ]; then
    WINE_USER=rukanote-wine
    if ! id "$WINE_USER" >/dev/null 2>&1; then
        useradd --system --create-home --home-dir /var/lib/$WINE_USER --shell /usr/sbin/nologin \
            "$WINE_USER"
    fi
    WINE_HOME=$(getent passwd "$WINE_USER" | cut -d: -f6)
    AS_USER=(runuser -u "$WINE_USER" --)
else
    WINE_USER=
    WINE_HOME="$BUILD/wine-home"
    mkdir -p "$WINE_HOME"
    AS_USER=()
fi
# The Wine user must reach the test programs; a build below a private folder (such as
# root's home) moves to a place of its own under /var/tmp, one for each checkout.
if [ ${#AS_USER[@]} -gt 0 ] && ! "${AS_USER[@]}" test -x "$BUILD"; then
    BUILD=/var/tmp/rukanote-build-windows-$(printf '%s' "$ROOT" | sha256sum | cut -c1-12)
fi
RUNNER="$BUILD/wine-run"
mkdir -p "$BUILD"
chmod 755 "$BUILD"
WINESERVER="$(dirname "$WINE")/wineserver"
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver)

# The prepared prefix: made once for this Wine (wineboot takes seconds to a minute), with
# the IPA fonts in its font folder as the stand-ins of the faces the windows ask for (on
# Windows those fonts exist). Each run copies it: a prefix of its own, whose Wine server
# serves this run alone, so that runs side by side never end each other's programs.
wine_version=$("$WINE" --version 2>/dev/null || echo unknown)
TEMPLATE="$WINE_HOME/prefix-template"
"${AS_USER[@]}" env HOME="$WINE_HOME" WINEPREFIX="$TEMPLATE" WINE="$WINE" WINESERVER="$WINESERVER" \
    WINE_VERSION="$wine_version" flock "$WINE_HOME/.prefix-template.lock" sh -c '
    [ "$(cat "$WINEPREFIX/.rukanote-complete" 2>/dev/null)" = "$WINE_VERSION" ] && exit 0
    rm -rf "$WINEPREFIX"
    export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    "$WINE" wineboot --init >/dev/null 2>&1
    "$WINESERVER" --wait
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp /usr/share/fonts/opentype/ipafont-gothic/*.ttf /usr/share/fonts/opentype/ipafont-mincho/*.ttf \
        "$WINEPREFIX/drive_c/windows/Fonts/"
    echo "$WINE_VERSION" >"$WINEPREFIX/.rukanote-complete"'
RUN=$("${AS_USER[@]}" mktemp -d "$WINE_HOME/run.XXXXXX")
# The system folders (some 600 MB of DLLs that Wine only reads) are hard links; the rest,
# the registry and what programs write, is copied.
"${AS_USER[@]}" sh -c 'mkdir "$2" && cd "$1" && tar --exclude=./drive_c/windows/system32 \
        --exclude=./drive_c/windows/syswow64 --exclude=./drive_c/windows/winsxs -cf - . | tar -C "$2" -xf - &&
    for d in system32 syswow64 winsxs; do
        [ ! -d "drive_c/windows/$d" ] || cp -al "drive_c/windows/$d" "$2/drive_c/windows/"
    done' sh "$TEMPLATE" "$RUN/prefix"
export RUKANOTE_WINEPREFIX="$RUN/prefix"
wine_env=(env HOME="$WINE_HOME" WINEPREFIX="$RUKANOTE_WINEPREFIX" WINEDEBUG=-all)
# The run's Wine server ends, and its prefix goes, however the script ends.
finish() {
    "${AS_USER[@]}" "${wine_env[@]}" "$WINESERVER" --kill 2>/dev/null || true
    "${AS_USER[@]}" "${wine_env[@]}" "$WINESERVER" --wait 2>/dev/null || true
    rm -rf "$RUN"
}
trap finish EXIT

# The runner has one path for every run (the test programs' discovered tests name it); the
# run's prefix and display come from the environment.
cat >"$RUNNER" <<END_OF_RUNNER
#!/bin/sh
# Runs a Windows program under Wine in the prefix that RUKANOTE_WINEPREFIX names; made by
# tools/windows-check.sh.
exec ${AS_USER[*]} env HOME="$WINE_HOME" WINEPREFIX="\${RUKANOTE_WINEPREFIX:?}" WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY="\${DISPLAY:-}" "$WINE" "\$@"
END_OF_RUNNER
chmod 755 "$RUNNER"

# One Wine server for every Windows program of the run, so that each does not start (and
# stop) its own: started before any of them (the build runs the test programs to list
# their tests), since a Wine program starts a server when none is running and a second
# server for the same prefix refuses to start. It stays until the run ends (finish).
# wineboot then starts Wine's own service programs under it, with no output of theirs: a
# test program that started them would hand them its output, which they keep open as long
# as the server lives, and ctest would wait on it.
"${AS_USER[@]}" "${wine_env[@]}" "$WINESERVER" --persistent
"$RUNNER" wineboot </dev/null >/dev/null 2>&1
# With the Windows libraries cached, the core takes their ICU, libical and SQLite, and the
# tests of the era years, the iCalendar exchange, the series and the sync engine (against
# its calendar in memory) run under Wine too; without them, those parts and their tests are
# left out. Where the program's check below would build them (a cold cache on a machine
# of 8 cores or more, or with RUKANOTE_WINDOWS_GUI=1) they are built first, so that a first
# run on a new machine runs those tests too.
CACHED_LIBRARIES=$("$ROOT/tools/windows-qt.sh" --cached 2>/dev/null) || CACHED_LIBRARIES=
if [ -z "$CACHED_LIBRARIES" ] &&
    { [ "$(nproc 2>/dev/null || echo 2)" -ge 8 ] || [ "${RUKANOTE_WINDOWS_GUI:-0}" = 1 ]; }; then
    "$ROOT/tools/windows-qt.sh" >"$BUILD/windows-libraries.log" 2>&1 ||
        echo "note: the Windows libraries could not be built (the log: $BUILD/windows-libraries.log)"
    CACHED_LIBRARIES=$("$ROOT/tools/windows-qt.sh" --cached 2>/dev/null) || CACHED_LIBRARIES=
fi
cached() { sed -n "s/^$1=//p" <<<"$CACHED_LIBRARIES"; }
library_options=(-DRUKANOTE_WINDOWS_ICU="$(cached ICU)")
if [ -n "$(cached LIBICAL)" ] && [ -n "$(cached SQLITE)" ]; then
    library_options+=(-DRUKANOTE_ICAL_INCLUDE="$(cached LIBICAL)/include"
        -DRUKANOTE_ICAL_LIBRARY="$(cached LIBICAL)/lib/libical.a"
        -DSQLite3_INCLUDE_DIR="$(cached SQLITE)/include" -DSQLite3_LIBRARY="$(cached SQLITE)/lib/libsqlite3.a")
fi
# Optimised a little and without debugging information, which the runs under Wine never
# read: 30 % less processor time than -O2 -g.
cmake -S "$ROOT" -B "$BUILD/core" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DRUKANOTE_CORE_ONLY=ON -DBUILD_TESTING=ON -DRUKANOTE_BENCH=OFF "${library_options[@]}" \
    -DGTest_DIR="$GTEST/prefix/lib/cmake/GTest" -DCMAKE_CROSSCOMPILING_EMULATOR="$RUNNER" >/dev/null
cmake --build "$BUILD/core" -j "$JOBS" >"$BUILD/build.log" 2>&1 || {
    cat "$BUILD/build.log" >&2
    echo "The Qt-free core and its tests do not build for Windows (above)" >&2
    exit 1
}

status=0
# A test that fails is run once more: now and then Wine fails to start a program under
# the parallel load (the test "fails" in a hundredth of a second with no output at all),
# while a real failure fails twice. The same failure can hit a test program's listing of
# its tests, which ctest runs first, and then the whole run is made once more.
start=$SECONDS
windows_ctest() {
    ctest --test-dir "$BUILD/core" --output-on-failure -j "$JOBS" --repeat until-pass:2 \
        >"$BUILD/ctest.log" 2>&1
}
if windows_ctest || { grep -q 'Error running test executable' "$BUILD/ctest.log" && windows_ctest; }; then
    echo "Windows (Wine): $(grep -E 'tests passed' "$BUILD/ctest.log") ($((SECONDS - start)) s)"
else
    grep -vE '^ +Start |^ *[0-9]+/[0-9]+ Test .* Passed' "$BUILD/ctest.log" >&2
    echo "Windows (Wine): some Qt-free tests failed (above; the whole log: $BUILD/ctest.log)" >&2
    status=1
fi

# The Qt part with the Windows compiler: the files of diary_ui, diary_print, diary_ical_ui and
# the program, with the flags of the Linux build's Qt headers and moc output.
if [ -f "$ROOT/build/compile_commands.json" ]; then
    QT_INCLUDE=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)
    QT_MKSPECS=$(qmake6 -query QT_HOST_DATA 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6)/mkspecs
    flags=(-fsyntax-only -std=c++20 -Wall -Wextra -Wpedantic -Wshadow -Wconversion
        -Wno-sign-conversion -Werror -DUNICODE -D_UNICODE -DRUKANOTE_LOCAL_SOCKET -I"$ROOT"
        -I"$ROOT/build/diary_ui_autogen/include"
        -isystem "$QT_INCLUDE" -isystem "$QT_MKSPECS/win32-g++")
    for module in QtCore QtGui QtWidgets QtPrintSupport QtNetwork; do flags+=(-isystem "$QT_INCLUDE/$module"); done
    python3 - "$ROOT/build/compile_commands.json" >"$BUILD/qt-files.txt" <<'EOF'
import json, sys
entries = json.load(open(sys.argv[1]))
files = {e["file"] for e in entries
         if any(d in e["command"] for d in ("/diary_ui.dir/", "/diary_print.dir/", "/diary_ical_ui.dir/", "/rukanote.dir/"))
         and "_autogen" not in e["file"]}
print("\n".join(sorted(files)))
EOF
    # Over a precompiled header of the Qt headers most of the files include, made with the
    # same flags (a fifth of the time), and removed after (150 MB).
    mkdir -p "$BUILD/qt-pch"
    cp "$ROOT/cmake/qt_precompiled.h" "$BUILD/qt-pch/"
    echo "Compiling $(wc -l <"$BUILD/qt-files.txt") files of the Qt part for Windows (syntax only)"
    if ! x86_64-w64-mingw32-g++-posix "${flags[@]:1}" -x c++-header \
        "$BUILD/qt-pch/qt_precompiled.h" -o "$BUILD/qt-pch/qt_precompiled.h.gch"; then
        echo "The Qt headers that the Qt part's files share do not compile for Windows (above)" >&2
        status=1
    elif ! xargs -P "$JOBS" -I{} x86_64-w64-mingw32-g++-posix "${flags[@]}" \
        -include "$BUILD/qt-pch/qt_precompiled.h" -Winvalid-pch {} <"$BUILD/qt-files.txt"; then
        echo "The Qt part does not compile for Windows (see above)" >&2
        status=1
    fi
    rm -rf "$BUILD/qt-pch"
else
    echo "note: the Qt part's Windows syntax check needs the Linux build in build/ first"
fi
# The Windows program itself, built over the cached Windows Qt and run under Wine.
if [ -z "$CACHED_LIBRARIES" ] && [ "$(nproc 2>/dev/null || echo 2)" -lt 8 ] &&
    [ "${RUKANOTE_WINDOWS_GUI:-0}" != 1 ]; then
    echo "note: the Windows program's Wine check is skipped: the Windows libraries are not cached and this machine has fewer than 8 cores (RUKANOTE_WINDOWS_GUI=1 builds them: about 21 minutes on 2 cores)"
    exit $status
fi
if [ ! -x "$ROOT/build/rukanote" ]; then
    echo "note: the Windows program's Wine check needs the Linux build in build/ first"
    exit $status
fi
if ! ensure_packages "${WINDOWS_GUI_PACKAGES[@]}" >/dev/null; then
    echo "note: the Windows program's Wine check is skipped: Xvfb, openbox, xdotool, python3-xlib, Radicale and python3-caldav could not be installed"
    exit $status
fi
start=$SECONDS
if ! PACKAGE=$(RUKANOTE_WINDOWS_OUT="$BUILD/package" "$ROOT/tools/windows-package.sh" | tail -n 1); then
    echo "The Windows program and its zip could not be built (above)" >&2
    exit 1
fi
echo "Windows program: $PACKAGE.zip ($((SECONDS - start)) s with the cache)"

# Every DLL that a file of the folder imports is in the folder or is Windows' own: an API
# set (api-ms-win-*, which the loader resolves itself), or one of the system folder's that
# is not a compiler's or a C++ run-time (Windows ships none: those come with the program).
system32="$RUKANOTE_WINEPREFIX/drive_c/windows/system32"
missing=()
while IFS= read -r -d '' file; do
    while read -r dll; do
        lower=${dll,,}
        [ -n "$(find "$PACKAGE" -maxdepth 1 -iname "$dll" -print -quit)" ] && continue
        [[ $lower =~ ^(api|ext)-ms-win- ]] && continue
        if [ -e "$system32/$lower" ] && [[ ! $lower =~ ^(msvcp|vcruntime|libstdc|libgcc|libwinpthread|qt6) ]]; then
            continue
        fi
        missing+=("${file#"$PACKAGE"/} imports $dll")
    done < <(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p')
done < <(find "$PACKAGE" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0)
if [ ${#missing[@]} -eq 0 ]; then
    echo "Windows program: every DLL its files import is in its folder or is Windows' own"
else
    printf 'Windows program: %s, which is neither in its folder nor Windows'"'"' own\n' "${missing[@]}" >&2
    status=1
fi

# The program's icon, version information and manifest, read back from its file.
VERSION=$(sed -n 's/^project(rukanote VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
if /usr/bin/python3 "$ROOT/tools/windows_resources_check.py" "$PACKAGE/rukanote.exe" --version "$VERSION" \
    >"$BUILD/resources-check.log" 2>&1; then
    echo "Windows program: its resources read back ($(grep -c '^ok' "$BUILD/resources-check.log") checks passed)"
else
    cat "$BUILD/resources-check.log" >&2
    echo "Windows program: its resources are not as made (above)" >&2
    status=1
fi

start=$SECONDS
WORK="$RUN/gui"
"${AS_USER[@]}" mkdir "$WORK"
chmod 755 "$RUN" "$WORK" 2>/dev/null || true
if /usr/bin/python3 "$ROOT/tools/windows_gui_check.py" --linux "$ROOT/build/rukanote" --windows "$PACKAGE" \
    --wine "$RUNNER" --work "$WORK" ${WINE_USER:+--owner "$WINE_USER"} --setup "$PACKAGE-setup.exe" \
    --version "$VERSION" >"$BUILD/gui-check.log" 2>&1; then
    echo "Windows program under Wine: $(grep -c '^ok' "$BUILD/gui-check.log") checks passed ($((SECONDS - start)) s)"
else
    cat "$BUILD/gui-check.log" >&2
    mkdir -p "$BUILD/gui-check"
    cp "$WORK"/*.png "$WORK"/*.log "$BUILD/gui-check/" 2>/dev/null || true
    echo "Windows program under Wine: some checks failed (above; the windows' pictures: $BUILD/gui-check)" >&2
    status=1
fi
exit $status
