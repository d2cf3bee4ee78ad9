#!/usr/bin/env bash
# shlkit show in a real terminal: a private tmux server runs it in an 80x25 pane; each page
# must show the cells that shlkit render gives for it, the page keys turn pages, an edit of
# the document is drawn again on the same page; a document the shell would stop on (empty, too
# long, half-written, a link to a /proc file) is reported on the top row and the next whole one
# drawn, also through ten seconds of rewrites; ESC ends it with exit code 0.
# Exit 77 (skipped) without tmux.
set -euo pipefail
shlkit=$(realpath "$1")
command -v tmux >/dev/null || { echo "SKIPPED: tmux is not installed"; exit 77; }

work=$(mktemp -d)
server="shlkit-show-$$"
cleanup() {
  tmux -L "$server" kill-server 2>/dev/null || true
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$server"
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"

t() { tmux -L "$server" "$@"; }
pane() { t capture-pane -p -t show | sed 's/ *$//'; }
fail() {
  echo "FAIL: $1"
  echo "---- pane ----"
  pane || true
  [ -f expected ] && { echo "---- expected (diff) ----"; pane | diff - expected || true; }
  exit 1
}

# Three pages in CR LF lines, box characters among them, and a background with a frame.
document() {  # $1: the text of page 2
  printf '^CEFirst page\r\n\xC9\xCD\xCD\xBB corners\r\n^EP\r\n^FG4%s\r\nline two\r\n^EP\r\nThird page\r\n^EP\r\n' "$1"
}
document "Second page" > doc.shl
{ for row in $(seq 1 25); do printf '\xB1%78s\xB1\r\n' "row $row"; done; } > background.txt
"$shlkit" screen from-text background.txt bg.scn --attr 1E 2>/dev/null

# `expect PAGE`: waits until the pane shows what render draws for that page of doc.shl.
expect() {
  "$shlkit" render doc.shl --background bg.scn --page "$1" --out expected.txt
  sed 's/ *$//' expected.txt > expected
  for _ in $(seq 1 100); do
    pane > shown
    cmp -s shown expected && return 0
    sleep 0.1
  done
  fail "page $1 is not what render draws"
}

# Files that cannot be loaded, and bad usage, are said before the terminal is taken over.
set +e
"$shlkit" show missing.shl 2> said; rc=$?
set -e
[ "$rc" = 1 ] && grep -q "cannot load missing.shl" said || fail "a missing document: exit $rc, $(cat said)"
set +e
"$shlkit" show doc.shl --mode sideways 2> said; rc=$?
set -e
[ "$rc" = 2 ] && grep -q "unknown mode 'sideways'" said || fail "an unknown mode: exit $rc, $(cat said)"
# No terminal to read keys from (input from /dev/null, or no controlling terminal at all, as
# from an editor's task runner): said at once, nothing drawn; bounded, in case it waits.
no_terminal() {  # $1: the case; the rest: how show is run
  local what=$1
  shift
  set +e
  "$@" timeout 10 "$shlkit" show doc.shl < /dev/null > drawn 2> said; rc=$?
  set -e
  [ "$rc" = 1 ] && [ "$(cat said)" = "shlkit show: no terminal to read keys from" ] && [ ! -s drawn ] ||
    fail "$what: exit $rc, said '$(cat said)', drew $(wc -c < drawn) bytes"
}
no_terminal "input from /dev/null" env TERM=xterm
no_terminal "no controlling terminal" setsid -w env TERM=xterm

# In a terminal, with the input taken from elsewhere.
t -u new-session -d -s nokeys -x 80 -y 25 \
  "env TERM=tmux-256color timeout 10 $shlkit show doc.shl < /dev/null 2> nokeys.said; echo \$? > nokeys.rc; sleep 60"
for _ in $(seq 1 150); do [ -s nokeys.rc ] && break; sleep 0.1; done
[ "$(cat nokeys.rc)" = 1 ] && [ "$(cat nokeys.said)" = "shlkit show: no terminal to read keys from" ] ||
  fail "input from /dev/null in a terminal: exit $(cat nokeys.rc 2>/dev/null), said '$(cat nokeys.said)'"

t -u new-session -d -s show -x 80 -y 25 \
  "env LANG=C.UTF-8 TERM=tmux-256color $shlkit show doc.shl --background bg.scn; echo \$? > rc; sleep 60"
# Only now: the last session's end takes the server with it, and a new session asked for while
# it goes finds it gone ("server exited unexpectedly").
t kill-session -t nokeys
expect 1
cursor() { t display -p -t show '#{cursor_flag}'; }
[ "$(cursor)" = 0 ] || fail "the cursor is shown on a page, as start never does"
t send-keys -t show PageDown
expect 2
t send-keys -t show Down
expect 3
t send-keys -t show Right
expect 3
t send-keys -t show Up
expect 2

# An edit while page 2 is shown: page 2 of the new text, with no key pressed.
sleep 1.1  # a modification time that differs even on coarse clocks
document "Page two, edited" > doc.shl.new
mv doc.shl.new doc.shl
expect 2
grep -q "Page two, edited" shown || fail "the edit is not shown"

# The background is watched too.
sed -i 's/row 7/ROW 7/' background.txt
"$shlkit" screen from-text background.txt bg.scn --attr 1E 2>/dev/null
expect 2

# Documents the shell would stop on: each reason is shown on the top row, and show keeps
# waiting for the next change.
alive() { [ ! -s rc ] || fail "show ended (exit $(cat rc)) on $1"; }
expect_reason() {  # $1: what the top row must hold, $2: the case
  for _ in $(seq 1 100); do
    pane | head -1 | grep -qF -- "$1" && { alive "$2"; return 0; }
    sleep 0.1
  done
  fail "no reason on the top row for $2 (wanted: $1)"
}
# The page shown before stays: the next whole text comes back on page 2.
good() { document "Page two, again" > doc.shl.new; mv doc.shl.new doc.shl; }
: > doc.shl
expect_reason "doc.shl" "an empty document"
good
expect 2
head -c 70000 /dev/zero | tr '\0' 'x' > doc.shl
expect_reason "doc.shl: more than the 65535 bytes" "a document over 65535 bytes"
good
expect 2
{ printf '^CE'; head -c 300 /dev/zero | tr '\0' 'y'; } > doc.shl  # a centred line cut off in a long word
expect_reason "doc.shl: SHELL ERROR : Print buffer string too long!" "a half-written document"
good
expect 2
rm doc.shl && ln -s /proc/self/status doc.shl
expect_reason "doc.shl" "a link to /proc/self/status"
rm doc.shl
good
expect 2

# An editor saving again and again: ten seconds of rewrites, broken and whole in turn.
document "Saved" > whole.shl
printf 'Unfinished ^EP ^GX0' > part.shl
{ printf '^CE'; head -c 300 /dev/zero | tr '\0' 'z'; } > long.shl
for i in $(seq 1 100); do
  case $((i % 3)) in 0) cp whole.shl doc.shl ;; 1) cp part.shl doc.shl ;; 2) cp long.shl doc.shl ;; esac
  sleep 0.1
done
alive "a rewrite loop"
sleep 0.2
cp whole.shl doc.shl
# The one-page text in the loop may have brought it back to page 1; either page is whole.
drawn=
for _ in $(seq 1 50); do
  for page in 1 2; do
    "$shlkit" render doc.shl --background bg.scn --page "$page" --out expected.txt
    sed 's/ *$//' expected.txt > expected
    pane > shown
    cmp -s shown expected && drawn=$page && break 2
  done
  sleep 0.1
done
[ -n "$drawn" ] || fail "the last rewrite is not drawn"
alive "the last rewrite"

t send-keys -t show Escape
for _ in $(seq 1 50); do [ -s rc ] && break; sleep 0.1; done
[ "$(cat rc 2>/dev/null)" = 0 ] || fail "ESC did not end it with exit code 0"
[ "$(cursor)" = 1 ] || fail "the cursor is not given back at the end"
echo "shlkit show under tmux: all checks passed"
