#!/usr/bin/env python3
"""Checks the volumes our conversion measures on the geometry against web-ifc's meshes.

  python3 bench/check_mesh_volumes.py [--qto build/bin/qto] [--tolerance 2] [--target 90] [MODEL.ifc ...]

For each model (by default every ../shared/samples/*.ifc, or $QTO_SHARED_SAMPLES) it runs `qto convert` in a temporary
folder and bench/peer/mesh_volumes.js (web-ifc under Node.js, installed into bench/peer/ on first
use), then compares, for every space and element that has both a computed volume and a closed web-ifc
mesh, our NetVolume (else GrossVolume) with the mesh's volume. web-ifc cuts the openings out of its
meshes, so the net volume is the one to compare; an element with openings but only a GrossVolume
(its openings were not measured) is left out and counted. Prints per model how many were compared,
the share within the tolerance and every element that differs, and exits 1 when a model's share is
under the target (2 when the check cannot run). Elements whose mesh web-ifc does not close are
compared for information only: their count within the tolerance is shown beside the others.
"""

import argparse
import csv
import glob
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
PEER_DIR = os.path.join(HERE, "peer")
# The shared samples, as the tests find them.
SAMPLES = os.environ.get("QTO_SHARED_SAMPLES") or os.path.join(HERE, "..", "..", "shared", "samples")
COMPUTED_FILE = "IfcComputedQuantity.csv"
UNITS_FILE = "_Units.csv"


class CheckError(Exception):
    pass


def read_table(path):
    """The rows of a class file (title line, header, tab-separated rows) as dicts by header name."""
    with open(path, encoding="utf-8", errors="replace", newline="") as f:
        lines = f.read().splitlines()
    if len(lines) < 2:
        raise CheckError(f"{path}: no header line")
    return list(csv.DictReader(lines[1:], delimiter="\t", quoting=csv.QUOTE_NONE))


def metres3_per_volume_value(units_path):
    """The factor from our computed volumes to cubic metres, as the conversion chose their unit: the
    project's volume unit, else the cube of its length unit, else cubic metres."""
    length = volume = None
    for row in read_table(units_path):
        if row.get("Use") not in ("project", "derived"):
            continue
        try:
            factor = float(row.get("FactorToSI", ""))
        except ValueError:
            continue
        if row.get("UnitType") == "LENGTHUNIT" and length is None:
            length = factor
        elif row.get("UnitType") == "VOLUMEUNIT" and volume is None:
            volume = factor
    if length is None or length <= 0:
        return 1.0, "m3"
    if volume is not None and volume > 0:
        return volume, "volume unit"
    return length ** 3, "length unit cubed"


def our_volumes(folder):
    """Our NetVolume per instance id, and GrossVolume for those with none."""
    net, gross = {}, {}
    for row in read_table(os.path.join(folder, COMPUTED_FILE)):
        try:
            value = float(row["Value"])
        except (KeyError, ValueError):
            continue
        if row.get("Name") == "NetVolume":
            net[int(row["ID"])] = value
        elif row.get("Name") == "GrossVolume":
            gross[int(row["ID"])] = value
    return net, gross


INSTANCE = re.compile(r"#(\d+)\s*=\s*([A-Za-z0-9_]+)\s*\(")
STRING = re.compile(r"'(?:[^']|'')*'")
VOIDS = re.compile(r"=\s*IFCRELVOIDSELEMENT\s*\((.*?)\)\s*;", re.IGNORECASE | re.DOTALL)


def read_model_text(path):
    """Each instance's entity name and the ids of the elements that openings void, from the IFC text."""
    with open(path, encoding="latin-1") as f:
        text = f.read()
    entities = {int(m.group(1)): m.group(2).upper() for m in INSTANCE.finditer(text)}
    voided = set()
    for m in VOIDS.finditer(STRING.sub("''", text)):
        refs = re.findall(r"#(\d+)", m.group(1))
        if len(refs) >= 2:
            voided.add(int(refs[-2]))  # RelatingBuildingElement, before RelatedOpeningElement
    return entities, voided


def class_names(folder):
    """Upper-case entity name to the class name its class file spells (IFCWALL -> IfcWall)."""
    names = {}
    for name in os.listdir(folder):
        if name.lower().startswith("ifc") and name.lower().endswith(".csv"):
            names[name[:-4].upper()] = name[:-4]
    return names


def peer_ready():
    if not shutil.which("node") or not shutil.which("npm"):
        raise CheckError("Node.js or npm not found: web-ifc cannot run")
    if not os.path.isdir(os.path.join(PEER_DIR, "node_modules", "web-ifc")):
        print("installing web-ifc into bench/peer/ ...", flush=True)
        if subprocess.run(["npm", "ci", "--no-audit", "--no-fund"], cwd=PEER_DIR).returncode != 0:
            raise CheckError("npm ci in bench/peer/ failed")


