#!/usr/bin/env bash
# Completes geoplait-merge command lines as bash does on Tab: COMP_WORDS and COMP_CWORD set,
# the completion function called, COMPREPLY compared.
#
#   completion_test.sh <completion script>
set -uo pipefail
completion=$(realpath "$1")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir tracks
touch a.gpx B.GPX notes.txt -- -dash.gpx tracks/c.gpx

# shellcheck source=/dev/null
source /usr/share/bash-completion/bash_completion || exit 1
# shellcheck source=/dev/null
source "$completion" || exit 1
# compopt works only while bash itself is completing.
compopt() { :; }

failures=0

# complete <expected words, sorted, one blank between> <word>...: the last word is the one
# being completed.
complete_line() {
  local expected=$1
  shift
  COMP_WORDS=(geoplait-merge "$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _geoplait_merge geoplait-merge "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ')
  if [ "$got" != "$expected" ]; then
    echo "FAIL: geoplait-merge $*<Tab>"
    echo "  expected: $expected"
    echo "  got:      $got"
    failures=$((failures + 1))
  fi
}

if [ "$(complete -p geoplait-merge)" != "complete -F _geoplait_merge geoplait-merge" ]; then
  echo "FAIL: the completion is not registered for geoplait-merge"
  failures=$((failures + 1))
fi

# Options, long and short.
complete_line "-- --files-from= --force --help --no-relayout --null --order= --output= --quiet --recursive --track-name= --tracks= --version" --
complete_line "--files-from= --force" --f
complete_line "--no-relayout" --no
complete_line "--no-relayout --null" --n
complete_line "-- --files-from= --force --help --no-relayout --null --order= --output= --quiet --recursive --track-name= --tracks= --version -0 -f -o -q -r" -
# The values of --tracks and --order, after a blank or "=".
complete_line "one one-segment" --tracks one
complete_line "given time" --order=
# Inputs: GPX files in either case, and folders to look into; nothing else.
complete_line "-dash.gpx B.GPX a.gpx tracks" -o out.gpx ""
complete_line "tracks/c.gpx" -o out.gpx tracks/
# The output, after -o or --output=, is a GPX file too.
complete_line "-dash.gpx B.GPX a.gpx tracks" -o ""
complete_line "a.gpx" --output= a
# A list of names may have any name, after --files-from or --files-from=.
complete_line "-dash.gpx B.GPX a.gpx notes.txt tracks" --files-from ""
complete_line "notes.txt" --files-from=n
# After "--" a word that begins with "-" is a file, not an option.
complete_line "-dash.gpx" -o out.gpx -- -
# Nothing follows --help.
complete_line "" --help ""

if [ "$failures" -ne 0 ]; then
  exit 1
fi
echo "completion: all cases passed"
