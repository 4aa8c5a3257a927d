#!/usr/bin/env bash
# Builds the Windows libraries the whole program needs, which Debian does not ship, from
# Debian's own sources with Debian's mingw-w64, into a cache outside the checkout:
#   Qt 6 (Core, Gui, Widgets, PrintSupport, Network with the Schannel TLS backend and local
#        sockets, the qwindows platform plugin, the Windows style plugin), the same version
#        as the Linux build's qt6-base, shared;
#   libical, the same version as the Linux build's, static, for the iCalendar module;
#   QtKeychain, the same version as the Linux build's, static, over that Qt, with its
#        Windows credential store backend, for the sync module's passwords;
#   ICU, the same version as the Linux build's, static, its common and i18n libraries with
#        only the data the era years need, for the Japanese calendar;
#   SQLite, the same version as the Linux build's, static, from its amalgamation, for the
#        sync's state.
# A cache that is present and complete is reused; a half-built one is built again. One
# build at a time: a second run (another checkout's ./test) waits for the first and then
# finds the cache complete.
# Prints NAME=FOLDER lines last: QT, LIBICAL, QTKEYCHAIN, ICU and SQLITE.
#
# Environment: RUKANOTE_CACHE (default ~/.cache/rukanote) holds the folders,
# RUKANOTE_WINDOWS_QT, RUKANOTE_WINDOWS_LIBICAL, RUKANOTE_WINDOWS_QTKEYCHAIN,
# RUKANOTE_WINDOWS_ICU and RUKANOTE_WINDOWS_SQLITE name them one by one; RUKANOTE_JOBS is the build's parallelism (default: every core).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$ROOT/tools/common.sh"

# qt6-base-dev gives the host tools (moc, rcc, uic) of the same version that the cross
# build of Qt and the program's build run; dpkg-dev unpacks the sources.
# With --cached it only says, by its exit status, whether all are cached and complete (and
# prints their folders when they are).
[ "${1:-}" = --cached ] || ensure_packages "${WINDOWS_BUILD_PACKAGES[@]}" >&2

package_version() { dpkg-query -W -f='${Version}' "$1"; }
QT_DEB_VERSION=$(package_version qt6-base-dev)       # 6.4.2+dfsg-10
ICAL_DEB_VERSION=$(package_version libical-dev)      # 3.0.16-1+b1 (a binary rebuild)
ICAL_DEB_VERSION=${ICAL_DEB_VERSION%+b[0-9]*}
KEYCHAIN_DEB_VERSION=$(package_version qtkeychain-qt6-dev)  # 0.13.2-5
KEYCHAIN_DEB_VERSION=${KEYCHAIN_DEB_VERSION%+b[0-9]*}
QT_VERSION=${QT_DEB_VERSION%%+*}
ICAL_VERSION=${ICAL_DEB_VERSION%%-*}
KEYCHAIN_VERSION=${KEYCHAIN_DEB_VERSION%%-*}
ICU_DEB_VERSION=$(package_version libicu-dev)          # 72.1-3+deb12u1
ICU_VERSION=${ICU_DEB_VERSION%%-*}
SQLITE_DEB_VERSION=$(package_version libsqlite3-dev)   # 3.40.1-2+deb12u2
SQLITE_VERSION=${SQLITE_DEB_VERSION%%-*}

CACHE=${RUKANOTE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/rukanote}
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
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_testlib=OFF
    -DFEATURE_network=ON -DFEATURE_localserver=ON -DFEATURE_schannel=ON -DFEATURE_openssl=OFF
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
# QtKeychain: the library alone, static (linked into the sync module), for Qt 6, keeping
# passwords in Windows' credential store (the Credential Manager), without translations.
KEYCHAIN_OPTIONS=(
    -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DBUILD_WITH_QT6=ON
    -DBUILD_TRANSLATIONS=OFF -DBUILD_TEST_APPLICATION=OFF -DUSE_CREDENTIAL_STORE=ON
)
# ICU: the common and i18n libraries, static, without the legacy code page converters
# (the diary converts code page 932 itself) and none of ICU's tools, tests or samples.
ICU_OPTIONS=(
    --enable-static --disable-shared --disable-tools --disable-tests --disable-samples
    --disable-extras --disable-layoutex --disable-icuio --with-data-packaging=static
)
ICU_FLAGS="-DU_STATIC_IMPLEMENTATION -DUCONFIG_NO_LEGACY_CONVERSION=1"
# Of ICU's data, some 30 MB, only what the era years read, about 0.8 MB: the Japanese
# locale and the root it inherits from (the era names), the shared key pool and locale
# index, the supplemental data (the eras' first days), the likely subtags that resolve
# "ja_JP@calendar=japanese", NFKC (full-width 「Ｒ８」), the time zone tables that a
# calendar opens (with Windows' zone names mapped to the others), and the data's version,
# which the era years' cache is checked against.
ICU_DATA_ITEMS=(ja.res ja_JP.res root.res pool.res res_index.res supplementalData.res
    likelySubtags.res nfkc.nrm zoneinfo64.res timezoneTypes.res windowsZones.res icuver.res)