def peer_volumes(model):
    """web-ifc's mesh volume (m3) and closedness per product id."""
    done = subprocess.run(["node", os.path.join(PEER_DIR, "mesh_volumes.js"), model],
                          capture_output=True, text=True)
    volumes = {}
    for line in done.stdout.splitlines():
        record = json.loads(line)
        if "error" in record:
            raise CheckError(f"{model}: web-ifc: {record['error']}")
        volumes[record["id"]] = record
    if done.returncode != 0:
        raise CheckError(f"{model}: mesh_volumes.js failed: {done.stderr.strip()[-400:]}")
    return volumes


def convert(qto, model, folder):
    copy = os.path.join(folder, os.path.basename(model))
    shutil.copyfile(model, copy)
    done = subprocess.run([qto, "convert", copy], capture_output=True, text=True)
    if done.returncode != 0:
        raise CheckError(f"{model}: qto convert failed: {(done.stderr or done.stdout).strip()[-400:]}")


def percent(fraction, spec="g"):
    return f"{fraction * 100:{spec}} %"


def check_model(qto, model, tolerance, target):
    """Prints the comparison of one model; returns whether its share reaches the target."""
    peer = peer_volumes(model)
    entities, voided = read_model_text(model)
    with tempfile.TemporaryDirectory(prefix="qto-mesh-check-") as folder:
        convert(qto, model, folder)
        net, gross = our_volumes(folder)
        to_m3, unit_source = metres3_per_volume_value(os.path.join(folder, UNITS_FILE))
        classes = class_names(folder)

    # A mesh web-ifc does not close (its cuts leave vertices in the middle of edges, mostly) has a volume
    # that may still be right: those are compared for information only.
    compared, differ, largest = 0, [], 0.0
    open_compared = open_within = no_mesh = gross_with_openings = 0
    for id_ in sorted(set(net) | set(gross)):
        mesh = peer.get(id_)
        if mesh is None:
            no_mesh += 1
            continue
        if id_ in net:
            ours, name = net[id_], "NetVolume"
        elif id_ in voided:
            gross_with_openings += 1
            continue
        else:
            ours, name = gross[id_], "GrossVolume"
        theirs = mesh["volume"] / to_m3  # into the unit of our values
        relative = (ours - theirs) / theirs if theirs > 0 else float("inf")
        if not mesh["closed"]:
            open_compared += 1
            open_within += abs(relative) <= tolerance
            continue
        compared += 1
        largest = max(largest, abs(relative))
        if not abs(relative) <= tolerance:
            entity = entities.get(id_, "?")
            differ.append((id_, classes.get(entity, entity), name, ours, theirs, relative))

    within = compared - len(differ)
    share = within / compared if compared else 0.0
    closed_meshes = sum(1 for r in peer.values() if r["closed"])
    # A model without a body to compare passes; one whose closed meshes we measured none of does not.
    ok = share >= target if compared else closed_meshes == 0
    print(f"{os.path.basename(model)}: {within} of {compared} volumes within {percent(tolerance)} of web-ifc "
          f"({percent(share, '.1f')}; target {percent(target)}; largest difference {percent(largest, '.2g')}): "
          f"{'ok' if ok else 'UNDER TARGET'}")
    print(f"  our values in the project's {unit_source} (x{to_m3:g} to m3); web-ifc's meshes in metres")
    print(f"  not counted: {open_compared} with a mesh web-ifc does not close ({open_within} of them within "
          f"{percent(tolerance)} all the same), {no_mesh} without a web-ifc mesh, {gross_with_openings} with "
          f"openings but no NetVolume; "
          f"{sum(1 for i, r in peer.items() if r['closed'] and i not in net and i not in gross)} closed meshes "
          f"without a computed volume")
    for id_, class_name, name, ours, theirs, relative in sorted(differ, key=lambda d: (d[1], -abs(d[5]))):
        print(f"  #{id_:<7} {class_name:<28} {name:<11} ours {ours:12.5g}  web-ifc {theirs:12.5g}  {relative:+9.2%}")
    return ok


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("models", nargs="*", help="IFC files (default: the shared samples)")
    parser.add_argument("--qto", default=os.path.join(HERE, "..", "build", "bin", "qto"))
    parser.add_argument("--tolerance", type=float, default=2.0, help="percent (default 2)")
    parser.add_argument("--target", type=float, default=90.0, help="percent within tolerance (default 90)")
    args = parser.parse_args()
    models = args.models or sorted(glob.glob(os.path.join(SAMPLES, "*.ifc")))
    if not models:
        print(f"no models given and none in {SAMPLES}/: nothing to check")
        return 0
    try:
        if not os.access(args.qto, os.X_OK):
            raise CheckError(f"{args.qto}: no qto executable (build it first)")
        peer_ready()
        results = [check_model(os.path.abspath(args.qto), m, args.tolerance / 100, args.target / 100) for m in models]
    except CheckError as error:
        print(f"check_mesh_volumes: {error}", file=sys.stderr)
        return 2
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
