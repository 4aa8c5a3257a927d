# Shared by ./run and ./test: install what the build needs, configure, build.
# Sourced, not run; expects ROOT to be the project's root.

# What the program itself needs to build and run.
BUILD_PACKAGES=(cmake g++ make ninja-build pkg-config qt6-base-dev qt6-qpa-plugins libgl-dev libical-dev libicu-dev libfontconfig-dev tzdata qtkeychain-qt6-dev libsqlite3-dev
    fonts-ipafont-gothic fonts-ipafont-mincho qt6-translations-l10n)
# What the tests and benchmarks need besides.
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libxdamage-dev libx11-dev python3
    python3-icalendar python3-dateutil radicale xandikos python3-caldav calcurse openssl python3-dbusmock
    dbus-daemon dbus-bin libfaketime xvfb at-spi2-core python3-pyatspi)

# What tools/windows-check.sh needs: the Windows compilers, Wine and GoogleTest's sources.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 googletest)
# What building the Windows libraries and the program over them needs besides
# (tools/windows-qt.sh, tools/windows-package.sh: the versions of Debian's own builds, ICU's
# data tools, the icon's pictures, the installer), and what runs the program under Wine
# beside the Linux build, and the server and the other client of its sync round.
WINDOWS_BUILD_PACKAGES=(g++-mingw-w64-x86-64-posix cmake ninja-build make perl dpkg-dev qt6-base-dev
    qt6-translations-l10n libical-dev qtkeychain-qt6-dev libicu-dev icu-devtools libsqlite3-dev tcl
    icoutils nsis python3)
WINDOWS_GUI_PACKAGES=(xvfb openbox xdotool python3-xlib fonts-ipafont-gothic fonts-ipafont-mincho
    radicale python3-caldav)

missing_packages() {
    local pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" \
            || printf '%s\n' "$pkg"
    done
}

# Installs the named Debian packages that are missing: as root directly, else with sudo,
# else prints the exact command and fails.
ensure_packages() {
    local missing
    mapfile -t missing < <(missing_packages "$@")
    [ ${#missing[@]} -eq 0 ] && return 0
    local cmd=(apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=600 "${missing[@]}")
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
            sudo=(sudo)
        else
            echo "Missing Debian packages. Install them with:" >&2
            echo "  sudo DEBIAN_FRONTEND=noninteractive ${cmd[*]}" >&2
            return 1
        fi
    fi
    echo "Installing: ${missing[*]}"
    if [ ! -f /tmp/.rukanote-apt-updated ]; then
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq && touch /tmp/.rukanote-apt-updated
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive "${cmd[@]}"
}

# build_project [TARGET]: configures build/ (once) and builds TARGET, or everything.
# ./run configures without the tests and benchmarks; ./test turns them on.
build_project() {
    local jobs target=${1:-}
    jobs=$(nproc 2>/dev/null || echo 2)
    local options=(-DBUILD_TESTING=ON -DRUKANOTE_BENCH=ON)
    if [ -n "$target" ]; then
        options=()
        [ -f "$ROOT/build/CMakeCache.txt" ] || options=(-DBUILD_TESTING=OFF -DRUKANOTE_BENCH=OFF)
    fi
    # ccache, when installed, keeps compiled objects across clean builds and worktrees. It
    # takes a file compiled with diary_ui's precompiled header only when told that no time
    # macro is used and that the header is the one named on the command line (the launcher
    # tells it, so that every build of the folder does).
    if command -v ccache >/dev/null 2>&1; then
        options+=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;CCACHE_SLOPPINESS=pch_defines,time_macros;ccache")
        export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$ROOT}"
    fi
    # Ninja for a new build folder (its job pools keep links from starving the compiles); a
    # folder already configured keeps its generator.
    if [ ! -f "$ROOT/build/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
        options+=(-G Ninja)
    fi
    cmake -S "$ROOT" -B "$ROOT/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" || return 1
    cmake --build "$ROOT/build" -j "$jobs" ${target:+--target "$target"}
}