# SQLite: its amalgamation, made on the host from Debian's source (which has the source
# tree, not the amalgamation; making it runs tclsh), compiled with the library's defaults
# and without the loading of extensions, which nothing uses.
SQLITE_FLAGS="-O2 -DSQLITE_THREADSAFE=1 -DSQLITE_OMIT_LOAD_EXTENSION"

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

QT_STAMP=$(stamp_text "qt6-base $QT_DEB_VERSION" "${QT_OPTIONS[@]}")
ICAL_STAMP=$(stamp_text "libical3 $ICAL_DEB_VERSION" "${ICAL_OPTIONS[@]}")
KEYCHAIN_STAMP=$(stamp_text "qtkeychain $KEYCHAIN_DEB_VERSION" "$QT_STAMP" "${KEYCHAIN_OPTIONS[@]}")
ICU_STAMP=$(stamp_text "icu $ICU_DEB_VERSION" "${ICU_OPTIONS[@]}" "$ICU_FLAGS" "${ICU_DATA_ITEMS[@]}")
SQLITE_STAMP=$(stamp_text "sqlite3 $SQLITE_DEB_VERSION" "$SQLITE_FLAGS")
# Each folder's name ends in its stamp's digest: a checkout whose script builds another
# configuration builds a folder of its own beside this one instead of over it.
digest() { printf '%s' "$1" | sha256sum | cut -c1-8; }
QT_PREFIX=${RUKANOTE_WINDOWS_QT:-$CACHE/qt-$QT_VERSION-mingw-$(digest "$QT_STAMP")}
ICAL_PREFIX=${RUKANOTE_WINDOWS_LIBICAL:-$CACHE/libical-$ICAL_VERSION-mingw-$(digest "$ICAL_STAMP")}
KEYCHAIN_PREFIX=${RUKANOTE_WINDOWS_QTKEYCHAIN:-$CACHE/qtkeychain-$KEYCHAIN_VERSION-mingw-$(digest "$KEYCHAIN_STAMP")}
ICU_PREFIX=${RUKANOTE_WINDOWS_ICU:-$CACHE/icu-$ICU_VERSION-mingw-$(digest "$ICU_STAMP")}
SQLITE_PREFIX=${RUKANOTE_WINDOWS_SQLITE:-$CACHE/sqlite-$SQLITE_VERSION-mingw-$(digest "$SQLITE_STAMP")}

# build_library LABEL SOURCE VERSION PREFIX STAMP CMAKE-ARGUMENT...: Debian's source
# package SOURCE=VERSION configured, built and installed into PREFIX, which is marked
# complete with STAMP; nothing is done when it already is. Every failure names the step
# that failed and keeps its log.
build_library() {
    local label=$1 package=$2 version=$3 prefix=$4 stamp=$5
    shift 5
    if complete "$prefix" "$stamp"; then return 0; fi
    local work="$CACHE/work-$package" src start=$SECONDS
    echo "Building $label for Windows into $prefix (with $JOBS jobs)" >&2
    fetch_source "$package" "$version" "$work/src" || {
        echo "The source of $label ($package $version) could not be fetched" >&2
        return 1
    }
    src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -1)
    rm -rf "$prefix" "$work/build"
    # An empty emulator: nothing built for Windows runs during these builds (their tools
    # come from the host), and Wine need not be there.
    cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_CROSSCOMPILING_EMULATOR= \
        -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$work/configure.log" 2>&1 || {
        tail -40 "$work/configure.log" >&2
        echo "The configure of $label for Windows failed (the whole log: $work/configure.log)" >&2
        return 1
    }
    echo "$label configured in $((SECONDS - start)) s" >&2
    start=$SECONDS
    cmake --build "$work/build" -j "$JOBS" >"$work/build.log" 2>&1 || {
        grep -B2 -A12 -m3 'error' "$work/build.log" >&2 || tail -40 "$work/build.log" >&2
        echo "The build of $label for Windows failed (the whole log: $work/build.log)" >&2
        return 1
    }
    cmake --install "$work/build" >"$work/install.log" 2>&1 || {
        tail -40 "$work/install.log" >&2
        echo "The install of $label for Windows failed (the whole log: $work/install.log)" >&2
        return 1
    }
    echo "$label built in $((SECONDS - start)) s" >&2
    echo "$stamp" >"$prefix/$STAMP"
    rm -rf "$work"
}

