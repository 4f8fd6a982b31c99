#!/usr/bin/env bash
# Runs each drop-file fuzz target of a KV_FUZZ build for some seconds,
# seeded with the fixtures of its layout. Fails on the first crash, which
# libFuzzer leaves as a crash-* file in the current directory.
# Usage: scripts/run-fuzz.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=$2
fixtures="$(cd "$(dirname "$0")/.." && pwd)/tests/fixtures/dropfiles"

# The targets and their fixtures, as the fuzz build lists them.
mapfile -t targets < "$build/tests/fuzz/fuzz_targets.txt"
for entry in "${targets[@]}"; do
  read -r target pattern <<< "$entry"
  work=$(mktemp -d)
  mkdir "$work/corpus" "$work/seeds"
  n=0
  for f in $(find "$fixtures" -path "$fixtures/$pattern" -type f); do
    cp "$f" "$work/seeds/$n"
    n=$((n + 1))
  done
  echo "$target: $seconds s from $n fixtures"
  if ! "$build/tests/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
       "$work/corpus" "$work/seeds" > "$work/log" 2>&1; then
    tail -n 40 "$work/log"
    rm -rf "$work"
    exit 1
  fi
  grep -E "stat::number_of_executed_units|Done" "$work/log" | tail -n 1
  rm -rf "$work"
done
