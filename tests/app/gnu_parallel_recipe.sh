#!/usr/bin/env bash
# The README's recipes for an archive spread over several machines, run on
# this machine alone: GNU parallel with --sshlogin : (no ssh; the options
# that move files to and from the other machines, --transferfile, --return
# and --cleanup, stay in the command as the README gives it), and xargs -P.
# Each must give, beside every source, the same target bytes as one
# zentrav --recursive run gives under its target directory.
#
#   gnu_parallel_recipe.sh ZENTRAV EXAMPLES-DIRECTORY
#
# Exit status 77 (skipped) when GNU parallel is not installed.
set -euo pipefail
ZENTRAV=$(realpath "$1")
EXAMPLES=$(realpath "$2")
if ! parallel --version 2>/dev/null | grep 'GNU parallel' >/dev/null; then
    echo "GNU parallel is not installed"
    exit 77
fi
WORK=$(mktemp -d /tmp/zentrav-parallel-recipe-XXXXXX)
trap 'rm -rf "$WORK"' EXIT
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

make_archive() {
    mkdir -p "$1/2019/parts" "$1/2020"
    cp "$EXAMPLES/BRACKET.TRN" "$1/2019/parts/BRACKET.TRN"
    cp "$EXAMPLES/PLATE.TRN" "$1/2019/PLATE.TRN"
    cp "$EXAMPLES/FLANGE.TRN" "$1/2020/flange.trn"
    printf 'LINE 0, 0, 0, 10, 10, 0\r\nQUUX 1, 2\r\n' > "$1/2020/warned.TRN"
}
make_archive "$WORK/archive"
make_archive "$WORK/xargs"
make_archive "$WORK/reference"
mkdir "$WORK/out"
(cd "$WORK/reference" && "$ZENTRAV" --tarn-to-dxf -q --recursive . "$WORK/out" >/dev/null 2>&1)

# GNU parallel, as the README gives it, with this machine as the only one.
(
    cd "$WORK/archive"
    find . -type f -iname '*.trn' -print0 | sort -z |
        parallel -0 --will-cite --keep-order --sshlogin : \
            --transferfile {} --return {.}.DXF --cleanup \
            "$ZENTRAV" --tarn-to-dxf -q {} {.}.DXF > "$WORK/parallel.log" 2> "$WORK/parallel.err"
) || fail "GNU parallel ended with status $?: $(cat "$WORK/parallel.err")"
expected_log='./2019/PLATE.TRN -> ./2019/PLATE.DXF: 33 entities
./2019/parts/BRACKET.TRN -> ./2019/parts/BRACKET.DXF: 111 entities
./2020/flange.trn -> ./2020/flange.DXF: 61 entities
./2020/warned.TRN -> ./2020/warned.DXF: 2 entities'
[ "$(cat "$WORK/parallel.log")" = "$expected_log" ] ||
    fail "the log of GNU parallel: $(cat "$WORK/parallel.log")"
grep -qx './2020/warned.TRN: 5. Invalid command entry (QUUX    )' "$WORK/parallel.err" ||
    fail "the warning is missing: $(cat "$WORK/parallel.err")"

# xargs -P on one machine.
(
    cd "$WORK/xargs"
    find . -type f -iname '*.trn' -print0 |
        xargs -0 -P 4 -I{} sh -c '"$0" --tarn-to-dxf -q "$1" "${1%.*}.DXF"' "$ZENTRAV" {} \
            > "$WORK/xargs.log" 2>/dev/null
) || fail "xargs ended with status $?"
[ "$(sort "$WORK/xargs.log")" = "$expected_log" ] || fail "the log of xargs: $(cat "$WORK/xargs.log")"

for target in 2019/PLATE.DXF 2019/parts/BRACKET.DXF 2020/flange.DXF 2020/warned.DXF; do
    [ -f "$WORK/out/$target" ] || fail "--recursive did not write $target"
    cmp -s "$WORK/archive/$target" "$WORK/out/$target" || fail "GNU parallel's $target differs"
    cmp -s "$WORK/xargs/$target" "$WORK/out/$target" || fail "xargs' $target differs"
done
# Nothing else beside the sources: no temporary files, no work directories.
[ "$(find "$WORK/archive" "$WORK/xargs" -name '.*' | wc -l)" -eq 0 ] || fail "files left behind"
echo "both recipes gave the targets of one --recursive run"
