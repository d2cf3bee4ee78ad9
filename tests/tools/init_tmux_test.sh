#!/usr/bin/env bash
# shlkit init makes a folder that shlkit check passes and that start runs: under a private
# tmux server, the menu, a document, the stand-in game with its arguments and the closing
# screen. rebuild.sh makes the same files again from the sources beside them.
# Exit 77 (skipped) without tmux.
set -euo pipefail
shlkit=$(realpath "$1")
start=$(realpath "$2")
command -v tmux >/dev/null || { echo "SKIPPED: tmux is not installed"; exit 77; }

work=$(mktemp -d)
server="shlkit-init-$$"
cleanup() {
  tmux -L "$server" kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

t() { tmux -L "$server" "$@"; }
pane() { t capture-pane -p -t "$1"; }
fail() {
  echo "FAIL: $1"
  [ -n "${2:-}" ] && { echo "---- pane ----"; pane "$2" || true; }
  exit 1
}
# `shows WINDOW TEXT`: waits until the pane shows the text.
shows() {
  for _ in $(seq 1 100); do
    pane "$1" | grep -qF -- "$2" && return 0
    sleep 0.1
  done
  fail "no '$2'" "$1"
}

"$shlkit" init game > said || fail "init: $(cat said)"
for file in BKGND.SHL MENU.SHL QUICK.SHL INSTRUCT.SHL PRODUCTS.SHL ORDER.SHL NAME.SHL LAST.SHL TXTVIEW.EXE GAME.EXE \
            menu.txt quick.txt instruct.txt products.txt order.txt background.ans closing.ans rebuild.sh; do
  [ -f "game/$file" ] || fail "init made no $file"
done
[ -x game/GAME.EXE ] && [ -x game/TXTVIEW.EXE ] || fail "the programs are not executable"

# Only a new or empty folder.
set +e
"$shlkit" init game 2> said; rc=$?
set -e
[ "$rc" = 1 ] && grep -q "is not an empty folder" said || fail "init over a full folder: exit $rc, $(cat said)"
mkdir empty && "$shlkit" init empty > /dev/null || fail "init refused an empty folder"

"$shlkit" check game > checked 2>&1 || fail "check found errors: $(cat checked)"
grep -qx "shlkit check: 0 errors, 0 warnings" checked || fail "check: $(cat checked)"

# The sources beside the files make the same files.
mkdir before && cp game/*.SHL before/
SHLKIT=$shlkit game/rebuild.sh > /dev/null 2>&1 || fail "rebuild.sh failed"
for file in before/*.SHL; do cmp -s "$file" "game/$(basename "$file")" || fail "rebuild.sh made another $(basename "$file")"; done
[ ! -e game/closing.scn ] || fail "rebuild.sh left closing.scn behind"

# start in the folder: its arguments belong to the game.
cd game
t -u new-session -d -s run -x 80 -y 25 "env LANG=C.UTF-8 TERM=tmux-256color $start hello; sleep 60"
shows run "G A M E"
shows run "Press number to select"
t send-keys -t run 2
shows run "EVERY CODE, ONE BY ONE"
shows run "Page 1 of 2"
t send-keys -t run PageDown
shows run "PAGES AND THE END"
t send-keys -t run Escape
shows run "Keys 1 to 3 always open QUICK"
t send-keys -t run 5
shows run "GAME.EXE was started with 3 argument(s):"
pane run | grep -qx "  hello" && pane run | grep -qx "  /DETOUR" && pane run | grep -qx "  /NODR" ||
  fail "the game did not get hello /DETOUR /NODR" run

# ESC on the menu leaves the closing screen behind.
t new-window -d -t run -n leave "env LANG=C.UTF-8 TERM=tmux-256color $start; sleep 60"
shows run:leave "Press number to select"
t send-keys -t run:leave Escape
shows run:leave "Thanks for playing"
echo "shlkit init: all checks passed"
