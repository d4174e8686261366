#!/usr/bin/env python3
"""Times the conversion and the take-off of synthetic and real-derived models at scale, beside a
measuring peer.

  python3 bench/run_bench.py BIN_DIR OUT_DIR [--sizes 25 100 400] [--runs 3] [--no-peer]
                             [--real NAME|all|none] [--real-sizes 100 400] [--samples DIR]

For every size it generates the synthetic model once (OUT_DIR/models/<size>mb/, again only when the
generator changes); beside them, models of --real-sizes made by repeating a real export of the
shared samples with fresh ids (gen_real_model.py; --real names the sample by the start of its file
name, `all` takes every sample, `none` none; the rows say they are skipped when the samples folder
is missing). On each model it runs `wc -l` (the floor of reading the file line by line),
`qto convert --no-geometry`, `qto convert` (with the quantities measured on the geometry), the
take-off (`qto takeoff` when the executable has it, else the load of `qto browse`), `qto run` (both,
the quantities measured on the geometry filling the gaps) and the peer (web-ifc under Node.js,
installed into bench/peer/ on demand): reading the listed classes on every model, and meshing every
product on the models near 100 MB. Each of ours runs `--runs` times; the best wall time counts, and
the largest resident set. It prints a table and the targets, and writes the same as
OUT_DIR/results.json.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
GENERATOR = os.path.join(HERE, "gen_model.py")
REAL_GENERATOR = os.path.join(HERE, "gen_real_model.py")
# The shared samples, as the tests find them.
DEFAULT_SAMPLES = os.environ.get("QTO_SHARED_SAMPLES") or os.path.join(HERE, "..", "..", "shared", "samples")
DEFAULT_REAL = "Schependomlaan"
PEER_DIR = os.path.join(HERE, "peer")


def timed(argv, cwd=None, stdout=subprocess.DEVNULL):
    """Runs argv; returns (wall seconds, CPU seconds, peak resident set in bytes, exit code, stderr)."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, cwd=cwd, stdout=stdout, stderr=subprocess.PIPE)
    err = proc.stderr.read()
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    cpu = usage.ru_utime + usage.ru_stime
    return wall, cpu, usage.ru_maxrss * 1024, proc.returncode, err.decode("utf-8", "replace")


def best_of(runs, argv, cwd=None, cpu_times=None):
    """The best wall time and the largest resident set of `runs` runs; the CPU time of the best
    run goes to `cpu_times` (a list) when given, as a figure that other work on the machine
    disturbs less."""
    best, peak, best_cpu = None, 0, None
    for _ in range(runs):
        wall, cpu, rss, code, err = timed(argv, cwd)
        if code != 0:
            sys.exit(f"failed ({code}): {' '.join(argv)}\n{err}")
        if best is None or wall < best:
            best, best_cpu = wall, cpu
        peak = max(peak, rss)
    if cpu_times is not None:
        cpu_times.append(best_cpu)
    return best, peak


def model_for(size, models_dir):
    """The synthetic model of about `size` MB and its instance count."""
    path = os.path.join(models_dir, f"{size}mb", f"synthetic-{size}mb.ifc")
    return generated(path, [GENERATOR], [GENERATOR], [str(size), path])


def real_model_for(sample, size, models_dir):
    """The model of about `size` MB made of copies of `sample`, and its instance count."""
    stem = os.path.splitext(os.path.basename(sample))[0]
    path = os.path.join(models_dir, f"real-{stem}-{size}mb", f"{stem}-{size}mb.ifc")
    return generated(path, [REAL_GENERATOR], [REAL_GENERATOR, sample], [sample, str(size), path])


def generated(path, generator, sources, args):
    """`path` and its instance count, written by the generator when missing or older than a source.
    Each model has a folder of its own, as the class files and reports are written beside it."""
    meta_path = path + ".json"
    newest = max(os.path.getmtime(source) for source in sources)
    if not os.path.exists(path) or os.path.getmtime(path) < newest:
        os.makedirs(os.path.dirname(path), exist_ok=True)
        print(f"generating {path} ...", flush=True)
        subprocess.run([sys.executable] + generator + args, check=True, stdout=subprocess.DEVNULL)
    if not os.path.exists(meta_path) or os.path.getmtime(meta_path) < os.path.getmtime(path):
        with open(meta_path, "w") as meta:
            json.dump({"instances": count_instances(path)}, meta)
    with open(meta_path) as meta:
        return path, json.load(meta)["instances"]


