# The browser build: the engine and the game compiled to WebAssembly with
# the page's own backend (no SDL). The page is assembled in ${CMAKE_BINARY_DIR}/site.

# The page reads its stored records and puzzles with the browser's own
# JSON (platform/web/json_page.cpp). Only the browser test's hooks use
# Debian's nlohmann-json, which is header-only: emscripten gets just its folder.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/include)
file(REMOVE ${CMAKE_BINARY_DIR}/include/rapidjson)
file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/include/nlohmann SYMBOLIC)

set(SITE ${CMAKE_BINARY_DIR}/site)            # the page as it is published
set(TEST_SITE ${CMAKE_BINARY_DIR}/site-test)  # the same page with the browser test's hooks
set(GAME_OUT ${CMAKE_BINARY_DIR}/game)        # each build's script and code, before they are named

# The page's scripts minified (names inside functions shortened, dead code
# dropped; no name the page and the game share is touched): a fifth fewer
# bytes for emscripten's own, half for the page's. Debian's terser finds its
# modules through NODE_PATH.
find_program(TERSER terser REQUIRED)
find_program(WASM_OPT wasm-opt REQUIRED)  # Debian's binaryen, which emscripten uses
set(MINIFY ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs ${TERSER} --compress --mangle --comments false)

set(WEB_EXPORTS _main,_malloc,_free,_qv_tick,_qv_sprite,_qv_sounds,_qv_start,_qv_sync_records,_qv_control,_qv_read_board,_qv_set_reduced_motion,_qv_key,_qv_set_line_reading,_qv_save_session,_qv_resize,_qv_mouse,_qv_touches,_qv_touch_named,_qv_touches_named,_qv_touch,_qv_hidden,_qv_blur,_qv_key_down)
set(WEB_TEST_EXPORTS ${WEB_EXPORTS},_qv_state,_qv_solve,_qv_layout,_qv_to_page)

# One build of the game for the page, into GAME_OUT/<name>/quorvane.js and .wasm.
function(web_game target name exports runtime)
  add_executable(${target} src/platform/web/web_main.cpp src/platform/web/json_page.cpp
    src/platform/shared/json_text.cpp src/platform/shared/records_json.cpp src/platform/shared/snapshot_json.cpp ${ARGN})
  target_include_directories(${target} SYSTEM PRIVATE ${CMAKE_BINARY_DIR}/include)
  target_link_libraries(${target} PRIVATE game session)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME quorvane RUNTIME_OUTPUT_DIRECTORY ${GAME_OUT}/${name})
  target_link_options(${target} PRIVATE
    -Oz -sENVIRONMENT=web -sFILESYSTEM=0 -sDYNAMIC_EXECUTION=0 -sALLOW_MEMORY_GROWTH=1 -sMALLOC=emmalloc
    -sINCOMING_MODULE_JS_API=[onAbort] -sTEXTDECODER=2 -sSUPPORT_ERRNO=0
    -sEXPORTED_RUNTIME_METHODS=${runtime} -sEXPORTED_FUNCTIONS=${exports})
  # Binaryen once more over emscripten's output, to a fixed point: 0.6 KB
  # less to fetch. Then the script minified.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${WASM_OPT} -Oz --converge --low-memory-unused --enable-mutable-globals --enable-sign-ext
            ${GAME_OUT}/${name}/quorvane.wasm -o ${GAME_OUT}/${name}/quorvane.wasm
    COMMAND ${MINIFY} ${GAME_OUT}/${name}/quorvane.js -o ${GAME_OUT}/${name}/quorvane.js
    COMMENT "Optimising the ${name} build's code and minifying its quorvane.js")
endfunction()
web_game(quorvane_web shipped ${WEB_EXPORTS} stringToUTF8,lengthBytesUTF8)
# The browser test's build: the same game with read-only hooks (the state,
# the layout, the solution), which the shipped page must never carry.
web_game(quorvane_web_test test ${WEB_TEST_EXPORTS} stringToUTF8,lengthBytesUTF8,UTF8ToString
  src/platform/web/test_hooks.cpp src/platform/shared/state_json.cpp)

# Font 0 cut down to the letters, digits and marks the game's texts use
# (printable ASCII but " # $ & * [ \ ] ^ ` { | } ~, with the middle dot,
# the times sign and less-or-equal): the whole font would be most of the page.
# As WOFF2 without its hinting, which phones' text rendering does not use:
# a third of the bytes. The font editor's timestamp (FFTM), which the
# subsetter cannot cut and drops anyway, is named to drop, so it says nothing.
find_program(PYFTSUBSET pyftsubset REQUIRED)
set(WEB_FONT ${SITE}/DejaVuSans-Bold.woff2)
add_custom_command(OUTPUT ${WEB_FONT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SITE}
  COMMAND ${PYFTSUBSET} ${QUORVANE_FONT_FILE} --unicodes=U+0020-0021,U+0025,U+0027-0029,U+002B-005A,U+005F,U+0061-007A,U+00B7,U+00D7,U+2264 --layout-features=kern
          --no-hinting --drop-tables+=FFTM --flavor=woff2 --output-file=${WEB_FONT}
  DEPENDS ${QUORVANE_FONT_FILE}
  COMMENT "Cutting font 0 down for the page")
add_custom_target(web_font ALL DEPENDS ${WEB_FONT})

# The page's own files, copied whenever one of them changes.
set(PAGE_FILES icon.svg manifest.webmanifest)
set(PAGE_SOURCES "")
set(PAGE_OUTPUTS "")
foreach(f ${PAGE_FILES})
  list(APPEND PAGE_SOURCES ${PROJECT_SOURCE_DIR}/web/${f})
  list(APPEND PAGE_OUTPUTS ${SITE}/${f})
