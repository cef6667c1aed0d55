# The libraries of the browser build, built for wasm by scripts/web into DF_WASM_PREFIX.
include(${CMAKE_SOURCE_DIR}/platform/prefix_libraries.cmake)
set(DF_WASM_PREFIX "${CMAKE_SOURCE_DIR}/build-web/deps/prefix" CACHE PATH "wasm libraries (scripts/web)")
if(NOT EXISTS "${DF_WASM_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "no wasm libraries in ${DF_WASM_PREFIX}: scripts/web builds them")
endif()

df_prefix_library(ZLIB::ZLIB "${DF_WASM_PREFIX}" z)
df_prefix_library(PkgConfig::PUGIXML "${DF_WASM_PREFIX}" pugixml)
df_prefix_library(PkgConfig::SDL2 "${DF_WASM_PREFIX}" SDL2_ttf SDL2_mixer SDL2_image SDL2 freetype z)
# No fontconfig in a browser: the page carries its one font at the path the desktop finds it.
df_no_fontconfig()
