# Runs unitsplit on the example in a fresh directory and lists the result.
# Expects UNITSPLIT, SOURCE and DEMO_DIR.
foreach(var UNITSPLIT SOURCE DEMO_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "demo.cmake needs -D${var}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${DEMO_DIR})
file(MAKE_DIRECTORY ${DEMO_DIR})
get_filename_component(name ${SOURCE} NAME)
file(COPY ${SOURCE} DESTINATION ${DEMO_DIR})

message("== unitsplit ${name}   (in ${DEMO_DIR})")
execute_process(COMMAND ${UNITSPLIT} ${name}
  WORKING_DIRECTORY ${DEMO_DIR}
  INPUT_FILE /dev/null
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "unitsplit ended with status ${status}")
endif()

message("== files written")
file(GLOB written RELATIVE ${DEMO_DIR} ${DEMO_DIR}/*)
list(SORT written)
foreach(f IN LISTS written)
  if(f STREQUAL name)
    continue()
  endif()
  file(SIZE ${DEMO_DIR}/${f} size)
  file(STRINGS ${DEMO_DIR}/${f} lines)
  list(LENGTH lines count)
  string(LENGTH "${f}" width)
  math(EXPR pad "14 - ${width}")
  string(REPEAT " " ${pad} blanks)
  message("   ${f}${blanks}${count} lines, ${size} bytes")
endforeach()

message("== LIB.CMD   (^M is CR, $ ends each line)")
file(READ ${DEMO_DIR}/LIB.CMD text)
string(REPLACE "\r" "^M" text "${text}")
string(REPLACE "\n" "$\n" text "${text}")
message("${text}")
