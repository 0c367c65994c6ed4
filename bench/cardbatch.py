#!/usr/bin/python3
"""tauvo-card batch against a plain program that writes the same files the
same durable way (bench/plain_batch.cpp: a temporary each, its sync, the
renames, one sync of the folder). Each side writes into a new, empty
folder; runs alternate between the two so that a busy machine slows both
alike; the figures are medians. The ratio must stay near 1 and may not
grow with the rows: that shows the batch's cost is linear.

    bench/cardbatch.py --tool build/cardtool/tauvo-card --plain build/bench/tauvo_bench_plain_batch
                       [--rows 1000,10000,100000] [--runs 3] [--folder DIR]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def timed(command):
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.DEVNULL)
    if result.returncode != 0:
        sys.exit("failed: %s" % " ".join(command))
    return time.perf_counter() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--plain", required=True)
    parser.add_argument("--rows", default="1000,10000,100000")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--folder", default=None, help="where to write (its file system is measured)")
    args = parser.parse_args()
    tool = os.path.abspath(args.tool)
    plain = os.path.abspath(args.plain)

    with tempfile.TemporaryDirectory(dir=args.folder) as work:
        template = os.path.join(work, "template.dat")
        subprocess.run([tool, "new", template], check=True)
        print("%8s %12s %12s %7s" % ("rows", "batch s", "plain s", "ratio"))
        for rows in (int(r) for r in args.rows.split(",")):
            names = ["r%06d.dat" % i for i in range(rows)]
            csv = os.path.join(work, "rows.csv")
            with open(csv, "w") as f:
                f.write("file\n" + "\n".join(names) + "\n")
            listing = os.path.join(work, "names.txt")
            with open(listing, "w") as f:
                f.write("\n".join(names) + "\n")
            batch, floor = [], []
            for run in range(args.runs):
                sides = [("batch", batch), ("plain", floor)]
                if run % 2:
                    sides.reverse()
                for side, times in sides:
                    out = os.path.join(work, "out")
                    os.mkdir(out)
                    if side == "batch":
                        times.append(timed([tool, "batch", csv, "--template", template, "--out-dir", out]))
                    else:
                        times.append(timed([plain, template, out, listing]))
                    if len(os.listdir(out)) != rows:
                        sys.exit("%s wrote %d files, not %d" % (side, len(os.listdir(out)), rows))
                    shutil.rmtree(out)
            b, p = statistics.median(batch), statistics.median(floor)
            print("%8d %12.3f %12.3f %7.2f" % (rows, b, p, b / p), flush=True)


if __name__ == "__main__":
    main()
