#!/usr/bin/env bash
# The installed menu entry, started as a desktop starts it (GLib's launcher),
# gives the window its config folder as --data-dir: the XDG config folder when
# it is absolute, else ~/.config, as the port map folder is found.
# Usage: launcher_test.sh BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/lib.sh"
build=$1

root=$scratch/root
install_into "$root" "$build"
entry=$root/usr/share/applications/$app_id.desktop

# A stand-in for the window that writes down its arguments, one per line.
mkdir -p "$scratch/bin"
cat >"$scratch/bin/swutil" <<'STUB'
#!/bin/sh
printf '%s\n' "$@" >"$ARGS_FILE.tmp" && mv "$ARGS_FILE.tmp" "$ARGS_FILE"
STUB
chmod +x "$scratch/bin/swutil"

# XDG_CONFIG_HOME ("-" for unset) | the --data-dir the window gets
cases=(
  "/srv/config|/srv/config/swutil"
  "-|/home/tech/.config/swutil"
  "|/home/tech/.config/swutil"
  "relative/config|/home/tech/.config/swutil"
  "/with space/\$HOME|/with space/\$HOME/swutil"
)
for case in "${cases[@]}"; do
  xdg=${case%%|*} expected=${case#*|}
  args=$scratch/args
  rm -f "$args"
  environment=(PATH="$scratch/bin:/usr/bin:/bin" HOME=/home/tech ARGS_FILE="$args")
  [ "$xdg" != "-" ] && environment+=(XDG_CONFIG_HOME="$xdg")
  out=$(env -i "${environment[@]}" gio launch "$entry" 2>&1) || fail "gio launch ($xdg): $out"
  if wait_for_file "$args"; then
    expect_same "arguments with XDG_CONFIG_HOME=$xdg" "$(printf '%s\n' --data-dir "$expected")" "$(cat "$args")"
  else
    fail "the menu entry did not start swutil (XDG_CONFIG_HOME=$xdg)"
  fi
done

finish
