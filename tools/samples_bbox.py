#!/usr/bin/python3
"""The extent of every sample drawing kept through both translations.

Every DXF file of the samples folder is translated with
`zentrav --dxf-to-tarn`, the TARN file back with `zentrav --tarn-to-dxf
--view-text --view-drawing` (what stands in views of its own kept), and
the DXF file that comes back must load in ezdxf. Where the first
translation left nothing out (no message 20 or 21 and no "dropped:" line
on standard error), the bounding box of the model space that comes back
(ezdxf.bbox.extents over the model space entities, not $EXTMIN/$EXTMAX)
must agree with the source's within 1 % of the source's diagonal, corner
by corner and axis by axis. Two kinds left out do not count: VIEWPORT
(paper space, outside the model space box) and "HATCH fill" (inside the
hatch's boundaries, which are drawn).

A table with one line per file goes to standard output:
  file, result, the source's and the round trip's boxes, the largest
  corner difference in % of the source's diagonal, the messages of the
  first translation (number x count) and what it dropped.
Results: ok; dropped (something left out: the box is shown, not checked);
FAIL box, FAIL load, FAIL translate; known (a failure listed in KNOWN below
with its reason, which lies outside the translation of curves); source
unreadable (ezdxf cannot read the source itself: nothing to compare with).

Exit status 0 when no file fails, 1 otherwise, 77 (skipped) when ezdxf,
the program or the samples folder is missing.

    tools/samples_bbox.py --zentrav build/src/app/zentrav \\
        --samples ../shared/samples/dxf [--jobs 8] [FILE ...]
"""

import argparse
import collections
import logging
import concurrent.futures
import math
import os
import pathlib
import re
import subprocess
import sys
import tempfile

try:
    import ezdxf
    import ezdxf.bbox
    from ezdxf import recover
except ImportError:
    print("ezdxf is not installed (Debian package python3-ezdxf)")
    sys.exit(77)

TOLERANCE = 0.01  # of the source's diagonal

# Files whose box differs for a reason outside this check's subject, with
# the reason. A file listed here that agrees is reported as "ok (known)".
KNOWN = {
    "dxfio_acad_r12_inserts_attribs.dxf":
        "INSERT 2F2 of block TAGGED (extrusion (0, -1, 0), rotation 30, 2 x 2"
        " cells 5 apart): the translation writes the INSERT's ATTRIB \"first"
        " value\" once, where it stands, while ezdxf repeats the ATTRIB in"
        " every cell of the array (its copy in the last cell reaches z 10.9)",
    "ezdxf_r12_poli_all210.dxf":
        "POLYLINEs 29 and 2B have start and end widths (groups 40 and 41, up"
        " to 3.07): ezdxf draws them as bands with mitred corners (29 to x"
        " 20.38); a TARN line has no width, the translation keeps the centre"
        " lines (to x 17.65). Without the widths the boxes agree in x and y;"
        " in z the translation's thickness sides (up to z 5.86) stand where"
        " ezdxf, which leaves thickness out of its box, has none",
    "kabeja_r12_draft2.dxf":
        "DIMENSION 1D44 (a copy: block *D22 drawn moved by its group 12,"
        " (15870, -755), as the translation now does too) has a POINT on layer"
        " DEFPOINTS at x 26430 in its picture; a dimension's picture keeps"
        " only its lines, arcs, arrowheads and texts, so the point (not"
        " plotted) is not written",
    "libdxf_r10_all_entities.dxf":
        "the texts of DIMENSIONs 82 (*D2) and 9B (*D4) stand in nested"
        " INSERTs (*U3, *U5) of their pictures, which a dimension's picture"
        " does not expand; their GENDIMs carry the blank text at (0, 0) of a"
        " dimension without text, written back as a TEXT at the origin",
    "skymaker_r12_issue42_dims.dxf":
        "its DIMENSIONs are dimensional constraints (layer ADSK_CONSTRAINTS)"
        " with empty picture blocks; each still becomes a GENDIM with no"
        " pieces and the blank text at (0, 0) of a dimension without text,"
        " written back as TEXTs of height 1 at the origin ((0, -0.33)-(1.08, 1)"
        " in ezdxf's box)",
    "skymaker_r2004_floorplan_large.dxf":
        "MTEXT is not wrapped at its width (group 41): two long notes on"
        " layer L7 come back as single lines reaching x 295",
}

# The way back keeps what stands in views other than the top view: the
# first translation writes a text, circle or arc with its own coordinate
# system in a VIEW of its own, and --tarn-to-dxf leaves the texts of such
# views out unless asked (an ATTRIB extruded (0, 0, -1) would be lost).
BACK_OPTIONS = ["--view-text", "--view-drawing"]

# Kinds whose leaving out cannot change the model space box.
IGNORED_KINDS = {"VIEWPORT", "HATCH fill"}

MESSAGE = re.compile(r"^.*?: (\d+)\. ")
LEFT_OUT = re.compile(r": 2[01]\. [^(]*\((.*)\)")
DROPPED_KIND = re.compile(r"\s*(.*\S)\s+(\d+)$")


def extents(doc):
    box = ezdxf.bbox.extents(doc.modelspace())
    if not box.has_data:
        return None
    return (tuple(box.extmin), tuple(box.extmax))


