# Writes the version header at every build, so that the release date follows the last commit;
# the file is rewritten only when its text changes, so an unchanged date recompiles nothing.
# cmake -DSOURCE_DIR=... -DINPUT=... -DOUTPUT=... -DPROJECT_VERSION=... (and its three parts)
#       -DCONFIGURE_EPOCH=... -P WriteVersionHeader.cmake
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch ${CONFIGURE_EPOCH})
  find_program(GIT git)
  if(GIT)
    execute_process(COMMAND ${GIT} log -1 --format=%ct WORKING_DIRECTORY ${SOURCE_DIR}
      OUTPUT_VARIABLE commit_epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
    if(NOT failed AND commit_epoch MATCHES "^[0-9]+$")
      set(epoch ${commit_epoch})
    endif()
  endif()
  # string(TIMESTAMP) formats SOURCE_DATE_EPOCH when it is set.
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
string(TIMESTAMP day "%d" UTC)
string(TIMESTAMP month_year "%B %Y" UTC)
math(EXPR day "${day}")  # no leading zero: "6 November"
set(LINTWELL_RELEASE_DATE "${day} ${month_year}")
configure_file(${INPUT} ${OUTPUT} @ONLY)
