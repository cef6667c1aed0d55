# The libraries of the Windows build, built with mingw-w64 by scripts/windows into DF_WIN_PREFIX,
# all static: the game is one .exe that needs no DLL beside it (zlib is Debian's mingw package).
include(${CMAKE_SOURCE_DIR}/platform/prefix_libraries.cmake)
if(NOT EXISTS "${DF_WIN_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "no Windows libraries in DF_WIN_PREFIX (\"${DF_WIN_PREFIX}\"): scripts/windows builds them")
endif()

set(df_zlib /usr/x86_64-w64-mingw32/lib/libz.a)
df_prefix_library(ZLIB::ZLIB "${DF_WIN_PREFIX}" ${df_zlib})
df_prefix_library(PkgConfig::PUGIXML "${DF_WIN_PREFIX}" pugixml)
df_prefix_library(PkgConfig::IMAGE_CODECS "${DF_WIN_PREFIX}" png16 jpeg ${df_zlib})
# What a static SDL2 needs of Windows itself.
df_prefix_library(PkgConfig::SDL2 "${DF_WIN_PREFIX}" SDL2_ttf SDL2_mixer SDL2_image SDL2 freetype ${df_zlib}
  -lm -ldinput8 -ldxguid -ldxerr8 -luser32 -lgdi32 -lwinmm -limm32 -lole32 -loleaut32 -lshell32
  -lsetupapi -lversion -luuid -ladvapi32)
# The launcher has its own main (platform/desktop/windows_start.cpp turns the wide command line into
# UTF-8), not SDL's WinMain.
set_property(TARGET PkgConfig::SDL2 APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS SDL_MAIN_HANDLED)
df_no_fontconfig()
# The C++ runtime and winpthread are linked in as well, so no DLL of mingw's is needed either.
add_link_options(-static)
# The sim's JSON library is header-only: scripts/windows copies Debian's beside the prefix's
# libraries, where no other header can be reached through it.
include_directories(SYSTEM "${DF_WIN_PREFIX}/json")
