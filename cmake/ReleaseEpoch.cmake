# Sets SOURCE_DATE_EPOCH, which string(TIMESTAMP) then formats, to the build's release date when
# the environment does not give one: the last commit's time, else CONFIGURE_EPOCH (the day the
# build was configured, for sources outside git). Needs SOURCE_DIR and CONFIGURE_EPOCH.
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
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
