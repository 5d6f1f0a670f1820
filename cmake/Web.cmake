# The web page's build with Emscripten: its GLUT and its emulation of fixed-function OpenGL on
# WebGL stand in for the desktop's GLUT, GL, GLU and X libraries, which the browser lacks.
foreach(library GLUT::GLUT OpenGL::GL OpenGL::GLU)
    add_library(${library} INTERFACE IMPORTED)
endforeach()
target_link_options(GLUT::GLUT INTERFACE -sLEGACY_GL_EMULATION=1)

add_link_options(
    # Every missing function is reported at once, at link time.
    -sLLD_REPORT_UNDEFINED
    # Esc ends the program as exit(0) does on the desktop: the run loop stops, the registered
    # destructors run and the page is told the exit status.
    -sEXIT_RUNTIME=1
    # Trails grow without bound.
    -sALLOW_MEMORY_GROWTH=1
    # The per-frame flush reaches standard output's terminal through the file system.
    -sFORCE_FILESYSTEM=1
    # Drags move the camera by every pointer movement, and Esc ends the program without an error.
    "SHELL:--post-js ${PROJECT_SOURCE_DIR}/web/glut-events.js"
)
# The executable is defined further down the tree; relink it when the script it embeds changes.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL set_property TARGET projectiles APPEND
    PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/glut-events.js)
