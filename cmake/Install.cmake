# What `cmake --install` puts where: the program in bin/, its manual page in
# share/man/man1/, README.md, LICENSE and Debian's copyright and changelog
# in share/doc/unitsplit/.
include(GNUInstallDirs)

install(TARGETS unitsplit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The manual page goes in compressed the way Debian wants it (gzip -9n: no
# name or time stamp inside, so the same page always gives the same bytes);
# man reads it so on every system.
set(UNITSPLIT_MAN_PAGE ${PROJECT_SOURCE_DIR}/doc/unitsplit.1)
find_program(UNITSPLIT_GZIP gzip)
if(UNITSPLIT_GZIP)
  set(UNITSPLIT_MAN_DIR ${PROJECT_BINARY_DIR}/doc)
  add_custom_command(OUTPUT ${UNITSPLIT_MAN_DIR}/unitsplit.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${UNITSPLIT_MAN_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${UNITSPLIT_MAN_PAGE} ${UNITSPLIT_MAN_DIR}/unitsplit.1
    COMMAND ${UNITSPLIT_GZIP} -9nf ${UNITSPLIT_MAN_DIR}/unitsplit.1
    DEPENDS ${UNITSPLIT_MAN_PAGE}
    COMMENT "Compressing the manual page"
    VERBATIM)
  # The changelog likewise.
  set(UNITSPLIT_CHANGELOG ${PROJECT_SOURCE_DIR}/packaging/debian/changelog)
  add_custom_command(OUTPUT ${UNITSPLIT_MAN_DIR}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${UNITSPLIT_MAN_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${UNITSPLIT_CHANGELOG} ${UNITSPLIT_MAN_DIR}/changelog
    COMMAND ${UNITSPLIT_GZIP} -9nf ${UNITSPLIT_MAN_DIR}/changelog
    DEPENDS ${UNITSPLIT_CHANGELOG}
    COMMENT "Compressing the changelog"
    VERBATIM)
  add_custom_target(man_page ALL DEPENDS ${UNITSPLIT_MAN_DIR}/unitsplit.1.gz ${UNITSPLIT_MAN_DIR}/changelog.gz)
  install(FILES ${UNITSPLIT_MAN_DIR}/unitsplit.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${UNITSPLIT_MAN_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  install(FILES ${UNITSPLIT_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
  ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
  DESTINATION ${CMAKE_INSTALL_DOCDIR})
