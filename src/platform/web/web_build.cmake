# The browser build (emcmake cmake): the game alone, on the browser
# backend, and a static site around it in site/. The pictures, music,
# sounds and demos come from a native build: ZERLA_CONTENT_DIR names its
# game folder, ZERLA_ICON_TOOL a host program that draws the icons and
# ZERLA_NODE_MODULES the page's npm packages.
set(ZERLA_CONTENT_DIR "" CACHE PATH "The native build's game folder (data.lzs, Data/)")
set(ZERLA_NATIVE_GENERATED "" CACHE PATH "The native build's generated sources (the built-in stages)")
set(ZERLA_NODE_MODULES "${CMAKE_SOURCE_DIR}/web/node_modules" CACHE PATH "Where npm ci put the page's packages")
set(ZERLA_ICON_DIR "" CACHE PATH "Where favicon.png and icon.png were drawn")
option(ZERLA_WEB_EXCEPTIONS "Build with C++ exceptions caught (JavaScript-based, as ASYNCIFY needs)" ON)
if(NOT EXISTS "${ZERLA_NATIVE_GENERATED}/stage/builtin_stages_data.inc")
  message(FATAL_ERROR "ZERLA_NATIVE_GENERATED must name a native build's generated folder (stage/builtin_stages_data.inc)")
endif()
if(NOT EXISTS "${ZERLA_CONTENT_DIR}/data.lzs")
  message(FATAL_ERROR "ZERLA_CONTENT_DIR must name a native build's game folder (with data.lzs and Data/)")
endif()

include(GNUInstallDirs)
file(RELATIVE_PATH ZERLA_DATA_FROM_PROGRAM /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_DATADIR}/zerla-realms)
configure_file(${CMAKE_SOURCE_DIR}/src/base/install_layout.h.in ${CMAKE_BINARY_DIR}/generated/install_layout.h @ONLY)

set(_web ${CMAKE_SOURCE_DIR}/src/platform/web)
set(_sources)
foreach(_dir base audio resources render stage frontend shell)
  file(GLOB _found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${_dir}/*.cpp)
  list(APPEND _sources ${_found})
endforeach()
# The reSID chip stays out: no SID music in a browser.
list(REMOVE_ITEM _sources ${CMAKE_SOURCE_DIR}/src/audio/sid_emu.cpp)

add_executable(zerla ${_sources}
  ${CMAKE_SOURCE_DIR}/src/platform/common/platform_common.cpp
  ${_web}/platform_web.cpp ${_web}/openmpt_bridge.cpp
  ${CMAKE_SOURCE_DIR}/src/audio/web/sid_emu_none.cpp ${CMAKE_SOURCE_DIR}/src/shell/web/test_hooks.cpp)
target_include_directories(zerla PRIVATE ${CMAKE_SOURCE_DIR}/src ${_web}/include ${CMAKE_BINARY_DIR}/generated
                           ${ZERLA_NATIVE_GENERATED})
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/stage/builtin_stages.cpp PROPERTIES
                            OBJECT_DEPENDS ${ZERLA_NATIVE_GENERATED}/stage/builtin_stages_data.inc)
target_compile_options(zerla PRIVATE -Wall -Wextra -Wno-unused-parameter)
set(_exceptions)
if(ZERLA_WEB_EXCEPTIONS)
  set(_exceptions -fexceptions)
endif()
target_compile_options(zerla PRIVATE ${_exceptions})

set(_data /zerla/share/zerla-realms)
# The site's files: everything the game reads at run time, none of the
# SID tune (no chip to play it here).
file(GLOB _content CONFIGURE_DEPENDS ${ZERLA_CONTENT_DIR}/Data/*)
list(FILTER _content EXCLUDE REGEX "\\.sid$")
set(_preload "SHELL:--preload-file ${ZERLA_CONTENT_DIR}/data.lzs@${_data}/data.lzs")
foreach(_f IN LISTS _content)
  get_filename_component(_name ${_f} NAME)
  list(APPEND _preload "SHELL:--preload-file ${_f}@${_data}/Data/${_name}")
endforeach()

target_link_options(zerla PRIVATE ${_exceptions}
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432
  -sEXIT_RUNTIME=1 -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=[FS,HEAPU8,HEAP16,HEAP32]
  -lidbfs.js
  "SHELL:--js-library ${_web}/library_zerla.js" "SHELL:--pre-js ${_web}/pre.js"
  ${_preload})
set_property(TARGET zerla APPEND PROPERTY LINK_DEPENDS ${_web}/library_zerla.js ${_web}/pre.js ${_content}
             ${ZERLA_CONTENT_DIR}/data.lzs)
set_target_properties(zerla PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/out)

# The page: the keys section of the player's README, the version.
file(READ ${CMAKE_SOURCE_DIR}/docs/README.txt _readme)
string(REGEX MATCH "KEYS\n----\n\n(.*)\n\n\nSETTINGS" _match "${_readme}")
set(KEYS "${CMAKE_MATCH_1}")
string(REPLACE "&" "&amp;" KEYS "${KEYS}")
string(REPLACE "<" "&lt;" KEYS "${KEYS}")
string(REPLACE ">" "&gt;" KEYS "${KEYS}")
set(VERSION ${PROJECT_VERSION})
configure_file(${_web}/page/index.html.in ${CMAKE_BINARY_DIR}/page/index.html @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/README.txt)

set(_site ${CMAKE_BINARY_DIR}/site)
set(_chiptune ${ZERLA_NODE_MODULES}/chiptune3)
add_custom_target(site ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${_site}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_site}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/out/zerla.js ${CMAKE_BINARY_DIR}/out/zerla.wasm
          ${CMAKE_BINARY_DIR}/out/zerla.data ${CMAKE_BINARY_DIR}/page/index.html ${_web}/page/page.js
          ${_chiptune}/chiptune3.js ${_chiptune}/chiptune3.worklet.js ${_chiptune}/libopenmpt.worklet.js
          ${_chiptune}/LICENSE ${ZERLA_ICON_DIR}/favicon.png ${ZERLA_ICON_DIR}/icon.png ${_site}/
  COMMAND ${CMAKE_COMMAND} -E rename ${_site}/LICENSE ${_site}/chiptune3-LICENSE.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/LICENSE ${_site}/LICENSE.txt
  DEPENDS zerla ${_web}/page/page.js ${CMAKE_BINARY_DIR}/page/index.html
  COMMENT "Writing the site")
