#!/usr/bin/env bash
# Builds the fuzz targets (clang-14, sanitizers) and runs each for a short while on its seed
# corpus, in a scratch corpus folder so that the repository's seeds stay as they are.
# Usage: scripts/fuzz-smoke.sh [SECONDS_PER_TARGET]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
artifacts=$PWD/build/fuzz/artifacts
mkdir -p "$artifacts"
for corpus in pe unmangle nametext apiset importarchive commands; do
  mkdir -p "$scratch/$corpus"
  echo "==> fuzz-$corpus for ${seconds}s"
  # A finding stops the fuzzer with a non-zero status and leaves its input in $artifacts.
  if ! build/fuzz/fuzz/fuzz-$corpus -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$artifacts/$corpus-" "$scratch/$corpus" "fuzz/corpus/$corpus" \
      >"$scratch/$corpus.log" 2>&1; then
    tail -n 60 "$scratch/$corpus.log"
    echo "fuzz-$corpus found a fault; its input is in $artifacts"
    exit 1
  fi
  grep -E '^stat::number_of_executed_units' "$scratch/$corpus.log" || true
done
echo "fuzz smoke: every target ran without a finding"
