#!/usr/bin/env bash
# Runs lintian, Debian's package checker, on the .deb that deb_package built: no error and no
# warning may show. Pedantic notes and hints are printed too, for the record.
# Usage: check-lintian.sh <folder holding the .deb>
set -uo pipefail
folder=$1

command -v lintian >/dev/null || { echo "SKIP: lintian is not installed (scripts/test installs it)"; exit 77; }
debs=("$folder"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "FAIL: no single .deb in $folder (deb_package builds it)"; exit 1; }

# As root, lintian only warns that it runs as root; that line says nothing of the package.
lintian --fail-on error,warning --pedantic --info --display-info "${debs[0]}" 2>&1 \
  | grep -v 'running with root privileges is not recommended'
status=${PIPESTATUS[0]}
[ "$status" -eq 0 ] || { echo "FAIL: lintian reports errors or warnings (status $status)"; exit 1; }
echo "lintian: no error, no warning"
