# The browser build: the engine and the game compiled to WebAssembly with
# the page's own backend (no SDL). The page is assembled in ${CMAKE_BINARY_DIR}/site.

# Debian's nlohmann-json is header-only; give emscripten just its folder.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/include)
file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/include/nlohmann SYMBOLIC)

set(SITE ${CMAKE_BINARY_DIR}/site)
add_executable(quorvane_web src/platform/web/web_main.cpp
  src/platform/shared/records_json.cpp src/platform/shared/state_json.cpp src/platform/shared/snapshot_json.cpp)
target_include_directories(quorvane_web PRIVATE ${CMAKE_BINARY_DIR}/include)
target_link_libraries(quorvane_web PRIVATE game session)
set_target_properties(quorvane_web PROPERTIES OUTPUT_NAME quorvane RUNTIME_OUTPUT_DIRECTORY ${SITE})
target_link_options(quorvane_web PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sMALLOC=emmalloc -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  -sEXPORTED_FUNCTIONS=_main,_qv_sprite,_qv_sounds,_qv_state,_qv_start,_qv_load_records,_qv_control,_qv_read_board,_qv_set_reduced_motion,_qv_solve,_qv_layout,_qv_to_page,_qv_save_session)

# Font 0 cut down to the printable ASCII letters (and the times sign): the
# game's texts need no more, and the whole font would be most of the page.
find_program(PYFTSUBSET pyftsubset REQUIRED)
add_custom_command(OUTPUT ${SITE}/DejaVuSans-Bold.ttf
  COMMAND ${PYFTSUBSET} ${QUORVANE_FONT_FILE} --unicodes=U+0020-007E,U+00B7,U+00D7,U+2264 --layout-features=kern
          --output-file=${SITE}/DejaVuSans-Bold.ttf
  DEPENDS ${QUORVANE_FONT_FILE}
  COMMENT "Cutting font 0 down for the page")
add_custom_target(web_font ALL DEPENDS ${SITE}/DejaVuSans-Bold.ttf)

# The page's own files, copied whenever one of them changes.
set(PAGE_FILES index.html game.js icon.svg manifest.webmanifest)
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
add_custom_target(web_page ALL DEPENDS ${PAGE_OUTPUTS})

# The app's icons, rasterised from the page's SVG icon and cut to a palette
# (flat art: no visible change, a third of the bytes). The maskable one and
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
    COMMAND ${PNGQUANT} --strip --speed 1 --force --output ${out} ${out}.full.png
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
add_custom_target(web_icons ALL DEPENDS ${ICON_OUTPUTS})

# The service worker, written last: its cache is named after every other
# file. (quorvane.wasm is written with quorvane.js, the target's own file.)
add_custom_command(OUTPUT ${SITE}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSITE=${SITE} -DTEMPLATE=${PROJECT_SOURCE_DIR}/web/sw.js.in
          -P ${PROJECT_SOURCE_DIR}/cmake/service_worker.cmake
  DEPENDS quorvane_web ${SITE}/DejaVuSans-Bold.ttf ${PAGE_OUTPUTS} ${ICON_OUTPUTS}
          ${PROJECT_SOURCE_DIR}/web/sw.js.in ${PROJECT_SOURCE_DIR}/cmake/service_worker.cmake
  COMMENT "Writing the service worker")
add_custom_target(web_worker ALL DEPENDS ${SITE}/sw.js)
