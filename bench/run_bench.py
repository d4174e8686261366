#!/usr/bin/env python3
"""Times the conversion and the take-off of synthetic models at scale, beside a measuring peer.

  python3 bench/run_bench.py BIN_DIR OUT_DIR [--sizes 25 100 400] [--runs 3] [--no-peer]

For every size it generates the model once (OUT_DIR/models/<size>mb/, again only when the generator
changes), then runs on it: `wc -l` (the floor of reading the file line by line), `qto convert`,
the take-off (`qto takeoff` when the executable has it, else the load of `qto browse`) and the
peer (web-ifc under Node.js, installed into bench/peer/ on demand). Each of ours runs `--runs`
times; the best wall time counts, and the largest resident set. It prints a table and the targets,
and writes the same as OUT_DIR/results.json.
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
    """The model of about `size` MB and its instance count, generated when missing or outdated."""
    folder = os.path.join(models_dir, f"{size}mb")
    path = os.path.join(folder, f"synthetic-{size}mb.ifc")
    meta_path = path + ".json"
    if not os.path.exists(path) or os.path.getmtime(path) < os.path.getmtime(GENERATOR):
        os.makedirs(folder, exist_ok=True)
        print(f"generating {path} ...", flush=True)
        subprocess.run([sys.executable, GENERATOR, str(size), path], check=True)
    if not os.path.exists(meta_path) or os.path.getmtime(meta_path) < os.path.getmtime(path):
        instances = 0
        with open(path, "rb") as model:
            for line in model:
                if line.startswith(b"#"):
                    instances += 1
        with open(meta_path, "w") as meta:
            json.dump({"instances": instances}, meta)
    with open(meta_path) as meta:
        return path, json.load(meta)["instances"]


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


def run_peer(model, class_list):
    start = time.perf_counter()
    proc = subprocess.run(["node", os.path.join(PEER_DIR, "read_model.js"), model, class_list],
                          capture_output=True, text=True)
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
    args = parser.parse_args()

    qto = os.path.join(args.bin_dir, "qto")
    class_list = os.path.join(args.bin_dir, "ifc2csv", "C2V-IfcClassList.txt")
    help_text = subprocess.run([qto, "--help"], capture_output=True, text=True).stdout
    load_command = "takeoff" if "takeoff" in help_text else "browse"
    use_peer = not args.no_peer and peer_ready()
    print(f"load average {os.getloadavg()[0]:.2f}; best of {args.runs} runs; take-off: qto {load_command}",
          flush=True)

    rows = []
    for size in args.sizes:
        model, instances = model_for(size, os.path.join(args.out_dir, "models"))
        folder = os.path.dirname(model) + "/"
        row = {"model": os.path.basename(model), "bytes": os.path.getsize(model), "instances": instances}
        row["wc_seconds"], _ = best_of(args.runs, ["wc", "-l", model])
        cpu = []
        row["convert_seconds"], row["convert_peak_bytes"] = best_of(args.runs, [qto, "convert", model], cpu_times=cpu)
        row["takeoff_command"] = load_command
        row["takeoff_seconds"], row["takeoff_peak_bytes"] = best_of(args.runs, [qto, load_command, folder],
                                                                    cpu_times=cpu)
        row["convert_cpu_seconds"], row["takeoff_cpu_seconds"] = cpu
        if use_peer:
            row["peer"] = run_peer(model, class_list)
        rows.append(row)
        print(f"  {row['model']}: convert {row['convert_seconds']:.2f} s (CPU {row['convert_cpu_seconds']:.2f} s), "
              f"{load_command} {row['takeoff_seconds']:.2f} s (CPU {row['takeoff_cpu_seconds']:.2f} s)", flush=True)

    print_table(rows, load_command)
    results = {"load_average": os.getloadavg()[0], "runs": args.runs, "models": rows,
               "targets": targets(rows)}
    os.makedirs(args.out_dir, exist_ok=True)
    out = os.path.join(args.out_dir, "results.json")
    with open(out, "w") as f:
        json.dump(results, f, indent=2)
    print(f"written to {out}")


def mb(n):
    return n / 1e6


def print_table(rows, load_command):
    print()
    print(f"{'model':<22}{'MB':>7}{'instances':>11} | {'wc -l s':>8} | {'convert s':>9}{'MB/s':>7}"
          f"{'peak MB':>9}{'x file':>7} | {load_command + ' s':>10}{'MB/s':>7}{'peak MB':>9} | "
          f"{'peer s':>7}{'peer/ours':>10}")
    for r in rows:
        peer = r.get("peer")
        if peer is None:
            peer_text = f"{'-':>7}{'-':>10}"
        elif peer.get("ok"):
            peer_text = f"{peer['seconds']:>7.2f}{peer['seconds'] / r['convert_seconds']:>9.1f}x"
        else:
            peer_text = f"  failed: {peer.get('error', '?')[:60]}"
        print(f"{r['model']:<22}{mb(r['bytes']):>7.1f}{r['instances']:>11} | {r['wc_seconds']:>8.3f} | "
              f"{r['convert_seconds']:>9.3f}{mb(r['bytes']) / r['convert_seconds']:>7.0f}"
              f"{mb(r['convert_peak_bytes']):>9.0f}{r['convert_peak_bytes'] / r['bytes']:>7.2f} | "
              f"{r['takeoff_seconds']:>10.3f}{mb(r['bytes']) / r['takeoff_seconds']:>7.0f}"
              f"{mb(r['takeoff_peak_bytes']):>9.0f} | {peer_text}")
    print()
    for line in targets(rows)["lines"]:
        print(line)


def targets(rows):
    """The targets of the benchmark, checked on the models near 100 and 400 MB."""
    lines = []
    checks = {}
    by_size = {round(mb(r["bytes"]) / 25) * 25: r for r in rows}
    mid, big = by_size.get(100), by_size.get(400)

    def check(name, ok, text):
        checks[name] = ok
        lines.append(f"{'ok  ' if ok else 'MISS'} {text}")

    for r in rows:
        rate = mb(r["bytes"]) / r["convert_seconds"]
        check(f"memory {r['model']}", r["convert_peak_bytes"] < 2 * r["bytes"],
              f"convert peak memory {r['convert_peak_bytes'] / r['bytes']:.2f} x the file size "
              f"(< 2) on {r['model']}")
        check(f"takeoff {r['model']}", r["takeoff_seconds"] < r["convert_seconds"],
              f"take-off {r['takeoff_seconds']:.2f} s < convert {r['convert_seconds']:.2f} s on {r['model']}")
        if r is mid:
            check("rate", rate >= 300, f"convert {rate:.0f} MB/s (>= 300) on {r['model']}")
            peer = r.get("peer")
            if peer and peer.get("ok"):
                ratio = peer["seconds"] / r["convert_seconds"]
                check("peer", ratio >= 10, f"peer/ours {ratio:.1f}x (>= 10) on {r['model']}")
    if mid and big:
        size_ratio = big["bytes"] / mid["bytes"]
        for key, name in (("convert_seconds", "convert"), ("takeoff_seconds", "take-off")):
            ratio = big[key] / mid[key]
            check(f"linear {name}", ratio <= 4.4 * size_ratio / 4,
                  f"{name} {big['model']} / {mid['model']}: {ratio:.2f}x the time for {size_ratio:.2f}x the "
                  f"bytes (<= {4.4 * size_ratio / 4:.2f})")
    return {"checks": checks, "lines": lines}


if __name__ == "__main__":
    main()
