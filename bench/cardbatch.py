#!/usr/bin/python3
"""tauvo-card batch against a plain program that writes the same files the
same durable way (bench/plain_batch.cpp: a temporary each, its sync, the
renames, one sync of the folder). Each side writes into a new, empty
folder; runs alternate between the two so that a busy machine slows both
alike; the figures are medians. The sheet has value columns (temperatures,
humidities, interval, name), so reading and checking the cells is
measured with the writing.

The timed runs go through hyperfine (one run per call, so that the two
sides alternate), which reads each run's CPU time (user + system) to the
microsecond; GNU time rounds to 10 ms and adds its own start to what it
measures. Peak memory comes from three more runs of each side under
/usr/bin/time (%M): the peak of the measured program alone. With
--syscalls, one more run of each side under strace -c -f counts the
system calls per row. All three are Debian packages (hyperfine, time,
strace).

    bench/cardbatch.py --tool build/cardtool/tauvo-card --plain build/bench/tauvo_bench_plain_batch
                       [--rows 1000,10000,100000] [--runs 3] [--folder DIR] [--syscalls]
"""
import argparse
import json
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile

TIME = "/usr/bin/time"


def timed(command, work):
    """Wall-clock and CPU seconds of one run, as hyperfine reads them."""
    report = os.path.join(work, "hyperfine.json")
    result = subprocess.run(["hyperfine", "-N", "--runs", "1", "--export-json", report, "--style", "none",
                             "--command-name", "run", " ".join(shlex.quote(c) for c in command)],
                            stdout=subprocess.DEVNULL)
    if result.returncode != 0:
        sys.exit("failed: %s" % " ".join(command))
    with open(report) as f:
        run = json.load(f)["results"][0]
    return run["times"][0], run["user"] + run["system"]


def peak_kib(command, work):
    """Peak memory (KiB) of one run of the program alone, from /usr/bin/time."""
    report = os.path.join(work, "time.txt")
    result = subprocess.run([TIME, "-o", report, "-f", "%M"] + command, stdout=subprocess.DEVNULL)
    if result.returncode != 0:
        sys.exit("failed: %s" % " ".join(command))
    with open(report) as f:
        return int(f.read().split()[-1])


def syscalls(command, work):
    """The system calls of one run, all threads, as strace -c counts them."""
    report = os.path.join(work, "strace.txt")
    result = subprocess.run(["strace", "-f", "-c", "-o", report] + command, stdout=subprocess.DEVNULL)
    if result.returncode != 0:
        sys.exit("failed under strace: %s" % " ".join(command))
    with open(report) as f:
        total = [line for line in f if line.rstrip().endswith(" total")]
    return int(total[-1].split()[3])


def write_sheet(path, names):
    with open(path, "w") as f:
        f.write("file,min-temp,max-temp,min-humid,max-humid,interval,name\n")
        for i, name in enumerate(names):
            f.write("%s,%d,%d,%d,%d,%s,Whg %d\n"
                    % (name, 15 + i % 5, 22 + i % 4, 40 + i % 5, 60 + i % 10, ("15m", "30m", "1h", "2h")[i % 4], i))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--plain", required=True)
    parser.add_argument("--rows", default="1000,10000,100000")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--folder", default=None, help="where to write (its file system is measured)")
    parser.add_argument("--syscalls", action="store_true", help="count system calls per row with strace")
    args = parser.parse_args()
    tool = os.path.abspath(args.tool)
    plain = os.path.abspath(args.plain)
    if not os.access(TIME, os.X_OK):
        sys.exit("%s is missing (Debian package \"time\"): it measures the peak memory" % TIME)
    if not shutil.which("hyperfine"):
        sys.exit("hyperfine is missing (Debian package \"hyperfine\"): it measures the CPU time")

    with tempfile.TemporaryDirectory(dir=args.folder) as work:
        fs = subprocess.run(["stat", "-f", "-c", "%T", work], capture_output=True, text=True).stdout.strip()
        print("file system: %s (%s), %d alternating runs per side" % (fs, os.path.dirname(work), args.runs))
        template = os.path.join(work, "template.dat")
        subprocess.run([tool, "new", template], check=True)
        print("%8s %10s %10s %16s %16s %22s %12s %12s"
              % ("rows", "batch s", "plain s", "CPU batch/plain", "ratio", "per-pair CPU min-max",
                 "batch MiB", "plain MiB"))
        counts = []
        for rows in (int(r) for r in args.rows.split(",")):
            names = ["r%06d.dat" % i for i in range(rows)]
            csv = os.path.join(work, "rows.csv")
            write_sheet(csv, names)
            listing = os.path.join(work, "names.txt")
            with open(listing, "w") as f:
                f.write("\n".join(names) + "\n")
            out = os.path.join(work, "out")
            commands = {"batch": [tool, "batch", csv, "--template", template, "--out-dir", out],
                        "plain": [plain, template, out, listing]}
            def once(side, measure):
                os.mkdir(out)
                got = measure(commands[side], work)
                if len(os.listdir(out)) != rows:
                    sys.exit("%s wrote %d files, not %d" % (side, len(os.listdir(out)), rows))
                shutil.rmtree(out)
                return got

            runs = {"batch": [], "plain": []}
            for run in range(args.runs):
                sides = ["batch", "plain"] if run % 2 == 0 else ["plain", "batch"]
                for side in sides:
                    runs[side].append(once(side, timed))
            wall = {side: statistics.median(r[0] for r in runs[side]) for side in runs}
            cpu = {side: statistics.median(r[1] for r in runs[side]) for side in runs}
            peak = {side: statistics.median(once(side, peak_kib) for _ in range(3)) / 1024 for side in runs}
            pairs = [b[1] / p[1] for b, p in zip(runs["batch"], runs["plain"]) if p[1] > 0]
            print("%8d %10.3f %10.3f %8.4f/%-7.4f %16.2f %22s %12.1f %12.1f"
                  % (rows, wall["batch"], wall["plain"], cpu["batch"], cpu["plain"],
                     cpu["batch"] / cpu["plain"] if cpu["plain"] > 0 else float("nan"),
                     "%.2f-%.2f" % (min(pairs), max(pairs)) if pairs else "-", peak["batch"], peak["plain"]),
                  flush=True)
            if args.syscalls:
                per_row = {}
                for side in ("batch", "plain"):
                    os.mkdir(out)
                    per_row[side] = syscalls(commands[side], work) / rows
                    shutil.rmtree(out)
                counts.append((rows, per_row["batch"], per_row["plain"]))
        for rows, batch, floor in counts:
            print("system calls per row at %d rows (strace -c -f): batch %.2f, plain %.2f" % (rows, batch, floor))


if __name__ == "__main__":
    main()
