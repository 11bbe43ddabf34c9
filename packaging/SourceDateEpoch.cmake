# Read by cpack before it packs (CPACK_PROJECT_CONFIG_FILE): the package's files and archive
# members get the time of the sources' last commit rather than the time of the build, so that
# two builds of one commit give the same bytes. A time the caller sets is kept; sources outside
# git (a release archive) take the date of the release.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH} OR "$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(epoch "")
  find_program(cl_git git)
  if(cl_git)
    execute_process(COMMAND ${cl_git} -C "${CPACK_CORBELUNE_SOURCE_DIR}" log -1 --format=%ct
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
      set(epoch "")
    endif()
  endif()
  if(epoch STREQUAL "")
    set(epoch "${CPACK_CORBELUNE_RELEASE_EPOCH}")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
