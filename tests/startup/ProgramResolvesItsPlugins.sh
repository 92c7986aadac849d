#!/usr/bin/env bash
# The program's plugins call back into the program's own code, and the linker keeps in the program only what
# the program itself uses: a plugin could need something the program lacks, which would show only when a
# person first makes a cloud call or opens the scanner. Starting the program with each plugin loaded beside it
# and every symbol bound at once finds that now: the program stops with "symbol lookup error" naming what is
# missing. Usage: ProgramResolvesItsPlugins.sh PROGRAM PLUGIN...
set -euo pipefail
program=$1
shift
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data" "$work/state"
head -c 32 /dev/urandom > "$work/key"
chmod 600 "$work/key"
for plugin in "$@"; do
  if ! TALLYVANE_DATA_DIR="$work/data" TALLYVANE_STATE_DIR="$work/state" TALLYVANE_KEY_FILE="$work/key" \
    TALLYVANE_QUIT_AFTER_FIRST_FRAME=1 LD_BIND_NOW=1 LD_PRELOAD="$plugin" "$program" > "$work/log" 2>&1; then
    echo "the program did not run with $plugin loaded beside it:"
    cat "$work/log"
    exit 1
  fi
  if ! grep -q "First frame" "$work/log"; then
    echo "the program showed no first frame with $plugin loaded beside it:"
    cat "$work/log"
    exit 1
  fi
  echo "$(basename "$plugin"): every symbol it needs is the program's or its own libraries'"
done
