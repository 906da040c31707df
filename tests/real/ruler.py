"""The user's wait: the program's main thread as /proc shows it (waiting for input or
busy), sampled to tell when it is idle (wait_idle) and how long a step kept the
user waiting (measure); waits on the program's clock (wait_following).

API (realprog gives it to the cases; add to it, do not rename):
  Ruler (the user's wait): measure(pid, action, settle=0.5, gap=0.15, tick_ms=5,
                                   answer=None) -> Wait
    runs action() (which sends the X events) and samples the main thread's
    /proc/PID/task/PID/syscall and schedstat every ~2 ms until it has waited for
    input `settle` s on end, and, with `answer` (a callable), until answer() finds
    the program's answer on the screen: a quiet program alone has not answered. The
    step counts from the action's last event (the release of a click or key that
    Window/Display send themselves while measuring) to the stretch that showed the
    answer or later; a timer's short wake-up (told by its poll's timeout) is no part
    of it. A thread stopped (a signal, a debugger) is never idle.
    Wait: .wait_ms (from the event to the end of the step's last busy stretch),
    .cpu_ms (the main thread on the CPU in the step), .busy_ms, .stretches [(start,
    end) ms], .stretch_cpu_ms, .ticks (left out), .ended, .settled, .rss_kb, .hwm_kb
    (VmRSS, VmHWM after the step), .sent_ms (the action's run), .event_ms, .timed,
    .delay_ms (the step's time kept off the CPU by other processes), .own_ms
    (wait_ms less delay_ms: the wait the program made, the machine's load aside),
    .answered, .answer_ms (with `answer`).
    See measure()'s docstring. Command line: tools/time_step.py.
  started(pid) -> Wait                 the program's start up to now: .wait_ms since
                                       the process began, .cpu_ms, .delay_ms, .own_ms
                                       of its main thread (taken once the start's
                                       answer is read on the screen: a window, a box's
                                       text)
  wait_within(wait, bound_ms, what)    AssertionError naming `what` and the figures
                                       when the Wait's .own_ms is past `bound_ms` (or
                                       its step never settled, or its answer never
                                       came)
  read_bytes(pid) -> n                 the bytes the process has read through the
                                       system so far (files and sockets)
  wait_until(predicate, timeout, what) polls predicate() until it is true
  wait_following(pids, predicate, timeout, what)
                                       the same, `timeout` counted only while those
                                       processes' main threads wait for input
                                       (Program.wait_for: the program's and openbox's)
"""
import contextlib
import os
import platform
import threading
import time


def wait_until(predicate, timeout, what, step=0.02):
    """predicate() until it returns a true value (returned), or AssertionError."""
    end = time.monotonic() + timeout
    while True:
        v = predicate()
        if v:
            return v
        if time.monotonic() > end:
            raise AssertionError("timed out after %.1f s waiting for %s" % (timeout, what() if callable(what) else what))
        time.sleep(step)


def wait_following(pids, predicate, timeout, what, step=0.02, most=5):
    """wait_until on the programs' clock: `timeout` counts only the time in which the
    main threads of `pids` all wait for input (nothing of theirs still to come); while
    one works, or the machine keeps it from the CPU, the wait goes on, up to `most`
    times `timeout` in all."""
    tasks = []
    for p in pids:
        try:
            tasks.append(_Task("/proc/%d/task/%d" % (p, p)))
        except OSError:
            tasks.append(None)  # ended already

    def state():
        out = []
        for task in tasks:
            try:
                idle, _, ran, delay = task.read()
            except (OSError, ValueError, IndexError, AttributeError):
                idle, ran, delay = True, 0, 0  # ended: nothing more of it to come
            out.append((idle, ran + delay))
        return out

    start = last = time.monotonic()
    before = state()
    left = timeout
    while True:
        v = predicate()
        if v:
            return v
        now = time.monotonic()
        after = state()
        if all(idle and used - was < 0.5 * (now - last) * 1e9 for (idle, used), (_, was) in zip(after, before)):
            left -= now - last
        last, before = now, after
        if left <= 0 or now - start > most * timeout:
            raise AssertionError("timed out after %.1f s (%.1f s of it with the program waiting for input) waiting "
                                 "for %s (%s)" % (now - start, timeout - max(left, 0),
                                                  what() if callable(what) else what, _doing(pids)))
        time.sleep(step)


