# Unpacks the zip ZIP into the folder INTO, emptied first, for the test of the zip's program.
# Usage: cmake -DZIP=FILE -DINTO=FOLDER -P UnpackZip.cmake
if(NOT EXISTS "${ZIP}")
    message(FATAL_ERROR "No ${ZIP}: scripts/windows.sh packs it after the build")
endif()
file(REMOVE_RECURSE "${INTO}")
file(ARCHIVE_EXTRACT INPUT "${ZIP}" DESTINATION "${INTO}")
