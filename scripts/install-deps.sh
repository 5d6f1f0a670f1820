#!/usr/bin/env bash
# Installs the Debian packages the program needs to build; with --test also what the tests and
# benchmarks need, with --package what the Debian package is made and checked with, with --web
# what builds the web page and with --browser what the page is tested in. Further package names
# given after the options are installed as well. As root it installs with apt-get; otherwise it
# prints the exact command.
# Usage: install-deps.sh [--test] [--package] [--web] [--browser] [PACKAGE...]
#
# Another package manager, such as the automatic updates of a fresh desktop, may hold apt's or
# dpkg's lock for minutes: apt-get then waits for it, by default for up to 10 minutes, and
# APT_LOCK_WAIT sets how long in seconds.
set -euo pipefail

# The compiler and CMake, whose GLUT module takes freeglut's own flags from pkgconf; the headers
# and link libraries of GLUT, GLU, GL (with GLVND's libOpenGL and libGLX), GLEW (the loader of the
# OpenGL 3.3 functions) and Xlib; Mesa's software renderer to run on.
packages=(cmake make g++ pkgconf libglut-dev libglu1-mesa-dev libgl-dev libopengl-dev libglx-dev
    libglew-dev libx11-dev libgl1-mesa-dri)
while [[ $# -gt 0 ]]; do
    case "$1" in
    # The program tests ask the X server, through its X-Resource extension, which process owns
    # a window.
    --test) packages+=(libgtest-dev libbenchmark-dev xvfb xdotool valgrind libxres-dev) ;;
    # CPack asks dpkg-shlibdeps for the dependencies and file which files are programs;
    # ImageMagick scales the icon to the theme's sizes, and the check validates the software
    # centres' metainfo and the desktop entry and reads the metainfo with Python.
    --package) packages+=(dpkg-dev file lintian imagemagick appstream desktop-file-utils python3) ;;
    # Emscripten builds the web page; its JavaScript optimiser needs the acorn parser.
    --web) packages+=(emscripten node-acorn) ;;
    # The page tests drive Debian's Chromium with a driver from the npm registry. npm comes with
    # some builds of Node.js; only where it is missing is Debian's package needed.
    --browser)
        packages+=(chromium)
        command -v npm >/dev/null || packages+=(npm)
        ;;
    *) break ;;
    esac
    shift
done
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
    if [[ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" != "install ok installed" ]]; then
        missing+=("$package")
    fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them with:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
fi

lock_wait=${APT_LOCK_WAIT:-600}
if ! [[ "$lock_wait" =~ ^[0-9]+$ ]]; then
    echo "APT_LOCK_WAIT is a whole number of seconds, not '$lock_wait'" >&2
    exit 2
fi
deadline=$((SECONDS + lock_wait))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Apt's words for a lock that another process holds ("Could not get lock FILE. It is held by
# process PID (NAME)"), said the other way round.
lock_holder() {
    local words=${1%...}
    if [[ "$words" =~ ^Could\ not\ get\ lock\ (.+)\.\ It\ is\ held\ by\ process\ (.+)$ ]]; then
        words="process ${BASH_REMATCH[2]} holds ${BASH_REMATCH[1]}"
    fi
    echo "$words"
}

# Says once what apt-get waits for; the words are kept for the message that gives up.
say_waiting() {
    [[ -e "$work/waiting" ]] && return 0
    lock_holder "$1" >"$work/waiting"
    echo "Waiting for another package manager to finish: $(cat "$work/waiting")."
    echo "Waiting for up to $lock_wait s (APT_LOCK_WAIT sets how long, in seconds)."
}

say_going_on() {
    if [[ -e "$work/waiting" && ! -e "$work/going-on" ]]; then
        : >"$work/going-on"
        echo "The other package manager has finished; going on."
    fi
}

# Reads apt-get's output, which is not shown, for the lines it prints while it waits for a lock
# by itself; the next line comes once it has the lock.
watch_for_waits() {
    local line waited=""
    while IFS= read -r line; do
        if [[ "$line" == "Waiting for cache lock: "* ]]; then
            say_waiting "${line#Waiting for cache lock: }"
            waited=1
        elif [[ -n "$waited" ]]; then
            say_going_on
        fi
    done
}

# Runs apt-get with the arguments given, waiting until the deadline while another package manager
# holds a lock it needs. Bookworm's apt-get waits by itself (DPkg::Lock::Timeout) only for dpkg's
# locks, which install takes; the package lists' lock, which update takes, and the download
# folder's, which install takes too, it gives up at once: it is started again a second later.
apt_get() {
    local status held
    while :; do
        status=0
        apt-get -q -o DPkg::Lock::Timeout=$((deadline > SECONDS ? deadline - SECONDS : 0)) "$@" \
            2>"$work/errors" | watch_for_waits || status=${PIPESTATUS[0]}
        [[ $status -eq 0 ]] && break
        held=$(sed -n 's/^E: \(Could not get lock .*\)$/\1/p;T;q' "$work/errors")
        [[ -n "$held" && $SECONDS -lt $deadline ]] || break
        say_waiting "$held"
        sleep 1
    done
    cat "$work/errors" >&2
    if [[ $status -eq 0 ]]; then
        say_going_on
    elif grep -q -e '^E: Could not get lock' -e '^E: Unable to acquire the dpkg frontend lock' \
        -e '^E: Unable to lock' "$work/errors"; then
        if [[ -e "$work/waiting" ]]; then
            held=$(cat "$work/waiting")
        elif [[ -n "$held" ]]; then
            held=$(lock_holder "$held")
        else
            held="another package manager holds dpkg's lock"
        fi
        echo "Gave up after waiting $lock_wait s: $held." >&2
        echo "Once it has finished, run the command again, or install the packages with:" >&2
        echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    fi
    return "$status"
}

echo "Installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt_get update
apt_get install -y --no-install-recommends "${missing[@]}"
