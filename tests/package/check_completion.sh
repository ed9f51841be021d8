#!/usr/bin/env bash
# Drives the bash completion of vantiro as bash would, against the built program and a home of
# its own with two saved terminals.
set -euo pipefail
program=$1 completion=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work XDG_CONFIG_HOME=$work/.config XDG_DATA_HOME=$work/.local/share
export VANTIRO_NETWORKS=none VANTIRO_PASSWORD=unused-here
unset DBUS_SESSION_BUS_ADDRESS
"$program" devices add "Front Door" --host 127.0.0.1 >/dev/null 2>&1
"$program" devices add Lobby --host 127.0.0.2 >/dev/null 2>&1

# shellcheck source=/dev/null
source "$completion"

# complete LINE: what bash offers for the last word of LINE (a trailing space starts a new word).
complete_line() {
  read -r -a COMP_WORDS <<<"$1"
  [[ $1 == *' ' ]] && COMP_WORDS+=("")
  COMP_WORDS[0]=$program
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _vantiro
  printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ' -
}

failures=0
while IFS='|' read -r line expected; do
  [[ -z $line ]] && continue
  got=$(complete_line "$line")
  if [[ $got != "$expected" ]]; then
    echo "FAIL: '$line' completes to '$got', expected '$expected'" >&2
    failures=$((failures + 1))
  fi
done <<'CASES'
vantiro us|users
vantiro devices |add edit list remove
vantiro --device |Front\ Door Lobby
vantiro --device L|Lobby
vantiro --json --device Lobby fa|faces
vantiro devices remove |Front\ Door Lobby
vantiro door |close open
vantiro users add 9 --gender |female male unknown
vantiro users add 9 --ad|--admin
vantiro shifts edit 3 --col|--color
vantiro attendance --format |csv xlsx
vantiro --ver|--verbose --version
vantiro dashboard --days |14 30 7
vantiro info --js|--json
vantiro backup --ke|--keep
CASES
exit $((failures > 0))
