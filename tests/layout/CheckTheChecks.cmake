# The include and link checks catch what they are there to catch: each case writes a small source
# tree (and for the link check a manifest) and runs the check on it, which must pass or fail as
# the case says, naming the fault.
# Usage: cmake -DCHECKS=<tests/layout> -DSCRATCH=<empty folder to use> -P CheckTheChecks.cmake
cmake_minimum_required(VERSION 3.20)

set(failures "")

# run_check(NAME SCRIPT ARGS EXPECT [TEXT]): EXPECT is PASS or FAIL; a failing run must print TEXT.
function(run_check name script args expect)
  execute_process(COMMAND ${CMAKE_COMMAND} ${args} -P ${CHECKS}/${script} RESULT_VARIABLE result
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(text "${out}${err}")
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")
  if(expect STREQUAL "PASS" AND NOT result EQUAL 0)
    set(failures "${failures}\n${name}: expected to pass, said: ${text}" PARENT_SCOPE)
  elseif(expect STREQUAL "FAIL" AND result EQUAL 0)
    set(failures "${failures}\n${name}: expected to fail, passed" PARENT_SCOPE)
  elseif(expect STREQUAL "FAIL" AND ARGC GREATER 4)
    string(FIND "${text}" "${ARGV4}" at)
    if(at EQUAL -1)
      set(failures "${failures}\n${name}: expected \"${ARGV4}\", said: ${text}" PARENT_SCOPE)
    endif()
  endif()
endfunction()

# A tree of FILE CONTENT pairs under SCRATCH/NAME.
function(write_tree name)
  file(REMOVE_RECURSE ${SCRATCH}/${name})
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs path content)
    file(WRITE ${SCRATCH}/${name}/${path} "${content}\n")
  endwhile()
endfunction()

# The include check.
set(clean_tree
    base/Errors.h "// base"
    media/VitrelSheet.h "#include \"base/Errors.h\""
    media/platform/sdl/SdlDisplay.h "#include <SDL.h>\n#include \"media/VitrelSheet.h\""
    ui/Window.h "#include \"world/Party.h\""
    world/Party.h "#include \"media/VitrelSheet.h\""
    host/Main.cpp "#include \"media/platform/sdl/SdlDisplay.h\"\n#include \"ui/Window.h\"")
write_tree(includes-clean ${clean_tree})
run_check(CleanTreePasses CheckIncludes.cmake "-DSOURCE_DIR=${SCRATCH}/includes-clean" PASS)
write_tree(includes-core-media ${clean_tree} media/VitrelPng.h "#include \"media/platform/sdl/SdlDisplay.h\"")
run_check(CoreMediaIncludingAPlatformFolderFails CheckIncludes.cmake "-DSOURCE_DIR=${SCRATCH}/includes-core-media"
          FAIL "media/VitrelPng.h: #include \"media/platform/sdl/SdlDisplay.h\" reaches up into media/platform/")
write_tree(includes-graphics ${clean_tree} graphics/Text.h "#include \"media/platform/sdl/SdlDisplay.h\"")
run_check(AFloorAbovePlatformOtherThanHostFails CheckIncludes.cmake "-DSOURCE_DIR=${SCRATCH}/includes-graphics"
          FAIL "graphics/Text.h: #include \"media/platform/sdl/SdlDisplay.h\" reaches into media/platform/")
write_tree(includes-world-up ${clean_tree} world/Map.h "#include \"ui/Window.h\"")
run_check(WorldIncludingUiFails CheckIncludes.cmake "-DSOURCE_DIR=${SCRATCH}/includes-world-up"
          FAIL "world/Map.h: #include \"ui/Window.h\" reaches up into ui/")
write_tree(includes-sdl ${clean_tree} media/Cadenza.cpp "#include <SDL.h>")
run_check(SdlOutsideThePlatformFails CheckIncludes.cmake "-DSOURCE_DIR=${SCRATCH}/includes-sdl"
          FAIL "media/Cadenza.cpp: #include <SDL.h> belongs under media/platform/")

# The link check: three libraries and a test program.
set(link_tree
    src/base/Errors.h "// base"
    src/media/Sheet.h "#include \"base/Errors.h\"\n#include <png.h>"
    src/media/Sheet.cpp "#include \"media/Sheet.h\""
    src/host/Replay.cpp "#include \"media/Sheet.h\""
    tests/support/Fixture.h "#include \"base/Errors.h\""
    tests/media/SheetTest.cpp "#include \"media/Sheet.h\"\n#include \"support/Fixture.h\"")
set(manifest_head
    "set(INCLUDE_ROOTS src tests)\nset(ZAN_LIBRARIES zan_base zan_media zan_host)\nset(ZAN_TEST_PROGRAMS media_tests)\n"
    "set(DIR_zan_base src/base)\nset(DIR_zan_media src/media)\nset(DIR_zan_host src/host)\n"
    "set(DIR_media_tests tests/media)\nset(LINKS_zan_base \"\")\n")
# write_links(NAME MEDIA_LINKS HOST_LINKS TEST_LINKS): the tree and a manifest with these link lists.
function(write_links name media host test)
  write_tree(${name} ${link_tree})
  file(WRITE ${SCRATCH}/${name}/links.cmake ${manifest_head} "set(LINKS_zan_media \"${media}\")\n"
       "set(LINKS_zan_host \"${host}\")\nset(LINKS_media_tests \"${test}\")\n")
endfunction()
write_links(links-clean "zan_base;PNG::PNG" "zan_media;Threads::Threads" "zan_base;zan_media;zan_testsupport;GTest::gtest")
run_check(MatchingLinksPass CheckLinks.cmake
          "-DSOURCE_DIR=${SCRATCH}/links-clean;-DMANIFEST=${SCRATCH}/links-clean/links.cmake" PASS)
write_links(links-extra "zan_base;PNG::PNG;SDL2::SDL2" "zan_media" "zan_base;zan_media")
run_check(ALinkNothingIncludesFails CheckLinks.cmake
          "-DSOURCE_DIR=${SCRATCH}/links-extra;-DMANIFEST=${SCRATCH}/links-extra/links.cmake"
          FAIL "zan_media (src/media) links but does not include: SDL2::SDL2")
write_links(links-missing "zan_base;PNG::PNG" "zan_media" "zan_media")
run_check(AnIncludeThroughATestHeaderNeedsItsLink CheckLinks.cmake
          "-DSOURCE_DIR=${SCRATCH}/links-missing;-DMANIFEST=${SCRATCH}/links-missing/links.cmake"
          FAIL "media_tests (tests/media) includes but does not link: zan_base")
write_links(links-transitive "zan_base;PNG::PNG" "zan_base" "zan_base;zan_media")
run_check(ALibraryGotOnlyThroughAnotherFails CheckLinks.cmake
          "-DSOURCE_DIR=${SCRATCH}/links-transitive;-DMANIFEST=${SCRATCH}/links-transitive/links.cmake"
          FAIL "zan_host (src/host) includes but does not link: zan_media")
run_check(ThatLibraryAlsoLinksOneItDoesNotInclude CheckLinks.cmake
          "-DSOURCE_DIR=${SCRATCH}/links-transitive;-DMANIFEST=${SCRATCH}/links-transitive/links.cmake"
          FAIL "zan_host (src/host) links but does not include: zan_base")

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "the include and link checks catch their faults")
