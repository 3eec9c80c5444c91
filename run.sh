#!/usr/bin/env bash
# Installs what is missing, builds, and starts ZOV on an example model.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
exec build/zov "$@"
