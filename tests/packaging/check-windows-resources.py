#!/usr/bin/python3
"""Reads the resources of a Windows program back and checks them: the manifest parses as XML and
declares per-monitor (v2) DPI awareness, the older per-monitor dpiAware value, the Windows
versions from 7 to 11 and the invoker's rights; the icon group GLUT_ICON holds one picture at
each size Windows shows, and each picture is of the size its entry says; the version details are
the project's version, its name, the licence's copyright line and the file's own name. Prints
what it read. Usage: check-windows-resources.py PROGRAM.exe VERSION LICENSE"""

import struct
import sys
import xml.etree.ElementTree as ElementTree

import pefile

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24
# The manifest that Windows reads as a program starts.
CREATEPROCESS_MANIFEST_RESOURCE_ID = 1

ICON_SIZES = [16, 24, 32, 48, 256]
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
SETTINGS_2005 = "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}"
SETTINGS_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"

faults = []


def fault(message):
    faults.append(message)


def resource_name(entry):
    return str(entry.name) if entry.name is not None else entry.id


def resources(pe, kind):
    """The resources of one type as {name or id: bytes}, each in its one language."""
    found = {}
    if not hasattr(pe, "DIRECTORY_ENTRY_RESOURCE"):
        return found
    for type_entry in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        if type_entry.id != kind:
            continue
        for entry in type_entry.directory.entries:
            languages = entry.directory.entries
            if len(languages) != 1:
                fault(f"resource {resource_name(entry)} of type {kind} has "
                      f"{len(languages)} languages, not one")
            data = languages[0].data.struct
            found[resource_name(entry)] = pe.get_data(data.OffsetToData, data.Size)
    return found


def check_manifest(pe):
    manifests = resources(pe, RT_MANIFEST)
    if list(manifests) != [CREATEPROCESS_MANIFEST_RESOURCE_ID]:
        fault(f"the manifests are {list(manifests)}, not the one of id 1 that Windows reads")
        return
    try:
        root = ElementTree.fromstring(manifests[CREATEPROCESS_MANIFEST_RESOURCE_ID])
    except ElementTree.ParseError as error:
        fault(f"the manifest is no well-formed XML: {error}")
        return
    if root.tag != ASM_V1 + "assembly" or root.get("manifestVersion") != "1.0":
        fault(f"the manifest's root is {root.tag} version {root.get('manifestVersion')}, "
              "not an assembly of manifest version 1.0")

    settings = f"./{ASM_V3}application/{ASM_V3}windowsSettings/"
    awareness = root.findtext(settings + SETTINGS_2016 + "dpiAwareness")
    aware = root.findtext(settings + SETTINGS_2005 + "dpiAware")
    level = root.find(f"./{ASM_V3}trustInfo/{ASM_V3}security/{ASM_V3}requestedPrivileges/"
                      f"{ASM_V3}requestedExecutionLevel")
    level = level.get("level") if level is not None else None
    systems = [system.get("Id", "").lower() for system in
               root.findall(f"./{COMPATIBILITY}compatibility/{COMPATIBILITY}application/"
                            f"{COMPATIBILITY}supportedOS")]

    # Windows takes the first value of dpiAwareness's list that it knows.
    if awareness is None or awareness.split(",")[0].strip() != "PerMonitorV2":
        fault(f"dpiAwareness is {awareness!r}, not PerMonitorV2 first")
    if aware is None or aware.strip().lower() != "true/pm":
        fault(f"dpiAware is {aware!r}, not true/pm")
    if level != "asInvoker":
        fault(f"requestedExecutionLevel is {level!r}, not asInvoker")
    missing = [name for guid, name in SUPPORTED_OS.items() if guid not in systems]
    if missing:
        fault(f"supportedOS lacks {', '.join(missing)}")
    print(f"manifest: dpiAwareness {awareness}, dpiAware {aware}, requestedExecutionLevel {level},"
          f" supportedOS {', '.join(SUPPORTED_OS.get(s, s) for s in systems)}")


