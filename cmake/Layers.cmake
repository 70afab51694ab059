# The layers of src/ as src/layers.txt gives them. A layer's target sees only
# the folders the table lets it include: each folder of src/ is reachable as
# "<folder>/..." from an include folder of its own, layers/<folder> in the
# build folder (a link to src/<folder>), and a target gets those of its own
# layer and of the layers it may include. A wrong include does not compile.
set(BUSGAME_LAYER_TABLE ${CMAKE_SOURCE_DIR}/src/layers.txt)
set(BUSGAME_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${BUSGAME_LAYER_TABLE})

set(BUSGAME_LAYERS "")
set(BUSGAME_LAYER_FOLDERS "")
file(STRINGS ${BUSGAME_LAYER_TABLE} layer_lines REGEX "^[a-z]+:")
foreach(line IN LISTS layer_lines)
  string(REGEX REPLACE "[ \t]*#.*$" "" line "${line}")
  string(STRIP "${line}" line)
  if(NOT line MATCHES "^([a-z]+): *([a-z ]+)\\|([a-z ]*)$")
    message(FATAL_ERROR "${BUSGAME_LAYER_TABLE}: not a layer line: ${line}")
  endif()
  set(layer ${CMAKE_MATCH_1})
  separate_arguments(folders UNIX_COMMAND "${CMAKE_MATCH_2}")
  separate_arguments(below UNIX_COMMAND "${CMAKE_MATCH_3}")
  foreach(b IN LISTS below)
    if(NOT b IN_LIST BUSGAME_LAYERS)
      message(FATAL_ERROR "${BUSGAME_LAYER_TABLE}: ${layer} includes ${b}, which is not a layer under it")
    endif()
  endforeach()
  list(APPEND BUSGAME_LAYERS ${layer})
  list(APPEND BUSGAME_LAYER_FOLDERS ${folders})
  set(BUSGAME_LAYER_${layer}_FOLDERS ${folders})
  set(BUSGAME_LAYER_${layer}_BELOW ${below})
endforeach()

# A folder of src/ in no layer would be left out of the build without a word.
file(GLOB src_entries LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/src/*)
foreach(entry IN LISTS src_entries)
  get_filename_component(folder ${entry} NAME)
  if(IS_DIRECTORY ${entry} AND NOT folder IN_LIST BUSGAME_LAYER_FOLDERS)
    message(FATAL_ERROR "src/${folder} is in no layer of ${BUSGAME_LAYER_TABLE}")
  endif()
endforeach()
foreach(folder IN LISTS BUSGAME_LAYER_FOLDERS)
  file(MAKE_DIRECTORY ${BUSGAME_LAYER_ROOTS}/${folder})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${BUSGAME_LAYER_ROOTS}/${folder}/${folder} SYMBOLIC)
endforeach()

# busgame_layer_sees(<target> <PRIVATE|PUBLIC> <layer>): the target includes
# what <layer> may include, and nothing else of src/.
function(busgame_layer_sees target scope layer)
  set(folders ${BUSGAME_LAYER_${layer}_FOLDERS})
  foreach(b IN LISTS BUSGAME_LAYER_${layer}_BELOW)
    list(APPEND folders ${BUSGAME_LAYER_${b}_FOLDERS})
  endforeach()
  foreach(folder IN LISTS folders)
    target_include_directories(${target} ${scope} ${BUSGAME_LAYER_ROOTS}/${folder})
  endforeach()
endfunction()

# busgame_layer_sources(<variable> <layer>): the .cpp files of the layer's folders.
function(busgame_layer_sources out layer)
  set(globs "")
  foreach(folder IN LISTS BUSGAME_LAYER_${layer}_FOLDERS)
    list(APPEND globs ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp)
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${globs})
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
