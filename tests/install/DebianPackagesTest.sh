#!/usr/bin/env bash
# Makes the Debian packages from the build tree (as packaging/build-packages.sh
# does) and compares each package's files, with their modes and owners, with
# the expected list, checks the dependencies each must declare, and runs the
# packaged tool on the packaged libraries.
#   DebianPackagesTest.sh BUILD_DIR EXPECTED_DIR VERSION SOVERSION LIBDIR
set -euo pipefail
build=$1 expected=$2 version=$3 soversion=$4 libdir=$5
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

if ! cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  exit 1
fi

# The expected lists name versions and the library folder by placeholder.
expand() {
  sed -e "s|@VERSION@|$version|g" -e "s|@SOVERSION@|$soversion|g" -e "s|@LIBDIR@|$libdir|g" "$1"
}

status=0
for list in "$expected"/*.contents; do
  package=$(expand <(basename "$list" .contents))
  deb=$(find "$work" -maxdepth 1 -name "${package}_${version}_*.deb")
  if [ -z "$deb" ]; then
    echo "no package $package among: $(cd "$work" && ls ./*.deb)"
    status=1
    continue
  fi
  # Files and links: mode, owner, path (and a link's target); sizes and times
  # vary, and folders follow from the files.
  dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { line = $1 " " $2; for (i = 6; i <= NF; ++i) line = line " " $i; print line }' \
    > "$work/$package.contents"
  diff -u <(expand "$list") "$work/$package.contents" || status=1
  # A dependency listed with its version must be declared so; one without,
  # in any version (those come from the system's libraries).
  expand "$expected/$(basename "$list" .contents).depends" | while read -r dependency; do
    if ! dpkg-deb -f "$deb" Depends | tr ',' '\n' | sed 's/^ *//' |
         { if [[ "$dependency" == *"("* ]]; then grep -qxF "$dependency"; else sed 's/ .*//' | grep -qxF "$dependency"; fi; }; then
      echo "$package does not depend on '$dependency': $(dpkg-deb -f "$deb" Depends)"
      exit 1
    fi
  done || status=1
done
[ "$(find "$work" -maxdepth 1 -name '*.deb' | wc -l)" -eq "$(find "$expected" -name '*.contents' | wc -l)" ] ||
  { echo "packages made: $(cd "$work" && ls ./*.deb)"; status=1; }

# Unpacked side by side, the tool runs on the packaged libraries.
for deb in "$work"/*.deb; do dpkg-deb -x "$deb" "$work/root"; done
shown=$("$work/root/usr/bin/veltrix" --version 2>&1) || true
[ "$shown" = "veltrix $version" ] || { echo "the packaged veltrix --version says: $shown"; status=1; }
exit $status
