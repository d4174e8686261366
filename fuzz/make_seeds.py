#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/ from our sample house, the
shipped data files and, when the folder is there, excerpts of the shared real IFC exports.

usage: fuzz/make_seeds.py BUILD/bin/qto [SHARED_SAMPLES_DIR]

The seeds are committed; run this again when the formats change. Excerpts stay small: a few
instances of each class that the take-off reads, so that a seed runs in a few milliseconds."""

import os
import pathlib
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
DEMO = ROOT / "samples" / "demo-house.ifc"

# Entities kept in an excerpt of a real export, a few instances each.
KEPT = {
    "IFCPROJECT", "IFCSITE", "IFCBUILDING", "IFCBUILDINGSTOREY", "IFCSPACE", "IFCZONE", "IFCSPACETYPE",
    "IFCRELAGGREGATES", "IFCRELCONTAINEDINSPATIALSTRUCTURE", "IFCRELDEFINESBYTYPE",
    "IFCRELDEFINESBYPROPERTIES", "IFCRELASSIGNSTOGROUP", "IFCRELASSOCIATESCLASSIFICATION",
    "IFCELEMENTQUANTITY", "IFCQUANTITYAREA", "IFCQUANTITYLENGTH", "IFCQUANTITYVOLUME",
    "IFCPROPERTYSET", "IFCPROPERTYSINGLEVALUE", "IFCCLASSIFICATIONREFERENCE", "IFCWALL",
    "IFCWALLSTANDARDCASE", "IFCWALLTYPE", "IFCSLAB", "IFCDOOR", "IFCWINDOW", "IFCDOORSTYLE", "IFCBEAM",
}
PER_ENTITY = 6
# Class files of a converted real export kept as load seeds, their first lines only.
LOAD_CLASSES = ["IfcSpace", "IfcBuildingStorey", "IfcRelAggregates", "IfcRelDefinesByProperties",
                "IfcRelContainedInSpatialStructure", "IfcPropertySingleValue", "IfcQuantityArea",
                "IfcWallStandardCase", "IfcElementQuantity", "IfcRelAssociatesClassification"]
LOAD_LINES = 25


def statements(text):
    """The statements of a STEP text: each up to the ";" that ends it outside a string."""
    start, in_string = 0, False
    for i, c in enumerate(text):
        if c == "'":
            in_string = not in_string
        elif c == ";" and not in_string:
            yield text[start:i + 1].strip()
            start = i + 1


def excerpt(path):
    text = path.read_bytes().decode("latin-1")
    data = text.find("DATA;")
    header = text[:data + len("DATA;")]
    counts = {}
    kept = []
    for statement in statements(text[data + len("DATA;"):]):
        if not statement.startswith("#") or "=" not in statement:
            continue
        entity = statement.split("=", 1)[1].lstrip().split("(", 1)[0].strip()
        if entity in KEPT and counts.get(entity, 0) < PER_ENTITY:
            counts[entity] = counts.get(entity, 0) + 1
            kept.append(statement)
    return (header + "\r\n" + "\r\n".join(kept) + "\r\nENDSEC;\r\nEND-ISO-10303-21;\r\n").encode("latin-1")


def convert(qto, ifc, folder):
    if ifc.parent != folder:
        shutil.copy(ifc, folder / ifc.name)
    subprocess.run([qto, "convert", str(folder / ifc.name)], check=True, stderr=subprocess.DEVNULL)


def fresh(target):
    folder = CORPUS / target
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    return folder


def main():
    qto = sys.argv[1]
    shared = pathlib.Path(sys.argv[2]) if len(sys.argv) > 2 else ROOT.parent / "shared" / "samples"
    exports = sorted(shared.glob("*.ifc")) if shared.is_dir() else []

    convert_dir, load_dir, cells_dir = fresh("convert"), fresh("load"), fresh("cell_readers")
    config_dir, accents_dir = fresh("configuration"), fresh("accents")

    (convert_dir / "demo-house.ifc").write_bytes(DEMO.read_bytes())
    for export in exports:
        (convert_dir / export.name).write_bytes(excerpt(export))

    with tempfile.TemporaryDirectory() as tmp:
        demo = pathlib.Path(tmp) / "demo"
        demo.mkdir()
        convert(qto, DEMO, demo)
        for csv in sorted(demo.glob("*.csv")):
            content = csv.read_bytes()
            if content.count(b"\n") > 2:
                (load_dir / ("demo-" + csv.name)).write_bytes(csv.name.encode() + b"\n" + content)
                (cells_dir / ("demo-" + csv.name)).write_bytes(content)
        for export in exports:
            folder = pathlib.Path(tmp) / export.stem
            folder.mkdir()
            (folder / export.name).write_bytes(excerpt(export))
            convert(qto, folder / export.name, folder)
            for name in LOAD_CLASSES:
                csv = folder / (name + ".csv")
                if not csv.exists():
                    continue
                lines = csv.read_bytes().split(b"\n")[:LOAD_LINES]
                if len(lines) > 2:
                    (load_dir / (export.stem + "-" + csv.name)).write_bytes(csv.name.encode() + b"\n" + b"\n".join(lines))

    for data in sorted((ROOT / "data").glob("QTO-*.txt")):
        content = data.read_bytes()
        if len(content) <= 16384:
            (config_dir / data.name).write_bytes(data.name.encode() + b"\n" + content)
    (accents_dir / "QTO-accents.txt").write_bytes((ROOT / "data" / "QTO-accents.txt").read_bytes())
    (accents_dir / "chained").write_bytes(b"a b c\r\nb c d\r\n\\X2\\00E4\\X0\\ &auml; \xc3\xa4\r\nx y z w\nx  y\n")


if __name__ == "__main__":
    main()
