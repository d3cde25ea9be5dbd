# The prefix the Debian package installs under (cmake/Install.cmake makes the package).
set(LINTWELL_PACKAGE_PREFIX /usr)
# One version for every program: the project's, written with the build's release date into
# <build>/generated/lintwell/Version.h. Targets that show the version call
# lintwell_use_version(TARGET) and include "lintwell/Version.h".
string(TIMESTAMP LINTWELL_CONFIGURE_EPOCH "%s" UTC)
set(LINTWELL_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
set(LINTWELL_VERSION_HEADER ${LINTWELL_GENERATED_DIR}/lintwell/Version.h)
add_custom_target(lintwell_version_header
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DINPUT=${PROJECT_SOURCE_DIR}/cmake/Version.h.in -DOUTPUT=${LINTWELL_VERSION_HEADER}
          -DPROJECT_VERSION=${PROJECT_VERSION} -DPROJECT_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
          -DPROJECT_VERSION_MINOR=${PROJECT_VERSION_MINOR}
          -DPROJECT_VERSION_PATCH=${PROJECT_VERSION_PATCH}
          -DCONFIGURE_EPOCH=${LINTWELL_CONFIGURE_EPOCH}
          -DINSTALL_PREFIX=${CMAKE_INSTALL_PREFIX} -DPACKAGE_PREFIX=${LINTWELL_PACKAGE_PREFIX}
          -P ${PROJECT_SOURCE_DIR}/cmake/WriteVersionHeader.cmake
  BYPRODUCTS ${LINTWELL_VERSION_HEADER}
  COMMENT "Version header with the release date"
  VERBATIM)

function(lintwell_use_version target)
  target_include_directories(${target} PUBLIC ${LINTWELL_GENERATED_DIR})
  add_dependencies(${target} lintwell_version_header)
endfunction()
