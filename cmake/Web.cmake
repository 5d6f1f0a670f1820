# The web page's build with Emscripten: its GLUT opens the canvas and passes on the events, and
# the page draws with WebGL2 (OpenGL ES 3.0), which every current browser has.
foreach(library GLUT::GLUT OpenGL::GLES3)
    add_library(${library} INTERFACE IMPORTED)
endforeach()
target_link_options(OpenGL::GLES3 INTERFACE -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

add_link_options(
    # Every missing function is reported at once, at link time.
    -sLLD_REPORT_UNDEFINED
    # Esc ends the program as exit(0) does on the desktop: the run loop stops, the registered
    # destructors run and the page is told the exit status.
    -sEXIT_RUNTIME=1
    # Trails grow without bound.
    -sALLOW_MEMORY_GROWTH=1
    # Only a browser runs it: no code for Node.js or a shell.
    -sENVIRONMENT=web
    # The per-frame flush reaches standard output's terminal through the file system.
    -sFORCE_FILESYSTEM=1
    # Drags move the camera by every pointer movement, touch on the canvas drags as the mouse
    # does, the page's own keys press the keyboard's, and Esc ends the program without an error.
    "SHELL:--post-js ${PROJECT_SOURCE_DIR}/web/glut-events.js"
)
# The executable is defined further down the tree; relink it when the script it embeds changes.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL set_property TARGET projectiles APPEND
    PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/glut-events.js)
