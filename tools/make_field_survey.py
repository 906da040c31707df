#!/usr/bin/env python3
"""Writes the field survey as a Syscal text for timing the program on large surveys:
dipole-dipole a = 1..8, n = 1..25 at 2 m, the first half of the rows normal and the
second half their reciprocals (as bench/survey_files.h writes it for 400 electrodes).
A survey of more rows than 400 electrodes give needs a longer line: --electrodes.

    tools/make_field_survey.py ROWS OUT.txt [--electrodes N]
    build/tools/survey-convert OUT.txt OUT.qkp      # the project the program opens

1,600,000 rows: --electrodes 4100.
"""
import argparse
import random


def quadrupoles(rows, electrodes):
    half = rows // 2
    normal = []
    for a in range(1, 9):
        for n in range(1, 26):
            for s in range(0, electrodes):
                if s + a * (n + 2) >= electrodes or len(normal) == half:
                    break
                normal.append((s, s + a, s + a * (n + 1), s + a * (n + 2)))
    if len(normal) < half:
        raise SystemExit("%d electrodes give %d normal rows, fewer than %d" % (electrodes, len(normal), half))
    return normal + [(m, nn, a, b) for a, b, m, nn in normal][: rows - len(normal)]


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("rows", type=int)
    p.add_argument("out")
    p.add_argument("--electrodes", type=int, default=400)
    a = p.parse_args()
    rng = random.Random(3)
    with open(a.out, "w", newline="") as f:
        f.write("Spa.1 Spa.2 Spa.3 Spa.4 Vp In M M1 M2 M3 Dev. Sp\r\n")
        for q in quadrupoles(a.rows, a.electrodes):
            fields = ["%.1f" % (e * 2.0) for e in q]
            fields += ["%.3f" % rng.uniform(10, 500), "100.000"]
            fields += ["%.3f" % rng.uniform(1, 30) for _ in range(4)]
            fields += ["0.500", "-2.000"]
            f.write(" ".join(fields) + "\r\n")


if __name__ == "__main__":
    main()
