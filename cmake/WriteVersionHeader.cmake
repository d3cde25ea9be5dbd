# Writes the version header at every build, so that the release date follows the last commit;
# the file is rewritten only when its text changes, so an unchanged date recompiles nothing.
# cmake -DSOURCE_DIR=... -DINPUT=... -DOUTPUT=... -DPROJECT_VERSION=... (and its three parts)
#       -DCONFIGURE_EPOCH=... -DINSTALL_PREFIX=... -DPACKAGE_PREFIX=... -P WriteVersionHeader.cmake
include(${CMAKE_CURRENT_LIST_DIR}/ReleaseEpoch.cmake)
string(TIMESTAMP day "%d" UTC)
string(TIMESTAMP month_year "%B %Y" UTC)
math(EXPR day "${day}")  # no leading zero: "6 November"
set(LINTWELL_RELEASE_DATE "${day} ${month_year}")
configure_file(${INPUT} ${OUTPUT} @ONLY)
