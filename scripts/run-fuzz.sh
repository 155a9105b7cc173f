#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build at once, each for FUZZ_RUNS executions (default 1,000,000) or
# FUZZ_SECONDS seconds (default 900), whichever comes first, starting from the seeds in fuzz/corpus
# (copied into the build, so the repository's seeds stay as they are). An input that breaks a target
# is kept in <build>/fuzz/artifacts; make it a test.
set -euo pipefail
build=${1:-build-fuzz}
runs=${FUZZ_RUNS:-1000000}
seconds=${FUZZ_SECONDS:-900}
out="$build/fuzz"
mkdir -p "$out/artifacts"

targets=("$out"/fuzz_*)
[ -x "${targets[0]}" ] || { echo "run-fuzz.sh: no fuzz targets in $out" >&2; exit 2; }
pids=()
for t in "${targets[@]}"; do
  [ -x "$t" ] && [ -f "$t" ] || continue
  name=$(basename "$t")
  mkdir -p "$out/corpus/$name"
  cp -n fuzz/corpus/"$name"/* "$out/corpus/$name"/ 2>/dev/null || true
  "$t" -runs="$runs" -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$out/artifacts/$name-" "$out/corpus/$name" >"$out/$name.log" 2>&1 &
  pids+=("$!:$name")
done

failed=0
for entry in "${pids[@]}"; do
  pid=${entry%%:*}
  name=${entry#*:}
  if wait "$pid"; then status=ok; else status="FAILED (see $out/$name.log)"; failed=1; fi
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$name.log" | grep -o '[0-9]*$' || echo "?")
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$out/$name.log" | grep -o '[0-9]*$' || echo "?")
  printf '%-20s %10s executions  %7s per second  %s\n' "$name" "$execs" "$rate" "$status"
done
exit $failed
