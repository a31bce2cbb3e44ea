#!/usr/bin/env bash
# `make run`: builds the program it starts, and starts it. Without a display the desktop
# program cannot open its window, so the command line merges the examples instead.
set -euo pipefail
build_dir=${1:-build/dev}
jobs=${2:-$(nproc)}

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "There is no display (neither DISPLAY nor WAYLAND_DISPLAY is set), so instead of" \
    "the desktop program, geoplait-merge merges the examples."
  cmake --build "$build_dir" -j "$jobs" --target geoplait-merge
  merge=("$build_dir/cli/geoplait-merge" --force -o "$build_dir/examples-merged.gpx"
    examples/*.gpx)
  echo "${merge[*]}"
  exec "${merge[@]}"
fi

cmake --build "$build_dir" -j "$jobs" --target geoplait
exec "$build_dir/shell/geoplait"
