#!/usr/bin/env bash
# Builds the Debian packages (libveltrixX.Y, libveltrix-dev, veltrix-designer)
# from the build folder into BUILD_DIR/packages and, when lintian is
# installed (apt-get install lintian), checks them; lintian errors fail.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j2
rm -rf "$BUILD_DIR/packages"
cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$BUILD_DIR/packages"
rm -rf "$BUILD_DIR/packages/_CPack_Packages"
if command -v lintian >/dev/null; then
  lintian --fail-on error "$BUILD_DIR"/packages/*.deb
else
  echo "lintian is not installed; the packages were not checked"
fi
ls -1 "$BUILD_DIR"/packages/*.deb
