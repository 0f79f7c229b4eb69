#!/usr/bin/env bash
# The main job: set up, build both Windows builds, and run the diagnostics tool
# (x64 and x86) under wine against the stand-in speech engine, which drives the
# core library with the project's test firmware. Prints each run's console
# output and report; exits non-zero when either run does not pass every voice.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"
bash scripts/setup.sh || exit 1
export WINEPREFIX="$here/build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
jobs="${PNX07_JOBS:-$(nproc)}"
status=0
for pair in win64:x64 win32:x86; do
    preset=${pair%:*}; arch=${pair#*:}
    echo "=== $preset: building the core, the diagnostics tool, the stand-in engine and the test firmware"
    log="build/$preset-demo-build.log"
    if ! { cmake --preset "$preset" && cmake --build --preset "$preset" -j "$jobs" \
             --target "sapi_diagnostics_$arch" pnx07_standin_engine pnx07 pnx07_test_firmware; } >"$log" 2>&1; then
        tail -40 "$log"; status=1; continue
    fi
    echo "=== $preset: sapi_diagnostics_$arch.exe"
    rom_dir=$(winepath -w "$here/build/$preset/firmware" 2>/dev/null | tr -d '\r')
    console="build/$preset-diagnostics.txt"
    PNX07_ROM_DIR="$rom_dir" scripts/wine-run "build/$preset/bin/sapi_diagnostics_$arch.exe" | tr -d '\r' | tee "$console"
    code=${PIPESTATUS[0]}
    echo "exit code: $code"
    [ "$code" -eq 0 ] || status=1
    report=$(sed -n 's/^Report written to: //p' "$console")
    if [ -n "$report" ]; then
        echo "=== report: $report"
        tr -d '\r' < "$(winepath -u "$report" 2>/dev/null | tr -d '\r')"
    else
        status=1
    fi
done
wineserver -w
exit $status
