#!/usr/bin/env python3
"""The share of a DXF file's entities that reach its TARN translation, per
file of a folder of sample drawings.

Entities are counted as the translation reads them: every entity of the
ENTITIES section and of every block of the BLOCKS section (VERTEX, SEQEND
and ATTRIB included; the BLOCK and ENDBLK that frame a block are not). An
entity is lost when its kind is one the build leaves out: the kinds it
names in message 20 or 21 ("Invalid entity (...)") or on its "dropped:"
line (a HATCH's fill is not an entity: its boundary is drawn, so "HATCH
fill" is shown apart). A build from before the later entity kinds were
translated also read some of their names as other kinds by their letters
(LWPOLYLINE and LEADER as a LINE, VIEWPORT as a VERTEX, IMAGE as an INSERT,
...) and drew nothing of an ATTDEF or a SHAPE: with --misread those kinds
count as lost too, since what it wrote of them is not the entity.

    tools/samples_coverage.py [--misread] ZENTRAV SAMPLES_DIR

prints one line per file: entities, lost, share, the kinds lost, and "*"
for a file holding a kind of the list the translation leaves out.
"""
import argparse
import collections
import os
import re
import subprocess
import sys
import tempfile

# Kinds the translation leaves out by design (proxy entities, solids,
# images, construction lines, ...): a file holding one is marked.
LEFT_OUT = {
    "3DSOLID", "ACAD_PROXY_ENTITY", "ACAD_TABLE", "ARCALIGNEDTEXT", "ARC_DIMENSION", "BODY",
    "CAMERA", "DGNUNDERLAY", "DWFUNDERLAY", "EXTRUDEDSURFACE", "GEOPOSITIONMARKER", "HELIX",
    "IMAGE", "LARGE_RADIAL_DIMENSION", "LIGHT", "LOFTEDSURFACE", "MESH", "MLEADER", "MLINE",
    "MPOLYGON", "MULTILEADER", "NURBSURFACE", "OLE2FRAME", "OLEFRAME", "PDFUNDERLAY",
    "PLANESURFACE", "POINTCLOUD", "POINTCLOUDEX", "RAY", "REGION", "REVOLVEDSURFACE", "RTEXT",
    "SECTION", "SUN", "SURFACE", "SWEPTSURFACE", "TABLE", "TOLERANCE", "UNDERLAY", "VIEWPORT",
    "WIPEOUT", "XLINE", "SHAPE",
}

# The kinds a build of Release 9-11 entities alone handles.
CLASSIC = {"LINE", "POINT", "CIRCLE", "ARC", "TRACE", "SOLID", "TEXT", "INSERT", "ATTRIB",
           "SEQEND", "POLYLINE", "VERTEX", "DIMENSION", "3DLINE", "3DFACE", "ATTDEF"}

INVALID = re.compile(r": 2[01]\. Invalid entity \((.*)\) in ")
DROPPED = re.compile(r"dropped: (.*)$")


def source_entities(path):
    """(section, kind) -> count, and the kinds of the ENTITIES section."""
    with open(path, "rb") as source:
        text = source.read().decode("latin-1")
    lines = text.replace("\r\n", "\n").replace("\r", "\n").split("\n")
    counts = collections.Counter()
    section = None
    awaiting_name = False
    for i in range(0, len(lines) - 1, 2):
        code, value = lines[i].strip(), lines[i + 1].strip()
        if code == "0":
            awaiting_name = False
            if value == "SECTION":
                awaiting_name = True
            elif value == "ENDSEC":
                section = None
            elif section in ("ENTITIES", "BLOCKS") and value not in ("BLOCK", "ENDBLK"):
                counts[(section, value.upper())] += 1
        elif code == "2" and awaiting_name:
            section = value.upper()
            awaiting_name = False
    return counts


def lost_kinds(zentrav, path):
    """The kinds the build names as left out, and the HATCH fills."""
    with tempfile.TemporaryDirectory() as work:
        target = os.path.join(work, "out.trn")
        run = subprocess.run([zentrav, "--dxf-to-tarn", path, target],
                             capture_output=True, text=True, errors="replace")
    kinds = set()
    fills = 0
    for line in (run.stderr + run.stdout).splitlines():
        match = INVALID.search(line)
        if match:
            kinds.add(match.group(1).upper())
        match = DROPPED.search(line)
        if match:
            for item in match.group(1).split(", "):
                name, _, count = item.rpartition(" ")
                if name == "HATCH fill":
                    fills = int(count)
                elif name:
                    kinds.add(name.upper())
    return kinds, fills


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--misread", action="store_true",
                        help="count kinds outside the Release 9-11 set as lost (a build "
                             "from before the later kinds were translated)")
    parser.add_argument("zentrav")
    parser.add_argument("samples")
    arguments = parser.parse_args()
    below = []
    print(f"{'file':48} {'entities':>8} {'lost':>6} {'share':>8}  kinds lost")
    for name in sorted(os.listdir(arguments.samples)):
        if not name.lower().endswith(".dxf"):
            continue
        path = os.path.join(arguments.samples, name)
        counts = source_entities(path)
        kinds, fills = lost_kinds(arguments.zentrav, path)
        total = sum(counts.values())
        lost = collections.Counter()
        for (section, kind), count in counts.items():
            misread = arguments.misread and (
                kind not in CLASSIC or kind == "SHAPE" or
                (kind == "ATTDEF" and section == "ENTITIES"))
            if kind in kinds or misread:
                lost[kind] += count
        lost_count = sum(lost.values())
        share = 100.0 * (total - lost_count) / total if total else 100.0
        marked = "*" if any(kind in LEFT_OUT for _, kind in counts) else " "
        detail = ", ".join(f"{kind} {count}" for kind, count in sorted(lost.items()))
        if fills:
            detail += (", " if detail else "") + f"(HATCH fill {fills})"
        print(f"{name:48} {total:8} {lost_count:6} {share:7.2f}%{marked} {detail}")
        if marked == " " and share < 99.0:
            below.append(name)
    if below:
        print("below 99 % without a kind left out by design: " + ", ".join(below))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
