#!/usr/bin/env bash
# Builds Korvane and starts it on its built-in demo drive.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j"$(nproc)"
exec build/dist/korvane-demo "$@"
