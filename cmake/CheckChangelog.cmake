# The change log's newest entry (its first line that starts with a version number) names the
# project's version. cmake -DCHANGELOG=... -DVERSION=... -P CheckChangelog.cmake
file(STRINGS ${CHANGELOG} entries REGEX "^[0-9]+\\.[0-9]+\\.[0-9]+")
list(GET entries 0 newest)
string(REGEX MATCH "^[0-9]+\\.[0-9]+\\.[0-9]+" newest_version "${newest}")
if(NOT newest_version STREQUAL VERSION)
  message(FATAL_ERROR "Changelog.txt's newest entry is \"${newest}\"; the project's version is ${VERSION}")
endif()
