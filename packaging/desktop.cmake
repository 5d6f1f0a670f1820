# What the software centres and the desktop's icon theme read of the installed program: its
# AppStream metainfo, and the icon at the theme's other common sizes beside the picture itself at
# 128 pixels.

# The metainfo's id, which the desktop entry's file name repeats.
set(appId org.example.projectiles)
# Where the README's picture of the program is published for the software centres to fetch.
set(screenshotUrl https://projectiles.example.org/screenshot.png)

# The release's date is the one that the changelog's latest entry gives ("Wed, 23 Dec 2026").
file(STRINGS changelog.in releaseLine REGEX "^ -- .*, [0-9]+ [A-Z][a-z][a-z] [0-9]+ " LIMIT_COUNT 1)
string(REGEX MATCH ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) " _ "${releaseLine}")
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND months "${CMAKE_MATCH_2}" month)
if(month LESS 0)
    message(FATAL_ERROR "The changelog's latest entry has no date that can be read: ${releaseLine}")
endif()
math(EXPR month "${month} + 1")
string(REGEX REPLACE "^([0-9])$" "0\\1" month "${month}")
string(REGEX REPLACE "^([0-9])$" "0\\1" day "${day}")
set(releaseDate "${year}-${month}-${day}")

configure_file(${appId}.metainfo.xml.in ${appId}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${appId}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

include(${PROJECT_SOURCE_DIR}/cmake/ProjectIcon.cmake)
if(PROJECTILES_IMAGEMAGICK)
    set(icons "")
    foreach(size 48 64 256)
        set(icon ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/projectiles.png)
        projectilesIconPng(${icon} ${size})
        list(APPEND icons ${icon})
        install(FILES ${icon}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    endforeach()
    add_custom_target(projectiles_icons ALL DEPENDS ${icons})
else()
    message(STATUS "Projectiles icons: 128 x 128 only, ImageMagick (imagemagick) not found "
                   "to scale it to 48, 64 and 256")
endif()
