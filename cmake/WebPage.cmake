# The page: index.html, busgame.js, .wasm and .data (the assets, packed for the
# browser's in-memory file system), written as static files to build/web/.
set(web ${CMAKE_SOURCE_DIR}/web)
set(BUSGAME_WEB_OUT ${CMAKE_SOURCE_DIR}/build/web CACHE PATH "Where the web build writes the page")
set_target_properties(busgame PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${BUSGAME_WEB_OUT})
target_link_options(busgame PRIVATE
  -sUSE_SDL=0 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=1048576
  -sFORCE_FILESYSTEM=1 -lidbfs.js
  # What SDL2's sound and pad code calls from its inline JavaScript, as emscripten's own SDL2 port links it.
  # (from a file: their names start with a dollar sign, which the build's shell would take).
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library-funcs.json
  -sEXPORTED_RUNTIME_METHODS=[FS,ccall]
  --pre-js ${web}/storage.js
  --preload-file ${CMAKE_SOURCE_DIR}/assets@/assets)
# The assets are packed into busgame.data at the link: a changed asset links the page
# again, and so does one added or removed (the list of them is written when it changes).
file(GLOB_RECURSE web_assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
string(REPLACE ";" "\n" web_asset_list "${web_assets}")
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/web-assets.txt CONTENT "${web_asset_list}\n" @ONLY)
set_property(TARGET busgame APPEND PROPERTY LINK_DEPENDS
  "${web}/storage.js;${web}/library-funcs.json;${CMAKE_BINARY_DIR}/generated/web-assets.txt;${web_assets}")
# The game's own pages open in a tab of their own, served beside the game. They and
# index.html are copied when they change, not at every link.
set(page_files ${BUSGAME_WEB_OUT}/index.html)
add_custom_command(OUTPUT ${BUSGAME_WEB_OUT}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${web}/shell.html ${BUSGAME_WEB_OUT}/index.html
  DEPENDS ${web}/shell.html)
file(GLOB_RECURSE web_pages CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/assets/pages ${CMAKE_SOURCE_DIR}/assets/pages/*)
foreach(page ${web_pages})
  set(out ${BUSGAME_WEB_OUT}/assets/pages/${page})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/assets/pages/${page} ${out}
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/pages/${page})
  list(APPEND page_files ${out})
endforeach()
add_custom_target(busgame_web_page DEPENDS ${page_files})
add_dependencies(busgame busgame_web_page)

# The same game under node, on the machine's own files: the headless runner and
# the scenario scripts as WebAssembly (build/web-build/busgame_node.js --headless ...).
add_executable(busgame_node ${CMAKE_SOURCE_DIR}/src/frontend/main.cpp)
target_link_libraries(busgame_node PRIVATE busgame_core busgame_frontend)
set_target_properties(busgame_node PROPERTIES SUFFIX ".js")
target_link_options(busgame_node PRIVATE
  -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1048576
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/library-funcs.json
  --pre-js ${web}/node-env.js)
set_property(TARGET busgame_node APPEND PROPERTY LINK_DEPENDS "${web}/node-env.js;${web}/library-funcs.json")
