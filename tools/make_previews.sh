#!/bin/sh
# Pictures of every drawing of examples/ in both directions, into docs/:
# docs/NAME.TRN.png and docs/NAME.DXF.png, each the source beside its
# translation (zentrav --preview-both). Run from anywhere after a build:
#   tools/make_previews.sh [path/to/zentrav]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
zentrav=${1:-}
if [ -z "$zentrav" ]; then
    for candidate in "$root"/build/src/app/zentrav "$root"/build-*/src/app/zentrav; do
        if [ -x "$candidate" ]; then
            zentrav=$candidate
            break
        fi
    done
fi
if [ -z "$zentrav" ] || [ ! -x "$zentrav" ]; then
    echo "make_previews.sh: no zentrav binary; build first or name it" >&2
    exit 2
fi
mkdir -p "$root/docs"
# The examples name their FTEXT files relative to their own folder.
cd "$root/examples"
for source in *.TRN *.DXF; do
    [ -f "$source" ] || continue
    "$zentrav" --preview-both "$root/docs/$source.png" "$source"
done
