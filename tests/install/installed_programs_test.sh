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

# Names reach the terminal escaped, never through echo: bytes 00h-1Fh and 7Fh as \xNN.
expect_output 0 'demo folder ready: cd td\x1B]0;T\x07 && start' textshell-demo $'td\e]0;T\a'
expect_output 0 'demo folder ready: cd td\cX && start' textshell-demo 'td\cX'
expect_output 0 'init\x1B[31m: a starter data folder; run start in it, edit the sources, then ./rebuild.sh' \
  shlkit init $'init\e[31m'
# A folder with files of its own: they are left as they were, with or without --force; a
# demo's name already there refuses the copy unless --force, and nothing is copied then.
mkdir "$work/mine" && printf 'notes\n' > "$work/mine/notes.txt" && printf 'old\n' > "$work/mine/MENU.SHL"
expect_output 1 "textshell-demo: $work/mine/MENU.SHL exists (--force replaces it)" textshell-demo "$work/mine"
[ "$(ls "$work/mine")" = "$(printf 'MENU.SHL\nnotes.txt')" ] || fail "a refused copy left: $(ls "$work/mine")"
expect_output 0 "demo folder ready: cd $work/mine && start" textshell-demo --force "$work/mine"
[ "$(cat "$work/mine/notes.txt")" = notes ] || fail "--force touched a file that is not the demo's"
cmp -s "$work/mine/MENU.SHL" "$prefix/share/textshell/demo/MENU.SHL" || fail "--force did not replace MENU.SHL"
[ -z "$(find "$work/mine" -name '.*' ! -name . )" ] || fail "textshell-demo left a working folder behind"

# A full disk: a 48 KB filesystem of its own, mounted in a mount namespace of its own so that
# nothing stays mounted whatever happens; each row leaves the folder as it found it.
skipped=
disk="$work/disk"
mkdir "$disk"
if ! unshare --mount sh -c 'mount -t tmpfs -o size=48k tmpfs "$0"' "$disk" 2>/dev/null; then
  skipped="no filesystem can be mounted here for the full-disk rows"
fi
# `full_disk ROW RC LEFT SETUP COMMAND...`: SETUP (shell words) then COMMAND on the full disk;
# the exit code must be RC and the disk must hold LEFT afterwards (its files with their bytes,
# or their sizes when longer than 100).
full_disk() {
  local row=$1 rc=$2 left=$3 setup=$4
  shift 4
  [ -z "$skipped" ] || return 0
  local got=0
  unshare --mount bash -c '
    mount -t tmpfs -o size=48k tmpfs "$1" && cd "$1" || exit 99
    eval "$2"
    shift 2
    env -i PATH="$PREFIX/bin:/usr/bin:/bin" HOME="$WORK" "$@" > "$WORK/full.said" 2>&1
    rc=$?
    find . -mindepth 1 | sort | while IFS= read -r file; do
      if [ ! -f "$file" ]; then printf "%s\n" "$file"
      elif [ "$(wc -c < "$file")" -le 100 ]; then printf "%s=%s\n" "$file" "$(cat "$file")"
      else printf "%s=(%s bytes)\n" "$file" "$(wc -c < "$file")"; fi
    done > "$WORK/full.left"
    exit $rc' full-disk "$disk" "$setup" "$@" || got=$?
  [ "$got" = "$rc" ] || fail "full disk, $row: exit code $got, not $rc: $(cat "$work/full.said")"
  [ "$(cat "$work/full.left")" = "$left" ] || fail "full disk, $row: left
$(cat "$work/full.left")"
}
export PREFIX=$prefix WORK=$work
full_disk "init, a new folder" 1 "" ":" shlkit init game
full_disk "init, an empty folder" 1 "./game" "mkdir game" shlkit init game
full_disk "demo, a new folder" 1 "" ":" textshell-demo demo
full_disk "demo, beside a file of the user's" 1 "./demo
./demo/notes.txt=mine" "mkdir demo && echo mine > demo/notes.txt" textshell-demo demo
full_disk "demo --force over an earlier copy" 1 "./demo
./demo/DEMO.EXE=old game
./demo/MENU.SHL=old menu" "mkdir demo && echo old game > demo/DEMO.EXE && echo old menu > demo/MENU.SHL" \
  textshell-demo --force demo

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
if [ -n "$skipped" ]; then
  echo "SKIPPED: $skipped (the rest passed)"
  exit 77
fi
echo "installed programs: all checks passed"
