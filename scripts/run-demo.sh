#!/usr/bin/env bash
# Builds the programs and the demo and starts the shell on it, in this terminal. Only what
# that needs is installed; shlkit gets PNG output where its libraries are already there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
# AUTO said outright: scripts/test.sh leaves SHELL_PNG=ON in the same build folder.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHELL_TESTS=OFF -DSHELL_PNG=AUTO >/dev/null
# Only what the demo runs: start, and the data folder with the viewer and the game in it.
cmake --build build -j"$(nproc)" --target start demo_folder
cd build/demo
exec ../bin/start "$@"
