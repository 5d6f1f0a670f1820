# Runs the native Linux build's determinism program and a cross build's, through the cross
# build's emulator, and requires identical output, byte for byte but for the line ends, which
# Windows' C runtime writes as CR LF; on a difference it names the first line that differs.
# EMULATOR is the emulator's command with its words separated by |.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${LINUX_PROGRAM} OUTPUT_FILE ${OUTPUT_DIR}/linux.txt
    RESULT_VARIABLE linuxStatus)
execute_process(COMMAND ${emulator} ${PROGRAM}
    OUTPUT_FILE ${OUTPUT_DIR}/${NAME}.txt RESULT_VARIABLE status)
if(NOT linuxStatus EQUAL 0 OR NOT status EQUAL 0)
    message(FATAL_ERROR "exit status: native Linux ${linuxStatus}, ${NAME} ${status}")
endif()
file(READ ${OUTPUT_DIR}/linux.txt linuxText)
file(READ ${OUTPUT_DIR}/${NAME}.txt text)
string(REPLACE "\r\n" "\n" text "${text}")
if(linuxText STREQUAL "")
    message(FATAL_ERROR "the native Linux program printed nothing")
endif()
string(REPLACE "\n" ";" linuxLines "${linuxText}")
list(LENGTH linuxLines lineCount)
if(NOT linuxText STREQUAL text)
    string(REPLACE "\n" ";" lines "${text}")
    set(line 0)
    foreach(linuxLine IN LISTS linuxLines)
        list(GET lines ${line} otherLine)
        if(NOT linuxLine STREQUAL otherLine)
            math(EXPR lineNumber "${line} + 1")
            message(FATAL_ERROR "line ${lineNumber} differs:\n  native Linux: ${linuxLine}\n"
                                "  ${NAME}: ${otherLine}")
        endif()
        math(EXPR line "${line} + 1")
    endforeach()
    message(FATAL_ERROR "the ${NAME} output is longer")
endif()
message(STATUS "${lineCount} lines, identical")
