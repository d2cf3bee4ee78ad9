#!/usr/bin/env bash
# Builds the shell for the web and writes the demo as a static site to build-web/site/:
# serve that folder with any static web server and open index.html (?args=A+B gives the
# shell its arguments). Also leaves the web runtime in build-web/runtime/, which `cmake
# --install build` installs and the shlkit of build/ finds for `shlkit web` (a link in
# build/share/textshell/web, where an installed shlkit has it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh web
jobs=$(nproc)
out=build-web
# Debian's emcc looks for its own node modules there when node is not Debian's.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

# The native shlkit, which makes the demo's data and writes the site.
if [ ! -f build/CMakeCache.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSHELL_TESTS=OFF -DSHELL_PNG=AUTO >/dev/null
fi
cmake --build build --target shlkit demo_folder -j"$jobs" >/dev/null

# The programs as WebAssembly: the runtime (start and txtview) and the demo's game.
emcmake cmake -S . -B "$out/cmake" -DCMAKE_BUILD_TYPE=MinSizeRel -DSHELL_TESTS=OFF -DSHELL_PNG=OFF >/dev/null
cmake --build "$out/cmake" -j"$jobs" >/dev/null

# The terminal from npm, as the lock file pins it; install scripts are not run.
mkdir -p "$out/npm"
if ! cmp -s web/package-lock.json "$out/npm/package-lock.json" || [ ! -d "$out/npm/node_modules" ]; then
  cp web/package.json web/package-lock.json "$out/npm/"
  (cd "$out/npm" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null)
fi

runtime=$out/runtime
rm -rf "$runtime"
mkdir -p "$runtime/wasm" "$runtime/xterm" "$runtime/fonts"
cp web/page/* "$runtime/"
cp "$out/cmake/bin/textshell.mjs" "$out/cmake/bin/textshell.wasm" "$runtime/wasm/"
xterm=$out/npm/node_modules/@xterm
cp "$xterm/xterm/lib/xterm.mjs" "$xterm/xterm/css/xterm.css" "$xterm/addon-webgl/lib/addon-webgl.mjs" "$runtime/xterm/"
cp "$xterm/xterm/LICENSE" "$runtime/xterm/LICENSE"

# The font: DejaVu Sans Mono cut down to the PC's 256 glyphs (as shlkit writes them).
glyphs=$out/pc-glyphs.txt
python3 - "$out/pc-characters.txt" <<'PY'
import sys
# Every PC character but the line ends, as one text for shlkit to write in glyphs.
codes = bytes(c for c in range(1, 256) if c not in (10, 13))
open(sys.argv[1], "wb").write(b"".join(codes[i:i + 64] + b"\n" for i in range(0, len(codes), 64)))
PY
build/bin/shlkit screen from-text --cp437 --format txt "$out/pc-characters.txt" "$glyphs"
pyftsubset /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf --text-file="$glyphs" \
  --unicodes=U+0020-007E --flavor=woff2 --layout-features='' --drop-tables+=FFTM --no-hinting --desubroutinize \
  --output-file="$runtime/fonts/pc-glyphs.woff2"
cp /usr/share/doc/fonts-dejavu-core/copyright "$runtime/fonts/LICENSE"

mkdir -p build/share/textshell
ln -sfn "$(pwd)/$runtime" build/share/textshell/web

# The demo's site: its data folder, our viewer and the game's web build.
rm -rf "$out/site"
build/bin/shlkit web build/demo "$out/site" --game "$out/cmake/bin/emberfall.mjs" >/dev/null
echo "build-web.sh: the demo's site is $out/site (serve it, open index.html)"
