#!/usr/bin/env bash
# Builds every preset and runs every test suite: native, native under the
# sanitizers (with the fuzz targets for a bounded time), and the win64 and win32
# builds under wine (inside Xvfb, for the dialog). Ends with one line
# "N passed, N failed" over all suites; fails when any test fails or when a
# suite's program printed no test results.
set -uo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$here"

bash scripts/setup.sh || { echo "setup failed"; echo "0 passed, 1 failed"; exit 1; }

export WINEPREFIX="$here/build/wineprefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
jobs="${PNX07_JOBS:-$(nproc)}"
presets=(${PNX07_PRESETS:-linux linux-asan win64 win32})
total_pass=0
total_fail=0
summary=()

# Counts one suite's results: the GoogleTest XML report of every test program,
# and CTest's own verdict for programs that are not GoogleTest (the fuzz_*
# targets)
# or that failed outside a test (a crash, a sanitizer report at exit).
count_suite() {
    local preset="$1" results="$2"; shift 2
    local pass=0 fail=0 name file tests failures errors status
    while IFS='|' read -r name status; do
        [ -n "$name" ] || continue
        if [[ "$name" == fuzz_* ]]; then
            if [ "$status" = "run" ]; then pass=$((pass + 1)); else fail=$((fail + 1)); echo "FAILED: $preset $name"; fi
            continue
        fi
        file="$results/$name.xml"
        if [ ! -s "$file" ]; then
            echo "FAILED: $preset $name printed no test results"
            fail=$((fail + 1))
            continue
        fi
        tests=$(sed -n 's/.*<testsuites[^>]* tests="\([0-9]*\)".*/\1/p' "$file" | head -1 | tr -d '\r')
        failures=$(sed -n 's/.*<testsuites[^>]* failures="\([0-9]*\)".*/\1/p' "$file" | head -1 | tr -d '\r')
        errors=$(sed -n 's/.*<testsuites[^>]* errors="\([0-9]*\)".*/\1/p' "$file" | head -1 | tr -d '\r')
        tests=${tests:-0}; failures=${failures:-0}; errors=${errors:-0}
        if [ "$tests" -eq 0 ]; then
            echo "FAILED: $preset $name ran no test"
            fail=$((fail + 1))
            continue
        fi
        fail=$((fail + failures + errors))
        pass=$((pass + tests - failures - errors))
        if [ "$status" != "run" ] && [ $((failures + errors)) -eq 0 ]; then
            echo "FAILED: $preset $name exited with an error after its tests"
            fail=$((fail + 1))
        fi
    done < <(for j in "$@"; do [ -s "$j" ] && junit_cases "$j"; done)
    suite_pass=$pass
    suite_fail=$fail
}

# name|status for each test of CTest's JUnit report.
junit_cases() {
    sed -n 's/.*<testcase name="\([^"]*\)".* status="\([a-z]*\)".*/\1|\2/p' "$1"
}

for preset in "${presets[@]}"; do
    echo "=== $preset: configure and build"
    log="$here/build/$preset-build.log"
    mkdir -p "$here/build"
    if ! { cmake --preset "$preset" && cmake --build --preset "$preset" -j "$jobs"; } >"$log" 2>&1; then
        tail -40 "$log"
        echo "FAILED: $preset did not build"
        total_fail=$((total_fail + 1))
        summary+=("$preset: build failed")
        continue
    fi
    results="$here/build/test-results/$preset"
    rm -rf "$results"; mkdir -p "$results"
    junit="$results/ctest-junit.xml"
    junit_gui="$results/ctest-junit-gui.xml"
    out="$results/gtest/"
    mkdir -p "$out"
    echo "=== $preset: tests"
    case "$preset" in
        win*)
            # The dialog tests run on their own, with a wine server and desktop
            # started inside their X display: a server started without one (by
            # a console test with its own environment) leaves windows no driver.
            export GTEST_OUTPUT="xml:$(winepath -w "$out" 2>/dev/null)"
            xvfb-run -a -s "-screen 0 1280x1024x24" \
                ctest --preset "$preset" -j "$jobs" --timeout 1800 -LE gui --output-junit "$junit"
            wineserver -w
            xvfb-run -a -s "-screen 0 1280x1024x24" \
                ctest --preset "$preset" -j "$jobs" --timeout 1800 -L gui --output-junit "$junit_gui" \
                --no-tests=ignore
            wineserver -w
            ;;
        *)
            export GTEST_OUTPUT="xml:$out"
            ctest --preset "$preset" -j "$jobs" --timeout 1800 --output-junit "$junit"
            ;;
    esac
    unset GTEST_OUTPUT
    if [ ! -s "$junit" ]; then
        echo "FAILED: $preset ran no tests"
        total_fail=$((total_fail + 1))
        summary+=("$preset: no tests")
        continue
    fi
    # GoogleTest names the report after the program; on Windows without ".exe".
    for f in "$out"*.exe.xml; do [ -e "$f" ] && mv "$f" "${f%.exe.xml}.xml"; done
    mv "$out"*.xml "$results/" 2>/dev/null
    count_suite "$preset" "$results" "$junit" "$junit_gui"
    summary+=("$preset: $suite_pass passed, $suite_fail failed")
    total_pass=$((total_pass + suite_pass))
    total_fail=$((total_fail + suite_fail))
done

echo "=== summary"
for line in "${summary[@]}"; do echo "  $line"; done
echo "$total_pass passed, $total_fail failed"
[ "$total_fail" -eq 0 ] && [ "$total_pass" -gt 0 ]
