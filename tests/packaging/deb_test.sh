#!/usr/bin/env bash
# scripts/package.sh builds swutil_<version>_<arch>.deb: its control fields
# (Depends worked out from the shared libraries), its files with their owners
# and modes, and lintian finds no error and no warning in it.
# Usage: deb_test.sh SOURCE_DIR VERSION
set -uo pipefail
source "$(dirname "$0")/lib.sh"
source_dir=$1
version=$2

dist=$scratch/dist
echo "Building the release package with scripts/package.sh (in build-release/)..."
# Its output as it comes, so that a long build shows its progress.
if ! SWUTIL_DIST_DIR=$dist bash "$source_dir/scripts/package.sh" 2>&1 | sed -u 's/^/  package.sh: /'; then
  fail "scripts/package.sh failed"
  finish
fi
arch=$(dpkg --print-architecture)
deb=$dist/swutil_${version}_$arch.deb
expect_same "the package script's output" "$(basename "$deb")" "$(ls "$dist")"

field() { dpkg-deb -f "$deb" "$1"; }
expect_same Package swutil "$(field Package)"
expect_same Version "$version" "$(field Version)"
expect_same Architecture "$arch" "$(field Architecture)"
expect_same Section utils "$(field Section)"
expect_same Priority optional "$(field Priority)"
[[ $(field Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^@\>]+\>$ ]] || fail "Maintainer: $(field Maintainer)"
description=$(field Description)
expect_same "Description's first line" "set up the software switches of thermal receipt printers" \
  "$(head -n 1 <<<"$description")"
[ "$(wc -l <<<"$description")" -gt 5 ] || fail "Description has no long text: $description"
# Versioned by the libraries' own shlibs files, so not typed by hand.
depends=$(field Depends)
for library in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6; do
  [[ ", $depends," =~ ,\ "$library"\ \(\>=\ [^\)]+\), ]] || fail "Depends lacks a versioned $library: $depends"
done

listing=$(dpkg-deb -c "$deb")
files=$(awk '$1 !~ /^d/ { sub(/^\.\/usr\//, "", $6); print $6 }' <<<"$listing" | sort)
expect_same "packaged files" "$(installed_files | sort)" "$files"
awk '$2 != "root/root" { print }' <<<"$listing" | grep -q . && fail "not owned by root: $listing"
while read -r mode _ _ _ _ path; do
  case $path in
    */) want=drwxr-xr-x ;;
    ./usr/bin/*) want=-rwxr-xr-x ;;
    *) want=-rw-r--r-- ;;
  esac
  [ "$mode" == "$want" ] || fail "$path has mode $mode, not $want"
done <<<"$listing"

out=$(lintian --fail-on error,warning --tag-display-limit 0 "$deb" 2>&1) || fail "lintian: $out"
grep -E '^[EW]: ' <<<"$out" && fail "lintian reports errors or warnings"

finish
