#!/usr/bin/env bash
# The installed desktop entry, metainfo, manual pages and udev rule pass
# Debian's own validators.
# Usage: validate_test.sh BUILD_DIR USB_VENDOR_ID
set -uo pipefail
source "$(dirname "$0")/lib.sh"
build=$1
vendor=$2

root=$scratch/root
install_into "$root" "$build"
share=$root/usr/share

out=$(desktop-file-validate "$share/applications/$app_id.desktop" 2>&1) || fail "desktop-file-validate: $out"
# Only hints are allowed: the entry belongs to two main menus on purpose.
grep -v ': hint: ' <<<"$out" | grep -q . && fail "desktop-file-validate: $out"
entry=$(cat "$share/applications/$app_id.desktop")
expect_contains "desktop entry" "$entry" "Categories=Utility;Settings;HardwareSettings;"
expect_contains "desktop entry" "$entry" "Icon=$app_id"

out=$(appstreamcli validate --no-net --pedantic "$share/metainfo/$app_id.metainfo.xml" 2>&1) \
  || fail "appstreamcli validate: $out"
metainfo=$(cat "$share/metainfo/$app_id.metainfo.xml")
expect_contains "metainfo" "$metainfo" "<launchable type=\"desktop-id\">$app_id.desktop</launchable>"
expect_contains "metainfo" "$metainfo" "/window.png</image>"
expect_contains "metainfo" "$metainfo" "<release version=\""
expect_contains "metainfo" "$metainfo" "<modalias>usb:v${vendor^^}p*</modalias>"

for page in "$share"/man/man1/*.1.gz; do
  # As lintian reads a manual page, and groff with every warning on.
  out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$out" ] || fail "man --warnings $(basename "$page"): $out"
  out=$(zcat "$page" | groff -ww -b -z -man 2>&1)
  [ -z "$out" ] || fail "groff -ww $(basename "$page"): $out"
done

rule=$root/usr/lib/udev/rules.d/70-swutil-usb-printer.rules
if command -v udevadm >/dev/null && udevadm verify --help >/dev/null 2>&1; then
  out=$(udevadm verify --resolve-names=never "$rule" 2>&1) || fail "udevadm verify: $out"
else
  out=$(bash "$(dirname "$0")/udev_rule_check.sh" "$rule" 2>&1) || fail "udev rule: $out"
fi
# The fallback check itself: the rule it passes, and rules it must refuse.
check=$(dirname "$0")/udev_rule_check.sh
good='SUBSYSTEM=="usbmisc", KERNEL=="lp[0-9]*", ATTRS{idVendor}=="0a1b", TAG+="uaccess"'
# file name | rule | passes (yes/no)
cases=(
  "70-a.rules|$good|yes"
  "80-late.rules|$good|no"
  "70-a.rules|SUBSYSTEM==\"usbmisc\" KERNEL==\"lp0\"|no"
  "70-a.rules|SUBSYSTEMS==\"usb\", TAGG+=\"uaccess\"|no"
  "70-a.rules|SUBSYSTEM=\"usbmisc\", MODE=\"0660\"|no"
  "70-a.rules|ATTRS==\"0a1b\", GROUP=\"lp\"|no"
  "70-a.rules|KERNEL==\"lp0, GROUP=\"lp\"|no"
)
for case in "${cases[@]}"; do
  IFS='|' read -r name text passes <<<"$case"
  printf '# a comment\n\n%s\n' "$text" >"$scratch/$name"
  if bash "$check" "$scratch/$name" 2>/dev/null; then result=yes; else result=no; fi
  expect_same "udev rule check of $name: $text" "$passes" "$result"
done

rules=$(grep -v '^#' "$rule" | grep .)
expect_same "udev rule" \
  "SUBSYSTEM==\"usbmisc\", KERNEL==\"lp[0-9]*\", ATTRS{idVendor}==\"$vendor\", TAG+=\"uaccess\"" "$rules"

finish
