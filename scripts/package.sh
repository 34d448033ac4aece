#!/usr/bin/env bash
# Builds the release preset (in build/package, with Debian's hardening flags and without the
# tests) and the Debian package kandrel_<version>_<arch>.deb beside it; prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/package
cmake --preset release -B "$build" -DKANDREL_BUILD_TESTS=OFF \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/kandrel_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$PWD/$build"/kandrel_*.deb
