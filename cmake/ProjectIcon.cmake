# The program's icon at the sizes that desktops show, scaled at build time from the one picture
# that the Debian package and the Windows program both carry, packaging/projectiles.png.

set(PROJECTILES_ICON_SOURCE ${PROJECT_SOURCE_DIR}/packaging/projectiles.png)
# ImageMagick 7 names its command magick; Debian's ImageMagick 6 has only convert.
find_program(PROJECTILES_IMAGEMAGICK NAMES magick convert
    DOC "ImageMagick's command, which scales the program's icon")
# Without the pictures' time stamps and comments a build writes the same bytes each time.
set(projectilesIconWriteOptions -strip -define png:exclude-chunks=date,time)

# Writes the icon as a PNG of size by size pixels at output.
function(projectilesIconPng output size)
    get_filename_component(folder ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        COMMAND ${PROJECTILES_IMAGEMAGICK} ${PROJECTILES_ICON_SOURCE} -resize ${size}x${size}
            ${projectilesIconWriteOptions} ${output}
        DEPENDS ${PROJECTILES_ICON_SOURCE}
        COMMENT "Scaling the icon to ${size} x ${size}"
        VERBATIM)
endfunction()

# Writes the icon as a Windows icon file at output with one picture for each of the sizes given.
function(projectilesIconIco output)
    list(JOIN ARGN "," sizes)
    add_custom_command(OUTPUT ${output}
        COMMAND ${PROJECTILES_IMAGEMAGICK} ${PROJECTILES_ICON_SOURCE} ${projectilesIconWriteOptions}
            -define icon:auto-resize=${sizes} ico:${output}
        DEPENDS ${PROJECTILES_ICON_SOURCE}
        COMMENT "Making the Windows icon at ${sizes} pixels"
        VERBATIM)
endfunction()