# ICU has no CMake build: its configure for the target, then its common and i18n libraries
# alone. A cross configure asks for a host build of ICU's tools, which only its data and
# tools folders use: an empty stand-in is given, and the data library is made here from
# the prebuilt data of the source with the host's icupkg and genccode (icu-devtools, the
# same ICU version): the chosen items packed anew and assembled into the symbol that ICU
# looks for its data under, so that the libraries find it linked in.
build_icu() {
    if complete "$ICU_PREFIX" "$ICU_STAMP"; then return 0; fi
    local work="$CACHE/work-icu" src start=$SECONDS
    echo "Building ICU $ICU_VERSION for Windows into $ICU_PREFIX (with $JOBS jobs)" >&2
    fetch_source icu "$ICU_DEB_VERSION" "$work/src" || {
        echo "The source of ICU (icu $ICU_DEB_VERSION) could not be fetched" >&2
        return 1
    }
    src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'icu-*' | head -1)/source
    rm -rf "$ICU_PREFIX" "$work/build" "$work/host" "$work/data"
    mkdir -p "$work/host/config" "$work/build/lib" "$work/build/bin" "$work/data/items"
    echo "# no host tools: only the libraries are cross-built" >"$work/host/config/icucross.mk"
    cp "$work/host/config/icucross.mk" "$work/host/config/icucross.inc"
    (cd "$work/build" && "$src/configure" --host=x86_64-w64-mingw32 --with-cross-build="$work/host" \
        --prefix="$ICU_PREFIX" "${ICU_OPTIONS[@]}" CC=x86_64-w64-mingw32-gcc-posix \
        CXX=x86_64-w64-mingw32-g++-posix CFLAGS=-O2 CXXFLAGS=-O2 CPPFLAGS="$ICU_FLAGS") \
        >"$work/configure.log" 2>&1 || {
        tail -40 "$work/configure.log" >&2
        echo "The configure of ICU for Windows failed (the whole log: $work/configure.log)" >&2
        return 1
    }
    make -C "$work/build/common" -j "$JOBS" >"$work/build.log" 2>&1 &&
        make -C "$work/build/i18n" -j "$JOBS" >>"$work/build.log" 2>&1 || {
        grep -B2 -A12 -m3 'error' "$work/build.log" >&2 || tail -40 "$work/build.log" >&2
        echo "The build of ICU for Windows failed (the whole log: $work/build.log)" >&2
        return 1
    }
    local data="$work/data" archive name=icudt${ICU_VERSION%%.*}l
    archive=$(find "$src/data/in" -maxdepth 1 -name "$name.dat" | head -1)
    {
        [ -n "$archive" ] && icupkg -l "$archive" >"$data/all.txt" &&
            printf '%s\n' "${ICU_DATA_ITEMS[@]}" >"$data/keep.txt" &&
            grep -v -x -F -f "$data/keep.txt" "$data/all.txt" >"$data/remove.txt" &&
            icupkg -r "$data/remove.txt" "$archive" "$data/items/$name.dat" &&
            [ "$(icupkg -l "$data/items/$name.dat" | wc -l)" -eq ${#ICU_DATA_ITEMS[@]} ] &&
            genccode -q -a gcc-mingw64 -e "icudt${ICU_VERSION%%.*}" --skip-dll-export -d "$data" \
                "$data/items/$name.dat" &&
            x86_64-w64-mingw32-gcc-posix -c "$data/${name}_dat.S" -o "$data/data.o" &&
            x86_64-w64-mingw32-ar rcs "$work/build/lib/libsicudt.a" "$data/data.o"
    } >"$data/data.log" 2>&1 || {
        cat "$data/data.log" >&2
        echo "ICU's data for Windows could not be made (from ${archive:-no $name.dat in $src/data/in}: ${ICU_DATA_ITEMS[*]})" >&2
        return 1
    }
    mkdir -p "$ICU_PREFIX/lib" "$ICU_PREFIX/include/unicode"
    cp "$work/build/lib/libsicuuc.a" "$work/build/lib/libsicuin.a" "$work/build/lib/libsicudt.a" "$ICU_PREFIX/lib/"
    cp "$src/common/unicode/"*.h "$src/i18n/unicode/"*.h "$ICU_PREFIX/include/unicode/"
    echo "ICU built in $((SECONDS - start)) s" >&2
    echo "$ICU_STAMP" >"$ICU_PREFIX/$STAMP"
    rm -rf "$work"
}

build_sqlite() {
    if complete "$SQLITE_PREFIX" "$SQLITE_STAMP"; then return 0; fi
    local work="$CACHE/work-sqlite" src start=$SECONDS
    echo "Building SQLite $SQLITE_VERSION for Windows into $SQLITE_PREFIX" >&2
    fetch_source sqlite3 "$SQLITE_DEB_VERSION" "$work/src" || {
        echo "The source of SQLite (sqlite3 $SQLITE_DEB_VERSION) could not be fetched" >&2
        return 1
    }
    src=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name 'sqlite3-*' | head -1)
    rm -rf "$SQLITE_PREFIX" "$work/build"
    mkdir -p "$work/build"
    (cd "$work/build" && "$src/configure" --disable-tcl && make -j "$JOBS" sqlite3.c) \
        >"$work/build.log" 2>&1 || {
        tail -40 "$work/build.log" >&2
        echo "SQLite's amalgamation could not be made (the whole log: $work/build.log)" >&2
        return 1
    }
    mkdir -p "$SQLITE_PREFIX/include" "$SQLITE_PREFIX/lib"
    # shellcheck disable=SC2086
    x86_64-w64-mingw32-gcc-posix $SQLITE_FLAGS -c "$work/build/sqlite3.c" -o "$work/build/sqlite3.o" \
        >>"$work/build.log" 2>&1 &&
        x86_64-w64-mingw32-ar rcs "$SQLITE_PREFIX/lib/libsqlite3.a" "$work/build/sqlite3.o" || {
        tail -40 "$work/build.log" >&2
        echo "The build of SQLite for Windows failed (the whole log: $work/build.log)" >&2
        return 1
    }
    cp "$work/build/sqlite3.h" "$SQLITE_PREFIX/include/"
    echo "SQLite built in $((SECONDS - start)) s" >&2
    echo "$SQLITE_STAMP" >"$SQLITE_PREFIX/$STAMP"
    rm -rf "$work"
}

