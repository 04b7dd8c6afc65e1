# The browser build's site, in build/web/site: the page and its script (app/web/site), the
# game's script and WebAssembly, and the packed content with the fonts the game draws with.
set(SR_SITE_DIR ${CMAKE_BINARY_DIR}/site)

add_executable(shooting-range web/WebMain.cpp web/PageState.cpp web/PageState.h
  WindowedGame.cpp WindowedGame.h)
target_link_libraries(shooting-range PRIVATE App::Setup Engine::Platform Engine::RenderGL
  SDL2::SDL2 nlohmann_json::nlohmann_json sr_options)
set_target_properties(shooting-range PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${SR_SITE_DIR})

set(_fonts)
foreach(font DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansMono.ttf)
  if(NOT EXISTS ${SR_FONT_DIR}/${font})
    message(FATAL_ERROR "${SR_FONT_DIR}/${font} is missing (Debian's fonts-dejavu-core)")
  endif()
  list(APPEND _fonts "SHELL:--preload-file ${SR_FONT_DIR}/${font}@${SR_FONT_DIR}/${font}")
endforeach()
file(GLOB_RECURSE _content CONFIGURE_DEPENDS ${SR_CONTENT_DIR}/*)
set_property(TARGET shooting-range APPEND PROPERTY LINK_DEPENDS ${_content})

target_link_options(shooting-range PRIVATE
  -sENVIRONMENT=web
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sEXPORTED_FUNCTIONS=_main,_sr_state
  -sEXPORTED_RUNTIME_METHODS=UTF8ToString
  "SHELL:--preload-file ${SR_CONTENT_DIR}@/content"
  ${_fonts})

# (Options are written "SHELL:" so CMake keeps each repeated --preload-file.)

# The page itself.
file(GLOB _page CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/web/site/*)
add_custom_target(web-page ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SR_SITE_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_page} ${SR_SITE_DIR}/
  DEPENDS ${_page}
  COMMENT "Copying the page into ${SR_SITE_DIR}")
