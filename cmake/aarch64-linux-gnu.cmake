# Cross-compiles for 64-bit ARM Linux (Debian's arm64) with Debian's cross compiler (package
# crossbuild-essential-arm64), against the arm64 libraries that dpkg installs beside the native
# ones; the programs built run here under qemu-user (package qemu-user-static).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(crossTriple aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${crossTriple}-gcc)
set(CMAKE_CXX_COMPILER ${crossTriple}-g++)
# The libraries of Debian's multiarch layout, /usr/lib/aarch64-linux-gnu; the headers in
# /usr/include are shared by every architecture.
set(CMAKE_LIBRARY_ARCHITECTURE ${crossTriple})

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# pkgconf reads the arm64 libraries' files, not the native ones.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${crossTriple}/pkgconfig:/usr/share/pkgconfig)

# CTest runs what the build made through qemu, which takes the libraries and the dynamic loader
# from their multiarch places.
find_program(PROJECTILES_EMULATOR qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECTILES_EMULATOR})
