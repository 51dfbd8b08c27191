#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz harnesses (tools/fuzz) under
tests/fuzz/corpus/: the golden inputs and the drawings of examples/ for the
TARN-to-DXF and DXF-to-TARN harnesses, and the DXF samples listed below
(from ../shared/samples/dxf/, licensed MIT, BSD or Apache; see the README
beside the corpus). Each seed is the harness's option bytes followed by the
file's bytes unchanged. With --block-seeds BIN (the block_file_seeds tool
of a fuzz build) the block file seeds are made too: the block and mesh work
files that the DXF seeds with blocks leave, each different one up to 8 KB,
behind a first byte that varies the harness's read size.

Run from the top of the repository:
    tests/fuzz/make_corpus.py [--block-seeds BIN] [SAMPLES_DIR]
"""
import hashlib
import pathlib
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[2]
CORPUS = ROOT / "tests/fuzz/corpus"

# MIT, BSD-3-Clause or Apache-2.0 samples (licences from their MANIFEST.md).
SAMPLES = [
    "ezdxf_r10_minimal.dxf",
    "ezdxf_r12_ascii.dxf",
    "ezdxf_r12_blocks_no_names.dxf",
    "ezdxf_r12_trash_after_eof.dxf",
    "ezdxf_ac1003_line_example.dxf",
    "dime_bug01_bulge_entities_only.dxf",
    "dime_bug04_block_insert.dxf",
    "ixmilia_teigha_r10.dxf",
    "skymaker_3dfaces_entities_only.dxf",
    "trimesh_acad_r12_uc.dxf",
    "yofu_orphan_vertex_malformed.dxf",
    "dxfio_acad_r12_inserts_attribs.dxf",
    "dxfio_acad_r12_heavy_polylines_meshes.dxf",
]

# Larger inputs than this are left out: the harnesses run with -max_len.
LARGEST_SEED = 64 * 1024


def write(folder, name, prefix, data):
    if len(data) > LARGEST_SEED:
        return 0
    (CORPUS / folder).mkdir(parents=True, exist_ok=True)
    (CORPUS / folder / name).write_bytes(bytes(prefix) + data)
    return 1


def block_seeds(tool, drawings):
    """The block file seeds from the DXF drawings that have blocks."""
    with_blocks = [str(path) for path in drawings if b"BLOCKS" in path.read_bytes()]
    folder = CORPUS / "block_file"
    folder.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as made:
        subprocess.run([tool, made] + with_blocks, check=True, stdout=subprocess.DEVNULL)
        seen = set()
        count = 0
        for path in sorted(pathlib.Path(made).iterdir()):
            data = path.read_bytes()
            digest = hashlib.sha1(data[1:]).hexdigest()
            if len(data) > 8192 or digest in seen:
                continue
            seen.add(digest)
            # Block files read whole or 1, 7 or 13 bytes at a time; mesh
            # files (first byte 0x80) whole or 1 or 5 bytes at a time.
            if data[0] == 0:
                first = [0, 1, 7, 13][count % 4]
            else:
                first = 0x80 | [0, 1, 5][count % 3]
            (folder / path.name).write_bytes(bytes([first]) + data[1:])
            count += 1
    return count


def main():
    arguments = sys.argv[1:]
    tool = None
    if len(arguments) >= 2 and arguments[0] == "--block-seeds":
        tool = arguments[1]
        arguments = arguments[2:]
    samples = pathlib.Path(arguments[0]) if arguments else ROOT.parent / "shared/samples/dxf"
    counts = {"tarn_to_dxf": 0, "dxf_to_tarn": 0}
    # TARN to DXF: option bytes varied by seed (version, dims, polylines ...).
    tarn = sorted((ROOT / "tests/golden/tarn_to_dxf").glob("*/input.trn"))
    tarn += sorted((ROOT / "examples").glob("*.TRN"))
    for i, path in enumerate(tarn):
        name = (path.parent.name if path.name == "input.trn" else "example-" + path.stem) + ".trn"
        counts["tarn_to_dxf"] += write("tarn_to_dxf", name, [(i * 37) & 0xFF, i % 15], path.read_bytes())
    # DXF to TARN: the option byte turns through the versions and switches.
    dxf = sorted((ROOT / "tests/golden/dxf_to_tarn").glob("*/input.dxf"))
    dxf += sorted((ROOT / "examples").glob("*.DXF"))
    dxf += [samples / name for name in SAMPLES]
    for i, path in enumerate(dxf):
        if path.name == "input.dxf":
            name = path.parent.name + ".dxf"
        elif path.parent.name == "examples":
            name = "example-" + path.stem + ".dxf"
        else:
            name = "sample-" + path.name
        counts["dxf_to_tarn"] += write("dxf_to_tarn", name, [(i * 11) & 0xFF], path.read_bytes())
    if tool:
        counts["block_file"] = block_seeds(tool, dxf)
    print(counts)


if __name__ == "__main__":
    main()
