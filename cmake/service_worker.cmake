# Writes the page's service worker, SITE/sw.js, from TEMPLATE: the list of
# the page's files (every file in SITE but the worker itself) with the
# SHA-256 of each, which the worker checks as it stores them, and a cache
# name made from their names and contents, so every build with a changed
# file gets a cache of its own and an unchanged build keeps the old one.
# With -DMINIFY=terser (and NODE_PATH for it), the worker is minified.
#   cmake -DSITE=dir -DTEMPLATE=web/sw.js.in [-DMINIFY=terser] -P cmake/service_worker.cmake
if(NOT SITE OR NOT TEMPLATE)
  message(FATAL_ERROR "service_worker.cmake: give -DSITE=folder -DTEMPLATE=file")
endif()
file(GLOB names RELATIVE ${SITE} ${SITE}/*)
list(REMOVE_ITEM names sw.js)
# The icons only an install uses (the browser fetches them itself then):
# not kept for playing offline, so a first visit does not fetch them twice.
list(REMOVE_ITEM names icon-192.png icon-512.png icon-maskable-512.png apple-touch-icon.png)
list(SORT names)
set(all "")
set(files "")
foreach(name ${names})
  if(IS_DIRECTORY ${SITE}/${name})
    continue()
  endif()
  file(SHA256 ${SITE}/${name} sum)
  string(APPEND all "${name} ${sum}\n")
  if(files)
    string(APPEND files ", ")
  endif()
  string(APPEND files "[\"${name}\", \"${sum}\"]")
endforeach()
string(SHA256 digest "${all}")
string(SUBSTRING ${digest} 0 16 BUILD)
set(FILES ${files})
configure_file(${TEMPLATE} ${SITE}/sw.js @ONLY)
if(MINIFY)
  execute_process(COMMAND ${MINIFY} --compress --mangle --comments false ${SITE}/sw.js -o ${SITE}/sw.js
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "service_worker.cmake: could not minify ${SITE}/sw.js")
  endif()
endif()
