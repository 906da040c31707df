#!/usr/bin/python3
"""The converter against pandas on the same files, in one run.

Writes a Syscal text and a Res2dInv general-array file of a field survey (400
electrodes at 2 m, dipole-dipole a = 1..8, n = 1..25, half the rows normal and half
reciprocal), then times, in turns, `survey-convert FILE out.qkp` (the whole process,
its start included) and pandas.read_csv of the same file in this process. Each
figure is the median of the runs, the ratio the median of the pairs' ratios. The
goal: the converter within twice the read.

    tools/compare_with_pandas.py build/tools/survey-convert [--rows 100000] [--runs 5]

Needs Debian's python3-pandas; run it with /usr/bin/python3.
"""
import argparse
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

import pandas


def pandas_read(path, kind, rows):
    start = time.perf_counter()
    if kind == "syscal":
        frame = pandas.read_csv(path, sep=r"\s+")
    else:
        frame = pandas.read_csv(path, sep=r"\s+", skiprows=9, header=None, nrows=rows)
    seconds = time.perf_counter() - start
    if len(frame) != rows:
        sys.exit(f"pandas read {len(frame)} rows of {path}")
    return seconds


def quadrupoles(rows):
    """Electrode numbers of `rows` rows: the normal rows, then their reciprocals."""
    normal = []
    half = rows // 2
    for a in range(1, 9):
        for n in range(1, 26):
            for s in range(0, 400):
                if s + a * (n + 2) >= 400 or len(normal) == half:
                    break
                normal.append((s, s + a, s + a * (n + 1), s + a * (n + 2)))
    return normal + [(m, nn, a, b) for a, b, m, nn in normal][: rows - len(normal)]


def number(v, digits):
    return f"{v:.{digits}f}"


def syscal_text(rows):
    rng = random.Random(3)
    out = ["Spa.1 Spa.2 Spa.3 Spa.4 Vp In M M1 M2 M3 Dev. Sp"]
    for q in quadrupoles(rows):
        fields = [number(e * 2.0, 1) for e in q]
        fields += [number(rng.uniform(10, 500), 3), "100.000"]
        fields += [number(rng.uniform(1, 30), 3) for _ in range(4)]
        fields += ["0.500", "-2.000"]
        out.append(" ".join(fields))
    return "\r\n".join(out) + "\r\n"


def res2dinv_text(rows):
    rng = random.Random(4)
    data = []
    for q in quadrupoles(rows):
        fields = ["4"]
        for e in q:
            fields += [number(e * 2.0, 1), "0"]
        fields.append(number(rng.uniform(10, 500), 3))
        data.append(" ".join(fields))
    head = ["general", "2", "11", "0", "Type of measurement", "0", str(len(data)), "0", "0"]
    return "\r\n".join(head + data + ["0", "0", "0", "0"]) + "\r\n"


def timed(command):
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)} failed:\n{done.stdout}{done.stderr}")
    return seconds, done.stdout


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("convert", help="the survey-convert program")
    parser.add_argument("--rows", type=int, default=100000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--keep", help="write the files into this folder and keep them")
    args = parser.parse_args()

    folder = args.keep or tempfile.mkdtemp(prefix="tarv-pandas-")
    os.makedirs(folder, exist_ok=True)
    files = {
        "syscal": (os.path.join(folder, f"syscal{args.rows}.txt"), syscal_text(args.rows)),
        "res2dinv": (os.path.join(folder, f"general{args.rows}.dat"), res2dinv_text(args.rows)),
    }
    for path, text in files.values():
        with open(path, "w", newline="") as f:
            f.write(text)

    print(f"{args.rows} rows, {args.runs} runs each, pandas {pandas.__version__}, "
          f"load {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    for kind, (path, _) in files.items():
        output = os.path.join(folder, f"{kind}.qkp")
        ours, theirs = [], []
        # One warm-up each, then in turns so that a drift of the machine hits both.
        for run in range(args.runs + 1):
            t, _ = timed([args.convert, path, output])
            p = pandas_read(path, kind, args.rows)
            if run > 0:
                ours.append(t)
                theirs.append(p)
        a, b = statistics.median(ours), statistics.median(theirs)
        ratio = statistics.median(x / y for x, y in zip(ours, theirs))
        print(f"{kind:9} {os.path.getsize(path) / 1e6:5.1f} MB  survey-convert {a * 1e3:5.0f} ms  "
              f"pandas.read_csv {b * 1e3:5.0f} ms  ratio {ratio:.2f} "
              f"(goal <= 2, {'met' if ratio <= 2 else 'not met'})")


if __name__ == "__main__":
    main()
