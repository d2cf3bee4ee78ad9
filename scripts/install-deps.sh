#!/usr/bin/env bash
# Installs, as root, the Debian packages that one purpose needs and that are missing.
#   scripts/install-deps.sh run|test|fuzz|bench|web
#     run    build the programs and the demo, and run them (shlkit gets PNG output only where
#            libansilove and libpng happen to be installed)
#     test   everything the tests use, PNG output and the print spooler's CUPS server included
#     fuzz   the libFuzzer harnesses, built with clang
#     bench  the benchmarks, and callgrind, GNU time and strace for the counts
#     web    the web build (scripts/build-web.sh): Emscripten, node and npm for the page's
#            terminal, the font and its subsetter, and chromium for the web tests
# Every purpose builds the platform, whose calls into libcups and libtinfo are typed from their
# headers (the libraries themselves are loaded at run time, not linked).
set -euo pipefail
build=(cmake g++ make libcups2-dev libncurses-dev)
case "${1:-}" in
  run) packages=("${build[@]}") ;;
  test)
    packages=(
      "${build[@]}" pkg-config
      libgtest-dev libgmock-dev libbenchmark-dev
      clang libclang-rt-14-dev
      tmux valgrind python3 dosbox strace
      xterm xvfb imagemagick xfonts-base
      cups printer-driver-cups-pdf poppler-utils
      libansilove-dev libpng-dev
      lintian dpkg-dev groff-base
    ) ;;
  fuzz) packages=("${build[@]}" clang libclang-rt-14-dev) ;;
  bench) packages=("${build[@]}" libbenchmark-dev valgrind time strace) ;;
  web)
    packages=("${build[@]}" emscripten chromium fonts-dejavu-core fonttools python3-brotli python3)
    # A node and npm of another origin (NodeSource's, say) serve as well as Debian's.
    command -v node >/dev/null || packages+=(nodejs)
    command -v npm >/dev/null || packages+=(npm) ;;
  *)
    echo "usage: scripts/install-deps.sh run|test|fuzz|bench|web" >&2
    exit 2 ;;
esac
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "missing packages (install them as root): ${missing[*]}" >&2
    exit 1
  fi
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # Another installer may hold the package lock for a while: wait for it.
  apt-get -o DPkg::Lock::Timeout=900 update -qq
  apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
fi
