# The libraries of the web build, as scripts/web leaves them: SDL2, SDL2_mixer
# and Bullet compiled to WebAssembly from Debian's sources, the header-only ones
# copied from the system, all under one prefix.
set(BUSGAME_WEB_DEPS ${CMAKE_SOURCE_DIR}/build/web-deps/prefix CACHE PATH "Where scripts/web installed the web build's libraries")
set(deps ${BUSGAME_WEB_DEPS})
if(NOT EXISTS ${deps}/lib/libSDL2.a)
  message(FATAL_ERROR "no web libraries in ${deps}: scripts/web builds them")
endif()

function(busgame_web_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDE;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED)
  target_include_directories(${name} SYSTEM INTERFACE ${ARG_INCLUDE})
  if(ARG_LIBS)
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

busgame_web_library(nlohmann_json::nlohmann_json INCLUDE ${deps}/include)
busgame_web_library(glm::glm INCLUDE ${deps}/include)
busgame_web_library(SDL2::SDL2 INCLUDE ${deps}/include/SDL2 LIBS ${deps}/lib/libSDL2.a)
busgame_web_library(SDL2_mixer::SDL2_mixer INCLUDE ${deps}/include/SDL2 LIBS ${deps}/lib/libSDL2_mixer.a)
# Debian links stb's writer and font implementations from its libstb; here they are compiled once
# (the image reader is compiled with the model reader).
# Written only when its text changes, so that a configure alone rebuilds nothing.
set(stb_source ${CMAKE_BINARY_DIR}/generated/stb.c)
file(CONFIGURE OUTPUT ${stb_source} CONTENT "#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
" @ONLY)
enable_language(C)
add_library(busgame_web_stb STATIC ${stb_source})
target_include_directories(busgame_web_stb SYSTEM PRIVATE ${deps}/include/stb)
target_compile_options(busgame_web_stb PRIVATE -w)
busgame_web_library(PkgConfig::STB INCLUDE ${deps}/include/stb LIBS busgame_web_stb)
# WebGL comes with the browser: nothing to load functions through.
busgame_web_library(PkgConfig::EPOXY)
set(BULLET_INCLUDE_DIRS ${deps}/include/bullet)
set(BULLET_LIBRARIES ${deps}/lib/libBulletDynamics.a ${deps}/lib/libBulletCollision.a ${deps}/lib/libLinearMath.a)
# Headers the compiler's own library lacks, ahead of it. Its coroutines are
# found as std::experimental's, which clang 14 warns will go in clang 15.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/web/compat)
add_compile_options(-Wno-deprecated-experimental-coroutine)
