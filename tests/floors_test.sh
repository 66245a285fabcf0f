#!/usr/bin/env bash
# Fails on an include that reaches up a floor: platform/ at the bottom, then
# loader/, then the shell's rooms in the order shell/CMakeLists.txt builds
# them; install/ sits beside the shell on its two lowest rooms, command/
# (COMMAND.COM) on the platform alone, and doscommands/ (the external DOS
# commands) on the shell's two lowest rooms and the Format engine.
set -euo pipefail
cd "$(dirname "$0")/.."

floors=$(sed -n 's/^set(KORVANE_SHELL_FLOORS \([a-z ]*\))$/\1/p' shell/CMakeLists.txt)
[ -n "$floors" ] || { echo "no KORVANE_SHELL_FLOORS in shell/CMakeLists.txt"; exit 1; }

# allowed[folder] = the folders that folder may include.
declare -A allowed
allowed[platform]="platform"
allowed[loader]="platform loader"
below="platform loader"
for room in $floors; do
  allowed[shell/$room]="$below shell/$room"
  below="$below shell/$room"
done
allowed[install]="platform loader shell/services shell/ui install"
allowed[command]="platform command"
allowed[doscommands]="platform shell/services shell/ui shell/formatting doscommands"

# The folder that holds a path: shell/ROOM for the shell, else its first part.
folder_of() {
  case $1 in
    shell/*/*) echo "${1%%/*}/$(cut -d/ -f2 <<<"$1")" ;;
    */*) echo "${1%%/*}" ;;
    *) echo "" ;;
  esac
}

faults=0
for source in $(find platform loader shell install command doscommands -name '*.h' -o -name '*.cpp' | sort); do
  from=$(folder_of "$source")
  [ -n "${allowed[$from]+set}" ] || { echo "$source: $from is in no floor"; faults=1; continue; }
  while IFS= read -r included; do
    to=$(folder_of "$included")
    case " ${allowed[$from]} " in
      *" $to "*) ;;
      *) echo "$source includes $included: $from may include only ${allowed[$from]}"; faults=1 ;;
    esac
  done < <(sed -n 's/^#include "\([a-z]*\/[^"]*\)".*/\1/p' "$source")
done
[ $faults -eq 0 ] && echo "every include keeps to its floor"
exit $faults
