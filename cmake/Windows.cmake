# The Windows build's dependencies, in place of the Linux packages the other build finds:
# Windows' own OpenGL and GLU, freeglut and GLEW as the static libraries that
# scripts/windows-freeglut.sh and scripts/windows-glew.sh build from Debian's source packages,
# and GoogleTest from Debian's source package.

set(PROJECTILES_FREEGLUT_PREFIX "${PROJECT_SOURCE_DIR}/build/windows-deps/freeglut"
    CACHE PATH "Where scripts/windows-freeglut.sh installed the static freeglut for Windows")
find_library(PROJECTILES_FREEGLUT_LIBRARY freeglut_static
    PATHS "${PROJECTILES_FREEGLUT_PREFIX}/lib" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT PROJECTILES_FREEGLUT_LIBRARY)
    message(FATAL_ERROR "No static freeglut in ${PROJECTILES_FREEGLUT_PREFIX}: "
                        "run scripts/windows-freeglut.sh first")
endif()

set(PROJECTILES_GLEW_PREFIX "${PROJECT_SOURCE_DIR}/build/windows-deps/glew"
    CACHE PATH "Where scripts/windows-glew.sh installed the static GLEW for Windows")
find_library(PROJECTILES_GLEW_LIBRARY libglew32.a
    PATHS "${PROJECTILES_GLEW_PREFIX}/lib" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT PROJECTILES_GLEW_LIBRARY)
    message(FATAL_ERROR "No static GLEW in ${PROJECTILES_GLEW_PREFIX}: "
                        "run scripts/windows-glew.sh first")
endif()

add_library(OpenGL::GL INTERFACE IMPORTED)
set_target_properties(OpenGL::GL PROPERTIES INTERFACE_LINK_LIBRARIES opengl32)
add_library(OpenGL::GLU INTERFACE IMPORTED)
set_target_properties(OpenGL::GLU PROPERTIES INTERFACE_LINK_LIBRARIES "glu32;OpenGL::GL")

add_library(GLUT::GLUT STATIC IMPORTED)
set_target_properties(GLUT::GLUT PROPERTIES
    IMPORTED_LOCATION "${PROJECTILES_FREEGLUT_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${PROJECTILES_FREEGLUT_PREFIX}/include"
    # The headers otherwise declare freeglut's functions as imported from its DLL.
    INTERFACE_COMPILE_DEFINITIONS FREEGLUT_STATIC
    INTERFACE_LINK_LIBRARIES "OpenGL::GLU;OpenGL::GL;gdi32;winmm")

add_library(GLEW::GLEW STATIC IMPORTED)
set_target_properties(GLEW::GLEW PROPERTIES
    IMPORTED_LOCATION "${PROJECTILES_GLEW_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${PROJECTILES_GLEW_PREFIX}/include"
    # The header otherwise declares GLEW's functions and globals as imported from its DLL.
    INTERFACE_COMPILE_DEFINITIONS GLEW_STATIC
    INTERFACE_LINK_LIBRARIES OpenGL::GL)

# On Linux, CTest runs the test executables, and lists their tests, under Wine, in a prefix of
# this build's own (made at its first use, in a few seconds) and without Wine's debug chatter,
# through a runner that starts again what Wine failed to start.
find_program(PROJECTILES_WINE NAMES wine wine64)
set(PROJECTILES_WINE_RUNNER ${PROJECT_SOURCE_DIR}/tests/run-under-wine.sh)
if(PROJECTILES_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env
        WINEPREFIX=${PROJECT_BINARY_DIR}/wine-prefix WINEDEBUG=-all
        ${PROJECTILES_WINE_RUNNER} ${PROJECTILES_WINE})
endif()
# The tests are listed when CTest runs them, under scripts/with-wine.sh, never by the build: a
# build then needs no Wine, and no first start of a prefix runs into the listing's time limit.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# MinGW's own printf, not the Microsoft runtime's: "%f" then prints every value with the same
# characters as glibc does.
add_compile_definitions(__USE_MINGW_ANSI_STDIO=1)

# GoogleTest built from Debian's source package with this compiler, found as find_package(GTest)
# finds it on Linux: GTest_FOUND, GTest_VERSION and the targets GTest::gtest and
# GTest::gtest_main.
set(PROJECTILES_GOOGLETEST_SOURCE /usr/src/googletest
    CACHE PATH "GoogleTest's sources, which the Windows build compiles itself")
macro(projectilesWindowsGoogleTest)
    if(EXISTS ${PROJECTILES_GOOGLETEST_SOURCE}/CMakeLists.txt)
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
        add_subdirectory(${PROJECTILES_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest
            EXCLUDE_FROM_ALL)
        file(STRINGS ${PROJECTILES_GOOGLETEST_SOURCE}/CMakeLists.txt googleTestVersionLine
            REGEX "set\\(GOOGLETEST_VERSION ")
        string(REGEX MATCH "[0-9][0-9.]*" GTest_VERSION "${googleTestVersionLine}")
        set(GTest_FOUND TRUE)
    endif()
endmacro()

# The program lands at the top of the build folder, where scripts/windows.sh promises it, and
# beside it its link map, from which scripts/windows-notices.sh learns which libraries it holds.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
add_link_options(
    "$<$<STREQUAL:$<TARGET_PROPERTY:NAME>,projectiles>:-Wl,-Map=${PROJECT_BINARY_DIR}/projectiles.map>")
# The zip that scripts/windows.sh packs, and the folder in it, by one name.
set(PROJECTILES_WINDOWS_PACKAGE projectiles-${PROJECT_VERSION}-windows-x86_64
    CACHE INTERNAL "The name of the Windows zip and of the folder it holds")

# The program's manifest, icon and version details, which Windows reads from the executable
# itself, compiled by windres from a resource script that the build fills in.
enable_language(RC)
include(${CMAKE_CURRENT_LIST_DIR}/ProjectIcon.cmake)
if(NOT PROJECTILES_IMAGEMAGICK)
    message(FATAL_ERROR "No ImageMagick, which makes the Windows program's icon: "
                        "install imagemagick")
endif()

function(projectilesWindowsResources target)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/resources)
    set(icon ${folder}/projectiles.ico)
    # Windows shows a program's icon at 16 and 24 pixels in lists and title bars, at 32 and 48 in
    # Explorer's views and Alt-Tab, and at 256 in Explorer's largest.
    projectilesIconIco(${icon} 16 24 32 48 256)
    set(manifest ${PROJECT_SOURCE_DIR}/packaging/windows/projectiles.manifest)

    # The version resource has four numbers where the project's version has three.
    set(versionNumbers
        "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
    file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE copyright REGEX "^Copyright " LIMIT_COUNT 1)
    # A resource script's string writes a quotation mark twice.
    string(REPLACE "\"" "\"\"" copyright "${copyright}")
    # Task Manager and the file's Properties show this as the program's name.
    set(fileDescription "Projectiles, an interactive 3-D physics demonstration")
    configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/projectiles.rc.in
        ${folder}/projectiles.rc @ONLY)

    target_sources(${target} PRIVATE ${folder}/projectiles.rc ${icon})
    # windres reads both files, which CMake's scan of the script's includes does not see.
    set_source_files_properties(${folder}/projectiles.rc PROPERTIES
        OBJECT_DEPENDS "${icon};${manifest}")
endfunction()
