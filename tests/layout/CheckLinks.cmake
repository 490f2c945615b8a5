# The link lists of the libraries and test programs match their includes: each links the project
# libraries and the third-party libraries its files include, none it does not include, so that a
# test program carries only what it tests.
# - A library's files are the .h and .cpp files of its folder (not its subfolders), main.cpp aside.
# - A test program's files are the .cpp files of its test folder and the test headers they include,
#   followed through; headers of tests/support without a .cpp count for the tests that include them.
# - "folder/File.h" belongs to the library whose folder holds it, found through INCLUDE_ROOTS in
#   order; angle-bracket headers of the libraries in PACKAGES belong to their imported target. Other
#   targets (threads, the test framework and the test support library every test program links) are
#   not compared. ZAN_OTHER_LIBRARIES are known as owners of their folders but not checked themselves.
# Usage: cmake -DSOURCE_DIR=<project> -DMANIFEST=<file written by tests/CMakeLists.txt> -P CheckLinks.cmake
cmake_minimum_required(VERSION 3.20)
include(${MANIFEST})

# Header (regular expression on the include path) and the imported target that provides it.
set(PACKAGES
    "^SDL" SDL2::SDL2
    "^fluidsynth" PkgConfig::FLUIDSYNTH
    "^lib(av|sw)" PkgConfig::FFMPEG
    "^(ft2build|freetype)" Freetype::Freetype
    "^zlib\\.h$" ZLIB::ZLIB
    "^png\\.h$" PNG::PNG
    "^ini\\.h$" PkgConfig::INIH
    "^CLI/" CLI11::CLI11
    "^nlohmann/" nlohmann_json::nlohmann_json
    "^X11/" X11::X11)
set(package_targets "")
set(package_rules "${PACKAGES}")
while(package_rules)
  list(POP_FRONT package_rules pattern target)
  list(APPEND package_targets ${target})
endwhile()

# Folder (relative to the project) -> library.
foreach(library IN LISTS ZAN_LIBRARIES ZAN_OTHER_LIBRARIES)
  set(owner_of_${DIR_${library}} ${library})
endforeach()

# Adds the libraries and packages that the includes of `file` reach to the list named by `out`;
# with `follow`, headers found under tests/ are read in turn.
function(collect_includes file follow out)
  set(found ${${out}})
  set(pending ${file})
  set(seen "")
  while(pending)
    list(POP_FRONT pending current)
    if(current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    file(STRINGS ${SOURCE_DIR}/${current} lines REGEX "^[ \t]*#[ \t]*include")
    foreach(line IN LISTS lines)
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]+)\"")
        # The first include folder that holds the header says whose it is.
        foreach(root IN LISTS INCLUDE_ROOTS)
          if(NOT EXISTS ${SOURCE_DIR}/${root}/${CMAKE_MATCH_1})
            continue()
          endif()
          set(header ${root}/${CMAKE_MATCH_1})
          get_filename_component(folder ${header} DIRECTORY)
          string(REGEX REPLACE "\\.h$" ".cpp" source ${header})
          if(DEFINED owner_of_${folder} AND NOT (header MATCHES "^tests/" AND NOT EXISTS ${SOURCE_DIR}/${source}))
            list(APPEND found ${owner_of_${folder}})
          elseif(follow AND header MATCHES "^tests/")
            list(APPEND pending ${header})
          endif()
          break()
        endforeach()
      elseif(line MATCHES "#[ \t]*include[ \t]*<([^>]+)>")
        set(path ${CMAKE_MATCH_1})
        set(rules "${PACKAGES}")
        while(rules)
          list(POP_FRONT rules pattern target)
          if(path MATCHES "${pattern}")
            list(APPEND found ${target})
          endif()
        endwhile()
      endif()
    endforeach()
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

set(faults "")
foreach(target IN LISTS ZAN_LIBRARIES ZAN_TEST_PROGRAMS)
  set(dir ${DIR_${target}})
  set(expected "")
  if(target IN_LIST ZAN_TEST_PROGRAMS)
    file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${dir}/*.cpp)
    foreach(file IN LISTS files)
      collect_includes(${file} TRUE expected)
    endforeach()
  else()
    file(GLOB files RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/${dir}/*.cpp ${SOURCE_DIR}/${dir}/*.h)
    list(FILTER files EXCLUDE REGEX "/main\\.cpp$")
    foreach(file IN LISTS files)
      # Header-only test helpers belong to the tests that include them.
      if(dir MATCHES "^tests/" AND file MATCHES "\\.h$")
        string(REGEX REPLACE "\\.h$" ".cpp" source ${file})
        if(NOT EXISTS ${SOURCE_DIR}/${source})
          continue()
        endif()
      endif()
      collect_includes(${file} FALSE expected)
    endforeach()
  endif()
  list(REMOVE_ITEM expected ${target} zan_testsupport)
  list(REMOVE_DUPLICATES expected)
  list(SORT expected)

  # Only what the rules above can see is compared.
  set(declared "")
  foreach(link IN LISTS LINKS_${target})
    if(link IN_LIST package_targets OR (DEFINED DIR_${link} AND NOT link STREQUAL "zan_testsupport"))
      list(APPEND declared ${link})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES declared)
  list(SORT declared)

  set(missing ${expected})
  set(extra ${declared})
  if(declared)
    list(REMOVE_ITEM missing ${declared})
  endif()
  if(expected)
    list(REMOVE_ITEM extra ${expected})
  endif()
  if(missing)
    list(JOIN missing " " text)
    list(APPEND faults "${target} (${dir}) includes but does not link: ${text}")
  endif()
  if(extra)
    list(JOIN extra " " text)
    list(APPEND faults "${target} (${dir}) links but does not include: ${text}")
  endif()
endforeach()
if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "${text}")
endif()
list(LENGTH ZAN_LIBRARIES libraries)
list(LENGTH ZAN_TEST_PROGRAMS programs)
message(STATUS "${libraries} libraries and ${programs} test programs link what they include")
