#!/usr/bin/env bash
# Builds the Debian packages (libveltrixX.Y, libveltrix-dev, veltrix-designer)
# from the build folder into BUILD_DIR/packages and, when lintian is
# installed (apt-get install lintian), checks them; lintian errors fail.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/install-packages.sh
install_packages "${BUILD_PACKAGES[@]}" file
BUILD_DIR="${BUILD_DIR:-build}"
if [ -f "$BUILD_DIR/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD_DIR" >/dev/null
else
  # A folder of its own needs no test framework.
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRIX_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$BUILD_DIR" -j2 --target veltrix-designer veltrix veltrix_desktop_files veltrix_package_docs
rm -rf "$BUILD_DIR/packages"
cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$BUILD_DIR/packages"
rm -rf "$BUILD_DIR/packages/_CPack_Packages"
if command -v lintian >/dev/null; then
  lintian --fail-on error "$BUILD_DIR"/packages/*.deb
else
  echo "lintian is not installed; the packages were not checked"
fi
ls -1 "$BUILD_DIR"/packages/*.deb
