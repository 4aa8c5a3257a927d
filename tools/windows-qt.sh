#!/usr/bin/env bash
# Builds the Windows libraries the whole program needs, which Debian does not ship, from
# Debian's own sources with Debian's mingw-w64, into a cache outside the checkout:
#   Qt 6 (Core, Gui, Widgets, PrintSupport, the qwindows platform plugin, the Windows
#        style plugin), the same version as the Linux build's qt6-base, shared;
#   libical, the same version as the Linux build's, static, for the iCalendar module.
# A cache that is present and complete is reused; a half-built one is built again.
# Prints the Qt folder and the libical folder, one a line, on its last two lines.
#
# Environment: RUKANOTE_CACHE (default ~/.cache/rukanote) holds both folders,
# RUKANOTE_WINDOWS_QT and RUKANOTE_WINDOWS_LIBICAL name them one by one;
# RUKANOTE_JOBS is the build's parallelism (default: every core).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/tools/common.sh"

# qt6-base-dev gives the host tools (moc, rcc, uic) of the same version that the cross
# build of Qt and the program's build run; dpkg-dev unpacks the sources.
# With --cached it only says, by its exit status, whether both are cached and complete.
[ "${1:-}" = --cached ] || ensure_packages "${WINDOWS_BUILD_PACKAGES[@]}" >&2

package_version() { dpkg-query -W -f='${Version}' "$1"; }
QT_DEB_VERSION=$(package_version qt6-base-dev)       # 6.4.2+dfsg-10
ICAL_DEB_VERSION=$(package_version libical-dev)      # 3.0.16-1+b1 (a binary rebuild)
ICAL_DEB_VERSION=${ICAL_DEB_VERSION%+b[0-9]*}
QT_VERSION=${QT_DEB_VERSION%%+*}
ICAL_VERSION=${ICAL_DEB_VERSION%%-*}

CACHE=${RUKANOTE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rukanote}
QT_PREFIX=${RUKANOTE_WINDOWS_QT:-$CACHE/qt-$QT_VERSION-mingw}
ICAL_PREFIX=${RUKANOTE_WINDOWS_LIBICAL:-$CACHE/libical-$ICAL_VERSION-mingw}
JOBS=${RUKANOTE_JOBS:-$(nproc 2>/dev/null || echo 2)}
TOOLCHAIN="$ROOT/cmake/mingw-w64.cmake"
# A folder is complete when its stamp names the same sources and options; a change of
# either below builds it again.
STAMP=.rukanote-complete

# The Qt configuration: only what the diary uses. With OpenGL off Qt 6.4 still turns on
# its dynamic OpenGL loader, which the qwindows plugin then fails to compile; without
# Direct2D the DirectWrite font engine must go too or qwindows.dll and Qt6PrintSupport.dll
# do not link (the GDI font engine remains, which is what the Windows style draws with).
QT_OPTIONS=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_testlib=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF
    -DFEATURE_direct2d=OFF -DFEATURE_directwrite=OFF -DFEATURE_directwrite3=OFF
    -DFEATURE_tabletevent=OFF -DFEATURE_printsupport=ON -DFEATURE_style_windows=ON
    -DFEATURE_style_windowsvista=ON -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF
)
# libical: the library alone, static, with its own time zone data (Windows has no
# zoneinfo folder), and none of its optional parts.
ICAL_OPTIONS=(
    -DCMAKE_BUILD_TYPE=Release -DSTATIC_ONLY=ON -DSHARED_ONLY=OFF -DUSE_BUILTIN_TZDATA=ON
    -DICAL_GLIB=OFF -DICAL_GLIB_VAPI=OFF -DGOBJECT_INTROSPECTION=OFF -DICAL_BUILD_DOCS=OFF
    -DENABLE_GTK_DOC=OFF -DLIBICAL_BUILD_TESTING=OFF -DWITH_CXX_BINDINGS=OFF
    -DCMAKE_DISABLE_FIND_PACKAGE_ICU=ON -DCMAKE_DISABLE_FIND_PACKAGE_BDB=ON
)

stamp_text() { printf '%s\n' "$@"; }
complete() { [ -f "$1/$STAMP" ] && [ "$(cat "$1/$STAMP")" = "$2" ]; }