def count_instances(path):
    """Statements "#id=" at the start of a line: one per instance, also when instances are wrapped
    (a continuation line holds references, never "=" after one)."""
    instances = 0
    with open(path, "rb") as model:
        for line in model:
            if line.startswith(b"#") and line.split(b"(", 1)[0].find(b"=") > 0:
                instances += 1
    return instances


def real_samples(spec, folder):
    """The shared samples that --real asks for, or the reason they are skipped."""
    if spec == "none":
        return [], None
    if not os.path.isdir(folder):
        return [], f"real-derived models skipped: the samples folder {os.path.abspath(folder)} is missing"
    samples = sorted(os.path.join(folder, name) for name in os.listdir(folder) if name.lower().endswith(".ifc"))
    if spec != "all":
        samples = [s for s in samples if os.path.basename(s).lower().startswith(spec.lower())]
    if not samples:
        return [], f"real-derived models skipped: no sample {spec!r} in {os.path.abspath(folder)}"
    return samples, None


def peer_ready():
    """Whether the peer can run, installing it into bench/peer/ on first use."""
    if not shutil.which("node") or not shutil.which("npm"):
        print("peer: Node.js or npm not found, the peer is left out")
        return False
    if not os.path.isdir(os.path.join(PEER_DIR, "node_modules", "web-ifc")):
        print("peer: installing web-ifc into bench/peer/ ...", flush=True)
        done = subprocess.run(["npm", "ci", "--no-audit", "--no-fund"], cwd=PEER_DIR)
        if done.returncode != 0:
            print("peer: npm ci failed, the peer is left out")
            return False
    return True


def run_peer(script, *args):
    """Runs a peer script of bench/peer/; its last line of JSON, with the process's wall time."""
    start = time.perf_counter()
    proc = subprocess.run(["node", os.path.join(PEER_DIR, script)] + list(args), capture_output=True, text=True)
    wall = time.perf_counter() - start
    try:
        result = json.loads(proc.stdout.strip().splitlines()[-1])
    except (ValueError, IndexError):
        tail = (proc.stderr or proc.stdout).strip().splitlines()[-1:] or [f"exit code {proc.returncode}"]
        result = {"ok": False, "error": tail[0][:200]}
    result["process_seconds"] = wall
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bin_dir")
    parser.add_argument("out_dir")
    parser.add_argument("--sizes", type=int, nargs="+", default=[25, 100, 400])
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--no-peer", action="store_true")
    parser.add_argument("--real", default=DEFAULT_REAL,
                        help="the shared sample to repeat (the start of its file name), all or none")
    parser.add_argument("--real-sizes", type=int, nargs="+", default=[100, 400])
    parser.add_argument("--samples", default=DEFAULT_SAMPLES)
    args = parser.parse_args()

    qto = os.path.join(args.bin_dir, "qto")
    class_list = os.path.join(args.bin_dir, "ifc2csv", "C2V-IfcClassList.txt")
    help_text = subprocess.run([qto, "--help"], capture_output=True, text=True).stdout
    load_command = "takeoff" if "takeoff" in help_text else "browse"
    use_peer = not args.no_peer and peer_ready()
    print(f"load average {os.getloadavg()[0]:.2f}; best of {args.runs} runs; take-off: qto {load_command}",
          flush=True)

    models_dir = os.path.join(args.out_dir, "models")
    models = [("synthetic", lambda size=size: model_for(size, models_dir)) for size in args.sizes]
    samples, skipped = real_samples(args.real, args.samples)
    for sample in samples:
        family = "real " + os.path.splitext(os.path.basename(sample))[0]
        models += [(family, lambda sample=sample, size=size: real_model_for(sample, size, models_dir))
                   for size in args.real_sizes]
    if skipped:
        print(skipped, flush=True)

    rows = []
    for family, make in models:
        model, instances = make()
        folder = os.path.dirname(model) + "/"
        row = {"model": os.path.basename(model), "family": family, "bytes": os.path.getsize(model),
               "instances": instances}
        row["wc_seconds"], _ = best_of(args.runs, ["wc", "-l", model])
        cpu = []
        # The conversion's own figures leave the geometry out; the run with it comes second, so that
        # the take-off finds the measured quantities.
        row["convert_seconds"], row["convert_peak_bytes"] = best_of(
            args.runs, [qto, "convert", "--no-geometry", model], cpu_times=cpu)
        row["geometry_seconds"], row["geometry_peak_bytes"] = best_of(args.runs, [qto, "convert", model])
        row["takeoff_command"] = load_command
        row["takeoff_seconds"], row["takeoff_peak_bytes"] = best_of(args.runs, [qto, load_command, folder],
                                                                    cpu_times=cpu)
        row["convert_cpu_seconds"], row["takeoff_cpu_seconds"] = cpu
        row["run_seconds"], row["run_peak_bytes"] = best_of(args.runs, [qto, "run", "--quantities", "fill", model])
        if use_peer:
            row["peer"] = run_peer("read_model.js", model, class_list)
            # Meshing every product takes the peer minutes per 100 MB: the models near 100 MB only.
            if round(mb(row["bytes"]) / 25) * 25 == 100:
                row["peer_meshes"] = run_peer("stream_meshes.js", model)
        rows.append(row)
        print(f"  {row['model']}: convert {row['convert_seconds']:.2f} s (CPU {row['convert_cpu_seconds']:.2f} s), "
              f"with the geometry {row['geometry_seconds']:.2f} s, "
              f"{load_command} {row['takeoff_seconds']:.2f} s (CPU {row['takeoff_cpu_seconds']:.2f} s), "
              f"run {row['run_seconds']:.2f} s", flush=True)

    print_table(rows, load_command, skipped)
    results = {"load_average": os.getloadavg()[0], "runs": args.runs, "models": rows,
               "targets": targets(rows), "skipped": skipped}
    os.makedirs(args.out_dir, exist_ok=True)
    out = os.path.join(args.out_dir, "results.json")
    with open(out, "w") as f:
        json.dump(results, f, indent=2)
    print(f"written to {out}")


