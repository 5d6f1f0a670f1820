#!/usr/bin/env bash
# Checks what the software centres and the desktop read of a Debian package unpacked in the
# folder given: the desktop entry passes desktop-file-validate; the AppStream metainfo passes
# appstreamcli's validation, alone and with the files beside it, has the id that the desktop
# entry's file name repeats, launches that entry and gives the package's version as its latest
# release; the desktop entry's icon is in the hicolor theme at each size, a PNG of that size.
# Usage: check-software-centre.sh UNPACKED_FOLDER VERSION
set -euo pipefail

root=$1
version=$2
sizes=(48 64 128 256)

only_file() { # FOLDER SUFFIX: the one file in the folder whose name ends so, or a failure
    local files=("$1"/*"$2")
    if [[ ${#files[@]} -ne 1 || ! -f "${files[0]}" ]]; then
        echo "the package has not exactly one *$2 in ${1#"$root"}" >&2
        return 1
    fi
    echo "${files[0]}"
}

entry=$(only_file "$root/usr/share/applications" .desktop)
metainfo=$(only_file "$root/usr/share/metainfo" .metainfo.xml)

desktop-file-validate "$entry"
echo "desktop-file-validate: $(basename "$entry") is valid"
# The validator's report is shown only where it fails.
appstream_validate() { # COMMAND ARGUMENT...
    local report
    if ! report=$(appstreamcli "$@" 2>&1); then
        echo "$report" >&2
        echo "appstreamcli $1 failed" >&2
        exit 1
    fi
}
appstream_validate validate --no-net "$metainfo"
appstream_validate validate-tree --no-net "$root"
echo "appstreamcli validate and validate-tree: $(basename "$metainfo") is valid"

# The metainfo's id, the desktop entry it launches and its latest release's version.
read -r id launchable released < <(/usr/bin/python3 - "$metainfo" <<'EOF'
import sys
import xml.etree.ElementTree as ElementTree

component = ElementTree.parse(sys.argv[1]).getroot()
release = component.find("./releases/release")
print(component.findtext("id"), component.findtext("launchable[@type='desktop-id']"),
      release.get("version") if release is not None else None)
EOF
)
if [[ "$(basename "$entry")" != "$id.desktop" || "$launchable" != "$id.desktop" ]]; then
    echo "the metainfo's id $id and launchable $launchable do not name $(basename "$entry")" >&2
    exit 1
fi
if [[ "$released" != "$version" ]]; then
    echo "the metainfo's latest release is $released, not the package's version $version" >&2
    exit 1
fi
echo "the metainfo's id is $id, it launches $id.desktop and its latest release is $released"

icon=$(sed -n 's/^Icon=//p' "$entry")
for size in "${sizes[@]}"; do
    picture=$root/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png
    if [[ "$(file -b "$picture" 2>/dev/null)" != "PNG image data, $size x $size,"* ]]; then
        echo "the icon $icon is not at ${picture#"$root"} as a PNG of $size x $size pixels" >&2
        exit 1
    fi
done
echo "the icon $icon is in the hicolor theme at ${sizes[*]} pixels"
