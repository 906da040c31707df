#!/usr/bin/env python3
"""Runs the seeded random-editing cases over many seeds and lists the failing ones.

    tools/random_edits.py --seeds 1-200 [--steps 40,20] [--big] [--no-scrolls]
                          [--jobs 2] [--build DIR] [--out DIR] [Class ...]

Each class (default: every class of tests/real/test_random_edits.py; a grid's two
classes share its turns away from the grid) runs once per seed, a new program each
time, with TARV_SEED set (TARV_STEPS, TARV_BIG and TARV_SCROLLS from --steps, --big
and --no-scrolls); --jobs runs at a time (2 by default: the machine is shared).
A run's output goes to OUT/<class>-<seed>.log (OUT: a new folder in /tmp unless
--out names one); a run that fails keeps the screen of its failure there too. At
the end each class's failing seeds are listed with the line that says why, and
the exit code is 1 when any failed.

--seeds takes numbers and ranges: 1-200, or 3,17,40-45."""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(os.path.dirname(HERE), "tests", "real", "test_random_edits.py")


def seed_list(text):
    out = []
    for part in text.split(","):
        first, _, last = part.strip().partition("-")
        out += range(int(first), int(last or first) + 1)
    return out


def classes():
    with open(CASES, encoding="utf-8") as f:
        return re.findall(r"^class (Random\w+)\(", f.read(), re.M)


def why(output):
    """The line of a failed run's output that says why: its last assertion."""
    lines = [line for line in output.splitlines() if line.startswith(("AssertionError:", "RuntimeError:",
                                                                      "Error:", "Exception"))]
    return lines[-1][:300] if lines else (output.strip().splitlines() or ["(no output)"])[-1][:300]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seeds", required=True, help="numbers and ranges: 1-200 or 3,17,40-45")
    parser.add_argument("--steps", help="mixed,escapes steps per run (TARV_STEPS)")
    parser.add_argument("--big", action="store_true", help="the large survey (TARV_BIG)")
    parser.add_argument("--no-scrolls", action="store_true", help="no scroll with an editor open (TARV_SCROLLS=0)")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--build", help="the build folder (TARV_BUILD)")
    parser.add_argument("--out", help="the folder for the runs' output")
    parser.add_argument("classes", nargs="*", help="test classes (default: all)")
    args = parser.parse_args()
    names = args.classes or classes()
    out = args.out or tempfile.mkdtemp(prefix="random-edits-")
    os.makedirs(out, exist_ok=True)
    env = dict(os.environ, PYTHONDONTWRITEBYTECODE="1", TARV_SCREENSHOTS=out)
    if args.steps:
        env["TARV_STEPS"] = args.steps
    if args.big:
        env["TARV_BIG"] = "1"
    if args.no_scrolls:
        env["TARV_SCROLLS"] = "0"
    if args.build:
        env["TARV_BUILD"] = os.path.abspath(args.build)
    runs = [(name, seed) for seed in seed_list(args.seeds) for name in names]

    def run(name, seed):
        start = time.monotonic()
        r = subprocess.run([sys.executable, CASES, "-v", name], env=dict(env, TARV_SEED=str(seed)),
                           cwd=os.path.dirname(CASES), capture_output=True, timeout=7200)
        output = r.stdout.decode("utf-8", "replace") + r.stderr.decode("utf-8", "replace")
        with open(os.path.join(out, "%s-%d.log" % (name, seed)), "w", encoding="utf-8") as f:
            f.write(output)
        return name, seed, r.returncode, output, time.monotonic() - start

    failed, steps = {}, {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for name, seed, code, output, seconds in (f.result() for f in
                                                  [pool.submit(run, *r) for r in runs]):
            done = re.search(r"(\d+) steps checked", output)
            steps[name] = steps.get(name, 0) + (int(done.group(1)) if done else 0)
            print("%s seed %d: %s (%.0f s, %s steps)%s" % (name, seed, "ok" if code == 0 else "FAILED", seconds,
                                                         done.group(1) if done else "?",
                                                         "" if code == 0 else "\n    " + why(output)), flush=True)
            if code != 0:
                failed.setdefault(name, []).append((seed, why(output)))
    print("\nOutput in %s" % out)
    for name in names:
        seeds = failed.get(name, [])
        print("%s: %d of %d seeds failed, %d steps checked in all%s" % (
            name, len(seeds), len(runs) // len(names), steps.get(name, 0), ":" if seeds else ""))
        for seed, reason in seeds:
            print("  %d: %s" % (seed, reason))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
