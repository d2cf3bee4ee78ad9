#!/usr/bin/env bash
# txtview in a real terminal: tmux runs it in an 80x25 pane, and the pane's text, cursor and
# the terminal's modes are checked afterwards. Exit 77 (skipped) without tmux; missing vectors fail.
set -euo pipefail
txtview=$1
vectors=$2
command -v tmux >/dev/null || { echo "SKIPPED: tmux is not installed"; exit 77; }
[ -f "$vectors/vlib/LAST.SHL" ] || { echo "FAIL: vectors missing in $vectors"; exit 1; }

work=$(mktemp -d)
socket="$work/tmux.socket"
cleanup() {
  tmux -S "$socket" kill-server 2>/dev/null || true
  sleep 0.2
  rm -rf "$work"
}
trap cleanup EXIT
cp "$txtview" "$work/txtview"
cp "$vectors/vlib/LAST.SHL" "$work/LAST.SHL"
cd "$work"

t() { tmux -S "$socket" "$@"; }
pane() { t capture-pane -p -t "$1"; }
fail() {
  echo "FAIL: $1"
  echo "---- pane ----"
  pane "$2" || true
  exit 1
}

# A shell in a pane, plain prompt. `step COMMAND` types the command and waits until it has run
# and the prompt is back; the sign that it ran goes to a file, so the pane shows only its output.
# The pane is UTF-8, and so is the shell's locale: the closing screen's blocks show as
# themselves.
t new-session -d -s main -x 80 -y 25 "env -i PATH=$PATH HOME=$work TERM=tmux-256color LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile"
count=0
step() {
  count=$((count + 1))
  t send-keys -t main "$1; : > step$count.done" Enter
  for _ in $(seq 1 300); do
    [ -e "step$count.done" ] && [ "$(t display -p -t main '#{cursor_x}')" = 2 ] && return 0
    sleep 0.1
  done
  fail "'$1' did not finish" main
}
has() { pane main | grep -qxF -- "$1" || fail "no line '$1'" main; }
lacks() { ! pane main | grep -qF -- "$1" || fail "'$1' is still there" main; }
cursor_visible() { [ "$(t display -p -t "$1" '#{cursor_flag}')" = 1 ] || fail "the cursor is hidden" "$1"; }

step "stty -a > modes.before"

# /VER in small letters: a cleared screen with the version text.
step "clear; echo MARK\"\"ER; ./txtview /ver; echo rc=\$?"
has "Version Number 1.10"
has "Note : THIS VERSION IS MADE FOR USE IN K.V. TEXT SHELL"
has "rc=0"
lacks "MARKER"

# No arguments and three: the usage text below what was there.
for args in "" "a b c"; do
  step "clear; echo MARK\"\"ER; ./txtview $args; echo rc=\$?"
  has "MARKER"
  has "usage : TXTVIEW libname Filename"
  has "rc=1"
done

# Failures: the message, the cursor visible, exit code 1.
step "clear; ./txtview NOSUCH.SHL ENDSCN.SCN; echo rc=\$?"
has "TXTVIEW ERROR : Error openning file."
has "rc=1"
cursor_visible main
step "clear; ./txtview LAST.SHL NOSUCH.SCN; echo rc=\$?"
has "Error loading TEXT_SCEENS"
has "rc=1"
cursor_visible main

# The closing screen's text rows as the terminal shows them (CP437 blocks as Unicode).
perl -e '
  binmode STDOUT, ":utf8";
  local $/; open my $in, "<:raw", $ARGV[0] or die; my $image = <$in>;
  my %glyph = (176 => "\x{2591}", 177 => "\x{2592}", 178 => "\x{2593}", 219 => "\x{2588}");
  for my $row (0 .. 24) {
    my $line = "";
    for my $column (0 .. 79) {
      my $ch = ord substr($image, 7 + 2 * ($row * 80 + $column), 1);
      $line .= $glyph{$ch} // (($ch >= 32 && $ch < 127) ? chr $ch : "?");
    }
    $line =~ s/ +$//;
    print "$line\n";
  }' "$vectors/vlib/endscn.scn.expected" > image.expected

# A real run with nothing after it: the whole image, the cursor at column 1, row 24.
t new-window -d -t main -n shown "./txtview LAST.SHL ENDSCN.SCN; echo \$? > shown.rc; sleep 60"
for _ in $(seq 1 300); do [ -s shown.rc ] && break; sleep 0.1; done
[ "$(cat shown.rc)" = 0 ] || fail "exit code $(cat shown.rc), not 0" main:shown
pane main:shown | sed 's/ *$//' > image.shown
diff image.expected image.shown > /dev/null || fail "the image differs from the chunk" main:shown
[ "$(t display -p -t main:shown '#{cursor_x},#{cursor_y}')" = "0,23" ] || fail "the cursor is not at column 1, row 24" main:shown
cursor_visible main:shown

# And from the shell: the image stays above the prompt, the terminal's modes as they were.
step "clear; ./txtview LAST.SHL ENDSCN.SCN; echo \$? > run.rc"
[ "$(cat run.rc)" = 0 ] || fail "exit code $(cat run.rc), not 0" main
pane main | sed -n 24p | grep -q '^\$ ' || fail "the prompt is not on row 24" main
pane main | sed 's/ *$//' | sed 24d > image.after
sed 24d image.expected | diff - image.after > /dev/null || fail "the image did not stay" main
step "stty -a > modes.after"
diff modes.before modes.after || fail "stty -a changed" main
echo "txtview under tmux: all checks passed"
