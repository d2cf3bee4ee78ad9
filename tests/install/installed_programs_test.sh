#!/usr/bin/env bash
# cmake --install into a temporary prefix, which is then moved elsewhere: what is installed
# must work wherever it lands. Checks the installed files, that none of them names the source
# or build folder (debug sections aside), the programs' /VER and --help, textshell-demo, and
# the demo itself under a private tmux server: start shows its menu, ESC leaves the closing
# screen behind. The tmux part is skipped (exit 77 at the end) without tmux.
set -euo pipefail
cmake=$1
build=$2
source=$3
# The sanitizers compile source file names into the programs for their reports: a sanitizer
# build's programs are not checked for them (its other files are).
sanitized=${4:-0}

work=$(mktemp -d "${TMPDIR:-/tmp}/textshell-install.XXXXXX")
server="textshell-install-$$"
cleanup() {
  if command -v tmux >/dev/null; then tmux -L "$server" kill-server 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$work/first" > "$work/install.log" || {
  cat "$work/install.log"; fail "cmake --install"
}
mv "$work/first" "$work/moved"
prefix="$work/moved"

# What lands where.
for file in bin/start bin/txtview bin/shlkit bin/textshell-demo lib/textshell/emberfall; do
  [ -f "$prefix/$file" ] && [ -x "$prefix/$file" ] || fail "$file is not an installed program"
done
for page in man1/start.1 man1/txtview.1 man1/shlkit.1 man1/textshell-demo.1 man5/textshell.5; do
  gzip -t "$prefix/share/man/$page.gz" 2>/dev/null || fail "share/man/$page.gz is not a gzip file"
done
for name in BKGND MENU QUICK INSTRUCT PRODUCTS ORDER NAME LAST; do
  [ -f "$prefix/share/textshell/demo/$name.SHL" ] || fail "share/textshell/demo/$name.SHL is missing"
done
for file in share/bash-completion/completions/shlkit share/doc/textshell/copyright share/doc/textshell/changelog.gz; do
  [ -f "$prefix/$file" ] || fail "$file is missing"
done
# The folder's programs are links within the prefix, relative ones.
[ "$(readlink "$prefix/lib/textshell/DEMO.EXE")" = emberfall ] || fail "DEMO.EXE does not lead to emberfall"
[ "$(readlink -f "$prefix/lib/textshell/TXTVIEW.EXE")" = "$(readlink -f "$prefix/bin/txtview")" ] ||
  fail "TXTVIEW.EXE does not lead to bin/txtview"

# No installed file names the source or the build folder (debug information is left out:
# a package strips it).
while IFS= read -r -d '' file; do
  case $(head -c 4 "$file" | od -An -c | tr -d ' ') in
    177ELF)
      [ "$sanitized" = 1 ] && continue
      objcopy --strip-debug "$file" "$work/stripped"; probe="$work/stripped" ;;
    *) if [ "${file%.gz}" != "$file" ]; then gzip -dc "$file" > "$work/unzipped"; probe="$work/unzipped"; else probe=$file; fi ;;
  esac
  for folder in "$build" "$source"; do
    ! grep -qaF -- "$folder" "$probe" || fail "${file#"$prefix"/} names $folder"
  done
done < <(find "$prefix" -type f -print0)

# The programs, run from the prefix with no terminal to draw on.
run() { (cd "$work" && env -i PATH="$prefix/bin:/usr/bin:/bin" HOME="$work" "$@"); }
expect_output() {
  local wanted_rc=$1 line=$2; shift 2
  local rc=0
  run "$@" > "$work/out" 2>&1 || rc=$?
  [ "$rc" = "$wanted_rc" ] || { cat "$work/out"; fail "'$*' exited with $rc, not $wanted_rc"; }
  grep -qxF -- "$line" "$work/out" || { cat "$work/out"; fail "'$*' did not print '$line'"; }
}
expect_output 0 "Version 1.15a [QA 0]" start /VER
expect_output 0 "START arg1..argn - passes parameters to game" start '/?'
expect_output 0 "Version Number 1.10" txtview /VER
expect_output 1 "usage : TXTVIEW libname Filename" txtview
expect_output 0 "usage: shlkit COMMAND [ARGS...]" shlkit --help
expect_output 2 "usage: textshell-demo [--force] DIR" textshell-demo

# The documented step: textshell-demo DIR, refused over an earlier copy unless --force.
expect_output 0 "demo folder ready: cd $work/demo && start" textshell-demo "$work/demo"
expect_output 1 "textshell-demo: $work/demo/BKGND.SHL exists (--force replaces it)" textshell-demo "$work/demo"
expect_output 0 "demo folder ready: cd $work/demo && start" textshell-demo --force "$work/demo"
for name in DEMO.EXE TXTVIEW.EXE; do
  [ -f "$work/demo/$name" ] && [ ! -L "$work/demo/$name" ] && [ -x "$work/demo/$name" ] ||
    fail "$name in the demo folder is not a program of its own"
done
expect_output 0 "shlkit check: 0 errors, 0 warnings" shlkit check "$work/demo"

# The web runtime, when scripts/build-web.sh built it, lies where the installed shlkit web
# finds it; without it, shlkit web says how to build it.
if [ -f "$source/build-web/runtime/index.html" ]; then
  expect_output 0 "$work/site: a static site of $work/demo; serve it and open index.html" shlkit web "$work/demo" "$work/site"
  [ -f "$work/site/site.json" ] && [ -f "$work/site/wasm/textshell.wasm" ] || fail "shlkit web wrote no site"
else
  expect_output 1 "shlkit web: no web runtime (build it with scripts/build-web.sh)" shlkit web "$work/demo" "$work/site"
fi

if ! command -v tmux >/dev/null; then
  echo "SKIPPED: tmux is not installed (the installed files passed)"
  exit 77
fi
# start on the demo folder in an 80x25 pane: the menu, then ESC and the closing screen.
t() { tmux -L "$server" "$@"; }
t -f /dev/null new-session -d -s demo -x 80 -y 25 \
  "cd '$work/demo' && env -i PATH='$prefix/bin:/usr/bin:/bin' HOME='$work' TERM=tmux-256color LANG=C.UTF-8 start; echo \$? > '$work/start.rc'; sleep 60"
wait_for() {
  for _ in $(seq 1 200); do
    t capture-pane -p -t demo | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  t capture-pane -p -t demo >&2 || true
  fail "the pane never showed '$1'"
}
wait_for "T E X T   S H E L L   D E M O"
wait_for "Leave"
t send-keys -t demo Escape
wait_for "Thanks for trying the Text Shell Demo."
for _ in $(seq 1 100); do [ -s "$work/start.rc" ] && break; sleep 0.1; done
[ "$(cat "$work/start.rc" 2>/dev/null)" = 0 ] || fail "start and txtview ended with '$(cat "$work/start.rc" 2>/dev/null)', not 0"
echo "installed programs: all checks passed"
