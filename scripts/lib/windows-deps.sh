# shellcheck shell=bash
# Sourced, from the repository's folder, by the scripts that build the Windows build's libraries
# from Debian's own source packages (scripts/windows-freeglut.sh and scripts/windows-glew.sh):
# where they go, the fetch of a source package, the build, and the record that a library is
# built.

# Each library's source, build and install folders, and the private apt configuration, lie here.
windows_deps=$PWD/build/windows-deps
# Every library is built with the program's own toolchain file.
windows_toolchain=$PWD/cmake/mingw-w64-x86_64.cmake

# Whether the library installed in PREFIX was built from PACKAGE's source package with the
# toolchain file as it is now; a changed compiler setup builds it again.
windows_dep_built() { # PREFIX PACKAGE
    [[ -f "$1/.built-from" && "$(cat "$1/.built-from")" == "$(windows_dep_inputs "$2")" ]]
}

# Records, once the library in PREFIX is installed, what it was built from.
windows_dep_mark_built() { # PREFIX PACKAGE
    windows_dep_inputs "$2" >"$1/.built-from"
}

windows_dep_inputs() { # PACKAGE
    echo "$1-source toolchain $(sha256sum "$windows_toolchain" | cut -d' ' -f1)"
}

# Unpacks Debian's source package PACKAGE into build/windows-deps/PACKAGE-src, emptied first,
# and prints the unpacked source tree; what it does goes to standard error.
#
# Fetching a source needs a deb-src entry, which a machine often lacks. The entries are derived
# from this machine's own apt sources (same URIs, suites, components and keyrings) into a private
# apt configuration in build/windows-deps/apt, so the system's configuration stays as it was and
# no mirror is named here.
fetch_debian_source() { # PACKAGE
    local package=$1
    local apt_dir=$windows_deps/apt into=$windows_deps/$1-src file source_dir
    # The entries are derived anew each time; the package lists stay, so that the next library's
    # fetch downloads only what changed.
    rm -rf "$apt_dir/sources.list" "$apt_dir/sources.list.d" "$into"
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" \
        "$apt_dir/cache/archives/partial" "$into"

    # deb822 files: every stanza that offers binary packages offers their sources too.
    shopt -s nullglob
    for file in /etc/apt/sources.list.d/*.sources; do
        sed -E 's/^Types:.*$/Types: deb-src/I' "$file" >"$apt_dir/sources.list.d/$(basename "$file")"
    done
    # One-line files: each "deb" line becomes the same "deb-src" line, options included.
    : >"$apt_dir/sources.list"
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f "$file" ]] || continue
        sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$file" >>"$apt_dir/sources.list"
    done
    shopt -u nullglob

    local private_apt=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
        -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
        -o "Dir::State::Lists=$apt_dir/lists"
        -o "Dir::Cache=$apt_dir/cache"
        -o "APT::Sandbox::User=$(id -un)"
        -o "Debug::NoLocking=true")
    echo "Fetching Debian's $package source package" >&2
    apt-get "${private_apt[@]}" -qq update >&2
    (cd "$into" && apt-get "${private_apt[@]}" -qq source "$package" >/dev/null)
    source_dir=$(find "$into" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)
    if [[ -z "$source_dir" ]]; then
        echo "apt-get source $package gave no source tree" >&2
        return 1
    fi
    echo "$source_dir"
}

# Builds the library of Debian's source package PACKAGE as a static MinGW-w64 library, once, with
# the CMake build in its source tree's folder CMAKE_FOLDER, the target given (all where empty) and
# the further CMake arguments, and installs it into build/windows-deps/PACKAGE; a later run finds
# it built and does nothing. A function windows_dep_finish, where the calling script defines one,
# is called with the source tree and the install folder before the library counts as built.
# Prints the install folder on standard output, and what it does on standard error.
build_windows_dep() { # PACKAGE CMAKE_FOLDER TARGET [CMAKE_ARGUMENT...]
    local package=$1 folder=$2 target=$3
    shift 3
    local prefix=$windows_deps/$package build=$windows_deps/$package-build
    local log=$windows_deps/$package-build.log source_dir
    if windows_dep_built "$prefix" "$package"; then
        echo "$prefix"
        return 0
    fi
    rm -rf "$build" "$prefix"
    source_dir=$(fetch_debian_source "$package")
    echo "Building $package for Windows from $(basename "$source_dir")" >&2
    # The libraries' own sources warn here and there; that is their business, so the log is shown
    # only on failure.
    {
        cmake -S "$source_dir/$folder" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$windows_toolchain" \
            -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@" &&
            cmake --build "$build" --parallel "$(nproc)" ${target:+--target "$target"} &&
            cmake --install "$build"
    } >"$log" 2>&1 || { cat "$log" >&2; return 1; }
    if declare -F windows_dep_finish >/dev/null; then
        windows_dep_finish "$source_dir" "$prefix"
    fi
    windows_dep_mark_built "$prefix" "$package"
    echo "$prefix"
}
