#!/usr/bin/env bash
# Checks the Windows zip that scripts/windows.sh packed from the build folder given: it holds
# exactly the program, the readme, the licence and the third-party notices, in one folder named
# as the zip; the text files have CRLF line ends throughout, the readme and the licence as the
# repository has them otherwise; the program is the build's own, stripped: the same code, no
# symbol table and no debugging sections; its resources, read back, are its manifest, its icon
# and the project's version details. (The program unpacked from it runs under Wine in the
# Windows build's tests.) Usage: check-windows-zip.sh BUILD_FOLDER ZIP
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib/program.sh

build=$1
zip=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folder=$(basename "$zip" .zip)

printf '%s\n' "$folder/" "$folder/LICENSE" "$folder/README.txt" "$folder/THIRD-PARTY-NOTICES.txt" \
    "$folder/projectiles.exe" | sort >"$work/expected.list"
cmake -E tar tf "$zip" | sort >"$work/zipped.list"
if ! diff -u "$work/expected.list" "$work/zipped.list"; then
    echo "the zip holds other files than it should" >&2
    exit 1
fi
echo "the zip holds exactly $(($(wc -l <"$work/zipped.list") - 1)) files in $folder/"

(cd "$work" && cmake -E tar xf "$zip")
unpacked=$work/$folder
declare -A repository=([LICENSE]=LICENSE [README.txt]=packaging/windows/README.txt)
for text in LICENSE README.txt THIRD-PARTY-NOTICES.txt; do
    file=$unpacked/$text
    # Every line ends in CR LF, the last one too, and no CR stands anywhere else.
    if grep -q -v $'\r$' "$file" || grep -q $'\r.' "$file" || [[ -n "$(tail -c 1 "$file")" ]]; then
        echo "$text has other line ends than CRLF" >&2
        exit 1
    fi
    original=${repository[$text]:-}
    if [[ -n "$original" ]] && ! sed 's/\r$//' "$file" | cmp -s - "$original"; then
        echo "$text differs from $original" >&2
        exit 1
    fi
done
echo "LICENSE, README.txt and THIRD-PARTY-NOTICES.txt have CRLF line ends"

program=$unpacked/projectiles.exe
code() { x86_64-w64-mingw32-objcopy -O binary --only-section=.text "$1" "$2"; }
code "$build/projectiles.exe" "$work/built.text"
code "$program" "$work/zipped.text"
if ! cmp -s "$work/built.text" "$work/zipped.text"; then
    echo "the zip's program is not the code of $build/projectiles.exe" >&2
    exit 1
fi
if ! x86_64-w64-mingw32-objdump -t "$program" | grep -q '^no symbols$' ||
    x86_64-w64-mingw32-objdump -h "$program" | grep -q '\.debug'; then
    echo "the zip's program is not stripped" >&2
    exit 1
fi
echo "the zip's program is $build/projectiles.exe stripped: no symbols and no debugging sections"

# Stripping keeps the resources, which Windows reads from the file itself.
echo "the zip's program's resources:"
version=$(cached_value "$build" CMAKE_PROJECT_VERSION)
tests/packaging/check-windows-resources.py "$program" "$version" LICENSE
