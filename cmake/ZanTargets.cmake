# zan_library(NAME DIR [GLOB pattern...] [DEPS targets...] [EXCLUDE regex])
# One static library per subsystem; its sources are every .cpp under DIR (not recursing into
# folders listed in EXCLUDE), so adding a file needs no CMake edit. DEPS lists the libraries the
# folder's files include, no more: the link check of the test suite compares the two.
set(ZAN_WARNINGS -Wall -Wextra)

# zan_register_library(NAME DIR): enters a library built from the files of DIR (relative to the
# project) in the list the link check reads; zan_library and zan_test do it themselves.
function(zan_register_library name dir)
  set_property(GLOBAL APPEND PROPERTY ZAN_CHECKED_LIBRARIES ${name})
  set_property(GLOBAL PROPERTY ZAN_LIBRARY_DIR_${name} ${dir})
endfunction()

function(zan_library name dir)
  cmake_parse_arguments(ARG "RECURSE" "EXCLUDE" "DEPS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  endif()
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  zan_register_library(${name} src/${dir})
  if(NOT srcs)
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${ZAN_WARNINGS})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# zan_test(NAME DIR DEPS...): one GoogleTest executable from every .cpp in tests/DIR; DEPS are the
# libraries its tests include (directly or through the test folders' own headers).
function(zan_test name dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  set_property(GLOBAL APPEND PROPERTY ZAN_CHECKED_TEST_PROGRAMS ${name})
  set_property(GLOBAL PROPERTY ZAN_LIBRARY_DIR_${name} tests/${dir})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_options(${name} PRIVATE ${ZAN_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${ARGN} zan_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE ZAN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  include(GoogleTest)
  # Each property gets one value: the discovery script flattens the list of properties, so a list
  # value (two variables in ENVIRONMENT) would come apart into a wrong property name. The tests that
  # open an audio device choose SDL's dummy driver themselves.
  # NO_PRETTY_VALUES: a parameterised test is named by its name generator alone, not followed by a
  # print of its parameter.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                       PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy"
                                  ENVIRONMENT_MODIFICATION "${ZAN_TEST_ENVIRONMENT_MODIFICATION}")
endfunction()
