#!/usr/bin/env bash
# The Windows check, run by ./test:
#  1. cross-builds the Qt-free core and its tests for 64-bit Windows with Debian's mingw-w64
#     (GoogleTest is built for Windows from Debian's googletest sources) and runs the tests
#     under Wine as an unprivileged user, so that write-protected files and folders are
#     refused as on Windows (root would write anyway);
#  2. compiles every file of the Qt part with the Windows compiler against the Qt headers,
#     syntax only (there is no Windows build of Qt here), so its Windows branches build.
# When the cross tools cannot be installed it says so and ends without failing.
# Needs the Linux build in build/ for step 2 (its compile commands and moc output).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/tools/common.sh"

WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 googletest)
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
RUNNER="$BUILD/wine-run"
if [ "$(id -u)" -eq 0 ]; then
    WINE_USER=rukanote-wine
    if ! id "$WINE_USER" >/dev/null 2>&1; then
        useradd --system --create-home --home-dir /var/lib/$WINE_USER --shell /usr/sbin/nologin \
            "$WINE_USER"
    fi
    WINE_HOME=$(getent passwd "$WINE_USER" | cut -d: -f6)
    AS_USER=(runuser -u "$WINE_USER" --)
else
    WINE_HOME="$BUILD/wine-home"
    mkdir -p "$WINE_HOME"
    AS_USER=()
fi
# The Wine user must reach the test programs; a build below a private folder (such as
# root's home) moves to a shared place.
if [ ${#AS_USER[@]} -gt 0 ] && ! "${AS_USER[@]}" test -x "$BUILD"; then
    BUILD=/var/tmp/rukanote-build-windows
    RUNNER="$BUILD/wine-run"
fi
mkdir -p "$BUILD"
chmod 755 "$BUILD"
cat >"$RUNNER" <<EOF
#!/bin/sh
# Runs a Windows program under Wine, made by tools/windows-check.sh.
exec ${AS_USER[*]} env HOME="$WINE_HOME" WINEPREFIX="$WINE_HOME/wineprefix" WINEDEBUG=-all \
    WINEDLLOVERRIDES="mscoree,mshtml=" "$WINE" "\$@"
EOF
chmod 755 "$RUNNER"

cmake -S "$ROOT" -B "$BUILD/core" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRUKANOTE_CORE_ONLY=ON -DBUILD_TESTING=ON -DRUKANOTE_BENCH=OFF \
    -DGTest_DIR="$GTEST/prefix/lib/cmake/GTest" -DCMAKE_CROSSCOMPILING_EMULATOR="$RUNNER" >/dev/null
cmake --build "$BUILD/core" -j "$JOBS" >"$BUILD/build.log" 2>&1 || {
    cat "$BUILD/build.log" >&2
    echo "The Qt-free core and its tests do not build for Windows (above)" >&2
    exit 1
}

# One Wine server for all the test programs, so each does not start its own.
WINESERVER="$(dirname "$WINE")/wineserver"
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || true)
wine_env=(env HOME="$WINE_HOME" WINEPREFIX="$WINE_HOME/wineprefix")
"$RUNNER" wineboot --init >/dev/null 2>&1 || true
[ -n "$WINESERVER" ] && "${AS_USER[@]}" "${wine_env[@]}" "$WINESERVER" --persistent=60 || true
status=0
# A test that fails is run once more: now and then Wine fails to start a program under
# the parallel load (the test "fails" in a hundredth of a second with no output at all),
# while a real failure fails twice.
if ctest --test-dir "$BUILD/core" --output-on-failure -j "$JOBS" --repeat until-pass:2 \
    >"$BUILD/ctest.log" 2>&1; then
    echo "Windows (Wine): $(grep -E 'tests passed' "$BUILD/ctest.log")"
else
    grep -vE '^ +Start |^ *[0-9]+/[0-9]+ Test .* Passed' "$BUILD/ctest.log" >&2
    echo "Windows (Wine): some Qt-free tests failed (above; the whole log: $BUILD/ctest.log)" >&2
    status=1
fi
[ -n "$WINESERVER" ] && "${AS_USER[@]}" "${wine_env[@]}" "$WINESERVER" --kill || true

# The Qt part with the Windows compiler: the files of diary_ui, diary_print, diary_ical_ui and
# the program, with the flags of the Linux build's Qt headers and moc output.
if [ -f "$ROOT/build/compile_commands.json" ]; then
    QT_INCLUDE=$(qmake6 -query QT_INSTALL_HEADERS 2>/dev/null || echo /usr/include/x86_64-linux-gnu/qt6)
    QT_MKSPECS=$(qmake6 -query QT_HOST_DATA 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6)/mkspecs
    flags=(-fsyntax-only -std=c++20 -Wall -Wextra -Wpedantic -Wshadow -Wconversion
        -Wno-sign-conversion -Werror -DUNICODE -D_UNICODE -I"$ROOT" -I"$ROOT/build/diary_ui_autogen/include"
        -isystem "$QT_INCLUDE" -isystem "$QT_MKSPECS/win32-g++")
    for module in QtCore QtGui QtWidgets QtPrintSupport; do flags+=(-isystem "$QT_INCLUDE/$module"); done
    python3 - "$ROOT/build/compile_commands.json" >"$BUILD/qt-files.txt" <<'EOF'
import json, sys
entries = json.load(open(sys.argv[1]))
files = {e["file"] for e in entries
         if any(d in e["command"] for d in ("/diary_ui.dir/", "/diary_print.dir/", "/diary_ical_ui.dir/", "/rukanote.dir/"))
         and "_autogen" not in e["file"]}
print("\n".join(sorted(files)))
EOF
    echo "Compiling $(wc -l <"$BUILD/qt-files.txt") files of the Qt part for Windows (syntax only)"
    if ! xargs -P "$JOBS" -I{} x86_64-w64-mingw32-g++-posix "${flags[@]}" {} <"$BUILD/qt-files.txt"; then
        echo "The Qt part does not compile for Windows (see above)" >&2
        status=1
    fi
else
    echo "note: the Qt part's Windows syntax check needs the Linux build in build/ first"
fi
exit $status