endforeach()
add_custom_command(OUTPUT ${PAGE_OUTPUTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SITE}
  COMMAND ${CMAKE_COMMAND} -E copy ${PAGE_SOURCES} ${SITE}
  DEPENDS ${PAGE_SOURCES}
  COMMENT "Assembling the page in ${SITE}")
add_custom_command(OUTPUT ${GAME_OUT}/game.js
  COMMAND ${CMAKE_COMMAND} -E make_directory ${GAME_OUT}
  COMMAND ${MINIFY} ${PROJECT_SOURCE_DIR}/web/game.js -o ${GAME_OUT}/game.js
  DEPENDS ${PROJECT_SOURCE_DIR}/web/game.js
  COMMENT "Minifying game.js")
find_package(Python3 REQUIRED COMPONENTS Interpreter)
# The install dialog's pictures of the game on a phone and on a desktop (made by
# scripts/screenshots.sh), in a folder of its own: the offline cache keeps
# the site's top folder only, and the page never needs it.
set(SCREENSHOTS ${SITE}/screenshots/stage.png ${SITE}/screenshots/wide.png)
add_custom_command(OUTPUT ${SCREENSHOTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${SITE}/screenshots
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/stage.png ${PROJECT_SOURCE_DIR}/docs/wide.png ${SITE}/screenshots
  DEPENDS ${PROJECT_SOURCE_DIR}/docs/stage.png ${PROJECT_SOURCE_DIR}/docs/wide.png)
add_custom_target(web_files ALL DEPENDS ${PAGE_OUTPUTS} ${SCREENSHOTS})

# The app's icons, rasterised from the page's SVG icon and cut to a small
# palette (flat art: no visible change, and half the bytes of a full one). The maskable one and
# the touch icon fill their square with the icon's own background, the
# maskable one with the art inside the round safe zone (80% across).
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(PNGQUANT pngquant REQUIRED)
set(ICON_BACKGROUND "#2b3248")
set(ICON_OUTPUTS "")
function(web_icon name)
  set(out ${SITE}/${name})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SITE}
    COMMAND ${RSVG_CONVERT} ${ARGN} ${PROJECT_SOURCE_DIR}/web/icon.svg -o ${out}.full.png
    COMMAND ${PNGQUANT} --strip --speed 1 --quality=40-70 --force --output ${out} ${out}.full.png
    COMMAND ${CMAKE_COMMAND} -E rm ${out}.full.png
    DEPENDS ${PROJECT_SOURCE_DIR}/web/icon.svg
    COMMENT "Drawing the icon ${name}"
    VERBATIM)
  set(ICON_OUTPUTS ${ICON_OUTPUTS} ${out} PARENT_SCOPE)
endfunction()
web_icon(icon-192.png -w 192 -h 192)
web_icon(icon-512.png -w 512 -h 512)
web_icon(icon-maskable-512.png -w 376 -h 376 --page-width 512 --page-height 512 --left 68 --top 68
         -b ${ICON_BACKGROUND})
web_icon(apple-touch-icon.png -w 180 -h 180 -b ${ICON_BACKGROUND})
web_icon(favicon-32.png -w 32 -h 32)  # beside the SVG one, for browsers without SVG icons
add_custom_target(web_icons ALL DEPENDS ${ICON_OUTPUTS})

# The page itself: the game's files under their build's hash, and
# index.html naming them. Then the service worker, written last: its cache
# is named after every other file. The test's site is the published one
# with the test build's game in place of the shipped one.
function(web_site target site name)
  add_custom_command(OUTPUT ${site}/index.html ${site}/sw.js
    COMMAND ${CMAKE_COMMAND} -E make_directory ${site}
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/page.py ${PROJECT_SOURCE_DIR}/web/index.html ${site}
            ${GAME_OUT}/${name}/quorvane.js ${GAME_OUT}/${name}/quorvane.wasm ${GAME_OUT}/game.js
    COMMAND ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs
            ${CMAKE_COMMAND} -DSITE=${site} -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/sw.js.in -DMINIFY=${TERSER}
            -P ${PROJECT_SOURCE_DIR}/cmake/service_worker.cmake
    DEPENDS ${ARGN} ${GAME_OUT}/game.js ${PROJECT_SOURCE_DIR}/web/index.html ${PROJECT_SOURCE_DIR}/cmake/page.py
            ${PROJECT_SOURCE_DIR}/web/sw.js.in ${PROJECT_SOURCE_DIR}/cmake/service_worker.cmake
    COMMENT "Writing the page and its service worker in ${site}")
  add_custom_target(${target} ALL DEPENDS ${site}/index.html ${site}/sw.js)
endfunction()
web_site(web_page ${SITE} shipped quorvane_web ${WEB_FONT} ${PAGE_OUTPUTS} ${ICON_OUTPUTS} ${SCREENSHOTS})
add_custom_command(OUTPUT ${GAME_OUT}/test-site.copied
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TEST_SITE}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${SITE} ${TEST_SITE}
  COMMAND ${CMAKE_COMMAND} -E touch ${GAME_OUT}/test-site.copied
  DEPENDS ${SITE}/index.html ${SITE}/sw.js
  COMMENT "Copying the page for the browser test")
web_site(web_test_page ${TEST_SITE} test quorvane_web_test ${GAME_OUT}/test-site.copied)
add_dependencies(web_test_page web_page)
