#!/usr/bin/env bash
# Writes the notices of the libraries linked into the Windows program, for its zip, to standard
# output: freeglut's and GLEW's from their source packages, which scripts/windows-freeglut.sh and
# scripts/windows-glew.sh unpacked under build/windows-deps, and those of MinGW-w64's runtime and
# thread library and of GCC's runtime from the copyright files of the Debian packages that hold
# them. The link map tells which libraries the program holds, the program which Windows DLLs it
# imports; a library from any other package stops the script, since there is no notice here for
# it.
# Usage: windows-notices.sh LINK_MAP EXECUTABLE
set -euo pipefail
cd "$(dirname "$0")/.."

map=$1
executable=$2
[[ -f "$map" ]] || { echo "no link map $map" >&2; exit 1; }

# The one source tree of the package that its script unpacked, which holds the licence file
# given.
source_tree() { # PACKAGE LICENCE_FILE
    local trees=(build/windows-deps/"$1"-src/"$1"-*/)
    if [[ ${#trees[@]} -ne 1 || ! -f "${trees[0]}$2" ]]; then
        echo "no $1 source tree in build/windows-deps: run scripts/windows-$1.sh" >&2
        return 1
    fi
    echo "${trees[0]%/}"
}
freeglut_source=$(source_tree freeglut COPYING)
freeglut_library=$PWD/build/windows-deps/freeglut/lib/libfreeglut_static.a
glew_source=$(source_tree glew LICENSE.txt)
glew_library=$PWD/build/windows-deps/glew/lib/libglew32.a
mingw_copyright=/usr/share/doc/mingw-w64-x86-64-dev/copyright
gcc_copyright=/usr/share/doc/gcc-mingw-w64-x86-64-posix/copyright
if ! cmp -s "$gcc_copyright" /usr/share/doc/g++-mingw-w64-x86-64-posix/copyright; then
    echo "the copyright files of GCC's C and C++ packages differ: the notices need both" >&2
    exit 1
fi

# Every file the link took code from, as FILE or ARCHIVE(MEMBER): the archive members it pulled
# in and the objects it loaded whole (MinGW's and GCC's start-up objects among them).
linked=$(awk '
    /^Archive member included/ { members = 1; next }
    /^(Discarded input sections|Allocating common symbols|Memory Configuration)/ { members = 0 }
    members && /^[^ \t].*\)$/ { print $1 }
    /^LOAD .*\.o$/ { print $2 }' "$map")

# The package of each linked file of the system, and the linked members of each archive.
declare -A package_of=() members_of=()
while IFS= read -r entry; do
    file=${entry%%(*}
    # The project's own libraries are linked by paths relative to the build.
    [[ "$file" == /* ]] || continue
    file=$(realpath "$file")
    if [[ -z "${package_of[$file]:-}" ]]; then
        if [[ "$file" == "$freeglut_library" ]]; then
            package_of[$file]=freeglut
        elif [[ "$file" == "$glew_library" ]]; then
            package_of[$file]=glew
        elif ! package_of[$file]=$(dpkg -S "$file" 2>/dev/null | cut -d: -f1); then
            package_of[$file]="none known to dpkg"
        fi
    fi
    if [[ "$entry" == *"("* ]]; then
        member=${entry#*(}
        members_of[$file]+=" ${member%)}"
    fi
done <<<"$linked"

# The files of each library whose notice follows.
declare -A files_of=()
for file in "${!package_of[@]}"; do
    case "${package_of[$file]}" in
    freeglut) library=freeglut ;;
    glew) library=glew ;;
    gcc-mingw-w64-x86-64-posix | g++-mingw-w64-x86-64-posix) library=gcc ;;
    # The thread library is a library of its own within MinGW-w64.
    mingw-w64-x86-64-dev)
        library=mingw
        [[ "$file" == */libpthread.a ]] && library=winpthreads
        ;;
    *)
        echo "$file, of the package ${package_of[$file]}, is linked into the program, and" \
            "scripts/windows-notices.sh has no notice for it" >&2
        exit 1
        ;;
    esac
    files_of[$library]+=" $(basename "$file")"
done
for library in freeglut glew winpthreads mingw gcc; do
    if [[ -z "${files_of[$library]:-}" ]]; then
        echo "the link map shows nothing of $library: its notice needs looking at again" >&2
        exit 1
    fi
done

version() { dpkg-query -W -f='${Version}' "$1"; }
# The words given, each once, sorted and separated by commas.
listed() { tr ' ' '\n' | sed '/^$/d' | sort -u | paste -s -d, | sed 's/,/, /g'; }
rule=$(printf '=%.0s' {1..94})
width=${#rule}

# A section's heading: the library, the files it was linked from, where its notice comes from;
# each a paragraph of its own.
heading() { # LIBRARY LINKED_FROM NOTICE_FROM
    echo "$rule"
    paragraph "$1"
    paragraph "Linked from: $2"
    paragraph "Notice: $3"
    echo "$rule"
}
paragraph() { echo "$1" | tr -s ' \n' '  ' | sed 's/ $//' | fmt -w "$width"; }

# Prints the lines of the file from the first line that is the start text to the first line after
# it that is the end text; fails if there is no such range.
lines_between() { # FILE START END
    awk -v start="$2" -v end="$3" '
        $0 == start { inside = 1 }
        inside { print; if ($0 == end) { found = 1; exit } }
        END { exit !found }' "$1" || {
        echo "no \"$2\" ... \"$3\" in $1" >&2
        return 1
    }
}

# Prints the paragraphs of a machine-readable Debian copyright file whose first lines are given:
# "Files: PATTERN" for the paragraph on the files that it begins with, "License: NAME" for the
# text of a licence that paragraphs name; fails if one is missing.
copyright_paragraphs() { # FILE FIRST_LINE...
    local file=$1 first
    shift
    for first in "$@"; do
        awk -v first="$first" 'BEGIN { RS = ""; FS = "\n" }
            $1 == first { print; print ""; found = 1; exit }
            END { exit !found }' "$file" || {
            echo "no paragraph \"$first\" in $file" >&2
            return 1
        }
    done
}

# The copyright lines and the permission notice at the head of each of the source files that
# carry them (in its first comment with a permission notice, without the comment's stars), each
# distinct notice once, after the files it heads.
source_notices() { # FILE...
    awk -v width="$width" '
        function wrapped(text, words, count, i, out, line) {
            count = split(text, words, " ")
            for (i = 1; i <= count; i++) {
                if (line != "" && length(line) + 1 + length(words[i]) > width) {
                    out = out line "\n"
                    line = ""
                }
                line = line (line == "" ? "" : " ") words[i]
            }
            return out line
        }
        FNR == 1 { inside = 0; done = 0 }
        done { next }
        !inside && /\/\*/ { inside = 1; n = 0; permission = 0 }
        inside {
            line = $0
            last = (line ~ /\*\//)
            sub(/\*\/.*$/, "", line)
            sub(/^[ \t]*\/\*+ ?/, "", line)
            sub(/^[ \t]*\* ?/, "", line)
            sub(/[ \t]+$/, "", line)
            text[++n] = line
            if (line ~ /^Permission /) permission = 1
            if (!last) next
            inside = 0
            if (!permission) next
            done = 1
            notice = ""
            for (i = 1; i <= n && text[i] !~ /^Permission /; i++)
                if (text[i] ~ /^(Portions )?[Cc]opyright /) notice = notice text[i] "\n"
            while (n > i && text[n] == "") n--
            notice = notice "\n"
            for (; i <= n; i++) notice = notice text[i] "\n"
            if (!(notice in files)) order[++notices] = notice
            files[notice] = files[notice] (files[notice] == "" ? "" : ", ") FILENAME
        }
        END {
            for (k = 1; k <= notices; k++) printf "%s:\n\n%s\n", wrapped(files[order[k]]), order[k]
        }' "$@"
}

# The copyright lines in the first comment of each of the source files, without the comment's
# stars, after the file's name.
source_copyrights() { # FILE...
    awk 'FNR == 1 { inside = 0; done = 0 }
        done { next }
        !inside && /\/\*/ { inside = 1; printf "%s:\n\n", FILENAME }
        inside {
            line = $0
            if (line ~ /\*\//) { inside = 0; done = 1; print "" }
            sub(/^[ \t]*(\/\*+|\*+) ?/, "", line)
            sub(/[ \t]+$/, "", line)
            if (line ~ /^(Portions )?[Cc]opyright /) print line
        }' "$@"
}

# The sources, under src of the source tree, of the objects of the library that were linked.
linked_sources() { # SOURCE_TREE LIBRARY_NAME ARCHIVE
    local member found
    for member in ${members_of[$3]}; do
        found=$(cd "$1" && find src -name "${member%.obj}")
        [[ -n "$found" ]] || { echo "no source of $2's $member" >&2; return 1; }
        echo "$found"
    done
}
found=$(linked_sources "$freeglut_source" freeglut "$freeglut_library")
mapfile -t freeglut_sources <<<"$found"
found=$(linked_sources "$glew_source" GLEW "$glew_library")
mapfile -t glew_sources <<<"$found"

imports=$(x86_64-w64-mingw32-objdump -p "$executable" | sed -n 's/^[[:space:]]*DLL Name: //p' |
    listed)
mingw_package="the Debian package mingw-w64-x86-64-dev $(version mingw-w64-x86-64-dev)"

echo "Third-party notices for projectiles.exe"
echo
paragraph "projectiles.exe holds code of the libraries below, linked into it when it was built; it
    imports nothing but Windows' own DLLs ($imports). Each section names the library, the files it
    was linked from and where its notice was taken from, then gives the notice as it stands there."
echo

heading "freeglut ${freeglut_source##*/freeglut-}: the window, input and shapes library" \
    "${files_of[freeglut]# }, built from Debian's freeglut source package
    $(sed -n 's/^Version: //p' "$freeglut_source"/../*.dsc | head -n 1)" \
    "the file COPYING of the source package, then the notices at the head of the linked source
    files that carry their own, each after the files it heads"
cat "$freeglut_source/COPYING"
echo
(cd "$freeglut_source" && source_notices "${freeglut_sources[@]}")

heading "GLEW ${glew_source##*/glew-}: the OpenGL Extension Wrangler Library, which looks up the
    driver's OpenGL 3.3 functions" \
    "${files_of[glew]# }, built from Debian's glew source package
    $(sed -n 's/^Version: //p' "$glew_source"/../*.dsc | head -n 1)" \
    "the file LICENSE.txt of the source package, which holds the three licences of GLEW's sources:
    the Modified BSD licence, Mesa 3-D's licence and the Khronos Group's (both MIT licences);
    then the copyright lines at the head of the linked source files, which carry the BSD
    licence"
cat "$glew_source/LICENSE.txt"
echo
(cd "$glew_source" && source_copyrights "${glew_sources[@]}")

heading "winpthreads: MinGW-w64's POSIX threads library, under the C++ thread support" \
    "${files_of[winpthreads]# } of $mingw_package" \
    "$mingw_copyright, its paragraphs on winpthreads and the licence they name"
copyright_paragraphs "$mingw_copyright" "Files: mingw-w64-libraries/winpthreads/*" \
    "Files: mingw-w64-libraries/winpthreads/include/pthread.h" "License: expat"

# The runtime's linked objects are its start-up code (crt/), its printf and number conversions
# (stdio/ and gdtoa/, under __USE_MINGW_ANSI_STDIO), some of misc/ and math/, and import stubs.
heading "MinGW-w64 runtime: the start-up code, the C runtime's additions to msvcrt.dll (among them
    the printf that formats the intervals) and the import stubs of Windows' DLLs" \
    "$(echo "${files_of[mingw]}" | listed) of $mingw_package" \
    "$mingw_copyright, its paragraphs on the files of the runtime that are linked in, and the
    licence that they name"
copyright_paragraphs "$mingw_copyright" "Files: *" "Files: mingw-w64-crt/crt/*" \
    "Files: mingw-w64-crt/gdtoa/*" "Files: mingw-w64-crt/misc/basename.c" "License: public-domain"

heading "GCC runtime: libgcc (with its unwinder and start-up objects) and libstdc++, the C++
    standard library" \
    "$(echo "${files_of[gcc]}" | listed) of the Debian packages gcc-mingw-w64-x86-64-posix
    $(version gcc-mingw-w64-x86-64-posix) and g++-mingw-w64-x86-64-posix
    $(version g++-mingw-w64-x86-64-posix)" \
    "$gcc_copyright, the same as g++-mingw-w64-x86-64-posix's: its statement on GCC and its runtime
    libraries and the GCC Runtime Library Exception that it includes; then the GNU General
    Public License version 3 that it names, from /usr/share/common-licenses/GPL-3"
lines_between "$gcc_copyright" \
    "GCC is Copyright (C) 1986, 1987, 1988, 1989, 1990, 1991, 1992, 1993, 1994," " - libvtv"
echo
lines_between "$gcc_copyright" "GCC RUNTIME LIBRARY EXCEPTION" \
    "requirements of the license of GCC."
echo
cat /usr/share/common-licenses/GPL-3
