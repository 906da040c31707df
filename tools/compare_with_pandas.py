#!/usr/bin/python3
"""The converter against pandas on the same files, in one run, for every reader.

Writes a file of each reader of a field survey (400 electrodes at 2 m,
dipole-dipole a = 1..8, n = 1..25, half the rows normal and half reciprocal): a
Syscal text with blanks and with tabs, an ABEM text, a comma-separated table, an IP
time-window .dat, a Res2dInv general array, a column text, the project file and the
2-D IP file (.ip2, both written by the converter), a RUD data file (opened in RUD
MN mode) and a ZIRE-24 file (added to a project of the same rows in ZUDe64 mode).
Then it times, in turns, `survey-convert FILE out.qkp` (the whole process, its start
included) and pandas.read_csv of the same file in this process (of both files where
the converter reads two). Each figure is the median of the runs, the ratio the
median of the pairs' ratios. The goal: the converter within 1.5 times the read.

    tools/compare_with_pandas.py build/tools/survey-convert [--rows 100000] [--runs 5]
        [--only syscal,abem,...] [--keep FOLDER]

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

GOAL = 1.5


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


def lines(head, body):
    return "\r\n".join(head + body) + "\r\n"


def syscal_text(rows, separator=" "):
    rng = random.Random(3)
    body = []
    for q in quadrupoles(rows):
        fields = [number(e * 2.0, 1) for e in q]
        fields += [number(rng.uniform(10, 500), 3), "100.000"]
        fields += [number(rng.uniform(1, 30), 3) for _ in range(4)]
        fields += ["0.500", "-2.000"]
        body.append(separator.join(fields))
    return lines([separator.join("Spa.1 Spa.2 Spa.3 Spa.4 Vp In M M1 M2 M3 Dev. Sp".split())], body)


def abem_text(rows):
    rng = random.Random(5)
    body = []
    for k, q in enumerate(quadrupoles(rows)):
        fields = [number(e * 2.0, 1) for e in q]
        fields += [number(rng.uniform(0.1, 20), 4), "100"]
        fields += [number(rng.uniform(1, 30), 2) for _ in range(3)]
        fields += [number(rng.uniform(0, 3), 1), "%02d:%02d:%02d" % (k // 3600 % 24, k // 60 % 60, k % 60)]
        fields += [number(rng.uniform(0.01, 2), 4), "4"]
        body.append("\t".join(fields))
    head = ["Project\tline 1", "IP_WindowSecList\t0.01\t0.02\t0.04\t0.08",
            "A(x)\tB(x)\tM(x)\tN(x)\tR(Ohm)\tI(mA)\tIP(1)\tIP(2)\tIP(3)\tVar(%)\tTime\tU(V)\tStack"]
    return lines(head, body)


def csv_text(rows):
    rng = random.Random(6)
    body = []
    for q in quadrupoles(rows):
        fields = [number(e * 2.0, 1) for e in q]
        fields += ["0.05", number(rng.uniform(10, 500), 3), number(rng.uniform(0, 0.2), 3), "line one"]
        body.append(",".join(fields))
    return lines(["A,B,M,N,I,U,Q,Remark"], body)


def time_window_text(rows):
    rng = random.Random(7)
    body = []
    for q in quadrupoles(rows):
        fields = [number(e * 2.0, 1) for e in q]
        fields += [number(rng.uniform(10, 500), 2), number(rng.uniform(10, 500), 2), "0.25"]
        fields += [number(rng.uniform(0, 5), 1), number(rng.uniform(-5, 5), 1), number(rng.uniform(1, 30), 1)]
        fields += [str(rng.randint(10, 40)) for _ in range(3)]
        body.append(" ".join(fields))
    head = ["TQIP data set", "Windows t=20, 40, 80, 160 ms", "c1 c2 p1 p2 res vp i sd sp mx ip1 ip2 ip3"]
    return lines(head, body)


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
    return lines(head, data + ["0", "0", "0", "0"])


def column_text(rows):
    rng = random.Random(8)
    body = []
    for q in quadrupoles(rows):
        fields = [number(e * 2.0, 1) for e in q]
        fields += [number(rng.uniform(0.01, 20), 4), number(rng.uniform(0.5, 5), 3), number(rng.uniform(0.5, 1), 2)]
        fields += [number(rng.uniform(0.5, 4), 3) for _ in range(3)]
        fields.append("1")
        body.append(" ".join(fields))
    return lines(["c1 c2 p1 p2 res eta_a weight ipi1 ipi2 ipi3 pr"], body)


def rud_data_text(rows):
    rng = random.Random(9)
    body = []
    for k, q in enumerate(quadrupoles(rows)):
        a, b, m, n = (e + 1 for e in q)
        body.append("1 1 %d %s 20.0 Method 3 4.88 %d %d %d %d" % (k + 1, number(rng.uniform(1, 500), 2), a, b, m, n))
    head = ["ERA-VER-2.10 rud", "", "10.12.2026 14:05:33",
            "File  Line   Station   U[mV]     I      Metka     Frequency[Hz]  A  B  M  N", " "]
    return lines(head, body)


def zire24_text(rows):
    rng = random.Random(10)
    body = []
    for k, q in enumerate(quadrupoles(rows)):
        ua = rng.uniform(1, 500)
        body.append("%d;%d;1;%d;%d;%d;%s;%s;ВКЛ" % (k + 1, k + 1, q[0] + 1, q[1] + 1, q[2] + 1, number(ua, 2),
                                                   number(ua * rng.uniform(0.95, 1.05), 2)))
    return lines(["МЭРИ-24 export", "N;Имя;Профиль;A;B;M;Ua;Ub;Сост"], body)


def rows_line(path):
    """The number of the line before a project's rows, and how many rows follow."""
    with open(path, "rb") as f:
        text = f.read().split(b"\r\n")
    k = 1 if text[0].startswith(b"tconf") else 0
    k += 1  # the header
    k += int(text[k]) + 1  # the electrodes
    profiles = int(text[k])
    k += 2 * profiles + 1
    return k + 1, int(text[k])