def _doing(pids):
    """What the processes' main threads are doing: their system call and kernel wait."""
    out = []
    for p in pids:
        with contextlib.suppress(OSError):
            with open("/proc/%d/task/%d/syscall" % (p, p)) as f:
                call = f.read().split()
            with open("/proc/%d/task/%d/wchan" % (p, p)) as f:
                wchan = f.read().strip()
            with open("/proc/%d/comm" % p) as f:
                name = f.read().strip()
            out.append("%s: system call %s%s, %s" % (name, call[0], "(%s)" % ", ".join(call[1:4]) if len(call) > 3 else "",
                                                  wchan))
    return "; ".join(out)


# The user's wait -------------------------------------------------------------------

# System calls in which a GUI thread waits for input: the event loop's poll.
_IDLE_CALLS = {"x86_64": {7, 23, 232, 270, 271, 281, 441}, "aarch64": {22, 72, 73, 441}}.get(
    platform.machine(), {7, 271})
# Those whose timeout is an argument in ms (its place among the call's arguments):
# poll, epoll_wait, epoll_pwait. (ppoll and select point to theirs.)
_TIMEOUT_ARG = {"x86_64": {7: 2, 232: 3, 281: 3}, "aarch64": {22: 3}}.get(platform.machine(), {7: 2})
# A wake-up within this of its wait's timeout is the timer's (the ms rounding).
_TIMER_SLACK = 0.005
# A tick's longest stretch (s), the time the machine kept it off the CPU aside.
_TICK_LONGEST = 0.1


class Wait:
    """What measure() found: the times in ms from the action's last event."""

    delay_ms = 0.0
    settled = True
    answered = None
    answer_ms = None

    @property
    def own_ms(self):
        """The wait less the time other processes kept the program off the CPU: what
        the program made the user wait, the machine's load aside."""
        return max(0.0, self.wait_ms - self.delay_ms)

    def __repr__(self):
        return ("wait %.0f ms (%.0f ms of it kept off the CPU), cpu %.0f ms (busy %.0f ms, %d stretches, %d timer "
                "ticks left out), RSS %d MB, peak %d MB" % (
                    self.wait_ms, self.delay_ms, self.cpu_ms, self.busy_ms, len(getattr(self, "stretches", ())),
                    len(getattr(self, "ticks", ())), getattr(self, "rss_kb", 0) // 1024,
                    getattr(self, "hwm_kb", 0) // 1024))


def started(pid):
    """The program's start as its user waits for it, up to now: a Wait whose
    .wait_ms counts from the process's beginning, .cpu_ms and .delay_ms (kept off
    the CPU by other processes) its main thread's, so .own_ms the start's wait the
    machine's load aside."""
    with open("/proc/%d/stat" % pid) as f:
        began = int(f.read().rsplit(")", 1)[1].split()[19]) / os.sysconf("SC_CLK_TCK")
    with open("/proc/uptime") as f:
        now = float(f.read().split()[0])
    with open("/proc/%d/task/%d/schedstat" % (pid, pid)) as f:
        ran, delay = (int(v) for v in f.read().split()[:2])
    w = Wait()
    w.wait_ms, w.cpu_ms, w.busy_ms, w.delay_ms = (now - began) * 1000, ran / 1e6, (now - began) * 1000, delay / 1e6
    w.rss_kb, w.hwm_kb = _memory(pid)
    return w


def wait_within(wait, bound_ms, what):
    """AssertionError naming `what` and the figures when the Wait `wait` (measure(),
    started()) made the user wait past `bound_ms` (its .own_ms: the machine's load
    does not count), its step did not end while sampled, or the answer it waited for
    never came."""
    if getattr(wait, "answered", None) is False:
        raise AssertionError("%s: the program's answer never came on the screen while the ruler ran: %r" %
                             (what, wait))
    if not wait.settled:
        raise AssertionError("%s: the program was still busy when the ruler stopped: %r" % (what, wait))
    if wait.own_ms > bound_ms:
        raise AssertionError("%s took %.0f ms, past its bound of %.0f ms: %r" % (what, wait.own_ms, bound_ms, wait))
    return wait


def read_bytes(pid):
    """The bytes the process `pid` has read through the system so far, from files and
    sockets alike (/proc/PID/io): a read of a whole file counts, whatever the
    machine's speed."""
    with open("/proc/%d/io" % pid) as f:
        for line in f:
            if line.startswith("rchar:"):
                return int(line.split()[1])
    raise AssertionError("no rchar in /proc/%d/io" % pid)


def _memory(pid):
    rss = hwm = 0
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1])
            elif line.startswith("VmHWM:"):
                hwm = int(line.split()[1])
    return rss, hwm


