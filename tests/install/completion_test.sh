#!/usr/bin/env bash
# The bash completion of shlkit, sourced into a plain bash: each row sets the words and the
# word under the cursor, calls the function, and names words that COMPREPLY must hold and
# words it must not. The commands offered are compared with those of `shlkit --help`, and the
# options offered for each command and subcommand with those of its table (its usage line).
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
shlkit print MENU.SHL --out B|4|BKGND.SHL|MENU.SHL
shlkit pack M|2|MENU.SHL|menu.txt
shlkit convert m|2|menu.txt|MENU.SHL
shlkit check |2|folder other MENU.SHL|pack
shlkit init |2|folder other|MENU.SHL menu.txt
TABLE
)

status=0
while IFS='|' read -r words index must mustnot; do
  [ -n "$words" ] || continue
  # A line that ends in a blank has an empty word under the cursor.
  reply=$(bash --norc --noprofile -c '
    source "$1"
    read -r -a COMP_WORDS <<< "$2"
    [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$3
    _shlkit shlkit "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$words" "$index")
  for word in $must; do
    grep -qxF -- "$word" <<< "$reply" || { echo "FAIL: '$words' (word $index) does not offer '$word'; offered: $(echo $reply)"; status=1; }
  done
  for word in $mustnot; do
    ! grep -qxF -- "$word" <<< "$reply" || { echo "FAIL: '$words' (word $index) offers '$word'"; status=1; }
  done
done <<< "$cases"

# Offered where the cursor is (blank-separated words, the last one under it), one a line.
offer() {
  bash --norc --noprofile -c '
    source "$1"
    read -r -a COMP_WORDS <<< "$2"
    [[ $2 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    _shlkit shlkit "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$1" | sed '/^$/d' | sort
}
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
[ "$reply" = "-odd.cmp" ] || { echo "FAIL: 'shlkit unpack -- -' offers [$(echo $reply)], not the file -odd.cmp"; status=1; }
reply=$(offer "shlkit render -- --mode ")
grep -qxF paged <<< "$reply" && { echo "FAIL: after '--', --mode is a name and takes no mode"; status=1; }
exit $status
