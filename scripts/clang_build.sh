# Shared by scripts/test and scripts/fuzz: the sanitizer build is a clang build (its
# UndefinedBehaviorSanitizer also checks float-to-int overflow, and libFuzzer comes with it).

# df_configure_clang BUILD_DIR [CMAKE ARGS...]: a folder configured with another compiler is
# made afresh, since CMake cannot switch the compiler of an existing build.
df_configure_clang() {
  local dir=$1
  shift
  if [[ -f "$dir/CMakeCache.txt" ]] && ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' "$dir/CMakeCache.txt"; then
    echo "Making $dir afresh as a clang build"
    rm -rf "$dir"
  fi
  CC=clang CXX=clang++ df_configure "$dir" "$@"
}

# The sanitizer build's options: ASan + UBSan, with the fuzz harnesses.
DF_SANITIZER_BUILD_ARGS=(-DDF_SANITIZE=ON -DDF_FUZZ=ON -DDF_BUILD_BENCH=OFF)
