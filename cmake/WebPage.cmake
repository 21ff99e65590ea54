# The browser page: the game as rocketcity.js and rocketcity.wasm, its assets and font packed into
# rocketcity.data, and the page around them, index.html, all in the build folder's top level, which is the
# static folder a web server hosts.

# The browser's seams: the canvas and its events, the page's storage, the page itself. They know nothing of
# the engine (the runtime joins them to it); the canvas's WebGL comes with the renderer's link options.
rc_library(rc_web src/platform/web)
# The page's runtime, on the same scenes and reports as the command's.
rc_library(rc_webapp src/web LINKS rc_web rc_runtime rc_render rc_scenes)

add_executable(rocketcity src/web/page/main.cpp)
target_link_libraries(rocketcity PRIVATE rc_webapp)
set_target_properties(rocketcity PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

# The packed files keep the paths the game reads natively: the assets folder (the engine is pointed at
# /assets) and Debian's DejaVu Sans where the font atlas looks for it.
set(RC_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
if(NOT EXISTS ${RC_WEB_FONT})
    message(FATAL_ERROR "${RC_WEB_FONT} is missing: install fonts-dejavu-core (scripts/setup-deps web)")
endif()
file(GLOB_RECURSE RC_WEB_ASSETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
target_link_options(rocketcity PRIVATE
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=64MB
    -lidbfs.js
    "SHELL:-s EXPORTED_FUNCTIONS=_main,_malloc,_free"
    "SHELL:-s EXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8,lengthBytesUTF8"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    # The art's sources stay out: the game reads the PNGs drawn from them.
    "SHELL:--exclude-file ${CMAKE_SOURCE_DIR}/assets/src"
    "SHELL:--preload-file ${RC_WEB_FONT}@${RC_WEB_FONT}")
set_property(TARGET rocketcity APPEND PROPERTY LINK_DEPENDS ${RC_WEB_ASSETS} ${RC_WEB_FONT})

# Our own page: Emscripten's HTML output step fails at -O2 in this version, and the page is the game's anyway.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/index.html
                   COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/src/web/page/index.html
                           ${CMAKE_BINARY_DIR}/index.html
                   DEPENDS ${CMAKE_SOURCE_DIR}/src/web/page/index.html)
add_custom_target(rocketcity_page ALL DEPENDS ${CMAKE_BINARY_DIR}/index.html)
add_dependencies(rocketcity rocketcity_page)
