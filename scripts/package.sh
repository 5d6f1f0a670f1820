#!/usr/bin/env bash
# Builds the Debian package dist/projectiles_<version>_amd64.deb: a Release build installed
# under /usr and packed by CPack, with its dependencies found by dpkg-shlibdeps.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/program.sh

scripts/install-deps.sh --package
release_build build/package all

pack_debian build/package
