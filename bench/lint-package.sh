#!/usr/bin/env bash
# Builds the Debian package (./dev package) and runs lintian on it with the
# pedantic and informational tags shown. Fails on any error or warning; the
# remaining I: and P: tags are printed for the reader to judge. Installs
# lintian when it is missing. Not part of ./dev test, so that CI need not
# install lintian and its Perl modules on every run: the package test there
# already checks the files, the hardening and the version without it.
#   bench/lint-package.sh [BUILD_DIR]   (default build/)
set -euo pipefail
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
ROOT=$(dirname "$HERE")
# shellcheck source=bench/common.sh
. "$HERE/common.sh"
BUILD=$(mkdir -p "${1:-$ROOT/build}" && cd "${1:-$ROOT/build}" && pwd)

need_pkgs lintian
TORNALUX_BUILD_DIR=$BUILD "$ROOT/dev" package >/tmp/lint-package-build.log 2>&1 ||
    die "./dev package failed (see /tmp/lint-package-build.log)"
debs=("$BUILD"/tornalux_*.deb)
[ ${#debs[@]} -eq 1 ] || die "expected one package in $BUILD, got: ${debs[*]}"
log "lintian $(lintian --version | awk '{print $2}') on ${debs[0]}"
status=0
said=$(lintian --pedantic --display-info --fail-on error,warning "${debs[0]}" 2>&1) || status=$?
# Root is warned against but harmless: lintian only unpacks the package.
grep -v '^running with root privileges' <<<"$said" || true
if [ "$status" -eq 0 ]; then log "no error, no warning"; else log "errors or warnings (exit $status)"; fi
exit "$status"
