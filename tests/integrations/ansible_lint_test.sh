#!/usr/bin/env bash
# The README's playbook and inventory pass ansible-lint's production
# profile, with the collection installed where Ansible looks for it; offline.
# Usage: ansible_lint_test.sh README COLLECTION_DIR
set -uo pipefail
readme=$1
collection=$2
if ! command -v ansible-lint >/dev/null; then
  echo "FAIL: ansible-lint is not installed (scripts/deps.sh --tests installs it)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/collections/ansible_collections/swutil" "$work/files"
cp -r "$collection" "$work/collections/ansible_collections/swutil/printers"
# The README's YAML blocks of the Ansible section, in order: the inventory,
# then the playbook.
awk '/^### Many shops with Ansible/,/^## Layout/' "$readme" |
  awk -v dir="$work" '/^```yaml$/ { n++; inside = 1; next } /^```$/ { inside = 0 }
    inside && n == 1 { print > (dir "/shops.yml") } inside && n == 2 { print > (dir "/printers.yml") }'
[ -s "$work/printers.yml" ] || { echo "FAIL: no playbook found in $readme" >&2; exit 1; }
echo '{}' >"$work/files/kr5400-till.json"
cd "$work" || exit 1
git init -q . 2>/dev/null  # ansible-lint looks at a project's files through git
out=$(ANSIBLE_COLLECTIONS_PATH="$work/collections" ANSIBLE_HOME="$work/home" ANSIBLE_LOCAL_TEMP="$work/tmp" \
  ansible-lint --offline --nocolor --profile production printers.yml 2>&1)
status=$?
if [ $status -ne 0 ]; then
  echo "FAIL: ansible-lint (status $status):" >&2
  echo "$out" >&2
  exit 1
fi
echo "$out"
echo "all checks passed"