# fetch_source PACKAGE VERSION DIR: Debian's source package, unpacked with its patches
# into DIR. The deb-src entry lives only in a private apt configuration for this run, so
# the machine's own package lists are neither changed nor read.
fetch_source() {
    local package=$1 version=$2 dir=$3 apt
    apt=$(mktemp -d)
    # shellcheck disable=SC2064
    trap "rm -rf '$apt'" RETURN
    local suites
    suites=$(sed -n 's/^Suites: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -1)
    [ -n "$suites" ] || suites="bookworm bookworm-updates"
    {
        echo "Types: deb-src"
        echo "URIs: http://deb.debian.org/debian"
        echo "Suites: $suites"
        echo "Components: main"
        echo "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg"
    } >"$apt/debian-src.sources"
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial"
    local opts=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt"
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o Debug::NoLocking=1
        -o APT::Sandbox::User="$(id -un)")
    apt-get "${opts[@]}" -qq update >&2
    rm -rf "$dir"
    mkdir -p "$dir"
    (cd "$dir" && apt-get "${opts[@]}" -qq source "$package=$version" >&2 2>"$apt/source.log") && return 0
    # A mirror that lacks the Debian part of a source package (it happens) still has the
    # upstream tarball, checked against the index's hash; Debian's patches are for Linux.
    local uri name hash
    read -r uri name _ hash < <(apt-get "${opts[@]}" -qq source --print-uris "$package=$version" |
        grep "\.orig\.tar\." | head -1) || true
    if [ -z "${name:-}" ]; then
        cat "$apt/source.log" >&2
        return 1
    fi
    echo "note: $package $version without Debian's patches: $(grep -m1 -o 'Failed to fetch [^ ]*' "$apt/source.log")" >&2
    /usr/lib/apt/apt-helper "${opts[@]}" -qq download-file "${uri//\'/}" "$dir/$name" "$hash" >&2
    mkdir "$dir/$package-${version%%-*}"
    tar -xf "$dir/$name" -C "$dir/$package-${version%%-*}" --strip-components=1
}

# The host's Qt: its tools run during the cross build, found through its CMake folder
# (the toolchain file's find root would hide it).
HOST_CMAKE_DIR=$(dirname "$(dirname "$(dpkg -L qt6-base-dev | grep -m1 '/cmake/Qt6/Qt6Config.cmake$')")")

build_qt() {
    local stamp work src
    stamp=$(stamp_text "qt6-base $QT_DEB_VERSION" "${QT_OPTIONS[@]}")
    if complete "$QT_PREFIX" "$stamp"; then return 0; fi
    work="$CACHE/work-qt"
    echo "Building Qt $QT_VERSION for Windows into $QT_PREFIX (with $JOBS jobs)" >&2
    fetch_source qt6-base "$QT_DEB_VERSION" "$work/src"
    src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -1)
    rm -rf "$QT_PREFIX" "$work/build"
    local start=$SECONDS
    # An empty emulator: nothing built for Windows runs during Qt's build (its tools come
    # from the host), and Wine need not be there.
    cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_CROSSCOMPILING_EMULATOR= -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$HOST_CMAKE_DIR" \
        -DCMAKE_INSTALL_PREFIX="$QT_PREFIX" "${QT_OPTIONS[@]}" >"$work/configure.log" 2>&1 || {
        tail -40 "$work/configure.log" >&2
        echo "Qt's configure for Windows failed (the whole log: $work/configure.log)" >&2
        return 1
    }
    echo "Qt configured in $((SECONDS - start)) s" >&2
    start=$SECONDS
    cmake --build "$work/build" -j "$JOBS" >"$work/build.log" 2>&1 || {
        grep -B2 -A12 -m3 'error' "$work/build.log" >&2 || tail -40 "$work/build.log" >&2
        echo "Qt's build for Windows failed (the whole log: $work/build.log)" >&2
        return 1
    }
    cmake --install "$work/build" >"$work/install.log" 2>&1
    echo "Qt built in $((SECONDS - start)) s" >&2
    echo "$stamp" >"$QT_PREFIX/$STAMP"
    rm -rf "$work"
}

build_libical() {
    local stamp work src
    stamp=$(stamp_text "libical3 $ICAL_DEB_VERSION" "${ICAL_OPTIONS[@]}")
    if complete "$ICAL_PREFIX" "$stamp"; then return 0; fi
    work="$CACHE/work-libical"
    echo "Building libical $ICAL_VERSION for Windows into $ICAL_PREFIX" >&2
    fetch_source libical3 "$ICAL_DEB_VERSION" "$work/src"
    src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'libical3-*' | head -1)
    rm -rf "$ICAL_PREFIX" "$work/build"
    local start=$SECONDS
    cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
        -DCMAKE_CROSSCOMPILING_EMULATOR= -DCMAKE_INSTALL_PREFIX="$ICAL_PREFIX" \
        "${ICAL_OPTIONS[@]}" >"$work/configure.log" 2>&1 || {
        tail -40 "$work/configure.log" >&2
        echo "libical's configure for Windows failed (the whole log: $work/configure.log)" >&2
        return 1
    }
    cmake --build "$work/build" -j "$JOBS" >"$work/build.log" 2>&1 &&
        cmake --install "$work/build" >"$work/install.log" 2>&1 || {
        grep -B2 -A12 -m3 'error' "$work/build.log" >&2 || tail -40 "$work/build.log" >&2
        echo "libical's build for Windows failed (the whole log: $work/build.log)" >&2
        return 1
    }
    echo "libical built in $((SECONDS - start)) s" >&2
    echo "$stamp" >"$ICAL_PREFIX/$STAMP"
    rm -rf "$work"
}

if [ "${1:-}" = --cached ]; then
    complete "$QT_PREFIX" "$(stamp_text "qt6-base $QT_DEB_VERSION" "${QT_OPTIONS[@]}")" &&
        complete "$ICAL_PREFIX" "$(stamp_text "libical3 $ICAL_DEB_VERSION" "${ICAL_OPTIONS[@]}")"
    exit
fi
mkdir -p "$CACHE"
build_libical
build_qt
echo "$QT_PREFIX"
echo "$ICAL_PREFIX"
