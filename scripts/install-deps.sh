#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking need.
# Idempotent: packages already installed are left alone, and apt is not touched at all
# when nothing is missing.
set -euo pipefail

packages=(
  cmake
  make
  g++
  clang            # the libFuzzer targets (make fuzz)
  clang-format     # make format, and the format check in CI
  libclang-rt-14-dev
  libgtest-dev
  libgmock-dev
  libxml2-utils    # xmllint checks merged files: well-formed, and valid against the GPX schemas
  python3          # the benchmark's input generator and report
  time             # /usr/bin/time -v measures peak memory in the benchmark
  qt6-base-dev
  libxcb1-dev      # the window manager's close requests, read from Qt's X11 events
  fonts-dejavu-core  # a font for the widget tests, whose layout follows the font's metrics
  desktop-file-utils  # the install test checks the desktop entry with desktop-file-validate
  appstream        # the install test checks the AppStream metadata with appstreamcli
  man-db           # man -l renders the manual pages in their test (groff-base comes with it)
  bash-completion  # the completion test drives the completion through its helpers
  dpkg-dev         # make package: dpkg-shlibdeps computes the package's dependencies,
  file             # for the programs that CPack finds with file
  lintian          # the package test checks the package
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "error: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