folders() {
    echo "QT=$QT_PREFIX"
    echo "LIBICAL=$ICAL_PREFIX"
    echo "QTKEYCHAIN=$KEYCHAIN_PREFIX"
    echo "ICU=$ICU_PREFIX"
    echo "SQLITE=$SQLITE_PREFIX"
}
if [ "${1:-}" = --cached ]; then
    complete "$QT_PREFIX" "$QT_STAMP" && complete "$ICAL_PREFIX" "$ICAL_STAMP" &&
        complete "$KEYCHAIN_PREFIX" "$KEYCHAIN_STAMP" && complete "$ICU_PREFIX" "$ICU_STAMP" &&
        complete "$SQLITE_PREFIX" "$SQLITE_STAMP" || exit 1
    folders
    exit
fi
mkdir -p "$CACHE"
# The cache is built by one run at a time: two at once would build into the same work
# folders and remove each other's. The lock goes with the process, however it ends.
exec 9>"$CACHE/.build.lock"
if ! flock -n 9; then
    echo "Waiting for another build of the Windows libraries in $CACHE to finish" >&2
    flock 9
fi
build_library "libical $ICAL_VERSION" libical3 "$ICAL_DEB_VERSION" "$ICAL_PREFIX" "$ICAL_STAMP" \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" "${ICAL_OPTIONS[@]}"
build_library "Qt $QT_VERSION" qt6-base "$QT_DEB_VERSION" "$QT_PREFIX" "$QT_STAMP" \
    -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$HOST_CMAKE_DIR" \
    "${QT_OPTIONS[@]}"
# Over the Windows Qt: Qt's own toolchain file finds it and chains to the project's.
build_library "QtKeychain $KEYCHAIN_VERSION" qtkeychain "$KEYCHAIN_DEB_VERSION" "$KEYCHAIN_PREFIX" \
    "$KEYCHAIN_STAMP" -DCMAKE_TOOLCHAIN_FILE="$QT_PREFIX/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$TOOLCHAIN" "${KEYCHAIN_OPTIONS[@]}"
build_icu
build_sqlite
folders
