#!/usr/bin/env bash
# Builds the whole program for 64-bit Windows against the Qt and libical that
# tools/windows-qt.sh cross-builds (and builds first when they are not cached), and lays
# out the folder a Windows user unpacks, with its zip:
#   build-windows/package/rukanote-<version>-windows-x86_64/      (RUKANOTE_WINDOWS_OUT)
#   build-windows/package/rukanote-<version>-windows-x86_64.zip
# The folder holds the program and its three modules, the Qt DLLs, platforms/qwindows.dll,
# the Windows style plugin, the compiler's run-time DLLs, Qt's Japanese translations, the
# manual and a short README. Everything in it links the compiler's run-time as DLLs, so
# that the program, its modules and Qt share one C++ run-time in one process.
# Prints the folder on its last line.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/tools/common.sh"
ensure_packages "${WINDOWS_BUILD_PACKAGES[@]}" >&2

# The libraries' folders, from the NAME=FOLDER lines that tools/windows-qt.sh ends with.
if ! libraries=$("$ROOT/tools/windows-qt.sh"); then
    echo "The Windows libraries could not be built (tools/windows-qt.sh, above)" >&2
    exit 1
fi
library() {
    local folder
    folder=$(sed -n "s/^$1=//p" <<<"$libraries" | tail -n 1)
    if [ -z "$folder" ] || [ ! -d "$folder" ]; then
        echo "tools/windows-qt.sh named no $1 folder that exists (it printed: ${libraries:-nothing})" >&2
        exit 1
    fi
    echo "$folder"
}
QT_PREFIX=$(library QT)
ICAL_PREFIX=$(library LIBICAL)
KEYCHAIN_PREFIX=$(library QTKEYCHAIN)
ICU_PREFIX=$(library ICU)
JOBS=${RUKANOTE_JOBS:-$(nproc 2>/dev/null || echo 2)}
BUILD="$ROOT/build-windows/program"
OUT=${RUKANOTE_WINDOWS_OUT:-$ROOT/build-windows/package}
VERSION=$(sed -n 's/^project(rukanote VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")
NAME="rukanote-$VERSION-windows-x86_64"
DEST="$OUT/$NAME"

# Qt's own toolchain file finds the Windows Qt and chains to the project's: the project's
# alone re-roots every find under the mingw-w64 system root, where no Qt is. libical is
# named outright for the same reason.
start=$SECONDS
mkdir -p "$(dirname "$BUILD")"
cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$QT_PREFIX/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" -DRUKANOTE_MINGW_SHARED_RUNTIME=ON \
    -DCMAKE_CROSSCOMPILING_EMULATOR= -DBUILD_TESTING=OFF -DRUKANOTE_BENCH=OFF \
    -DRUKANOTE_ICAL_INCLUDE="$ICAL_PREFIX/include" -DRUKANOTE_ICAL_LIBRARY="$ICAL_PREFIX/lib/libical.a" \
    -DQt6Keychain_DIR="$KEYCHAIN_PREFIX/lib/cmake/Qt6Keychain" -DRUKANOTE_WINDOWS_ICU="$ICU_PREFIX" \
    >"$BUILD.configure.log" 2>&1 || {
    cat "$BUILD.configure.log" >&2
    echo "The Windows program's configure failed (above)" >&2
    exit 1
}
cmake --build "$BUILD" -j "$JOBS" --target rukanote rukanote-printing rukanote-ical rukanote-sync \
    >"$BUILD.build.log" 2>&1 || {
    grep -B2 -A10 -m5 'error' "$BUILD.build.log" >&2 || tail -40 "$BUILD.build.log" >&2
    echo "The Windows program does not build (the whole log: $BUILD.build.log)" >&2
    exit 1
}
echo "Windows program built in $((SECONDS - start)) s" >&2

rm -rf "$DEST" "$OUT/$NAME.zip"
mkdir -p "$DEST/platforms" "$DEST/styles" "$DEST/tls" "$DEST/translations"
cp "$BUILD/rukanote.exe" "$BUILD/rukanote-printing.dll" "$BUILD/rukanote-ical.dll" "$BUILD/rukanote-sync.dll" "$DEST/"
for module in Core Gui Widgets PrintSupport Network; do cp "$QT_PREFIX/bin/Qt6$module.dll" "$DEST/"; done
cp "$QT_PREFIX/plugins/platforms/qwindows.dll" "$DEST/platforms/"
# TLS through Windows' own Schannel, with the system's certificates.
cp "$QT_PREFIX/plugins/tls/qschannelbackend.dll" "$DEST/tls/"
cp "$QT_PREFIX/plugins/styles/qwindowsvistastyle.dll" "$DEST/styles/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
    cp "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)" "$DEST/"
done
QT_TRANSLATIONS=$(qmake6 -query QT_INSTALL_TRANSLATIONS 2>/dev/null || echo /usr/share/qt6/translations)
cp "$QT_TRANSLATIONS/qtbase_ja.qm" "$DEST/translations/"
cp "$ROOT/help/manual.html" "$DEST/"
cp -r "$ROOT/help/images" "$DEST/images"
x86_64-w64-mingw32-strip --strip-unneeded "$DEST"/*.exe "$DEST"/*.dll "$DEST"/*/*.dll

# The README in Windows' own form: UTF-8 with a byte-order mark (Notepad of every version
# reads it so), lines ending in CR LF.
{
    printf '\xef\xbb\xbf'
    sed "s/@VERSION@/$VERSION/; s/\$/\r/" "$ROOT/tools/windows-readme.txt"
} >"$DEST/README.txt"

(cd "$OUT" && python3 -m zipfile -c "$NAME.zip" "$NAME")
echo "Windows zip: $OUT/$NAME.zip ($(du -k "$OUT/$NAME.zip" | cut -f1) KB)" >&2
echo "$DEST"
