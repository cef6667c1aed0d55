# The libraries of the browser build, built for wasm by scripts/web into DF_WASM_PREFIX. They get
# the target names the desktop build takes from pkg-config, so the game's lists stay the same.
set(DF_WASM_PREFIX "${CMAKE_SOURCE_DIR}/build-web/deps/prefix" CACHE PATH "wasm libraries (scripts/web)")
if(NOT EXISTS "${DF_WASM_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "no wasm libraries in ${DF_WASM_PREFIX}: scripts/web builds them")
endif()

function(df_wasm_library target)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(name ${ARGN})
    list(APPEND libs "${DF_WASM_PREFIX}/lib/lib${name}.a")
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${DF_WASM_PREFIX}/include/SDL2;${DF_WASM_PREFIX}/include"
    INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

df_wasm_library(ZLIB::ZLIB z)
df_wasm_library(PkgConfig::PUGIXML pugixml)
# Static libraries link in order: each before what it uses.
df_wasm_library(PkgConfig::SDL2 SDL2_ttf SDL2_mixer SDL2_image SDL2 freetype z)
# No fontconfig in a browser: the page carries its one font at the path the desktop finds it.
add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED GLOBAL)
set_target_properties(PkgConfig::FONTCONFIG PROPERTIES INTERFACE_COMPILE_DEFINITIONS DF_NO_FONTCONFIG)
