# ctest reports a skipped test as "Skipped" and nothing more. The tests of
# unreadable and unwritable files skip themselves as root, who is refused no
# access; a note at the end of every ctest run in this build says so.
if(NOT UNITSPLIT_TESTS)
  return()
endif()
file(WRITE ${PROJECT_BINARY_DIR}/CTestCustom.cmake
  "set(CTEST_CUSTOM_POST_TEST \"\\\"${CMAKE_COMMAND}\\\" -P \\\"${CMAKE_CURRENT_LIST_DIR}/RootSkipNote.cmake\\\"\")\n")
