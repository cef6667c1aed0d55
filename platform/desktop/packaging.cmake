# The Debian package: `cpack -G DEB` in the build folder (scripts/package-deb checks it).
# Dependencies come from the program's shared libraries (dpkg-shlibdeps) plus the fonts the game
# draws its text with, which it looks up and does not link, and SDL_mixer, SDL_image, SDL_ttf and
# fontconfig, which it loads when first needed.
set(CPACK_PACKAGE_NAME deepfeast)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${DF_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game: a fish eats smaller fish and grows")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "deepfeast is a single-player arcade game: you steer a fish through a\n\
scrolling sea, eat fish smaller than yours, keep away from larger fish and\n\
from mines, and grow through three size stages. Two campaigns of 40 levels,\n\
bubbles with power-ups, skills, coins and a revive shop; progress and the\n\
best scores are saved.")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libsdl2-mixer-2.0-0, libsdl2-image-2.0-0, libsdl2-ttf-2.0-0, libfontconfig1")
include(CPack)
