# Regenerates the sample game's media and tile layers into a scratch folder and compares them with
# the files in samples/game: the generators must give the same bytes on every run, and every media
# file kept in the repository must come from them.
# Usage: cmake -DPYTHON=... -DSOURCE_DIR=... -DSCRATCH=... -P SampleMedia.cmake
file(REMOVE_RECURSE "${SCRATCH}")
file(MAKE_DIRECTORY "${SCRATCH}")
set(game "${SOURCE_DIR}/samples/game")
execute_process(COMMAND "${PYTHON}" "${SOURCE_DIR}/tools/assets/make_sample_media.py" "${SCRATCH}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_sample_media.py failed: ${status}")
endif()
file(GLOB sources "${game}/*.json")
file(COPY ${sources} DESTINATION "${SCRATCH}")
execute_process(COMMAND "${PYTHON}" "${SOURCE_DIR}/tools/assets/make_sample_maps.py" "${SCRATCH}"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_sample_maps.py failed: ${status}")
endif()
file(GLOB_RECURSE made RELATIVE "${SCRATCH}" "${SCRATCH}/*")
file(GLOB_RECURSE kept RELATIVE "${game}" "${game}/*")
list(REMOVE_ITEM kept ZAN_RT.ini)
list(SORT made)
list(SORT kept)
if(NOT made STREQUAL kept)
  message(FATAL_ERROR "the generators make\n  ${made}\nbut samples/game holds\n  ${kept}")
endif()
set(differ "")
foreach(name IN LISTS made)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${SCRATCH}/${name}" "${game}/${name}"
                  RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    list(APPEND differ "${name}")
  endif()
endforeach()
if(differ)
  message(FATAL_ERROR "regenerated files differ from samples/game: ${differ}")
endif()
file(REMOVE_RECURSE "${SCRATCH}")
