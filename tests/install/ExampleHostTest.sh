#!/usr/bin/env bash
# Installs the engine from the build tree into a temporary prefix, builds the
# example host there against that prefix only (its CMake package), and
# compares its play of the ferry sample with the expected lines; a small
# program built with the pkg-config file alone must load the sample too.
#   ExampleHostTest.sh BUILD_DIR EXAMPLE_DIR EXPECTED_DIR
set -euo pipefail
build=$1 example=$2 expected=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" --component runtime >/dev/null
cmake --install "$build" --prefix "$prefix" --component development >/dev/null

# A copy away from the sources: nothing but the prefix can help it build.
cp -r "$example" "$work/host"
cmake -S "$work/host" -B "$work/host-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF >/dev/null
cmake --build "$work/host-build" >/dev/null

host=$work/host-build/example_host
# The host runs on the installed libraries, not on the build tree's.
for library in libveltrix_core libveltrix_xml libveltrix_dialogue; do
  resolved=$(ldd "$host" | awk -v lib="$library" 'index($1, lib) == 1 { print $3 }')
  case "$resolved" in
    "$prefix"/*) ;;
    *) echo "$library resolves to '$resolved', not into $prefix"; exit 1 ;;
  esac
done

"$host" "$work/host/ferry.dia" 2,1 > "$work/ferry.out"
diff -u "$expected/ferry.expected" "$work/ferry.out"

# pkg-config: the same headers and libraries, no CMake.
pc=$(find "$prefix" -name veltrix.pc)
libdir=$(dirname "$(dirname "$pc")")
cat > "$work/count.cpp" <<'CPP'
#include "dialogue/DialogueCollections.h"
#include "dialogue/DialogueSystem.h"
#include <cstdio>
int main(int, char** argv)
{
  TVeltrixDialogueSystem System;
  System.LoadFromFile(QString::fromLocal8Bit(argv[1]));
  std::printf("%d dialogue(s)\n", System.Dialogues()->Count());
}
CPP
# shellcheck disable=SC2046
g++ -std=c++20 -o "$work/count" "$work/count.cpp" \
    $(PKG_CONFIG_PATH="$(dirname "$pc")" pkg-config --cflags --libs veltrix) -Wl,-rpath,"$libdir"
test "$("$work/count" "$work/host/ferry.dia")" = "1 dialogue(s)"
