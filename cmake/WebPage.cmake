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
set_property(TARGET busgame APPEND PROPERTY LINK_DEPENDS "${web}/storage.js;${web}/library-funcs.json")
# The game's own pages open in a tab of their own, served beside the game.
add_custom_command(TARGET busgame POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${CMAKE_SOURCE_DIR}/assets/pages ${BUSGAME_WEB_OUT}/assets/pages
  COMMAND ${CMAKE_COMMAND} -E copy ${web}/shell.html ${BUSGAME_WEB_OUT}/index.html)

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
