#!/usr/bin/env bash
# Makes build/kandrel-VERSION-windows-x86_64.zip: the window kandrel.exe, kandrel-cli.exe and
# kandrel-devsim.exe from the mingw preset (statically linked: no DLL to ship), the README and the licence texts of the
# libraries built into them (the GCC runtime and libstdc++, the MinGW-w64 runtime with
# winpthreads, the JSON library).
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project(QuorvelinKandrel VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name="kandrel-${version}-windows-x86_64"
stage="build/package-windows/$name"

cmake --preset mingw >/dev/null
cmake --build --preset mingw -j "$(nproc)" --target kandrel kandrel-cli kandrel-devsim

rm -rf "$stage" "build/$name.zip"
mkdir -p "$stage/licences"
x86_64-w64-mingw32-strip -o "$stage/kandrel.exe" build/mingw/gui/win32/kandrel.exe
x86_64-w64-mingw32-strip -o "$stage/kandrel-cli.exe" build/mingw/cli/kandrel-cli.exe
x86_64-w64-mingw32-strip -o "$stage/kandrel-devsim.exe" build/mingw/devsim/kandrel-devsim.exe
cp README.md "$stage/README.md"
licence() {  # licence NAME DEBIAN-PACKAGE
    local file="/usr/share/doc/$2/copyright"
    [ -r "$file" ] || { echo "missing licence text $file (install $2)" >&2; exit 1; }
    cp "$file" "$stage/licences/$1.txt"
}
licence gcc-runtime-and-libstdc++ gcc-mingw-w64-base
licence mingw-w64-runtime-and-winpthreads mingw-w64-x86-64-dev
licence nlohmann-json nlohmann-json3-dev
(cd build/package-windows && zip -qr "../$name.zip" "$name")
echo "build/$name.zip"