class _Task:
    """A thread's /proc files (stat, syscall, schedstat) kept open: each read from
    their start gives the values of now, without opening them again (the harness
    samples them every few ms)."""

    def __init__(self, task):
        self.task = task
        self.fds = []
        try:
            for name in ("stat", "syscall", "schedstat"):
                self.fds.append(os.open(task + "/" + name, os.O_RDONLY))
        except OSError:
            self.close()
            raise

    def read(self):
        """(waiting for input, the wait's timeout in s or None, ns on the CPU so far,
        ns runnable but kept off the CPU so far)."""
        stat, call, sched = (os.pread(fd, 4096, 0) for fd in self.fds)
        return _parse_sample(self.task, stat, call, sched)

    def close(self):
        for fd in self.fds:
            with contextlib.suppress(OSError):
                os.close(fd)
        self.fds = []

    def __del__(self):
        self.close()


def _parse_sample(task, stat, call, sched):
    state = stat.rsplit(b")", 1)[1].split()[0] if stat else b"X"
    # A thread that has ended (the process exits, not yet reaped) waits for nothing.
    if state in (b"Z", b"X"):
        raise ProcessLookupError(task)
    call = call.split()
    ran, delay = (int(v) for v in sched.split()[:2])
    # A thread stopped (a signal, a debugger) still shows the poll it was in, yet it
    # takes no input: it is not idle, the program is frozen.
    idle = state not in (b"T", b"t") and call[0] != b"running" and int(call[0]) in _IDLE_CALLS
    timeout = None
    if idle and int(call[0]) in _TIMEOUT_ARG:
        ms = int(call[1 + _TIMEOUT_ARG[int(call[0])]], 16) & 0xFFFFFFFF
        timeout = None if ms >= 0x80000000 else ms / 1000.0  # negative: no timeout
    return idle, timeout, ran, delay


def _read_sample(task):
    """(waiting for input, the wait's timeout in s or None, ns on the CPU so far, ns
    runnable but kept off the CPU so far)."""
    out = []
    for name in ("stat", "syscall", "schedstat"):
        with open(task + "/" + name, "rb") as f:
            out.append(f.read())
    return _parse_sample(task, *out)


def _sample(task):
    idle, _, ran, _ = _read_sample(task)
    return not idle, ran


class Stretch:
    """A busy stretch of the main thread: .start, .end (monotonic s), .cpu (ns), .delay
    (ns runnable but kept off the CPU by others), and .timer: it began when the wait
    before it timed out (a timer's wake-up, not an event's)."""

    def __init__(self, start, end, cpu, timer, delay=0):
        self.start, self.end, self.cpu, self.timer, self.delay = start, end, cpu, timer, delay

    def __repr__(self):
        return "Stretch(%.4f-%.4f, cpu %.1f ms%s)" % (self.start, self.end, self.cpu / 1e6,
                                                      ", timer" if self.timer else "")


