#!/usr/bin/env bash
# No source folder depends on a folder above it: every `#include "folder/..."`
# of a folder's files (its programs' subfolders included) and every library
# its CMakeLists.txt links is of a lower layer or of the folder itself. So the
# folders form no cycle, and no library depends on a program's folder.
# Usage: layering_test.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1

# Lowest first; a folder may use the folders of the layers below its own.
layers=(
  "protocol"
  "catalog links sim"
  "operations settings json_doc"
  "app cli switch-catalog printer-sim"
)
declare -A layer_of
for i in "${!layers[@]}"; do
  for folder in ${layers[$i]}; do layer_of[$folder]=$i; done
done

failures=0
# check FOLDER USED WHERE
check() {
  local folder=$1 used=$2 where=$3
  [ "$used" == "$folder" ] && return
  [ -n "${layer_of[$used]:-}" ] || return  # not a source folder: tests/, a system header
  if [ "${layer_of[$used]}" -ge "${layer_of[$folder]}" ]; then
    echo "FAIL: $folder uses $used, which is not below it: $where" >&2
    failures=$((failures + 1))
  fi
}

for folder in "${!layer_of[@]}"; do
  [ -d "$folder" ] || continue
  while IFS=: read -r file line; do
    used=${line#*\"}
    check "$folder" "${used%%/*}" "$file: $line"
  done < <(grep -rE --include='*.h' --include='*.cpp' '^\s*#\s*include\s+"[^"/]+/' "$folder")
  while read -r library; do
    check "$folder" "${library#swutil_}" "$folder/CMakeLists.txt links $library"
  done < <(grep -ohE '\bswutil_[a-z_]+\b' "$folder/CMakeLists.txt" | grep -vx "swutil_folder_library\|swutil_${folder//-/_}")
done

# A folder of sources that no layer names would escape the check.
for dir in */; do
  dir=${dir%/}
  case $dir in tests | fuzz | packaging | cmake | docs | scripts | integrations | build*) continue ;; esac
  [ -n "${layer_of[$dir]:-}" ] || { echo "FAIL: the folder $dir has no layer" >&2; failures=$((failures + 1)); }
done

[ "$failures" -eq 0 ] && echo "OK"
exit $((failures > 0))
