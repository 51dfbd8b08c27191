#!/usr/bin/python3
"""Cross-check of the expected DXF files of the golden cases with ezdxf.

Every tests/golden/*/*/expected.dxf is loaded with ezdxf, and the entities
ezdxf finds are compared with what the file's own text holds: the group-0
names of its ENTITIES section, and of each block definition of its BLOCKS
section, counted here line by line. A POLYLINE is one entity to ezdxf, which
takes its VERTEX entities and its SEQEND into it: they are counted as the
polyline's vertices instead. A file ezdxf cannot load, or whose entities
differ in kind or number, fails the check. New golden files take part
without any change here.

Exit status 0 when every file agrees, 1 otherwise, 77 (skipped) when ezdxf
is not installed.
"""

import collections
import pathlib
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed (Debian package python3-ezdxf)")
    sys.exit(77)

GOLDEN = pathlib.Path(__file__).resolve().parent


def groups(path):
    """The (code, value) pairs of a DXF file as written: code line, value line."""
    lines = path.read_bytes().decode("latin-1").split("\r\n")
    if lines and lines[-1] == "":
        lines.pop()
    if len(lines) % 2 != 0:
        raise ValueError("an odd number of lines: a group without its value")
    return [(int(lines[i]), lines[i + 1]) for i in range(0, len(lines), 2)]


class Run:
    """The entities of one run of group-0 names (a section or a block)."""

    def __init__(self):
        self.kinds = collections.Counter()  # entity name -> count, polylines as one
        self.vertices = []                  # vertex count of each POLYLINE, in order
        self._in_polyline = False

    def add(self, name):
        if name == "VERTEX" and self._in_polyline:
            self.vertices[-1] += 1
        elif name == "SEQEND" and self._in_polyline:
            self._in_polyline = False
        else:
            self.kinds[name] += 1
            if name == "POLYLINE":
                self.vertices.append(0)
                self._in_polyline = True


def text_runs(path):
    """The entities the text holds: ENTITIES, and each block by its name."""
    entities = Run()
    blocks = {}
    section = None
    block = None
    pairs = groups(path)
    for i, (code, value) in enumerate(pairs):
        if code != 0:
            continue
        if value == "SECTION":
            following = pairs[i + 1] if i + 1 < len(pairs) else (None, None)
            section = following[1] if following[0] == 2 else None
        elif value == "ENDSEC":
            section = None
        elif section == "ENTITIES":
            entities.add(value)
        elif section == "BLOCKS":
            if value == "BLOCK":
                name = next((v for c, v in pairs[i + 1:] if c == 2), "")
                block = blocks.setdefault(name, Run())
            elif value == "ENDBLK":
                block = None
            elif block is not None:
                block.add(value)
    return entities, blocks


def ezdxf_run(layout):
    run = Run()
    for entity in layout:
        kind = entity.dxftype()
        run.kinds[kind] += 1
        if kind == "POLYLINE":
            run.vertices.append(len(entity.vertices))
    return run


def compare(what, expected, found):
    problems = []
    if expected.kinds != found.kinds:
        problems.append(
            "%s: the text holds %s, ezdxf found %s"
            % (what, dict(sorted(expected.kinds.items())), dict(sorted(found.kinds.items())))
        )
    if expected.vertices != found.vertices:
        problems.append(
            "%s: polyline vertices in the text %s, ezdxf found %s"
            % (what, expected.vertices, found.vertices)
        )
    return problems


def check(path):
    entities, blocks = text_runs(path)
    document = ezdxf.readfile(str(path))
    problems = compare("ENTITIES", entities, ezdxf_run(document.modelspace()))
    for name, run in blocks.items():
        layout = document.blocks.get(name)
        if layout is None:
            problems.append("block %s: not found by ezdxf" % name)
        else:
            problems += compare("block " + name, run, ezdxf_run(layout))
    return entities, problems


def main():
    files = sorted(GOLDEN.glob("*/*/expected.dxf"))
    if not files:
        print("no expected DXF files under", GOLDEN)
        return 1
    failed = 0
    for path in files:
        case = path.parent.relative_to(GOLDEN)
        try:
            entities, problems = check(path)
        except Exception as error:  # a file ezdxf rejects, or one not in DXF layout
            problems = ["not loaded: %s: %s" % (type(error).__name__, error)]
            entities = None
        if problems:
            failed += 1
            for problem in problems:
                print("FAIL %s: %s" % (case, problem))
        else:
            print("ok   %s: %d entities" % (case, sum(entities.kinds.values())))
    print("%d of %d files agree with ezdxf %s" % (len(files) - failed, len(files), ezdxf.__version__))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
