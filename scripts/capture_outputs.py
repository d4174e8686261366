#!/usr/bin/python3
"""Runs a build's `qto` on a set of IFC models and records a digest of everything it writes.

For each model: the conversion (class files, log), the take-off with each separator and with the
other options (reports, workbook cells, log, standard output), `qto browse` for the first storeys,
`qto run` with the geometry, `qto check-quantities`, and one run of several models. The digests go
to standard output, one line per file, so that two builds are compared with `diff`:

  scripts/capture_outputs.py build/bin samples/*.ifc ../shared/samples/*.ifc >after.md5

Workbooks are compared by their cells (read with openpyxl), since the zip's timestamps change.
"""
import hashlib
import os
import shutil
import subprocess
import sys

WORK = os.path.abspath(os.environ.get("QTO_CAPTURE_DIR", "/tmp/qto-capture"))

TAKEOFF_VARIANTS = [
    ["--separator", "comma"],
    ["--separator", "semicolon"],
    ["--separator", "tab"],
    ["--separator", "pipe"],
    ["--no-trailing-columns"],
    ["--units", "si"],
    ["--quantities", "file"],
    ["--quantities", "geometry"],
    ["--bom"],
    ["--format", "both"],
]


def workbook_cells(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    lines = []
    for sheet in book.worksheets:
        lines.append("== " + sheet.title)
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is not None:
                    lines.append(f"{cell.coordinate}\t{cell.value!r}\t{cell.number_format}")
    return "\n".join(lines).encode()


def digest_of(path):
    data = workbook_cells(path) if path.endswith(".xlsx") else open(path, "rb").read()
    return hashlib.md5(data).hexdigest()


def run(qto, args, cwd, label, out):
    result = subprocess.run([qto] + args, cwd=cwd, capture_output=True)
    for name, data in (("stdout", result.stdout), ("stderr", result.stderr)):
        # Paths are named relative to the capture folder, so that two captures in two folders agree.
        data = data.replace(WORK.encode(), b"<capture>")
        out.append(f"{hashlib.md5(data).hexdigest()}  {label} {name}")
    out.append(f"rc={result.returncode}  {label}")


def record_folder(folder, label, out):
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path) and not name.endswith(".ifc"):
            out.append(f"{digest_of(path)}  {label}/{name}")


def capture_model(qto, model, work, out):
    base = os.path.splitext(os.path.basename(model))[0]
    folder = os.path.join(work, base)
    os.makedirs(folder)
    shutil.copy(model, folder)
    copy = os.path.join(folder, os.path.basename(model))
    run(qto, ["convert", "-v", copy], folder, f"{base} convert", out)
    record_folder(folder, f"{base} convert", out)
    for variant in TAKEOFF_VARIANTS:
        label = f"{base} takeoff {' '.join(variant)}"
        run(qto, ["takeoff", "-v", folder] + variant, folder, label, out)
        record_folder(folder, label, out)
        for name in os.listdir(folder):
            if name.startswith("_"):
                os.remove(os.path.join(folder, name))
    for storey in ([], ["--storey", "1"], ["--storey", "2"], ["--storey", "3"], ["--units", "si"]):
        run(qto, ["browse", "-v", folder] + storey, folder, f"{base} browse {' '.join(storey)}", out)
    geometry = os.path.join(work, base + "-run")
    os.makedirs(geometry)
    shutil.copy(model, geometry)
    run(qto, ["run", "-v", "--format", "both", os.path.join(geometry, os.path.basename(model))], geometry,
        f"{base} run", out)
    record_folder(geometry, f"{base} run", out)
    check = os.path.join(work, base + "-check")
    run(qto, ["check-quantities", "-v", model, "--out", check], work, f"{base} check", out)
    record_folder(check, f"{base} check", out)


def main():
    qto = os.path.abspath(os.path.join(sys.argv[1], "qto"))
    models = [os.path.abspath(m) for m in sys.argv[2:]]
    out = []
    work = WORK
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    for model in models:
        capture_model(qto, model, work, out)
    several = os.path.join(work, "several")
    run(qto, ["run", "-v", "--out", several] + models[:3], work, "several run", out)
    for sub in sorted(os.listdir(several)):
        record_folder(os.path.join(several, sub), f"several/{sub}", out)
    shutil.rmtree(work)
    print("\n".join(out))


if __name__ == "__main__":
    main()
