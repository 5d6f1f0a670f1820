# The model's libraries (the vectors and timer, the rope, the flights) and their tests draw
# nothing: every graphics call belongs to src/render. projectilesDrawsNothing(target) makes the
# build prove it for a target: its sources find stand-ins for the GL, GLU, GLUT, GLEW, GLES and
# EGL headers that stop the compile, ahead of the real ones, and at the end of configuration the
# target's link libraries, followed through every target among them, must hold no graphics
# library.

set(PROJECTILES_NO_GRAPHICS_INCLUDE ${CMAKE_CURRENT_LIST_DIR}/no-graphics)

# The libraries that target links, its own and those it hands on to its users.
function(projectilesLinkedLibraries target result)
    set(linked "")
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${target} LINK_LIBRARIES)
        if(direct)
            list(APPEND linked ${direct})
        endif()
    endif()
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    if(interface)
        list(APPEND linked ${interface})
    endif()
    set(${result} ${linked} PARENT_SCOPE)
endfunction()

# Fails the configuration if library, or any library it links, is a graphics library.
function(projectilesCheckNoGraphicsLink target library via)
    # A static library's private links reach its users as $<LINK_ONLY:...>.
    if(library MATCHES "^[$]<LINK_ONLY:(.*)>$")
        set(library ${CMAKE_MATCH_1})
    endif()
    if(library MATCHES "^(OpenGL::|GLUT::|GLEW::|X11::)" OR library MATCHES
       "(^|/|-l)(lib)?(GL|GLU|GLX|GLEW|glew32|OpenGL|GLESv2|EGL|glut|freeglut|opengl32|glu32)([.]|$)")
        message(FATAL_ERROR "${target} must draw nothing, but links ${library}${via}")
    endif()
    if(NOT TARGET ${library})
        return()
    endif()
    get_property(visited GLOBAL PROPERTY projectilesNoGraphicsVisited)
    if(library IN_LIST visited)
        return()
    endif()
    set_property(GLOBAL APPEND PROPERTY projectilesNoGraphicsVisited ${library})
    projectilesLinkedLibraries(${library} linked)
    foreach(next IN LISTS linked)
        projectilesCheckNoGraphicsLink(${target} "${next}" " (through ${library}${via})")
    endforeach()
endfunction()

function(projectilesCheckDrawsNothing target)
    set_property(GLOBAL PROPERTY projectilesNoGraphicsVisited ${target})
    projectilesLinkedLibraries(${target} linked)
    foreach(library IN LISTS linked)
        projectilesCheckNoGraphicsLink(${target} "${library}" "")
    endforeach()
endfunction()

function(projectilesDrawsNothing target)
    target_include_directories(${target} BEFORE PRIVATE ${PROJECTILES_NO_GRAPHICS_INCLUDE})
    # Deferred to the end of the configuration, when every link is known; a deferred call reads
    # its arguments only when it runs, so the target's name is written into it now.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
        CALL projectilesCheckDrawsNothing [[${target}]])")
endfunction()