class _Tracker:
    """The main thread's busy stretches from its samples, one at a time: busy while it
    is not blocked in its event loop's wait; a thread found waiting again that has run
    since the sample before made a stretch of its own in between (shorter than the
    sampling). A stretch that starts when the wait before it had run out its timeout
    is a timer's wake-up; a short one (`tick_ns` on the CPU at most) is a tick, which
    neither ends nor lengthens a quiet time (.quiet_since: the end of the last other
    stretch). With `short_ticks`, every stretch that short is one (an event's work
    that short is done by then). A stretch that took long, its time kept off the CPU
    aside (a thread stopped, blocked), is no tick however little it ran."""

    def __init__(self, tick_ns, short_ticks=False):
        self.tick_ns, self.short_ticks = tick_ns, short_ticks
        self.stretches = []
        self.current = None  # [start, ran before it, timer, delay before it]
        self.wait = None  # (entered after, timeout) of the wait the thread is in
        self.prev_t = self.prev_ran = None
        self.prev_delay = 0
        self.quiet_since = None

    def is_tick(self, s):
        return (s.timer or self.short_ticks) and s.cpu <= self.tick_ns and \
            s.end - s.start - s.delay / 1e9 <= _TICK_LONGEST

    def timer_due(self, t):
        w = self.wait
        return w is not None and w[0] is not None and w[1] is not None and t >= w[0] + w[1] - _TIMER_SLACK

    def add(self, t, idle, timeout, ran, delay=0):
        first = self.prev_ran is None
        ran_since = not first and ran != self.prev_ran
        entered = self.wait is None
        if not idle:
            if self.current is None:
                self.current = [t, ran if first else self.prev_ran, self.timer_due(t), delay if first else self.prev_delay]
            self.wait = None
        elif self.current is not None:
            self.close(t, ran, delay)
            entered = True
        elif ran_since:
            # Woke, worked and went back to wait between the two samples.
            used = (ran - self.prev_ran + delay - self.prev_delay) / 1e9
            self.current = [max(self.prev_t, t - used), self.prev_ran, self.timer_due(t), self.prev_delay]
            self.close(t, ran, delay)
            entered = True
        if idle and entered:
            self.wait = (self.prev_t, timeout)
        self.prev_t, self.prev_ran, self.prev_delay = t, ran, delay

    def close(self, t, ran, delay):
        if self.current is None:
            return
        start, before, timer, delayed = self.current
        s = Stretch(start, t, ran - before, timer, delay - delayed)
        self.stretches.append(s)
        self.current = None
        if not self.is_tick(s) or self.quiet_since is None:
            self.quiet_since = t

    @property
    def busy(self):
        return self.current is not None


def _step(stretches, event, gap, is_tick, answered=None):
    """The stretches of the step that `event` (monotonic s) started: the one the
    thread is in at the event, or else the first after it, and each next one that
    starts less than `gap` s after the one before ends, or before `answered` (when
    the answer was seen on the screen: the step lasts until it came, however long
    the program waited in between); ticks are no part of it and do not break it.
    -> (step, ticks)."""
    step, ticks = [], []
    for s in stretches:
        if s.end <= event:
            continue
        if s.start >= event and is_tick(s):
            ticks.append(s)
            continue
        if step and s.start - step[-1].end >= gap and (answered is None or s.start >= answered):
            break
        step.append(s)
    return step, [t for t in ticks if not step or t.start < step[-1].end + gap]


def wait_idle(pid, quiet=0.25, timeout=15, period=0.005, display=None):
    """Until the program's main thread has waited for input `quiet` s on end. With
    `display`, the window manager must have waited as long too, and each idle stretch
    starts with a round trip through the X server: what the server still held for the
    program (the last X event sent, a window the manager mapped) has reached it by
    then, so a program that only looked idle wakes within the stretch. (The server's
    own time is no measure: it runs timers of its own every few ms.) A timer's short
    wake-up (a tick, as measure() tells them) does not end the quiet time: a program
    whose timer runs more often than `quiet` is idle all the same. A thread stopped
    (a signal, a debugger) is not idle, whatever poll it shows. While the machine
    keeps a runnable program from running, `timeout` is drawn out (up to four times):
    a loaded machine makes the wait longer, not a failure. The threads are sampled
    every `period` s, often enough that two timers' wake-ups are seldom taken for
    one stretch (through files kept open: a sample costs little); the failure names
    what the threads did last."""
    pids = [pid] + ([display.window_manager_pid()] if display is not None else [])
    tasks = [_Task("/proc/%d/task/%d" % (p, p)) for p in pids]
    try:
        _wait_idle(tasks, quiet, timeout, period, display)
    finally:
        for task in tasks:
            task.close()


