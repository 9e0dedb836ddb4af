#!/usr/bin/env bash
# Runs every benchmark script (bench/*.sh but this one) with the build folder.
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
BUILD=${1:?build folder}
shift || true
for script in "$HERE"/bench-*.sh; do
  [ -e "$script" ] || continue
  echo "== $(basename "$script")"
  "$script" "$BUILD" "$@"
done
