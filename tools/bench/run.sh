#!/usr/bin/env bash
# The speed of both translations, measured end to end with public tools:
# generates a TARN drawing and a DXF drawing of each size, then for each runs
# the translation and its floor (a program that only reads what the
# translation must read: the TARN tokeniser, the DXF group splitter), in
# turn, RUNS times each, and for the DXF drawings the peer readers of dime and
# dxflib where their Debian packages were installed when the build was
# configured. Wall time from the clock around each run, peak memory from
# /usr/bin/time -v. Prints one row per program and size: median seconds,
# source MB/s, the median of the run-by-run ratios to the floor, peak memory,
# and microseconds per statement or entity; then whether the time per item
# held from the smallest size to the largest (as measured, and with the
# program's start, the time of a one-item drawing, taken off), and the
# SHA-256 of each translation's output.
#
#   tools/bench/run.sh [SIZE ...]          default sizes: 100000 1000000
#
# Environment:
#   BUILD    build directory (default build-release beside this repository's
#            top; configured as Release and built when needed)
#   ZENTRAV  the program to measure (default: the one in BUILD)
#   RUNS     runs of each program (default 3)
#   WORK     directory for the drawings and outputs (default: a new one under
#            /tmp, removed afterwards; a given one is kept)
#   ONLY     tarn or dxf: measure one direction only
#   REPLACE  1: translate over the target the run before wrote (by default
#            each run writes a new target, as a first translation does).
#            On ext4 (auto_da_alloc) the rename that puts a finished target
#            in place of an existing file makes the kernel allocate and
#            start writing the new file's blocks there and then, so that a
#            crash cannot leave an empty file: about 0.13 s for the
#            112 MB target of a million TARN statements on the machine
#            these figures were taken on.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=${BUILD:-$ROOT/build-release}
RUNS=${RUNS:-3}
ONLY=${ONLY:-}
REPLACE=${REPLACE:-}
SIZES=("$@")
if [ ${#SIZES[@]} -eq 0 ]; then
    SIZES=(100000 1000000)
fi

if [ ! -x /usr/bin/time ]; then
    echo "run.sh needs /usr/bin/time (Debian package time)" >&2
    exit 1
fi
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$BUILD" --target bench_programs >/dev/null
TOOLS=$BUILD/tools/bench
ZENTRAV=${ZENTRAV:-$BUILD/src/app/zentrav}

if [ -n "${WORK:-}" ]; then
    mkdir -p "$WORK"
else
    WORK=$(mktemp -d /tmp/zentrav-bench-XXXXXX)
    trap 'rm -rf "$WORK"' EXIT
fi

# One run of a command: its wall seconds and peak resident kilobytes into
# the globals SECONDS_TAKEN and PEAK_KB; standard output and error go to
# $WORK/last.out. A failing command stops the benchmark.
run_once() {
    local start end
    start=$EPOCHREALTIME
    if ! /usr/bin/time -v -o "$WORK/time.txt" "$@" >"$WORK/last.out" 2>&1; then
        echo "failed: $*" >&2
        cat "$WORK/last.out" >&2
        exit 1
    fi
    end=$EPOCHREALTIME
    SECONDS_TAKEN=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", b - a }')
    PEAK_KB=$(awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' \
        "$WORK/time.txt")
}

median() {
    printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
        if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

maximum() {
    printf '%s\n' "$@" | sort -g | tail -n 1
}

ROWS=()
PEERS=()
HASHES=()
declare -A PER_ITEM

# measure DIRECTION SIZE SOURCE NAME COMMAND... [-- NAME COMMAND...]...:
# the floor first, then each other program, in turn, RUNS times; a row per
# program. The translation's output is $WORK/out.
measure() {
    local direction=$1 size=$2 source=$3
    shift 3
    local names=() commands=()
    local current=""
    while [ $# -gt 0 ]; do
        if [ -z "$current" ]; then
            names+=("$1")
            current=" "
        elif [ "$1" = "--" ]; then
            commands+=("$current")
            current=""
        else
            current+=" $(printf '%q' "$1")"
        fi
        shift
    done
    commands+=("$current")

    local megabytes
    megabytes=$(awk -v b="$(stat -c %s "$source")" 'BEGIN { printf "%.1f", b / 1e6 }')
    local count=${#names[@]}
    local ours="" fastest_peer="" fastest_name=""
    local -A times peaks ratios
    for ((run = 1; run <= RUNS; run++)); do
        for ((i = 0; i < count; i++)); do
            if [ "$i" -eq 0 ] && [ -z "$REPLACE" ]; then
                rm -f "$WORK/out" # each round's translation writes a new target
            fi
            eval "run_once ${commands[$i]}"
            times[$i]+=" $SECONDS_TAKEN"
            peaks[$i]+=" $PEAK_KB"
            if [ "$i" -eq 0 ]; then
                floor=$SECONDS_TAKEN
            else
                ratios[$i]+=" $(awk -v a="$SECONDS_TAKEN" -v b="$floor" \
                    'BEGIN { printf "%.3f", a / b }')"
            fi
        done
    done
    for ((i = 0; i < count; i++)); do
        # shellcheck disable=SC2086
        local seconds peak ratio
        seconds=$(median ${times[$i]})
        peak=$(maximum ${peaks[$i]})
        ratio=1
        if [ "$i" -gt 0 ]; then
            ratio=$(median ${ratios[$i]})
        fi
        ROWS+=("$(awk -v d="$direction" -v n="$size" -v mb="$megabytes" -v p="${names[$i]}" \
            -v s="$seconds" -v r="$ratio" -v k="$peak" 'BEGIN {
            printf "%-12s %8d %7.1f  %-22s %8.3f %8.1f %8.2f %9.1f %9.3f",
                d, n, mb, p, s, mb / s, r, k / 1024, s / n * 1e6 }')")
        if [ "${names[$i]}" = "zentrav" ]; then
            PER_ITEM["$direction $size"]=$(awk -v s="$seconds" -v n="$size" \
                'BEGIN { print s / n }')
            ours=$seconds
        elif [ "$i" -gt 0 ] && { [ -z "$fastest_peer" ] ||
            awk -v a="$seconds" -v b="$fastest_peer" 'BEGIN { exit !(a < b) }'; }; then
            fastest_peer=$seconds
            fastest_name=${names[$i]}
        fi
    done
    if [ -n "$fastest_peer" ]; then
        PEERS+=("$(awk -v d="$direction" -v n="$size" -v a="$ours" -v b="$fastest_peer" \
            -v p="$fastest_name" 'BEGIN {
            printf "%s %d: zentrav takes %.2f times the time of the fastest peer, %s", d, n, a / b, p }')")
    fi
    if [ -f "$WORK/out" ]; then
        HASHES+=("$(printf '%-12s %8d  ' "$direction" "$size")$(sha256sum "$WORK/out" |
            cut -d' ' -f1)")
        rm -f "$WORK/out"
    fi
}

# The program's start: the median time of a translation of a one-item
# drawing, so that the time per item can also be compared without it (a
# floor that does next to nothing per item pays such a start too).
declare -A START
measure_start() {
    local direction=$1 source=$2
    shift 2
    local times=""
    for ((run = 1; run <= RUNS; run++)); do
        rm -f "$WORK/out"
        run_once "$@" "$source" "$WORK/out"
        times+=" $SECONDS_TAKEN"
    done
    rm -f "$WORK/out" "$source"
    # shellcheck disable=SC2086
    START["$direction"]=$(median $times)
}
if [ "$ONLY" != dxf ]; then
    "$TOOLS/bench_generate" tarn 1 "$WORK/T1.TRN"
    measure_start "TARN to DXF" "$WORK/T1.TRN" "$ZENTRAV" --tarn-to-dxf
fi
if [ "$ONLY" != tarn ]; then
    "$TOOLS/bench_generate" dxf 1 "$WORK/D1.DXF"
    measure_start "DXF to TARN" "$WORK/D1.DXF" "$ZENTRAV" --dxf-to-tarn
fi

for size in "${SIZES[@]}"; do
    if [ "$ONLY" != dxf ]; then
        "$TOOLS/bench_generate" tarn "$size" "$WORK/T$size.TRN"
        cat "$WORK/T$size.TRN" >/dev/null
        measure "TARN to DXF" "$size" "$WORK/T$size.TRN" \
            "floor (tokeniser)" "$TOOLS/floor_tarn_tokeniser" "$WORK/T$size.TRN" -- \
            zentrav "$ZENTRAV" --tarn-to-dxf "$WORK/T$size.TRN" "$WORK/out"
        rm -f "$WORK/T$size.TRN"
    fi
    if [ "$ONLY" != tarn ]; then
        "$TOOLS/bench_generate" dxf "$size" "$WORK/D$size.DXF"
        cat "$WORK/D$size.DXF" >/dev/null
        peers=()
        if [ -x "$TOOLS/floor_dime_read" ]; then
            peers+=(-- "dime (reads only)" "$TOOLS/floor_dime_read" "$WORK/D$size.DXF")
        fi
        if [ -x "$TOOLS/floor_dxflib_read" ]; then
            peers+=(-- "dxflib (reads only)" "$TOOLS/floor_dxflib_read" "$WORK/D$size.DXF")
        fi
        measure "DXF to TARN" "$size" "$WORK/D$size.DXF" \
            "floor (group splitter)" "$TOOLS/floor_dxf_groups" "$WORK/D$size.DXF" -- \
            zentrav "$ZENTRAV" --dxf-to-tarn "$WORK/D$size.DXF" "$WORK/out" "${peers[@]}"
        rm -f "$WORK/D$size.DXF"
    fi
done

printf '%-12s %8s %7s  %-22s %8s %8s %8s %9s %9s\n' direction items MB program seconds MB/s \
    "x floor" "peak MiB" "us/item"
printf '%s\n' "${ROWS[@]}"
echo
if [ ${#PEERS[@]} -gt 0 ]; then
    printf '%s\n' "${PEERS[@]}"
    echo
fi
first=${SIZES[0]}
last=${SIZES[${#SIZES[@]} - 1]}
if [ "$first" != "$last" ]; then
    for direction in "TARN to DXF" "DXF to TARN"; do
        if [ -n "${PER_ITEM["$direction $first"]:-}" ]; then
            awk -v d="$direction" -v a="${PER_ITEM["$direction $first"]}" \
                -v b="${PER_ITEM["$direction $last"]}" -v f="$first" -v l="$last" \
                -v s="${START["$direction"]}" 'BEGIN {
                printf "%s: time per item at %d is %.2f times that at %d; %.2f with the start", d, l, b / a, f,
                    (b - s / l) / (a - s / f)
                printf " (%.4f s, a one-item drawing) taken off both\n", s }'
        fi
    done
    echo
fi
echo "SHA-256 of the translations (median runs of $RUNS, $(basename "$ZENTRAV")):"
printf '%s\n' "${HASHES[@]}"