def mb(n):
    return n / 1e6


def peer_cell(peer, ours, width, ratio_width):
    """A peer's seconds and how many times ours (`ours` seconds) they are; dashes when it did not
    run, its error when it failed."""
    if peer is None:
        return f"{'-':>{width}}{'-':>{ratio_width}}"
    if not peer.get("ok"):
        return f"  failed: {peer.get('error', '?')[:60]}"
    return f"{peer['seconds']:>{width}.2f}{peer['seconds'] / ours:>{ratio_width - 1}.1f}x"


def print_table(rows, load_command, skipped=None):
    width = max([22] + [len(r["model"]) + 1 for r in rows])
    print()
    print(f"{'model':<{width}}{'MB':>7}{'instances':>11} | {'wc -l s':>8} | {'convert s':>9}{'MB/s':>7}"
          f"{'peak MB':>9}{'x file':>7} | {'+geom s':>8}{'x':>6} | {load_command + ' s':>10}{'MB/s':>7}"
          f"{'peak MB':>9}{'x file':>7} | {'run s':>7}{'x file':>7} | "
          f"{'peer s':>7}{'peer/ours':>10} | {'meshes s':>9}{'/run':>7}")
    for r in rows:
        peer_text = peer_cell(r.get("peer"), r["convert_seconds"], 7, 10)
        meshes_text = peer_cell(r.get("peer_meshes"), r["run_seconds"], 9, 7)
        print(f"{r['model']:<{width}}{mb(r['bytes']):>7.1f}{r['instances']:>11} | {r['wc_seconds']:>8.3f} | "
              f"{r['convert_seconds']:>9.3f}{mb(r['bytes']) / r['convert_seconds']:>7.0f}"
              f"{mb(r['convert_peak_bytes']):>9.0f}{r['convert_peak_bytes'] / r['bytes']:>7.2f} | "
              f"{r['geometry_seconds']:>8.3f}{r['geometry_seconds'] / r['convert_seconds']:>6.2f} | "
              f"{r['takeoff_seconds']:>10.3f}{mb(r['bytes']) / r['takeoff_seconds']:>7.0f}"
              f"{mb(r['takeoff_peak_bytes']):>9.0f}{r['takeoff_peak_bytes'] / r['bytes']:>7.2f} | "
              f"{r['run_seconds']:>7.3f}{r['run_peak_bytes'] / r['bytes']:>7.2f} | {peer_text} | {meshes_text}")
    if skipped:
        print(skipped)
    print()
    for line in targets(rows)["lines"]:
        print(line)


