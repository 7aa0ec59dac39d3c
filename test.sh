#!/usr/bin/env bash
# Installs what the build needs (Debian 12), builds with two jobs and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

source tools/install-packages.sh
# file: CPack's Debian generator sorts the packaged files with it.
install_packages "${BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev valgrind locales file

# The number formatting tests check that output ignores a decimal-comma locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "could not generate de_DE.UTF-8; that test will be skipped"
fi

BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$BUILD_DIR" -j2
cd "$BUILD_DIR"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2
