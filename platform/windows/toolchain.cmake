# Cross-builds the game for 64-bit Windows with Debian's mingw-w64 (the posix thread model, which
# std::thread and std::mutex need). scripts/windows passes it with DF_WIN_PREFIX, the folder its
# libraries were built into.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(DF_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${DF_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${DF_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${DF_MINGW}-windres)
# try_compile and the dependency builds see the prefix too.
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES DF_WIN_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${DF_MINGW} ${DF_WIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
