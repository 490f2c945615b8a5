# The web build's page: zanplayer.js and zanplayer.wasm from the player, the page and its script
# beside them, and the game (with the fonts and instruments the player reads) packed into
# zanplayer.data by Emscripten's file packager.
set(ZAN_WEB_GAME "" CACHE PATH "The game folder packed beside the page")
if(NOT IS_DIRECTORY "${ZAN_WEB_GAME}")
  message(FATAL_ERROR "ZAN_WEB_GAME (${ZAN_WEB_GAME}) is not a game folder")
endif()
get_filename_component(web_game_name "${ZAN_WEB_GAME}" NAME)

# The files the player opens at fixed places on the desktop keep those places in the page.
set(web_system_files
    /usr/share/fonts/X11/misc/shnmk12.pcf.gz /usr/share/fonts/X11/misc/shnmk12min.pcf.gz
    /usr/share/fonts/X11/misc/shnm6x12a.pcf.gz /usr/share/fonts/X11/misc/shnm6x12r.pcf.gz
    /etc/timidity/freepats.cfg)
# SHELL: keeps each --preload-file with its file (CMake would merge the repeated option).
set(web_preload "SHELL:--preload-file '${ZAN_WEB_GAME}@/games/${web_game_name}'"
                "SHELL:--preload-file /usr/share/midi/freepats@/usr/share/midi/freepats")
foreach(file IN LISTS web_system_files)
  if(EXISTS ${file})
    list(APPEND web_preload "SHELL:--preload-file ${file}@${file}")
  endif()
endforeach()
foreach(file /usr/share/fonts/X11/misc/h12.pcf.gz /usr/share/fonts/X11/misc/f12.pcf.gz)
  if(EXISTS ${file})
    list(APPEND web_preload "SHELL:--preload-file ${file}@${file}")
  endif()
endforeach()

# The code page tables of the page's converter, written by this machine's C library (the code pages
# the player supports, as in base/CodePage.h).
set(web_tables_dir ${CMAKE_BINARY_DIR}/codepages)
set(web_code_pages 932 1250 1251 1252 949 936 950)
set(web_tables "")
foreach(number IN LISTS web_code_pages)
  list(APPEND web_tables ${web_tables_dir}/CP${number}.bin)
endforeach()
find_program(ZAN_PYTHON3 python3 REQUIRED)
add_custom_command(OUTPUT ${web_tables}
                   COMMAND ${ZAN_PYTHON3} ${PROJECT_SOURCE_DIR}/web/iconv/make-tables.py ${web_tables_dir}
                           ${web_code_pages}
                   DEPENDS ${PROJECT_SOURCE_DIR}/web/iconv/make-tables.py
                   COMMENT "Writing the code page tables" VERBATIM)
add_custom_target(zan_web_tables DEPENDS ${web_tables})
add_dependencies(zanplayer zan_web_tables)
list(APPEND web_preload "SHELL:--preload-file ${web_tables_dir}@/usr/share/zanplayer/codepages")
# A changed game file packs the game again.
file(GLOB_RECURSE web_game_files CONFIGURE_DEPENDS ${ZAN_WEB_GAME}/*)
set_property(TARGET zanplayer APPEND PROPERTY LINK_DEPENDS ${web_tables} ${web_game_files})

set_target_properties(zanplayer PROPERTIES SUFFIX ".js")
# The game's blocking waits (a frame, a fade, a message) hand control back to the browser through
# Asyncify, so the main loop runs on the browser's animation frames without a rewrite into steps.
target_link_options(zanplayer PRIVATE
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=1048576 -sASYNCIFY_IMPORTS=[zan_wait_animation_frame,emscripten_sleep]
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sTOTAL_STACK=4194304 -sDISABLE_EXCEPTION_CATCHING=0
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web -sMODULARIZE=0
  "-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,callMain,ENV,dynCall]"
  "SHELL:--js-library ${PROJECT_SOURCE_DIR}/web/zanplayer-library.js" -lidbfs.js ${web_preload})
set_property(TARGET zanplayer APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/web/zanplayer-library.js)
# The page and its script, copied beside the player whenever they change.
set(web_page_files "")
foreach(file zanplayer.html zanplayer-page.js)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${file}
                     COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/${file} ${CMAKE_BINARY_DIR}/${file}
                     DEPENDS ${PROJECT_SOURCE_DIR}/web/${file} VERBATIM)
  list(APPEND web_page_files ${CMAKE_BINARY_DIR}/${file})
endforeach()
add_custom_target(zan_web_page ALL DEPENDS ${web_page_files})
