# What `cmake --install` puts under the prefix, and the Debian package made from it by
# `cpack -G DEB`:
#   bin/lintwell, bin/lintwell-cli                    (stripped: no debug information)
#   share/applications/lintwell.desktop               (Exec=lintwell %f, PE file types)
#   share/mime/packages/lintwell.xml                  (DLLs and drivers as a file type)
#   share/icons/hicolor/{scalable,NxN}/apps/lintwell.{svg,png}
#   share/man/man1/lintwell.1, lintwell-cli.1
#   share/doc/lintwell/Changelog.txt, EULA.txt        (where the installed viewer finds them)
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
foreach(page ${man_pages})
  configure_file(packaging/${page}.in ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/man/${page} DESTINATION share/man/man1)
endforeach()
install(FILES Changelog.txt EULA.txt DESTINATION share/doc/lintwell)

set(CPACK_PACKAGE_NAME lintwell)
set(CPACK_PACKAGE_VENDOR "The Lintwell developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer of what Windows PE files export or import")
set(CPACK_PACKAGE_DESCRIPTION
  "Lintwell lists the exported functions of a Windows Portable Executable file (EXE, DLL,\n\
driver; PE32 or PE32+), or its imported functions per library, with mangled C++ names in\n\
readable form and forwarded exports marked. lintwell is the desktop viewer, lintwell-cli\n\
the command-line tool (text or JSON).")
set(CPACK_PACKAGE_CONTACT "The Lintwell developers <lintwell@lintwell.example.org>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY lintwell)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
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