def _wait_idle(tasks, quiet, timeout, period, display):
    trackers = [_Tracker(2e6, short_ticks=True) for _ in tasks]
    for task, tr in zip(tasks, trackers):
        tr.add(time.monotonic(), *task.read())
    first = now = start = time.monotonic()
    end, last_end = now + timeout, now + 4 * timeout
    synced = display is None
    while True:
        if not synced:
            display.round_trip()
            synced = True
            start = time.monotonic()
        time.sleep(period)
        now = time.monotonic()
        for task, tr in zip(tasks, trackers):
            tr.add(now, *task.read())
        if any(tr.quiet_since is not None and tr.quiet_since > start for tr in trackers):
            start, synced = now, display is None
        elif not any(tr.busy for tr in trackers) and now - start >= quiet:
            return
        if now > end:
            if now < last_end and _starved(tasks[0].task):
                end = now + 1.0
            else:
                raise AssertionError("the program stayed busy for %.0f s (%s)" % (now - first, "; ".join(
                    "%s: %s, its last stretches %r" % (task.task, "busy" if tr.busy else "waiting for input",
                                                      tr.stretches[-5:]) for task, tr in zip(tasks, trackers))))


def _starved(task, span=0.05):
    """Whether the thread spent most of the next `span` s runnable but not running."""
    with contextlib.suppress(OSError, IndexError, ValueError):
        with open(task + "/schedstat") as f:
            waited = int(f.read().split()[1])
        time.sleep(span)
        with open(task + "/schedstat") as f:
            return int(f.read().split()[1]) - waited > 0.5 * span * 1e9
    return False


# The time of the last X event the harness sent itself (through the X server's test
# extension, on its own connection) while measure() runs its action.
_timed = {"on": False, "at": None}


def measure(pid, action, settle=0.5, gap=0.15, timeout=30, period=0.002, tick_ms=5.0, answer=None):
    """The user's wait for `action` (a callable that sends X events).

    The step is counted from the action's last event: the release of a click or of
    the last key that Window.click/double_click/right_click/key or
    Display.mouseup/mousedown send while measure() runs (they send it themselves, on
    the harness's own X connection, and take its time at a round trip); for other
    actions (a tool of its own, xdotool), from the start of the last busy stretch that
    began while the action ran (the answer to its last event), else from when it
    returned. A press long before the release does not start the step.

    The main thread is sampled every `period` s: it is busy while it is not blocked in
    its event loop's poll (/proc/PID/task/PID/syscall) or has run since the previous
    sample (schedstat). The step is the busy stretch at or after the event and every
    one that starts less than `gap` s after the previous ends, as the program's event
    loop runs them: a timer's wake-up that did no more than `tick_ms` on the CPU (the
    grid's 0.5 s timer, the pointer's panel) is no part of it, neither lengthens nor
    ends it, and does not keep the program from counting as idle. The poll's own
    timeout tells a timer's wake-up from an event's. Sampling ends once the thread
    has waited for input `settle` s on end after the action. A process that ends in
    the step ends it there (File → Exit; .ended).

    With `answer`, a callable true once the program's answer to the action is on the
    screen (its window, its box): a quiet program alone does not end the step, which
    lasts until the answer is seen and takes in every stretch up to it, however long
    the program waited between them (a timer, a nested event loop, a freeze): the
    wait ends with the stretch that showed the answer (or a later one within `gap`).
    It is asked every few hundredths of a second while sampling goes on; .answered
    says whether it came within `timeout`, .answer_ms when it was seen.

    Wait: .wait_ms (from the event to the end of the step's last stretch), .cpu_ms
    (the main thread on the CPU in the step), .busy_ms, .stretches [(start, end) ms],
    .stretch_cpu_ms [ms each], .blocked_ms (busy, yet neither on the CPU nor waiting
    for it: a lock, a sleep), .ticks [(start, end) ms] left out, .ended, .settled
    (sampling ended on the quiet or the process's end, not on `timeout`), .sent_ms
    (the action's whole run), .event_ms (its last event, from its start), .timed (the
    event's time was taken at its sending), .rss_kb, .hwm_kb, .delay_ms (runnable in
    the step but kept off the CPU by other processes), .own_ms (wait_ms less
    delay_ms)."""
    task = _Task("/proc/%d/task/%d" % (pid, pid))
    try:
        return _measure(task, pid, action, settle, gap, timeout, period, tick_ms, answer)
    finally:
        task.close()