def picture_size(data):
    """The width and height of an icon's picture: a PNG's, or a bitmap's, whose height counts
    its mask's rows too."""
    if data.startswith(b"\x89PNG\r\n\x1a\n"):
        return struct.unpack_from(">II", data, 16)
    header_size, width, height = struct.unpack_from("<Iii", data, 0)
    if header_size != 40:
        return None
    return width, height // 2


def check_icon(pe):
    groups = resources(pe, RT_GROUP_ICON)
    pictures = resources(pe, RT_ICON)
    # Explorer shows a file's first icon group, and names come before numbers.
    if list(groups)[:1] != ["GLUT_ICON"]:
        fault(f"the icon groups are {list(groups)}, not GLUT_ICON first")
        return
    group = groups["GLUT_ICON"]
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    if reserved != 0 or kind != 1 or len(group) != 6 + 14 * count:
        fault("GLUT_ICON is no icon group")
        return
    sizes = []
    for index in range(count):
        width, height, _, _, _, bits, length, picture = struct.unpack_from(
            "<BBBBHHIH", group, 6 + 14 * index)
        # A size of 256 is written as 0 in the group's byte.
        width, height = width or 256, height or 256
        sizes.append(width)
        data = pictures.get(picture)
        if width != height:
            fault(f"GLUT_ICON's picture {picture} is {width} by {height}, not square")
        if data is None:
            fault(f"GLUT_ICON names picture {picture}, which the program does not hold")
        elif len(data) != length or picture_size(data) != (width, height):
            fault(f"GLUT_ICON's picture {picture} is not the {width}-pixel picture of "
                  f"{length} bytes its entry says, but {picture_size(data)}, {len(data)} bytes")
        elif bits != 32:
            fault(f"GLUT_ICON's {width}-pixel picture has {bits} bits a pixel, not 32")
    if sorted(sizes) != ICON_SIZES:
        fault(f"GLUT_ICON holds the sizes {sorted(sizes)}, not {ICON_SIZES}")
    print(f"icon group GLUT_ICON: {', '.join(map(str, sorted(sizes)))} pixels")


def check_version(pe, version, copyright_line):
    if not resources(pe, RT_VERSION) or not hasattr(pe, "VS_FIXEDFILEINFO"):
        fault("the program has no version information")
        return
    strings = {}
    for info in getattr(pe, "FileInfo", []):
        for block in info:
            for table in getattr(block, "StringTable", []):
                strings.update({k.decode(): v.decode() for k, v in table.entries.items()})
    expected = {
        "FileVersion": version,
        "ProductVersion": version,
        "ProductName": "Projectiles",
        "LegalCopyright": copyright_line,
        "OriginalFilename": "projectiles.exe",
    }
    for key, value in expected.items():
        if strings.get(key) != value:
            fault(f"{key} is {strings.get(key)!r}, not {value!r}")
    if not strings.get("FileDescription"):
        fault("the program has no FileDescription")

    # The numbers Explorer sorts and compares by: the version's three and a fourth 0.
    numbers = [int(part) for part in version.split(".")] + [0]
    fixed = pe.VS_FIXEDFILEINFO[0]
    read = {}
    for name, most, least in (("file", fixed.FileVersionMS, fixed.FileVersionLS),
                              ("product", fixed.ProductVersionMS, fixed.ProductVersionLS)):
        read[name] = [most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF]
        if read[name] != numbers[:4]:
            fault(f"the fixed {name} version is {read[name]}, not {numbers[:4]}")
    print("version: " + ", ".join(f"{key} {strings[key]!r}" for key in sorted(strings)))
    print("fixed version: " +
          ", ".join(f"{name} {'.'.join(map(str, found))}" for name, found in read.items()))


def main():
    program, version, licence = sys.argv[1:]
    with open(licence, encoding="utf-8") as text:
        copyright_line = next(
            (line.strip() for line in text if line.startswith("Copyright ")), None)
    if copyright_line is None:
        print(f"{licence} has no copyright line", file=sys.stderr)
        return 2
    pe = pefile.PE(program)
    check_manifest(pe)
    check_icon(pe)
    check_version(pe, version, copyright_line)
    for message in faults:
        print(f"{program}: {message}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