# The targets per kind of model (the conversion's figures without the geometry, which may take at
# most 3 times as long with it): the most memory of the conversion and of the take-off, as a multiple
# of the file's size, and the least conversion rate (MB/s), checked on the models near 100 MB (all
# sizes: None); a kind's take-off is always to be faster than its conversion, and both to grow
# linearly from the model near 100 MB to the one near 400 MB (at most 4.4x the time for 4x the size).
# `qto run` with the quantities measured on the geometry: its peak memory as a multiple of the file's
# size, and how many times faster than the peer meshing every product ("meshes").
TARGETS = {
    "synthetic": {"convert_memory": 2.0, "takeoff_memory": None, "rate": 300, "rate_sizes": [100], "peer": 10,
                  "run_memory": None, "meshes": None},
    "real": {"convert_memory": 1.5, "takeoff_memory": 1.5, "rate": 500, "rate_sizes": None, "peer": 25,
             "run_memory": 2.0, "meshes": 10},
}


def targets(rows):
    """The targets of the benchmark, per family of models."""
    lines = []
    checks = {}

    def check(name, ok, text):
        checks[name] = ok
        lines.append(f"{'ok  ' if ok else 'MISS'} {text}")

    for family in dict.fromkeys(r["family"] for r in rows):
        limits = TARGETS["synthetic" if family == "synthetic" else "real"]
        members = [r for r in rows if r["family"] == family]
        # Each model by the size it was made near: a real export repeated to about 400 MB may be 430.
        by_size = {min((25, 100, 400), key=lambda size, r=r: abs(mb(r["bytes"]) - size)): r for r in members}
        mid, big = by_size.get(100), by_size.get(400)
        for r in members:
            for stage in ("convert", "takeoff"):
                limit = limits[f"{stage}_memory"]
                if limit is None:
                    continue
                peak = r[f"{stage}_peak_bytes"]
                check(f"{stage} memory {r['model']}", peak < limit * r["bytes"],
                      f"{stage} peak memory {peak / r['bytes']:.2f} x the file size (< {limit:g}) on {r['model']}")
            geometry = r["geometry_seconds"] / r["convert_seconds"]
            check(f"geometry {r['model']}", geometry <= 3,
                  f"convert with the geometry {geometry:.2f} x the time without (<= 3) on {r['model']}")
            check(f"takeoff {r['model']}", r["takeoff_seconds"] < r["convert_seconds"],
                  f"take-off {r['takeoff_seconds']:.2f} s < convert {r['convert_seconds']:.2f} s on {r['model']}")
            if limits["rate_sizes"] is None or any(by_size.get(size) is r for size in limits["rate_sizes"]):
                rate = mb(r["bytes"]) / r["convert_seconds"]
                check(f"rate {r['model']}", rate >= limits["rate"],
                      f"convert {rate:.0f} MB/s (>= {limits['rate']}) on {r['model']}")
            peer = r.get("peer")
            if r is mid and limits["peer"] and peer and peer.get("ok"):
                ratio = peer["seconds"] / r["convert_seconds"]
                check(f"peer {r['model']}", ratio >= limits["peer"],
                      f"peer/ours {ratio:.1f}x (>= {limits['peer']}) on {r['model']}")
            if limits["run_memory"]:
                peak = r["run_peak_bytes"]
                check(f"run memory {r['model']}", peak < limits["run_memory"] * r["bytes"],
                      f"run peak memory {peak / r['bytes']:.2f} x the file size (< {limits['run_memory']:g}) "
                      f"on {r['model']}")
            meshes = r.get("peer_meshes")
            if limits["meshes"] and meshes and meshes.get("ok"):
                ratio = meshes["seconds"] / r["run_seconds"]
                check(f"meshes {r['model']}", ratio >= limits["meshes"],
                      f"peer meshing / qto run {ratio:.1f}x (>= {limits['meshes']}) on {r['model']}")
        if mid and big:
            size_ratio = big["bytes"] / mid["bytes"]
            for key, name in (("convert_seconds", "convert"), ("takeoff_seconds", "take-off")):
                ratio = big[key] / mid[key]
                check(f"linear {name} {family}", ratio <= 4.4 * size_ratio / 4,
                      f"{name} {big['model']} / {mid['model']}: {ratio:.2f}x the time for {size_ratio:.2f}x "
                      f"the bytes (<= {4.4 * size_ratio / 4:.2f})")
    return {"checks": checks, "lines": lines}


if __name__ == "__main__":
    main()
