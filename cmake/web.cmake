# The browser build: the engine and the game compiled to WebAssembly with
# the page's own backend (no SDL). The page is assembled in ${CMAKE_BINARY_DIR}/site.

# Debian's nlohmann-json is header-only; give emscripten just its folder.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/include)
file(CREATE_LINK /usr/include/nlohmann ${CMAKE_BINARY_DIR}/include/nlohmann SYMBOLIC)

set(SITE ${CMAKE_BINARY_DIR}/site)
add_executable(quorvane_web src/platform/web/web_main.cpp
  src/platform/shared/frame_pump.cpp src/platform/shared/pointer_input.cpp src/platform/shared/records_json.cpp
  src/platform/shared/state_json.cpp)
target_include_directories(quorvane_web PRIVATE ${CMAKE_BINARY_DIR}/include)
target_link_libraries(quorvane_web PRIVATE game present)
set_target_properties(quorvane_web PROPERTIES OUTPUT_NAME quorvane RUNTIME_OUTPUT_DIRECTORY ${SITE})
target_link_options(quorvane_web PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  -sEXPORTED_FUNCTIONS=_main,_qv_sprite,_qv_sounds,_qv_state,_qv_start,_qv_load_records)

# Font 0 cut down to the printable ASCII letters (and the times sign): the
# game's texts need no more, and the whole font would be most of the page.
find_program(PYFTSUBSET pyftsubset REQUIRED)
add_custom_command(OUTPUT ${SITE}/DejaVuSans-Bold.ttf
  COMMAND ${PYFTSUBSET} ${QUORVANE_FONT_FILE} --unicodes=U+0020-007E,U+00B7,U+00D7 --layout-features=kern
          --output-file=${SITE}/DejaVuSans-Bold.ttf
  DEPENDS ${QUORVANE_FONT_FILE}
  COMMENT "Cutting font 0 down for the page")
add_custom_target(web_font ALL DEPENDS ${SITE}/DejaVuSans-Bold.ttf)

# The page's own files, copied whenever one of them changes.
set(PAGE_FILES index.html game.js icon.svg)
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
