#!/usr/bin/env bash
# Builds the libFuzzer targets and runs each one for the given number of seconds (default 60),
# starting from its seed corpus. New inputs go to a scratch copy; findings land in build/fuzz/findings.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target fuzzers
work=build/fuzz/work
findings=build/fuzz/findings
mkdir -p "$findings"
status=0
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target" | sed 's/^fuzz_//')
  rm -rf "$work/$name"
  mkdir -p "$work/$name"
  cp -r "fuzz/corpus/$name/." "$work/$name/" 2>/dev/null || true
  echo "== $name: ${seconds}s"
  if ! "$target" "$work/$name" -max_total_time="$seconds" -max_len=4096 -timeout=20 \
      -artifact_prefix="$findings/$name-" -print_final_stats=1 2>"$findings/$name.log"; then
    echo "FINDING in $name: see $findings/$name.log"
    status=1
  fi
  grep -E 'stat::number_of_executed_units|cov:' "$findings/$name.log" | tail -n 2 || true
done
exit $status
