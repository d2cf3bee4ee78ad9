#!/usr/bin/env bash
# Prints every usage line of shlkit, one a line, as the help of shlkit and of each of its
# commands prints them (a command with subcommands prints one line for each): what the
# tables say. Sourced or run by the tests that compare the manual page and the completion.
set -euo pipefail
shlkit=$1
usage_lines() { sed -n '/^usage: /,/^$/ s/^\(usage:\| \{6\}\) \(shlkit .*\)/\2/p'; }
"$shlkit" --help | usage_lines
for command in $("$shlkit" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p'); do
  "$shlkit" "$command" --help | usage_lines
done
