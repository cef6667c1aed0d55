# Libraries a cross build takes from a prefix of its own (scripts/web builds one for wasm,
# scripts/windows one for Windows). They get the target names the desktop build takes from
# pkg-config, so the game's target lists stay the same on every platform.

# df_prefix_library(TARGET PREFIX LIB...): each LIB is a name in PREFIX/lib (static, linked in the
# order given: each before what it uses), an absolute path, or a linker flag.
function(df_prefix_library target prefix)
  add_library(${target} INTERFACE IMPORTED GLOBAL)
  set(libs)
  foreach(name ${ARGN})
    if(name MATCHES "^-" OR IS_ABSOLUTE "${name}")
      list(APPEND libs "${name}")
    else()
      list(APPEND libs "${prefix}/lib/lib${name}.a")
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${prefix}/include/SDL2;${prefix}/include"
    INTERFACE_LINK_LIBRARIES "${libs}")
endfunction()

# A platform without fontconfig: the game's font is a file it carries (see SdlMediaLoader).
function(df_no_fontconfig)
  add_library(PkgConfig::FONTCONFIG INTERFACE IMPORTED GLOBAL)
  set_target_properties(PkgConfig::FONTCONFIG PROPERTIES INTERFACE_COMPILE_DEFINITIONS DF_NO_FONTCONFIG)
endfunction()
