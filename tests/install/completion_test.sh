#!/usr/bin/env bash
# The bash completion of shlkit, sourced into a plain bash: each row sets the words and the
# word under the cursor, calls the function, and names words that COMPREPLY must hold and
# words it must not; "(files)" and "(folders)" stand for leaving the word to bash's own
# completion of file or folder names. The commands offered are compared with those of
# `shlkit --help`, and the options offered for each command and subcommand with those of its
# table (its usage line). Then an interactive bash under tmux completes names with blanks,
# quotes and other special characters, and runs the line it completed.
set -euo pipefail
completion=$(readlink -f "$1")
shlkit=$(readlink -f "$2")
here=$(dirname "$(readlink -f "$0")")

work=$(mktemp -d "${TMPDIR:-/tmp}/textshell-completion.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/folder" "$work/other"
touch "$work/MENU.SHL" "$work/menu.txt" "$work/BKGND.SHL"
cd "$work"

# words | index of the current word | must hold (blank-separated) | must not hold
cases=$(cat <<'TABLE'
shlkit |1|pack unpack render show print lib screen check init convert --help --version|MENU.SHL
shlkit sc|1|screen|show check
shlkit lib |2|create list extract|pack MENU.SHL
shlkit screen to|2|to-ansi to-png|from-ansi
shlkit screen from-text in out --|5|--attr --cp437 --utf8 --format|--mode --out
shlkit screen from-ansi in - --format |6|scn ans txt|png
shlkit screen from-ansi in out --|5|--cp437 --utf8|--attr
shlkit render MENU.SHL --|3|--background --mode --page --out --format|--attr
shlkit render MENU.SHL --out - --format |6|bin scn txt ans png|MENU.SHL
shlkit render MENU.SHL --mode |4|menu paged anykey enter-esc key-esc one-two-esc|MENU.SHL
shlkit render MENU.SHL --mode one|4|one-two-esc|paged
shlkit show MENU.SHL --|3|--background --mode|--page --out
shlkit print MENU.SHL --out B|4|(files)|MENU.SHL (folders)
shlkit pack M|2|(files)|MENU.SHL
shlkit convert m|2|(files)|menu.txt
shlkit check |2|(files)|pack
shlkit init |2|(folders)|MENU.SHL (files)
shlkit render MENU.SHL --background |4|(files)|--mode
TABLE
)

# Offered for WORDS (blank-separated; a last blank leaves an empty word under the cursor) with
# the cursor on word INDEX (default: the last), one a line.
offer() {
  bash --norc --noprofile -c '
    source "$1"
    # Outside a completion compopt does nothing; here it says which names bash would complete.
    compopt() { case "$*" in "-o default") echo "(files)" ;; "-o dirnames") echo "(folders)" ;; esac; }
    read -r -a COMP_WORDS <<< "$2"
    [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=${3:-$((${#COMP_WORDS[@]} - 1))}
    _shlkit shlkit "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$1" "${2:-}" | sed '/^$/d' | sort
}

status=0
while IFS='|' read -r words index must mustnot; do
  [ -n "$words" ] || continue
  reply=$(offer "$words" "$index")
  for word in $must; do
    grep -qxF -- "$word" <<< "$reply" || { echo "FAIL: '$words' (word $index) does not offer '$word'; offered: $(echo $reply)"; status=1; }
  done
  for word in $mustnot; do
    ! grep -qxF -- "$word" <<< "$reply" || { echo "FAIL: '$words' (word $index) offers '$word'"; status=1; }
  done
done <<< "$cases"

options_of() { grep -o -- '--[a-z0-9][a-z0-9-]*' | sort -u || true; }

# Every command of the usage text is offered, and nothing else but the options.
offered=$(offer "shlkit " | grep -v -- '^-')
listed=$("$shlkit" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p' | sort)
[ "$offered" = "$listed" ] || { echo "FAIL: completion offers [$(echo $offered)], shlkit --help lists [$(echo $listed)]"; status=1; }

# Each usage line of the tables: its command words (the lower-case words before the first
# operand or option) followed by "--" are offered exactly its options and --help; shlkit's
# own lines, exactly theirs.
synopses=$("$here/shlkit_synopses.sh" "$shlkit")
[ -n "$synopses" ] || { echo "FAIL: no usage lines from shlkit"; exit 1; }
top=$( (grep -xE 'shlkit [^a-z].*' <<< "$synopses" | options_of; echo --help) | sort -u)
[ "$(offer "shlkit --")" = "$top" ] || { echo "FAIL: 'shlkit --' offers [$(echo $(offer "shlkit --"))], not [$(echo $top)]"; status=1; }
while read -r synopsis; do
  words=$(grep -oE '^shlkit( [a-z][a-z0-9-]*)+' <<< "$synopsis")
  wanted=$( (options_of <<< "$synopsis"; echo --help) | sort -u)
  got=$(offer "$words --")
  [ "$got" = "$wanted" ] || { echo "FAIL: '$words --' offers [$(echo $got)], the table [$(echo $wanted)]"; status=1; }
done < <(grep -E '^shlkit [a-z]' <<< "$synopses")

# No option in the completion that no table has.
known=$( (options_of <<< "$synopses"; echo --help) | sort -u)
for option in $(options_of < "$completion"); do
  grep -qxF -- "$option" <<< "$known" || { echo "FAIL: the completion knows $option, which no table has"; status=1; }
done

# After "--" only names: no option, and no option's values.
touch -- -odd.cmp
reply=$(offer "shlkit unpack -- -")
[ "$reply" = "(files)" ] || { echo "FAIL: 'shlkit unpack -- -' offers [$(echo $reply)], not the file names"; status=1; }
reply=$(offer "shlkit render -- --mode ")
grep -qxF paged <<< "$reply" && { echo "FAIL: after '--', --mode is a name and takes no mode"; status=1; }

# Names as an interactive bash completes them with the completion loaded: each line is typed,
# completed with Tab and run, and shlkit (a function here) shows the words it was given.
if ! command -v tmux >/dev/null; then
  echo "SKIPPED: tmux is not installed, so names were not completed in an interactive bash"
  [ $status = 0 ] && exit 77
  exit $status
fi
mkdir "dir with space"
touch "my doc.txt" "it's here.txt" 'say "hi".txt' 'dollar$sign & more.txt'
server="completion-$$"
t() { tmux -L "$server" "$@"; }
trap 't kill-server 2>/dev/null || true; rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$server"; rm -rf "$work"' EXIT
t -f /dev/null new-session -d -s names -x 200 -y 40 \
  "env -i PATH='$PATH' HOME='$work' TERM=tmux-256color INPUTRC=/dev/null PS1='$ ' bash --norc --noprofile -i"
t send-keys -t names -l "source '$completion'; shlkit() { printf '<%s>' \"\$@\"; echo; }"
t send-keys -t names Enter
# typed before Tab | what shlkit is given
names=$(cat <<'TABLE'
shlkit render my|<render><my doc.txt>
shlkit pack "my|<pack><my doc.txt>
shlkit pack it|<pack><it's here.txt>
shlkit convert say|<convert><say "hi".txt>
shlkit print MENU.SHL --out dol|<print><MENU.SHL><--out><dollar$sign & more.txt>
shlkit check dir|<check><dir with space/>
shlkit init dir|<init><dir with space/>
shlkit unpack -- -o|<unpack><--><-odd.cmp>
TABLE
)
# The last line of the pane is an empty prompt.
prompt_ready() {
  for _ in $(seq 1 50); do
    [ "$(t capture-pane -p -t names | sed '/^$/d' | tail -1)" = '$' ] && return 0
    sleep 0.1
  done
  return 1
}
while IFS='|' read -r typed given; do
  t send-keys -t names C-c  # a line left open by an earlier row (an unpaired quote) ends here
  prompt_ready || { echo "FAIL: no prompt before '$typed'"; t capture-pane -p -t names; status=1; }
  t send-keys -t names -l "$typed"
  t send-keys -t names Tab Enter
  found=""
  for _ in $(seq 1 50); do
    t capture-pane -p -t names | grep -qxF -- "$given" && { found=yes; break; }
    sleep 0.1
  done
  [ -n "$found" ] || { echo "FAIL: '$typed' and Tab did not give shlkit $given"; t capture-pane -p -t names; status=1; }
done <<< "$names"
exit $status
