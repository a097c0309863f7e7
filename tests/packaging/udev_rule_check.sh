#!/usr/bin/env bash
# A parse check of a udev rules file, for udev versions without
# `udevadm verify`: every rule is a comma-separated list of KEY OP "value"
# with a key udev knows, an operator that key takes and a quoted value; and a
# file that tags devices "uaccess" sorts before 73-seat-late.rules, which acts
# on the tag. Usage: udev_rule_check.sh FILE
set -uo pipefail
file=$1
errors=0
error() {
  echo "$file:$1: $2" >&2
  errors=$((errors + 1))
}

match_only=" ACTION DEVPATH KERNEL SUBSYSTEM DRIVER KERNELS SUBSYSTEMS DRIVERS ATTRS TAGS CONST TEST PROGRAM RESULT "
assign_only=" OWNER GROUP MODE RUN LABEL GOTO OPTIONS SECLABEL "
either=" NAME SYMLINK TAG ENV ATTR SYSCTL IMPORT "
needs_attribute=" ATTR ATTRS ENV SYSCTL CONST SECLABEL "
# KEY, an optional {attribute}, the operator, a double-quoted value (with
# backslash escapes), then a comma or the end.
pair='^[[:space:]]*([A-Z]+)(\{[^}]+\})?[[:space:]]*(==|!=|\+=|-=|:=|=)[[:space:]]*"(([^"\\]|\\.)*)"[[:space:]]*(,|$)'

number=0
while IFS= read -r line || [ -n "$line" ]; do
  number=$((number + 1))
  [[ $line =~ ^[[:space:]]*(#|$) ]] && continue
  rest=$line
  while [[ -n ${rest//[[:space:]]/} ]]; do
    if ! [[ $rest =~ $pair ]]; then
      error "$number" "cannot parse \"$rest\""
      break
    fi
    key=${BASH_REMATCH[1]} attribute=${BASH_REMATCH[2]} op=${BASH_REMATCH[3]}
    rest=${rest:${#BASH_REMATCH[0]}}
    if [[ $match_only != *" $key "* && $assign_only != *" $key "* && $either != *" $key "* ]]; then
      error "$number" "unknown key $key"
    elif [[ $match_only == *" $key "* && $op != "==" && $op != "!=" ]]; then
      error "$number" "$key is only matched, with == or !="
    elif [[ $assign_only == *" $key "* && ($op == "==" || $op == "!=") ]]; then
      error "$number" "$key is only assigned"
    fi
    [[ $needs_attribute == *" $key "* && -z $attribute ]] && error "$number" "$key needs {attribute}"
  done
done <"$file"

if grep -q 'TAG+="uaccess"' "$file"; then
  order=$(basename "$file" | grep -o '^[0-9]*')
  [[ -n $order && 10#$order -lt 73 ]] || error 0 "uaccess takes effect only in files that sort before 73-seat-late.rules"
fi
[ "$errors" -eq 0 ]
