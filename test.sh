#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
cd build
# One "cpus" slot per processor for the tests that compute; the tests that
# mostly wait need none, so up to four of them run beside the others.
cpus=$(nproc)
printf '{"version":{"major":1,"minor":0},"local":[{"cpus":[{"id":"0","slots":%d}]}]}\n' "$cpus" > cpus.json
ctest --output-on-failure -j"$((cpus + 4))" --resource-spec-file cpus.json "$@"