def read_source(path):
    try:
        return ezdxf.readfile(path)
    except Exception:  # noqa: BLE001 - any failure: try the recovering reader
        doc, _auditor = recover.readfile(path)
        return doc


def run(zentrav, arguments):
    return subprocess.run([zentrav, *arguments], capture_output=True, timeout=600)


def check(zentrav, source):  # noqa: C901 - one straight sequence of steps
    """One row of the table, as a dict."""
    logging.disable(logging.WARNING)
    row = {"file": source.name, "result": "", "source": None, "back": None,
           "difference": None, "messages": "", "dropped": ""}
    with tempfile.TemporaryDirectory(prefix="samples-bbox-") as work:
        tarn = os.path.join(work, "drawing.trn")
        back = os.path.join(work, "back.dxf")
        first = run(zentrav, ["--dxf-to-tarn", str(source), tarn])
        errors = first.stderr.decode("latin-1").splitlines()
        numbers = collections.Counter()
        dropped = ""
        kinds = set()
        for text in errors:
            match = MESSAGE.match(text)
            if match:
                numbers[int(match.group(1))] += 1
            match = LEFT_OUT.search(text)
            if match:
                kinds.add(match.group(1))
            if text.startswith("dropped:") or ": dropped:" in text:
                dropped = text.split("dropped:", 1)[1].strip()
                for item in dropped.split(","):
                    match = DROPPED_KIND.match(item)
                    kinds.add(match.group(1) if match else item.strip())
        row["messages"] = " ".join(f"{n}x{c}" for n, c in sorted(numbers.items()))
        row["dropped"] = dropped
        if first.returncode != 0:
            row["result"] = f"FAIL translate (status {first.returncode})"
            return row
        second = run(zentrav, ["--tarn-to-dxf", *BACK_OPTIONS, tarn, back])
        if second.returncode != 0:
            row["result"] = f"FAIL translate back (status {second.returncode})"
            return row
        try:
            result = ezdxf.readfile(back)
        except Exception as error:  # noqa: BLE001
            row["result"] = f"FAIL load ({type(error).__name__}: {error})"
            return row
        try:
            row["source"] = extents(read_source(source))
        except Exception as error:  # noqa: BLE001
            row["result"] = f"source unreadable ({type(error).__name__}: {error})"
            return row
        try:
            row["back"] = extents(result)
        except Exception as error:  # noqa: BLE001
            row["result"] = f"FAIL box ({type(error).__name__}: {error})"
            return row
    left_out = bool(kinds - IGNORED_KINDS)
    if row["source"] is None or row["back"] is None:
        same = row["source"] is None and row["back"] is None
        row["difference"] = 0.0 if same else math.inf
    else:
        (low, high), (low2, high2) = row["source"], row["back"]
        size = math.dist(low, high)
        worst = max(abs(a - b) for a, b in zip(low + high, low2 + high2))
        row["difference"] = worst / size * 100 if size > 0 else (0.0 if worst == 0 else math.inf)
    agrees = row["difference"] <= TOLERANCE * 100
    if left_out:
        row["result"] = "dropped"
    elif agrees:
        row["result"] = "ok (known)" if source.name in KNOWN else "ok"
    elif source.name in KNOWN:
        row["result"] = "known"
    else:
        row["result"] = "FAIL box"
    return row


def box_text(box):
    if box is None:
        return "-"
    low, high = box
    return "({:.4g}, {:.4g})-({:.4g}, {:.4g})".format(low[0], low[1], high[0], high[1])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--zentrav", required=True)
    parser.add_argument("--samples", required=True)
    parser.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 1))
    parser.add_argument("files", nargs="*", help="only these sample files (names)")
    arguments = parser.parse_args()
    logging.disable(logging.WARNING)  # ezdxf's notes on the sources it repairs
    samples = pathlib.Path(arguments.samples)
    if not os.access(arguments.zentrav, os.X_OK) or not samples.is_dir():
        print(f"no program {arguments.zentrav} or no samples folder {samples}")
        return 77
    sources = sorted(p for p in samples.iterdir() if p.suffix.lower() == ".dxf")
    if arguments.files:
        sources = [p for p in sources if p.name in arguments.files]
    with concurrent.futures.ProcessPoolExecutor(max_workers=arguments.jobs) as pool:
        rows = list(pool.map(check, [arguments.zentrav] * len(sources), sources))
    print("| file | result | source box | round trip box | difference % | messages | dropped |")
    print("|---|---|---|---|---|---|---|")
    for row in rows:
        difference = "-" if row["difference"] is None else f"{row['difference']:.3g}"
        print(f"| {row['file']} | {row['result']} | {box_text(row['source'])} | "
              f"{box_text(row['back'])} | {difference} | {row['messages']} | {row['dropped']} |")
    for name, reason in sorted(KNOWN.items()):
        print(f"known: {name}: {reason}")
    failures = [row for row in rows if row["result"].startswith("FAIL")]
    counts = collections.Counter(row["result"].split(" (")[0] for row in rows)
    print("summary: " + ", ".join(f"{name} {count}" for name, count in sorted(counts.items())))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
