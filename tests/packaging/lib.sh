# Shared by the packaging tests: what an install holds, and small checks.
# Each test sources it and calls `finish` at its end.

app_id=org.norvane.SwitchUtility
failures=0

# Every file an install puts below its prefix, and nothing else.
installed_files() {
  local page size
  printf '%s\n' bin/printer-sim bin/switch-catalog bin/swutil bin/swutil-cli \
    lib/udev/rules.d/70-swutil-usb-printer.rules \
    lib/systemd/system/swutil-inventory.service lib/systemd/system/swutil-inventory.timer \
    lib/systemd/system/swutil-exporter.service lib/sysusers.d/swutil.conf \
    "share/applications/$app_id.desktop" \
    share/bash-completion/completions/swutil-cli \
    share/doc/swutil/changelog.gz share/doc/swutil/copyright \
    share/doc/swutil/examples/swutil-inventory.default share/doc/swutil/examples/swutil-inventory-serial.conf \
    share/doc/swutil/examples/swutil-alerts.yml share/doc/swutil/examples/prometheus-scrape.yml \
    "share/icons/hicolor/scalable/apps/$app_id.svg" \
    "share/metainfo/$app_id.metainfo.xml"
  for size in 16 22 24 32 48 64 128 256; do
    echo "share/icons/hicolor/${size}x${size}/apps/$app_id.png"
  done
  for page in printer-sim switch-catalog swutil swutil-cli; do
    echo "share/man/man1/$page.1.gz"
  done
}

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# expect_same WHAT EXPECTED ACTUAL
expect_same() {
  [ "$2" == "$3" ] || fail "$1: expected <<$2>>, got <<$3>>"
}

# expect_contains WHAT TEXT PIECE
expect_contains() {
  [[ $2 == *"$3"* ]] || fail "$1: <<$3>> not found in <<$2>>"
}

# install_into DESTDIR BUILD_DIR: the build's install rules, as /usr.
install_into() {
  DESTDIR="$1" cmake --install "$2" --prefix /usr >/dev/null 2>"$1.log" </dev/null \
    || { cat "$1.log" >&2; fail "cmake --install failed"; }
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

# wait_for_file FILE: true once FILE is not empty, false after 20 s.
wait_for_file() {
  local tries
  for tries in $(seq 200); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
