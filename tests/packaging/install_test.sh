#!/usr/bin/env bash
# cmake --install into a scratch DESTDIR: every file lands where a desktop
# expects it, nothing else lands, and the installed programs run from there.
# Usage: install_test.sh BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/lib.sh"
build=$1

root=$scratch/root
install_into "$root" "$build"
expect_same "installed files" "$(installed_files | sort)" "$(cd "$root/usr" && find . -type f -o -type l | sed 's|^\./||' | sort)"

for program in swutil swutil-cli switch-catalog printer-sim; do
  [ -x "$root/usr/bin/$program" ] || fail "$program is not executable"
done

out=$("$root/usr/bin/swutil-cli" --help 2>&1)
expect_same "swutil-cli --help status" 0 $?
expect_contains "swutil-cli --help" "$out" "usage: swutil-cli"

out=$("$root/usr/bin/switch-catalog" --models 2>&1)
expect_same "switch-catalog --models status" 0 $?
expect_contains "switch-catalog --models" "$out" "MODEL_KR5400    KR5400    KR-5400"

out=$(QT_QPA_PLATFORM=offscreen "$root/usr/bin/swutil" --help 2>/dev/null)
expect_same "swutil --help status" 0 $?
expect_contains "swutil --help" "$out" "--data-dir <folder>"

out=$("$root/usr/bin/printer-sim" --help 2>&1)
expect_same "printer-sim --help status" 0 $?
expect_contains "printer-sim --help" "$out" "usage: printer-sim"

finish
