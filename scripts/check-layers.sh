#!/bin/sh
# Every include between the source folders goes down the layers (or to the
# platform), never up or sideways:
#   platform < settings < driver < doorkit/dropfiles < doorkit < bank
#   < report < maint < app
# and the installer (setup/) includes only the platform and settings/.
# Prints each include that breaks this and fails; silent when none does.
# Usage: scripts/check-layers.sh [source folder]
cd "${1:-.}" || exit 2
grep -rn '#include "' --include='*.cpp' --include='*.h' \
    platform settings driver doorkit bank report maint setup app |
awk -F: '
function folder(path,   part) {
  split(path, part, "/")
  if (part[1] == "doorkit" && part[2] == "dropfiles") return "dropfiles"
  return part[1]
}
BEGIN {
  rank["platform"] = 0; rank["settings"] = 1; rank["driver"] = 2; rank["dropfiles"] = 3
  rank["doorkit"] = 4; rank["bank"] = 5; rank["report"] = 6; rank["maint"] = 7; rank["app"] = 8
}
{
  match($3, /"[^"]*"/)
  included = substr($3, RSTART + 1, RLENGTH - 2)
  from = folder($1); to = folder(included)
  if (from == to) next
  if (from == "setup") bad = to != "platform" && to != "settings"
  else bad = !(to in rank) || rank[to] >= rank[from]
  if (bad) { print $1 ":" $2 ": " included; found = 1 }
}
END { exit found }'
