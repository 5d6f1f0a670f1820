#!/usr/bin/python3
"""Starts the Windows program under Wine and checks that its window shows the program's own
icon: freeglut gives its window class the program's GLUT_ICON, and Wine hands the class's icon to
the X window as _NET_WM_ICON, at 16 and 32 pixels. Each must be the program's picture of that
size, pixel for pixel; without the resource the window gets Wine's default icon. Runs on the X
display that DISPLAY names. Usage: check-window-icon.py PROGRAM.exe WINE_COMMAND...
"""

import re
import struct
import subprocess
import sys
import time

import pefile

RT_ICON = 3
RT_GROUP_ICON = 14
TITLE = "Projectiles..."
SIZES = (16, 32)


def program_pictures(path):
    """The GLUT_ICON pictures of the sizes checked, as _NET_WM_ICON holds them: rows from the
    top, each pixel one ARGB number."""
    pe = pefile.PE(path)
    found = {}
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for type_entry in directory.entries if directory is not None else []:
        for entry in type_entry.directory.entries:
            data = entry.directory.entries[0].data.struct
            name = str(entry.name) if entry.name is not None else entry.id
            found[(type_entry.id, name)] = pe.get_data(data.OffsetToData, data.Size)
    group = found.get((RT_GROUP_ICON, "GLUT_ICON"))
    if group is None:
        sys.exit(f"{path} has no icon group GLUT_ICON")
    pictures = {}
    for index in range(struct.unpack_from("<H", group, 4)[0]):
        width, _, _, _, _, bits, _, picture = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * index)
        if width not in SIZES:
            continue
        data = found[(RT_ICON, picture)]
        header_size = struct.unpack_from("<I", data, 0)[0]
        if bits != 32:
            sys.exit(f"GLUT_ICON's {width}-pixel picture has {bits} bits a pixel, not 32")
        # A bitmap's rows run from the bottom, each pixel blue, green, red and alpha.
        rows = [data[header_size + row * width * 4:header_size + (row + 1) * width * 4]
                for row in range(width)]
        pictures[width] = [a << 24 | r << 16 | g << 8 | b for row in reversed(rows)
                           for b, g, r, a in struct.iter_unpack("4B", row)]
    return pictures


def window_icons(process):
    """The program's window's _NET_WM_ICON as {size: pixels}, once the window has one."""
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline and process.poll() is None:
        tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
        # Wine names the X window's class after the executable.
        match = re.search(r'^\s*(0x[0-9a-f]+) "' + re.escape(TITLE) + r'": \("projectiles\.exe"',
                          tree, re.MULTILINE)
        if match:
            text = subprocess.run(["xprop", "-id", match.group(1), "-notype", "-f", "_NET_WM_ICON",
                                   "32c", "_NET_WM_ICON"], capture_output=True, text=True).stdout
            numbers = [int(n) for n in re.findall(r"\d+", text.partition("=")[2])]
            icons = {}
            while len(numbers) >= 2:
                width, height = numbers[:2]
                icons[width] = numbers[2:2 + width * height]
                numbers = numbers[2 + width * height:]
            if icons:
                return icons
        time.sleep(0.1)
    sys.exit("the program's window with an icon did not appear within 30 s")


def main():
    program, wine = sys.argv[1], sys.argv[2:]
    expected = program_pictures(program)
    windows_path = "Z:" + program.replace("/", "\\")
    process = subprocess.Popen(wine + [windows_path], stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        shown = window_icons(process)
    finally:
        process.terminate()
        process.wait(timeout=20)
    faults = 0
    for size in SIZES:
        if shown.get(size) != expected[size]:
            differing = sum(a != b for a, b in zip(shown.get(size, []), expected[size]))
            print(f"the window's {size}-pixel icon is not the program's: "
                  f"{differing} of {size * size} pixels differ, sizes shown {sorted(shown)}",
                  file=sys.stderr)
            faults += 1
    if faults == 0:
        print(f"the window shows the program's GLUT_ICON at {' and '.join(map(str, SIZES))} "
              "pixels, pixel for pixel")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