def pandas_reader(kind, rows, base=None):
    """read(path) -> (seconds, rows read) as pandas reads a file of `kind`."""
    def timed(read):
        def run(path):
            start = time.perf_counter()
            frames = read(path)
            return time.perf_counter() - start, len(frames[-1])
        return run

    white = dict(sep=r"\s+")
    if kind in ("syscal", "column text"):
        return timed(lambda p: [pandas.read_csv(p, **white)])
    if kind == "syscal tabs":
        return timed(lambda p: [pandas.read_csv(p, sep="\t")])
    if kind == "abem":
        return timed(lambda p: [pandas.read_csv(p, sep="\t", skiprows=2)])
    if kind == "csv":
        return timed(lambda p: [pandas.read_csv(p, sep=",")])
    if kind == "time window":
        return timed(lambda p: [pandas.read_csv(p, skiprows=2, **white)])
    if kind == "res2dinv":
        return timed(lambda p: [pandas.read_csv(p, skiprows=9, header=None, nrows=rows, **white)])
    if kind == "ip2":
        return timed(lambda p: [pandas.read_csv(p, skiprows=1, **white)])
    if kind == "rud data":
        return timed(lambda p: [pandas.read_csv(p, skiprows=5, header=None, **white)])
    if kind == "project":
        def project(p):
            skip, count = rows_line(p)
            return [pandas.read_csv(p, skiprows=skip, nrows=count, header=None, **white)]
        return timed(project)
    if kind == "zire24":
        skip, count = rows_line(base)

        def both(p):
            return [pandas.read_csv(base, skiprows=skip, nrows=count, header=None, **white),
                    pandas.read_csv(p, sep=";", skiprows=1, encoding="cp1251")]
        return timed(both)
    raise ValueError(kind)


def run(command):
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)} failed:\n{done.stdout}{done.stderr}")
    return seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("convert", help="the survey-convert program")
    parser.add_argument("--rows", type=int, default=100000)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--only", help="comma-separated readers (default: all)")
    parser.add_argument("--keep", help="write the files into this folder and keep them")
    args = parser.parse_args()

    folder = args.keep or tempfile.mkdtemp(prefix="tarv-pandas-")
    os.makedirs(folder, exist_ok=True)
    n = args.rows

    def write(name, text, encoding="ascii"):
        path = os.path.join(folder, name)
        with open(path, "w", newline="", encoding=encoding) as f:
            f.write(text)
        return path

    syscal = write(f"syscal{n}.txt", syscal_text(n))
    columns = write(f"columns{n}.q2d", column_text(n))
    # The files the program writes itself, from the others.
    project = os.path.join(folder, f"project{n}.qkp")
    run([args.convert, syscal, project])
    ip2 = os.path.join(folder, f"line{n}.ip2")
    run([args.convert, syscal, ip2])
    base = os.path.join(folder, f"base{n}.qkp")
    run([args.convert, "--mode", "2", columns, base])

    convert = [args.convert]
    readers = [
        ("syscal", syscal, []),
        ("syscal tabs", write(f"syscal-tabs{n}.txt", syscal_text(n, "\t")), []),
        ("abem", write(f"abem{n}.txt", abem_text(n)), []),
        ("csv", write(f"table{n}.csv", csv_text(n)), []),
        ("time window", write(f"tqip{n}.dat", time_window_text(n)), []),
        ("res2dinv", write(f"general{n}.dat", res2dinv_text(n)), []),
        ("column text", columns, []),
        ("project", project, []),
        ("ip2", ip2, []),
        ("rud data", write(f"rud{n}.txt", rud_data_text(n)), ["--mode", "0", "--filter", "2"]),
        ("zire24", write(f"zire{n}.txt", zire24_text(n), "cp1251"),
         ["--mode", "2", "--base", base, "--filter", "3"]),
    ]
    if args.only:
        wanted = [w.strip() for w in args.only.split(",")]
        unknown = set(wanted) - {r[0] for r in readers}
        if unknown:
            sys.exit("no such reader: " + ", ".join(sorted(unknown)))
        readers = [r for r in readers if r[0] in wanted]

    print(f"{n} rows, {args.runs} runs each, pandas {pandas.__version__}, "
          f"load {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    for kind, path, options in readers:
        output = os.path.join(folder, "out.qkp")
        read = pandas_reader(kind, n, base)
        ours, theirs = [], []
        # One warm-up each, then in turns so that a drift of the machine hits both.
        for turn in range(args.runs + 1):
            t = run(convert + options + [path, output])
            p, got = read(path)
            if got != n:
                sys.exit(f"pandas read {got} rows of {path}")
            if turn > 0:
                ours.append(t)
                theirs.append(p)
        a, b = statistics.median(ours), statistics.median(theirs)
        ratio = statistics.median(x / y for x, y in zip(ours, theirs))
        print(f"{kind:12} {os.path.getsize(path) / 1e6:5.1f} MB  survey-convert {a * 1e3:5.0f} ms  "
              f"pandas.read_csv {b * 1e3:5.0f} ms  ratio {ratio:.2f} "
              f"(goal <= {GOAL}, {'met' if ratio <= GOAL else 'not met'})", flush=True)


if __name__ == "__main__":
    main()
