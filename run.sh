#!/usr/bin/env bash
# Installs what is missing, builds, and starts ZOV on an example model
# (examples/Pump.ZOV) unless documents or options are given.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
# Only the program and its data: the tests and benchmarks are not needed to run it.
scripts/build.sh zov zov_data
# The program runs in its own folder, so names given here are made absolute first.
args=()
for a in "$@"; do
  if [[ -e "$a" ]]; then args+=("$(realpath "$a")"); else args+=("$a"); fi
done
if [[ ${#args[@]} -eq 0 ]]; then args=("$PWD/examples/Pump.ZOV"); fi
cd build
exec ./zov "${args[@]}"
