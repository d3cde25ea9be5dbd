# What `cmake --install` puts under the prefix, and the Debian package made from it by
# `cpack -G DEB`:
#   bin/lintwell, bin/lintwell-cli                    (stripped: no debug information)
#   share/applications/lintwell.desktop               (Exec=lintwell %f, PE file types)
#   share/mime/packages/lintwell.xml                  (DLLs and drivers as a file type)
#   share/icons/hicolor/{scalable,NxN}/apps/lintwell.{svg,png}
#   share/man/man1/lintwell.1.gz, lintwell-cli.1.gz
#   share/doc/lintwell/Changelog.txt, EULA.txt        (where the installed viewer finds them)
#   share/doc/lintwell/json.md, lintwell-listing.schema.json   (lintwell-cli's JSON)
#   share/doc/lintwell/copyright, changelog.gz        (what a Debian package carries)
#   share/lintian/overrides/lintwell                  (the static lintwell-cli, on purpose)
option(LINTWELL_STRIP_ON_INSTALL "Strip the programs when installing them" ON)
if(LINTWELL_STRIP_ON_INSTALL)
  # The same as `cmake --install --strip`, for every install and package.
  install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
endif()

install(TARGETS lintwell-cli RUNTIME DESTINATION bin)
set(man_pages lintwell-cli.1)
if(LINTWELL_QT_VIEWER)
  install(TARGETS lintwell RUNTIME DESTINATION bin)
  list(APPEND man_pages lintwell.1)
  install(FILES packaging/lintwell.desktop DESTINATION share/applications)
  install(FILES packaging/lintwell-mime.xml DESTINATION share/mime/packages RENAME lintwell.xml)
  install(FILES packaging/lintwell.svg DESTINATION share/icons/hicolor/scalable/apps)

  # The icon's bitmaps, drawn from the SVG at build time.
  find_program(RSVG_CONVERT rsvg-convert REQUIRED)
  set(icon_pngs)
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${CMAKE_BINARY_DIR}/icons/${size}x${size}/lintwell.png)
    add_custom_command(OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${PROJECT_SOURCE_DIR}/packaging/lintwell.svg
      DEPENDS ${PROJECT_SOURCE_DIR}/packaging/lintwell.svg
      COMMENT "Drawing the ${size}x${size} icon"
      VERBATIM)
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(lintwell_icons ALL DEPENDS ${icon_pngs})
endif()
# Manual pages and the Debian change log compressed as Debian's are: gzip -9, with no name or
# time stamp in the header (gzip is on every Debian system).
find_program(GZIP gzip REQUIRED)
set(compressed_docs)
foreach(page ${man_pages})
  configure_file(packaging/${page}.in ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.gz
    COMMAND ${GZIP} -9nkf ${CMAKE_BINARY_DIR}/man/${page}
    DEPENDS ${CMAKE_BINARY_DIR}/man/${page}
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  list(APPEND compressed_docs ${CMAKE_BINARY_DIR}/man/${page}.gz)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page}.gz DESTINATION share/man/man1)
endforeach()
set(CPACK_PACKAGE_CONTACT "The Lintwell developers <lintwell@lintwell.example.org>")
set(debian_changelog ${CMAKE_BINARY_DIR}/debian/changelog.gz)
add_custom_command(OUTPUT ${debian_changelog}
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DCHANGELOG=${PROJECT_SOURCE_DIR}/Changelog.txt -DVERSION=${PROJECT_VERSION}
          -DMAINTAINER=${CPACK_PACKAGE_CONTACT} -DOUTPUT=${debian_changelog}
          -DCONFIGURE_EPOCH=${LINTWELL_CONFIGURE_EPOCH} -DGZIP=${GZIP}
          -P ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/Changelog.txt ${PROJECT_SOURCE_DIR}/cmake/DebianChangelog.cmake
          ${PROJECT_SOURCE_DIR}/cmake/ReleaseEpoch.cmake
  COMMENT "Writing the Debian change log"
  VERBATIM)
list(APPEND compressed_docs ${debian_changelog})
add_custom_target(lintwell_compressed_docs ALL DEPENDS ${compressed_docs})
install(FILES Changelog.txt EULA.txt docs/json.md docs/lintwell-listing.schema.json
  packaging/copyright ${debian_changelog} DESTINATION share/doc/lintwell)
# lintwell-cli is linked statically on purpose (it starts faster): a position-independent program
# that needs no shared library, which lintian would otherwise take for a library lacking its own.
if(LINTWELL_STATIC_CLI)
  install(FILES packaging/lintian-overrides DESTINATION share/lintian/overrides RENAME lintwell)
endif()

set(CPACK_PACKAGE_NAME lintwell)
set(CPACK_PACKAGE_VENDOR "The Lintwell developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of what Windows PE files export or import")
# Lines that fit 80 columns with the space the control file puts before each.
set(CPACK_PACKAGE_DESCRIPTION
  "Lintwell lists the exported functions of a Windows Portable Executable file\n\
(EXE, DLL, driver; PE32 or PE32+), or its imported functions per library,\n\
with mangled C++ names in readable form and forwarded exports marked.\n\
lintwell is the desktop viewer, lintwell-cli the command-line tool (text or\n\
JSON).")
set(CPACK_PACKAGE_INSTALL_DIRECTORY lintwell)
set(CPACK_PACKAGING_INSTALL_PREFIX ${LINTWELL_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://lintwell.example.org/)
# The libraries the programs link come from the programs themselves; the Qt platform plugins
# are loaded at run time, so no linked library names them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(LINTWELL_QT_VIEWER)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
  # xdg-utils opens the side documents and web pages; Wine's fonts give the viewer its Tahoma.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-wine")
endif()
include(CPack)
