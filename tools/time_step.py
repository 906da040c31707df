#!/usr/bin/env python3
"""Times one step as the user waits for it: runs COMMAND (the X event, e.g. an
xdotool click) and reports the time from its start to the end of the program's main
thread's last busy stretch, with the thread's CPU time in that step and the process's
memory. The step counts from the start of the program's last busy stretch that began
while COMMAND ran (the answer to its last event), else from COMMAND's end; a timer's
short wake-up (the grid's 0.5 s timer) is no part of it.

    tools/time_step.py --pid PID [--display :N] [--settle 0.5] [--json] -- xdotool key Return
    tools/time_step.py --name tarvprotocol -- xdotool mousemove 200 300 click 1

The main thread is sampled every ~2 ms from /proc/PID/task/PID/syscall (busy unless
blocked in the event loop's poll) and schedstat; the step ends once it has waited
for input --settle seconds on end.
"""
import argparse
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "real"))
import realprog  # noqa: E402


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--pid", type=int, help="the program's process id")
    p.add_argument("--name", help="or the newest process of this executable name")
    p.add_argument("--display", help="DISPLAY for COMMAND (default: the environment's)")
    p.add_argument("--settle", type=float, default=0.5, help="idle seconds that end the sampling")
    p.add_argument("--gap", type=float, default=0.15, help="a quiet gap this long (s) ends the step")
    p.add_argument("--timeout", type=float, default=60)
    p.add_argument("--json", action="store_true", help="one JSON object instead of a line")
    p.add_argument("command", nargs=argparse.REMAINDER, help="-- then the command that sends the event")
    a = p.parse_args()
    command = a.command[1:] if a.command[:1] == ["--"] else a.command
    if not command or (a.pid is None) == (a.name is None):
        p.error("give --pid or --name, and a command after --")
    pid = a.pid
    if pid is None:
        found = subprocess.run(["pgrep", "-n", "-x", a.name], capture_output=True, text=True).stdout.split()
        if not found:
            p.error("no process named %s" % a.name)
        pid = int(found[0])
    env = dict(os.environ)
    if a.display:
        env["DISPLAY"] = a.display
    w = realprog.measure(pid, lambda: subprocess.run(command, env=env, check=True), settle=a.settle, gap=a.gap,
                         timeout=a.timeout)
    if a.json:
        print(json.dumps({"wait_ms": round(w.wait_ms, 1), "busy_ms": round(w.busy_ms, 1),
                          "cpu_ms": round(w.cpu_ms, 1), "sent_ms": round(w.sent_ms, 1), "rss_kb": w.rss_kb, "hwm_kb": w.hwm_kb,
                          "stretches_ms": [[round(s, 1), round(e, 1), round(c, 1)]
                                           for (s, e), c in zip(w.stretches, w.stretch_cpu_ms)],
                          "ticks_ms": [[round(s, 1), round(e, 1)] for s, e in w.ticks], "settled": w.settled}))
    else:
        print(w)


if __name__ == "__main__":
    main()