def _measure(task, pid, action, settle, gap, timeout, period, tick_ms, answer):
    tracker = _Tracker(tick_ms * 1e6)
    state = {"stop": False, "ended": False}
    tracker.add(time.monotonic(), *task.read())
    # A timer's wake-up is told by its wait's timeout counted from when the thread
    # began waiting: for the wait it is in now, that is known once it has woken. A
    # timer due soon is let run first.
    prime = tracker.wait[1] if tracker.wait is not None and tracker.wait[1] is not None else None
    prime_until = time.monotonic() + prime + 0.02 if prime is not None and prime <= 0.6 else 0

    def sampler():
        # Samples on time on a loaded machine: the sampler mostly sleeps, and takes
        # the CPU first when it wakes.
        with contextlib.suppress(OSError, AttributeError):
            os.setpriority(os.PRIO_PROCESS, threading.get_native_id(), -20)
        while not state["stop"]:
            now = time.monotonic()
            try:
                tracker.add(now, *task.read())
            except (OSError, ValueError, IndexError):
                state["ended"] = True
                break
            time.sleep(period)
        tracker.close(time.monotonic(), tracker.prev_ran, tracker.prev_delay)

    th = threading.Thread(target=sampler, daemon=True)
    th.start()
    while time.monotonic() < prime_until and not tracker.stretches and th.is_alive():
        time.sleep(period)
    while tracker.busy and time.monotonic() < prime_until + 0.1:
        time.sleep(period)
    t_start = time.monotonic()
    _timed.update(on=True, at=None)
    try:
        action()
    finally:
        _timed["on"] = False
    t_sent = time.monotonic()
    end = t_sent + timeout
    settled = False
    answered = None
    while time.monotonic() < end and th.is_alive():
        time.sleep(0.02)
        if answer is not None and answered is None:
            if not answer():
                continue
            answered = time.monotonic()
        quiet = tracker.quiet_since
        if not tracker.busy and time.monotonic() - max(quiet or t_sent, t_sent) >= settle:
            settled = True
            break
    if answer is not None and answered is None and not th.is_alive() and answer():
        answered = time.monotonic()  # the process's end (its answer) ended the sampling
    state["stop"] = True
    th.join()
    w = Wait()
    w.timed = _timed["at"] is not None
    if w.timed:
        w.event = _timed["at"]
    else:
        # The last event is sent near the action's end: the last stretch that began
        # while the action ran and ended less than `gap` before it returned answers
        # it (an earlier event's work ended before that).
        during = [s for s in tracker.stretches if t_start <= s.start <= t_sent and s.end > t_sent - gap and
                  not tracker.is_tick(s)]
        w.event = min(during[-1].start, t_sent) if during else t_sent
    step, ticks = _step(tracker.stretches, w.event, gap, tracker.is_tick, answered)
    w.stretches = [((max(s.start, w.event) - w.event) * 1000, (s.end - w.event) * 1000) for s in step]
    w.stretch_cpu_ms = [s.cpu / 1e6 * ((s.end - max(s.start, w.event)) / (s.end - s.start) if s.end > s.start else 1)
                        for s in step]
    w.ticks = [((s.start - w.event) * 1000, (s.end - w.event) * 1000) for s in ticks]
    w.wait_ms = w.stretches[-1][1] if step else 0.0
    w.busy_ms = sum(b - a for a, b in w.stretches)
    w.cpu_ms = sum(w.stretch_cpu_ms)
    # Busy, neither on the CPU nor waiting for it: blocked (a lock, a sleep, a file).
    w.delay_ms = sum(s.delay for s in step) / 1e6
    w.blocked_ms = max(0.0, w.busy_ms - w.cpu_ms - w.delay_ms)
    w.ended = state["ended"] and bool(step) and step[-1] is tracker.stretches[-1]
    w.settled = settled or w.ended
    w.answered = None if answer is None else answered is not None
    w.answer_ms = None if answered is None else (answered - w.event) * 1000
    w.sent_ms = (t_sent - t_start) * 1000
    w.event_ms = (w.event - t_start) * 1000
    w.rss_kb, w.hwm_kb = _memory(pid) if not state["ended"] else (0, 0)
    return w
