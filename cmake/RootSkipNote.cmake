# Run by ctest after the tests (see TestNotes.cmake): says why the access
# failure tests skipped when ctest ran as root.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(uid STREQUAL "0")
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo
    "Note: ctest ran as root, who is refused no access, so the cli.AccessFailures tests")
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo
    "      (unreadable and unwritable files) skip; .ci/run runs them again as an ordinary user.")
endif()
