# Shared by scripts/play and scripts/test: the Debian 12 packages the build needs, and a helper
# that installs the missing ones. The lists must be complete on a minimal Debian 12 root
# (scripts/fresh-check proves it): nothing here may rely on a package a machine happens to have.

# What building and playing need. The only fonts the game and assetgen ask for are in
# fonts-dejavu-core.
DF_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
  libfontconfig-dev fonts-dejavu-core libpugixml-dev zlib1g-dev nlohmann-json3-dev
  libcairo2-dev libmp3lame-dev libjpeg-dev libpng-dev
  googletest libgtest-dev libbenchmark-dev xvfb xauth
  # SDL's message box draws with the X server's own fonts, which a bare Xvfb lacks; the tests find
  # and close that box with xwininfo and xdotool.
  xfonts-base x11-utils xdotool
)

# What scripts/test needs on top: git (scripts/format asks it for the files), clang with its
# sanitizer and libFuzzer runtimes (libclang-rt-14-dev, only a recommendation of clang), clang-format,
# and a JDK for the check of the launcher's Java bridge.
DF_TEST_PACKAGES=(git clang libclang-rt-14-dev clang-format openjdk-17-jdk-headless)

# df_missing_packages PKG... prints the packages of the list that are not installed.
df_missing_packages() {
  local p
  for p in "$@"; do
    if ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
      echo "$p"
    fi
  done
}

# df_ensure_packages PKG... installs what is missing when run as root, else says what to install
# and fails.
df_ensure_packages() {
  if ! command -v dpkg >/dev/null 2>&1; then
    echo "note: no dpkg here; make sure these are installed: $*" >&2
    return 0
  fi
  local missing
  mapfile -t missing < <(df_missing_packages "$@")
  if [[ ${#missing[@]} -eq 0 ]]; then
    return 0
  fi
  if [[ $(id -u) -ne 0 ]]; then
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them with:  sudo apt-get install ${missing[*]}" >&2
    echo "(or run this script as root and it installs them itself)" >&2
    return 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
}

# df_configure BUILD_DIR [CMAKE ARGS...]
df_configure() {
  local dir=$1
  shift
  cmake -S "$DF_ROOT" -B "$dir" -G Ninja "$@"
}

# What scripts/windows needs on top: the cross compiler, Windows' zlib, the installer compiler, Wine
# to run the Windows tests, zip for the archive and dpkg-dev for `apt-get source`.
DF_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev nsis wine64 zip dpkg-dev)
