# shellcheck shell=bash
# Sourced by the scripts that build the program and run it: its builds' settings, its Release
# build and its Debian package, the run again on a private X server, its window there and its
# console output.

# The program as release_build builds it in build/release.
# shellcheck disable=SC2034 # for the scripts that source this file
release_program=build/release/src/app/projectiles

# Configures the folder as a Release build without the tests, with the further CMake arguments
# given, and builds the target in it. Only the build's progress is printed.
release_build() { # FOLDER TARGET [CMAKE_ARGUMENT...]
    local folder=$1 target=$2
    shift 2
    cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=Release -DPROJECTILES_TESTS=OFF "$@" >/dev/null
    cmake --build "$folder" --parallel "$(nproc)" --target "$target"
}

# Packs the build in the folder with CPack into its Debian package, which it moves into dist.
pack_debian() { # FOLDER
    local packed=$1/cpack deb
    rm -rf "$packed"
    cpack --config "$1/CPackConfig.cmake" -B "$packed" >/dev/null
    mkdir -p dist
    for deb in "$packed"/*.deb; do
        mv "$deb" dist/
        echo "Wrote dist/$(basename "$deb")"
    done
}

# ON where compiler warnings are errors, that is in CI (which sets CI), else OFF: the value of
# the build's PROJECTILES_WERROR.
werror_setting() {
    if [[ -n "${CI:-}" ]]; then echo ON; else echo OFF; fi
}

# The value that the build in the folder keeps for the CMake variable in its cache.
cached_value() { # FOLDER VARIABLE
    sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}

# Whether the calling script already runs on the private X server that rerun_on_private_display
# gave it. The mark names the script, so a script that it starts gets a server of its own.
on_private_display() {
    [[ "${PROJECTILES_PRIVATE_DISPLAY_OF:-}" == "$(basename "$0")" ]]
}

# Starts the calling script again in its place, with the arguments given, on a private Xvfb
# server of its own that is stopped when the script ends. The scripts run from the repository.
rerun_on_private_display() {
    PROJECTILES_PRIVATE_DISPLAY_OF=$(basename "$0") exec scripts/with-xvfb.sh \
        "scripts/$(basename "$0")" "$@"
}

# Prints the id of the program's window once it is shown; fails if the process with the given
# id ends first or the window does not appear within 20 seconds.
program_window() {
    local program=$1 window=""
    for _ in $(seq 1 200); do
        window=$(xdotool search --onlyvisible --name '^Projectiles\.\.\.$' 2>/dev/null |
            head -n 1 || true)
        if [[ -n "$window" ]]; then
            echo "$window"
            return 0
        fi
        kill -0 "$program" 2>/dev/null || {
            echo "the program ended before its window opened" >&2
            return 1
        }
        sleep 0.1
    done
    echo "the program's window did not appear" >&2
    return 1
}

# The number of "%f\t" items in the program's console output saved in the file: each frame prints
# one per projectile in flight.
items_in() {
    tr -cd '\t' <"$1" | wc -c
}
