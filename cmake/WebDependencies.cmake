# The libraries of the web build, as the same imported targets the Linux build finds: built for
# WebAssembly by scripts/web.sh into ZAN_WEB_DEPS; the header-only ones are copied there too.
set(ZAN_WEB_DEPS "" CACHE PATH "Folder of the libraries built for WebAssembly (scripts/web.sh makes it)")
if(NOT EXISTS "${ZAN_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "ZAN_WEB_DEPS (${ZAN_WEB_DEPS}) holds no libraries built for the web: run scripts/web.sh")
endif()

function(zan_web_import name library)
  add_library(${name} STATIC IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${ZAN_WEB_DEPS}/lib/${library}
                                           INTERFACE_INCLUDE_DIRECTORIES "${ARGN}")
endfunction()
zan_web_import(ZLIB::ZLIB libz.a ${ZAN_WEB_DEPS}/include)
zan_web_import(PNG::PNG libpng16.a ${ZAN_WEB_DEPS}/include)
set_property(TARGET PNG::PNG PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
zan_web_import(Freetype::Freetype libfreetype.a ${ZAN_WEB_DEPS}/include/freetype2)
set_property(TARGET Freetype::Freetype PROPERTY INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
zan_web_import(SDL2::SDL2 libSDL2.a ${ZAN_WEB_DEPS}/include/SDL2)
zan_web_import(WildMidi::WildMidi libWildMidi.a ${ZAN_WEB_DEPS}/include ${ZAN_WEB_DEPS}/include/wildmidi-internal)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${ZAN_WEB_DEPS}/include)
add_library(CLI11::CLI11 INTERFACE IMPORTED GLOBAL)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${ZAN_WEB_DEPS}/include)
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
find_package(PkgConfig QUIET)
# The ini reader: a small one of the web build's own, with the same interface (its source package
# is not among those fetched).
add_library(zan_web_ini STATIC ${PROJECT_SOURCE_DIR}/web/ini/ini.c)
target_include_directories(zan_web_ini PUBLIC ${PROJECT_SOURCE_DIR}/web/ini)
add_library(PkgConfig::INIH ALIAS zan_web_ini)
# The character converter: the page's C library converts no game code page the way the desktop's
# does, so the web build brings its own over tables the desktop's C library writes (cmake/WebPage.cmake).
add_library(zan_web_iconv STATIC ${PROJECT_SOURCE_DIR}/web/iconv/Iconv.cpp)
target_compile_options(zan_web_iconv PRIVATE -Wall -Wextra)
target_compile_definitions(zan_web_iconv PRIVATE ZAN_WEB_ICONV_TABLES="/usr/share/zanplayer/codepages/")
