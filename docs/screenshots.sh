#!/usr/bin/env bash
# Renders the README's pictures with the real designer, without a display:
# the chart of the richer sample with an item in the editor, its sandbox and
# the whole of its first dialogue as File > Export picture... writes it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j2 --target veltrix-designer
designer="$BUILD_DIR/src/app/veltrix-designer"
export QT_QPA_PLATFORM=offscreen
# The pictures' runs must not enter the samples in the user's recent files.
XDG_CONFIG_HOME="$(mktemp -d)"
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
"$designer" --screenshot docs/designer.png --edit f_rumour samples/tavern.dia
"$designer" --screenshot docs/sandbox.png --sandbox samples/tavern.dia
"$designer" --screenshot docs/dialogue.png --fit --dialogue tavern samples/tavern.dia
