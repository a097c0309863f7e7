#!/usr/bin/env bash
# The collection by Ansible's own test tool, offline: ansible-test units
# (pytest), ansible-test integration (the targets, against printer-sim on
# loopback) and every ansible-test sanity test that runs without
# downloading; the others (ansible-doc, changelog, import, pep8, pslint,
# pylint, runtime-metadata, validate-modules, yamllint) install their own
# tools from the network into a virtual environment, so they are skipped
# here and named in the output.
# Usage: ansible_test_tools.sh COLLECTION_DIR SWUTIL_CLI PRINTER_SIM
set -uo pipefail
collection=$1
export PATH="$(dirname "$(realpath "$2")"):$(dirname "$(realpath "$3")"):$PATH"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# ansible-test runs in the collection's own place: ansible_collections/NAMESPACE/NAME.
mkdir -p "$work/ansible_collections/swutil"
cp -r "$collection" "$work/ansible_collections/swutil/printers"
cd "$work/ansible_collections/swutil/printers" || exit 1
python=$(python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')
needs_network=(ansible-doc changelog import pep8 pslint pylint runtime-metadata validate-modules yamllint)
skips=()
for test in "${needs_network[@]}"; do skips+=(--skip-test "$test"); done

failed=0
for step in units integration sanity; do
  echo "=== ansible-test $step"
  extra=()
  [ "$step" == sanity ] && extra=("${skips[@]}")
  if ! ANSIBLE_NOCOLOR=1 ansible-test "$step" --local --python "$python" --color no "${extra[@]}" 2>&1; then
    echo "FAIL: ansible-test $step" >&2
    failed=1
  fi
done
echo "Skipped, as they download their tools: ${needs_network[*]}"
[ $failed -eq 0 ] && echo "all checks passed"
exit $failed
