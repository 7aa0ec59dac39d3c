#!/usr/bin/env bash
# Installs what the designer needs (Debian 12), builds it with two jobs and
# starts it with the given dialogue file, or with the richer sample.
set -euo pipefail
caller="$PWD"
cd "$(dirname "$0")"
source tools/install-packages.sh
install_packages "${BUILD_PACKAGES[@]}"

BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j2 --target veltrix-designer

if [ $# -eq 0 ]; then
  set -- samples/tavern.dia
fi
# A path given relative to where the command was run still means that place.
args=()
for a in "$@"; do
  if [[ "$a" != /* ]] && [ -e "$caller/$a" ]; then args+=("$caller/$a"); else args+=("$a"); fi
done
exec "$BUILD_DIR/src/app/veltrix-designer" "${args[@]}"
