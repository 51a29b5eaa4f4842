# `cpack -G DEB` and `cpack -G TGZ` in the build directory: a Debian package
# and an archive of what cmake/Install.cmake installs.
set(CPACK_PACKAGE_NAME unitsplit)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The unitsplit developers")
# The project's address, also in packaging/debian/copyright and changelog.
set(UNITSPLIT_MAINTAINER "The unitsplit developers <unitsplit-devel@unitsplit.example.org>")
set(CPACK_PACKAGE_CONTACT ${UNITSPLIT_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "split a Fortran source into one file per program unit")
# One line of the Debian description per line here.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "unitsplit reads a fixed-form FORTRAN 77 source, or with --modern a Fortran"
  "90 to 2018 source in fixed or free form, and writes each main program,"
  "subroutine, function, block data and module to a file of its own, named"
  "after the unit, together with LIB.CMD, a response file for an"
  "object-library manager that lists the object file of every unit. It never"
  "overwrites an existing file other than LIB.CMD unless asked to re-split in"
  "place.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time dependencies (libc6, libstdc++6, ...) are read off the program.
find_program(UNITSPLIT_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(UNITSPLIT_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
