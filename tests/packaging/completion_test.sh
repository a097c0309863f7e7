#!/usr/bin/env bash
# The installed bash completion of swutil-cli: commands, ports, options and
# their values, and files where a command takes one.
# Usage: completion_test.sh BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/lib.sh"
build=$1

root=$scratch/root
install_into "$root" "$build"
source "$root/usr/share/bash-completion/completions/swutil-cli"
# --model values come from the installed switch-catalog.
PATH=$root/usr/bin:$PATH
mkdir -p "$scratch/work" && cd "$scratch/work" && touch till1.json till2.json

# The words bash offers for LINE, the cursor at its end, sorted. Like bash,
# this splits words at blanks and around "=".
offered() {
  local line=$1
  local -a COMP_WORDS COMPREPLY=()
  read -ra COMP_WORDS <<<"${line//=/ = }"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  local COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _swutil_cli
  printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' '
}

ports="COM1 COM10 COM11 COM12 COM13 COM14 COM15 COM16 COM17 COM18 COM19 COM2 COM20 COM3 COM4 COM5 COM6 COM7 COM8 COM9 TCP/IP USB"
# line typed | words offered
cases=(
  "swutil-cli |backup check diff font-test inventory read restore scan self-test write"
  "swutil-cli re|read restore"
  "swutil-cli --|--help"
  "swutil-cli read |$ports"
  "swutil-cli self-test COM1|COM1 COM10 COM11 COM12 COM13 COM14 COM15 COM16 COM17 COM18 COM19"
  "swutil-cli read TCP/IP |"
  "swutil-cli read TCP/IP --host |"
  "swutil-cli read TCP/IP --host 127.0.0.1 --j|--jobs --json"
  "swutil-cli backup USB --j|--jobs"
  "swutil-cli read COM3 --b|--baud"
  "swutil-cli read COM3 --baud |115200 19200 38400 9600"
  "swutil-cli read COM3 --baud=1|115200 19200"
  "swutil-cli read COM3 --parity |EVEN NONE"
  "swutil-cli read COM3 --handshake X|XON/XOFF"
  "swutil-cli read USB --model KR54|KR5400 KR5400E KR5402 KR5403 KR5406"
  "swutil-cli read USB --model KR5400 |"
  "swutil-cli write USB --set SW6-|SW6-1 SW6-2 SW6-3 SW6-4 SW6-5 SW6-6 SW6-7 SW6-8"
  "swutil-cli write USB --set SW6-2=|OFF ON"
  "swutil-cli write USB --set SW6-2=OF|OFF"
  "swutil-cli write USB --set SW6-2=ON --new|--new-8x16-font"
  "swutil-cli write USB --new-8x16-font |OFF ON"
  "swutil-cli write USB --set SW1-1=ON |"
  "swutil-cli restore TCP/IP --host 127.0.0.1 |till1.json till2.json"
  "swutil-cli restore TCP/IP --host 127.0.0.1 till1.json |"
  "swutil-cli restore USB --d|--dry-run"
  "swutil-cli write USB --d|--dry-run"
  "swutil-cli backup USB -o till|till1.json till2.json"
  "swutil-cli backup TCP/IP --hosts-file |till1.json till2.json"
  "swutil-cli diff |till1.json till2.json"
  "swutil-cli diff till1.json |till1.json till2.json"
  "swutil-cli diff till1.json till2.json |"
  "swutil-cli inventory |$ports"
  "swutil-cli inventory TCP/IP --host 127.0.0.1 --c|--csv"
  "swutil-cli inventory TCP/IP --host 127.0.0.1 --csv |till1.json till2.json"
  "swutil-cli inventory TCP/IP --prometheus=till|till1.json till2.json"
  "swutil-cli inventory TCP/IP --golden till1.json |"
  "swutil-cli check TCP/IP --host 127.0.0.1 |till1.json till2.json"
  "swutil-cli check TCP/IP till1.json --host 127.0.0.1 |"
  "swutil-cli check USB --g|"
  "swutil-cli scan 127.0.0.0/27 --|--help --jobs --json --port --quick"
)
for case in "${cases[@]}"; do
  expect_same "completion of \"${case%%|*}\"" "${case#*|}" "$(offered "${case%%|*}")"
done

finish
