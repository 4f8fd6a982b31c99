#!/usr/bin/env bash
# Makes a demo bank folder (once): a settings file with sensible limits and
# the help file. An existing folder is left as it is, accounts and all.
set -euo pipefail
dir=${1:-demo}
here=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$dir"
if [ ! -f "$dir/KELVANE.CFG" ]; then
  printf '%s\r\n' DORINFO1.DEF "Kelvane Demo BBS" DEMO SYSOP "" \
    60 300 2000 60 1000 30 500 5 30 500 2 250 > "$dir/KELVANE.CFG"
fi
[ -f "$dir/KVHELP.ASC" ] || cp "$here/docs/KVHELP.ASC" "$dir/KVHELP.ASC"
