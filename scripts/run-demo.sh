#!/usr/bin/env bash
# Builds everything and starts the shell on the bundled demo, in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHELL_TESTS=OFF >/dev/null
cmake --build build -j"$(nproc)"
cd build/demo
exec ../bin/start "$@"
