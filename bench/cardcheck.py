#!/usr/bin/python3
"""tauvo-card check over many project files in one call, against md5sum
over the same files: both read every file once and write one line per
file, so md5sum is the floor for "open, read 512 bytes, say something".

Runs alternate between the two programs (the order swapped every pair) so
that a busy machine slows both alike; the figures are medians.

    bench/cardcheck.py --tool build/cardtool/tauvo-card [--runs 10] [--files 10000]
"""
import argparse
import os
import resource
import statistics
import struct
import subprocess
import sys
import tempfile
import time


def write_files(folder, tool, count):
    """count project files made from the built-in block: nine in ten as the
    window would open them unchanged, one in ten with an interval the form
    changes, so the check takes both of its paths."""
    base = os.path.join(folder, "base.dat")
    subprocess.run([tool, "new", base], check=True)
    with open(base, "rb") as f:
        block = bytearray(f.read())
    os.remove(base)
    names = []
    for i in range(count):
        interval = 9000 if i % 10 == 9 else (60, 300, 900, 1800, 3600)[i % 5]
        struct.pack_into("<H", block, 56, interval)
        name = "%05d.dat" % i
        with open(os.path.join(folder, name), "wb") as f:
            f.write(block)
        names.append(name)
    return names


TIME = "/usr/bin/time"


def peak_kib(command, folder):
    """Peak memory (KiB) of one run of command alone, as /usr/bin/time
    reports it; its output goes to /dev/null."""
    report = os.path.join(tempfile.gettempdir(), "tauvo-bench-peak-%d.txt" % os.getpid())
    subprocess.run([TIME, "-o", report, "-f", "%M"] + command, cwd=folder, stdout=subprocess.DEVNULL)
    with open(report) as f:
        peak = int(f.read().split()[-1])
    os.remove(report)
    return peak


def timed(command, folder):
    """Wall-clock and CPU seconds (user + system) of one run."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    result = subprocess.run(command, cwd=folder, stdout=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu, result.returncode


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--files", type=int, default=10000)
    args = parser.parse_args()
    tool = os.path.abspath(args.tool)
    if not os.access(TIME, os.X_OK):
        sys.exit("%s is missing (Debian package \"time\"): it measures the peak memory" % TIME)

    with tempfile.TemporaryDirectory() as folder:
        names = write_files(folder, tool, args.files)
        ours = [tool, "check"] + names
        floor = ["md5sum"] + names

        # The answers first: one line per file, the findings where they
        # belong, exit status 1 for them.
        out = subprocess.run(ours, cwd=folder, capture_output=True, text=True)
        lines = out.stdout.splitlines()
        ok = sum(1 for line in lines if line.endswith(": OK"))
        findings = len(lines) - ok
        if out.returncode != 1 or len(lines) != len(names) or findings != len(names) // 10:
            print("unexpected answer of tauvo-card check: exit %d, %d lines, %d findings"
                  % (out.returncode, len(lines), findings), file=sys.stderr)
            return 1

        # One unmeasured run each, so both start with the files cached.
        timed(ours, folder)
        timed(floor, folder)

        walls = {"ours": [], "floor": []}
        cpus = {"ours": [], "floor": []}
        pairs = []
        for i in range(args.runs):
            order = ("ours", "floor") if i % 2 == 0 else ("floor", "ours")
            got = {}
            for side in order:
                wall, cpu, code = timed(ours if side == "ours" else floor, folder)
                if code != (1 if side == "ours" else 0):
                    print("%s ended with exit status %d" % (side, code), file=sys.stderr)
                    return 1
                walls[side].append(wall)
                cpus[side].append(cpu)
                got[side] = wall
            pairs.append(got["ours"] / got["floor"])

        # Peak memory, which must not grow with the number of files: the
        # JSON documents are written as they go, one file at a time.
        peaks = [("tauvo-card check", ours), ("tauvo-card check --json", [tool, "check", "--json"] + names),
                 ("tauvo-card show --json", [tool, "show", "--json"] + names), ("md5sum", floor)]
        peaks = [(label, statistics.median(peak_kib(command, folder) for _ in range(3)) / 1024)
                 for label, command in peaks]

    def ms(values):
        return statistics.median(values) * 1000.0

    print("tauvo-card check vs md5sum, %d files in one call, %d alternating runs each:"
          % (args.files, args.runs))
    print("  wall clock: %.1f vs %.1f ms, %.2fx (median of the per-pair ratios %.2fx; goal <= 1.5x)"
          % (ms(walls["ours"]), ms(walls["floor"]), ms(walls["ours"]) / ms(walls["floor"]),
             statistics.median(pairs)))
    print("  CPU time:   %.1f vs %.1f ms, %.2fx"
          % (ms(cpus["ours"]), ms(cpus["floor"]), ms(cpus["ours"]) / ms(cpus["floor"])))
    print("  peak memory over %d files (/usr/bin/time %%M, median of 3): %s"
          % (args.files, ", ".join("%s %.1f MiB" % peak for peak in peaks)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
