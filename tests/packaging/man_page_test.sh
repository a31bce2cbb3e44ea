#!/usr/bin/env bash
# Renders a manual page as man shows it and fails on any warning of groff's. Given a command,
# also checks that the page tells of every option that the command's --help lists.
#
#   man_page_test.sh <page> [<command>]
set -uo pipefail
page=$1
command=${2:-}

warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
  man --warnings=w -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  echo "FAIL: groff warns about $page:"
  echo "$warnings"
  exit 1
fi

if [ -n "$command" ]; then
  # Wide enough that no word is broken; the overstrikes of bold type taken out.
  text=$(LC_ALL=C MANWIDTH=1000 man -l -Tascii "$page" 2>/dev/null | sed 's/.\x08//g')
  options=$("$command" --help | grep -oE -- '(^|[ ,])--?[a-z][a-z-]*' | tr -d ' ,' | sort -u)
  if [ -z "$options" ]; then
    echo "FAIL: no options found in $command --help"
    exit 1
  fi
  missing=0
  for option in $options; do
    if ! grep -qE -- "(^|[^a-z-])$option([^a-z-]|$)" <<<"$text"; then
      echo "FAIL: $page does not mention $option"
      missing=1
    fi
  done
  [ "$missing" -eq 0 ] || exit 1
fi
echo "$page: renders without warnings"
