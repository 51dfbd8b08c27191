#!/usr/bin/env bash
# The speed of a whole archive: generates COUNT drawings of STATEMENTS
# statements each (the TARN drawings of tools/bench, and as many DXF
# drawings of as many entities), translates the set with --jobs 1 and with
# --jobs N, checks that both runs gave the same targets byte for byte and
# the same log, and prints the wall time of each, the speed-up, and the
# load of the machine before and after (other work on it slows the runs).
#
#   tools/bench_archive/run.sh [COUNT [STATEMENTS]]   default: 2000 1000
#
# Environment:
#   BUILD    build directory (default build-release beside this repository's
#            top; configured as Release and built when needed)
#   ZENTRAV  the program to measure (default: the one in BUILD)
#   JOBS     workers of the parallel run (default: the number of processors)
#   WORK     directory for the drawings and targets (default: a new one under
#            /tmp, removed afterwards; a given one is kept)
#   ONLY     tarn or dxf: measure one direction only
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${BUILD:-$ROOT/build-release}
COUNT=${1:-2000}
STATEMENTS=${2:-1000}
JOBS=${JOBS:-$(nproc)}
ONLY=${ONLY:-}

if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD" --target zentrav bench_generate >/dev/null
GENERATE=$BUILD/tools/bench/bench_generate
ZENTRAV=${ZENTRAV:-$BUILD/src/app/zentrav}

if [ -n "${WORK:-}" ]; then
    mkdir -p "$WORK"
else
    WORK=$(mktemp -d /tmp/zentrav-bench-archive-XXXXXX)
    trap 'rm -rf "$WORK"' EXIT
fi

load() {
    cut -d' ' -f1-3 /proc/loadavg
}

# Arithmetic on the clock's decimals.
calc() {
    awk "BEGIN { print $1 }"
}

# One direction: generate, translate twice, compare, report.
measure() {
    local kind=$1 option=$2 extension=$3
    local archive=$WORK/$kind
    mkdir -p "$archive/in"
    local i name
    for ((i = 0; i < COUNT; ++i)); do
        printf -v name '%s/in/D%05d.%s' "$archive" "$i" "$extension"
        [ -f "$name" ] || "$GENERATE" "$kind" "$STATEMENTS" "$name"
    done
    local bytes
    bytes=$(du -sb "$archive/in" | cut -f1)
    rm -rf "$archive/one" "$archive/many"
    mkdir -p "$archive/one" "$archive/many"

    local load_before start end serial parallel
    load_before=$(load)
    start=$EPOCHREALTIME
    "$ZENTRAV" "$option" -q --jobs 1 "$archive/in/*.$extension" "$archive/one" \
        >"$archive/one.log" 2>"$archive/one.err"
    end=$EPOCHREALTIME
    serial=$(calc "$end - $start")
    start=$EPOCHREALTIME
    "$ZENTRAV" "$option" -q --jobs "$JOBS" "$archive/in/*.$extension" "$archive/many" \
        >"$archive/many.log" 2>"$archive/many.err"
    end=$EPOCHREALTIME
    parallel=$(calc "$end - $start")

    diff -r -q "$archive/one" "$archive/many" >/dev/null || {
        echo "$kind: the targets of --jobs 1 and --jobs $JOBS differ" >&2
        exit 1
    }
    diff -q <(sed "s|$archive/one|T|" "$archive/one.log") \
        <(sed "s|$archive/many|T|" "$archive/many.log") >/dev/null || {
        echo "$kind: the logs of --jobs 1 and --jobs $JOBS differ" >&2
        exit 1
    }
    cmp -s "$archive/one.err" "$archive/many.err" || {
        echo "$kind: the messages of --jobs 1 and --jobs $JOBS differ" >&2
        exit 1
    }
    printf '%-5s %5d drawings of %d, %6.1f MB: --jobs 1 %7.2f s, --jobs %d %6.2f s, speed-up %.2f (load before: %s, after: %s)\n' \
        "$kind" "$COUNT" "$STATEMENTS" "$(calc "$bytes / 1000000")" "$serial" "$JOBS" \
        "$parallel" "$(calc "$serial / $parallel")" "$load_before" "$(load)"
}

echo "$(nproc) processors; load now $(load)"
if [ "$ONLY" != dxf ]; then
    measure tarn --tarn-to-dxf TRN
fi
if [ "$ONLY" != tarn ]; then
    measure dxf --dxf-to-tarn DXF
fi
