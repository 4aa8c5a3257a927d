#!/usr/bin/env bash
# Builds the whole program for 64-bit Windows against the Qt and libical that
# tools/windows-qt.sh cross-builds (and builds first when they are not cached), and lays
# out the folder a Windows user unpacks, with its zip:
#   build-windows/package/rukanote-<version>-windows-x86_64/      (RUKANOTE_WINDOWS_OUT)
#   build-windows/package/rukanote-<version>-windows-x86_64.zip
#   build-windows/package/rukanote-<version>-windows-x86_64-setup.exe  (NSIS, per user)
# The folder holds the program and its three modules, the Qt DLLs, platforms/qwindows.dll,
# the Windows style plugin, the compiler's run-time DLLs, Qt's Japanese translations, the
# manual, a short README and the licences (licenses\). The installer installs that folder. Everything in it links the compiler's run-time as DLLs, so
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
SQLITE_PREFIX=$(library SQLITE)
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
    -DSQLite3_INCLUDE_DIR="$SQLITE_PREFIX/include" -DSQLite3_LIBRARY="$SQLITE_PREFIX/lib/libsqlite3.a" \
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

# Texts in Windows' own form: UTF-8 with a byte-order mark (Notepad of every version reads
# it so), lines ending in CR LF.
windows_text() {
    printf '\xef\xbb\xbf'
    sed 's/$/\r/'
}
sed "s/@VERSION@/$VERSION/" "$ROOT/tools/windows-readme.txt" | windows_text >"$DEST/README.txt"

# The licences of the program and of every library in the folder: the copyright files of
# the Debian packages built from the same sources, the licence texts they name, and a
# README that says which is whose and where each source is.
LICENSES="$DEST/licenses"
mkdir -p "$LICENSES"
source_of() { dpkg-query -W -f='${source:Package} ${source:Version}\n' "$1"; }
copyright_of() { echo "/usr/share/doc/$1/copyright"; }
ICU_PACKAGE=$(dpkg-query -W -f='${Depends}' libicu-dev | grep -o 'libicu[0-9]*' | head -1)
declare -A LIBRARY_PACKAGES=([Qt]=libqt6core6 [libical]=libical3 [QtKeychain]=libqt6keychain1
    [ICU]=$ICU_PACKAGE [SQLite]=libsqlite3-0 [GCC-runtime]=gcc-mingw-w64-base
    [mingw-w64]=mingw-w64-x86-64-dev)
windows_text <"$ROOT/doc/copyright" >"$LICENSES/rukanote.txt"
for name in "${!LIBRARY_PACKAGES[@]}"; do
    windows_text <"$(copyright_of "${LIBRARY_PACKAGES[$name]}")" >"$LICENSES/$name.txt"
done
for text in LGPL-3 GPL-3 MPL-2.0; do
    windows_text <"/usr/share/common-licenses/$text" >"$LICENSES/$text.txt"
done
sources=()
for name in "${!LIBRARY_PACKAGES[@]}"; do
    read -r source version < <(source_of "${LIBRARY_PACKAGES[$name]}")
    sources+=(-e "s|@${name}_SOURCE@|Debian's $source $version (https://snapshot.debian.org/package/$source/$version/)|")
done
sed -e "s/@VERSION@/$VERSION/" "${sources[@]}" "$ROOT/tools/windows-licenses.txt" |
    windows_text >"$LICENSES/README.txt"
if grep -q '@[A-Za-z_-]*@' "$LICENSES/README.txt"; then
    echo "The licences' README has a name left unfilled: $(grep -o '@[A-Za-z_-]*@' "$LICENSES/README.txt" | head -1)" >&2
    exit 1
fi

(cd "$OUT" && python3 -m zipfile -c "$NAME.zip" "$NAME")
echo "Windows zip: $OUT/$NAME.zip ($(du -k "$OUT/$NAME.zip" | cut -f1) KB)" >&2

# The installer: the same folder, installed for the user alone (tools/windows-installer.nsi).
# Its uninstaller removes the files the installer put there by name, deepest folders last,
# so that a diary kept in the program's folder stays.
SETUP="$OUT/$NAME-setup.exe"
UNINSTALL_LIST="$BUILD.uninstall.nsh"
{
    (cd "$DEST" && find . -type f | LC_ALL=C sort) |
        sed 's|^\./||; s|/|\\|g; s|.*|    Delete "$INSTDIR\\&"|'
    (cd "$DEST" && find . -mindepth 1 -type d | LC_ALL=C sort -r) |
        sed 's|^\./||; s|/|\\|g; s|.*|    RMDir "$INSTDIR\\&"|'
} >"$UNINSTALL_LIST"
rm -f "$SETUP"
makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$VERSION" -DSOURCE="$DEST" -DICON="$BUILD/rukanote.ico" \
    -DOUTFILE="$SETUP" -DFILELIST="$UNINSTALL_LIST" -DSIZE_KB="$(du -sk "$DEST" | cut -f1)" \
    "$ROOT/tools/windows-installer.nsi" >"$BUILD.installer.log" 2>&1 || {
    cat "$BUILD.installer.log" >&2
    echo "The Windows installer could not be made (makensis, above)" >&2
    exit 1
}
echo "Windows installer: $SETUP ($(du -k "$SETUP" | cut -f1) KB)" >&2
echo "$DEST"
