#!/usr/bin/env bash
# The main job: set up, build the Linux and both Windows builds, and show the
# core library at work.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash scripts/setup.sh
jobs="${PNX07_JOBS:-$(nproc)}"
for preset in linux win64 win32; do
    echo "=== building $preset"
    cmake --preset "$preset" >"build/$preset-configure.log" 2>&1 || { cat "build/$preset-configure.log"; exit 1; }
    cmake --build --preset "$preset" -j "$jobs" >"build/$preset-build.log" 2>&1 || { tail -40 "build/$preset-build.log"; exit 1; }
done
ctest --test-dir build/linux -R '^test_exports_version$' --output-on-failure
