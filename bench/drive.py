#!/usr/bin/python3
"""Drives the start-up, memory, idle and sheet measurements.

Started by bench/run with DISPLAY pointing at a private Xvfb server.
Everything is measured against a floor that Qt itself sets, in the same
run, with the runs of both sides alternating so that a busy machine
slows both alike.

The X side is watched through Xlib (ctypes, no Python packages needed):
a window counts as shown when the server reports the first damage to it
(XDamage), which is the moment the program's first paint reached the
screen, not merely the moment the window was mapped.
"""

import argparse
import ctypes
import ctypes.util
import os
import select
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# --- Xlib through ctypes -------------------------------------------------

SubstructureNotifyMask = 1 << 19
CreateNotify = 16
MapNotify = 19
XDamageReportNonEmpty = 3


class X:
    def __init__(self):
        xlib_name = ctypes.util.find_library("X11") or "libX11.so.6"
        damage_name = ctypes.util.find_library("Xdamage") or "libXdamage.so.1"
        self.xlib = ctypes.CDLL(xlib_name)
        self.xdamage = ctypes.CDLL(damage_name)
        xl, xd = self.xlib, self.xdamage
        xl.XOpenDisplay.restype = ctypes.c_void_p
        xl.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xl.XDefaultRootWindow.restype = ctypes.c_ulong
        xl.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        xl.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        xl.XConnectionNumber.argtypes = [ctypes.c_void_p]
        xl.XPending.argtypes = [ctypes.c_void_p]
        xl.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        xl.XFlush.argtypes = [ctypes.c_void_p]
        xl.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        xl.XInternAtom.restype = ctypes.c_ulong
        xl.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        xl.XGetWindowProperty.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
            ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        xl.XFree.argtypes = [ctypes.c_void_p]
        xd.XDamageQueryExtension.argtypes = [
            ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
        xd.XDamageCreate.restype = ctypes.c_ulong
        xd.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        xd.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]

        # Windows come and go between our look-ups; a BadWindow must not
        # end the driver.
        handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
        self._error_handler = handler_type(lambda d, e: 0)
        xl.XSetErrorHandler.argtypes = [handler_type]
        xl.XSetErrorHandler(self._error_handler)

        self.dpy = xl.XOpenDisplay(None)
        if not self.dpy:
            sys.exit("cannot open display %s" % os.environ.get("DISPLAY"))
        base, err = ctypes.c_int(), ctypes.c_int()
        if not xd.XDamageQueryExtension(self.dpy, ctypes.byref(base), ctypes.byref(err)):
            sys.exit("the X server has no DAMAGE extension")
        self.damage_notify = base.value  # XDamageNotify is the first event
        self.root = xl.XDefaultRootWindow(self.dpy)
        xl.XSelectInput(self.dpy, self.root, SubstructureNotifyMask)
        xl.XSync(self.dpy, 0)
        self.fd = xl.XConnectionNumber(self.dpy)
        self.net_wm_name = xl.XInternAtom(self.dpy, b"_NET_WM_NAME", 0)
        self.damages = {}  # window -> damage object
        self._event = (ctypes.c_long * 24)()

    def name(self, window):
        actual_type = ctypes.c_ulong()
        actual_format = ctypes.c_int()
        nitems = ctypes.c_ulong()
        after = ctypes.c_ulong()
        data = ctypes.c_void_p()
        status = self.xlib.XGetWindowProperty(
            self.dpy, window, self.net_wm_name, 0, 1024, 0, 0, ctypes.byref(actual_type),
            ctypes.byref(actual_format), ctypes.byref(nitems), ctypes.byref(after),
            ctypes.byref(data))
        if status != 0 or not data.value:
            return ""
        text = ctypes.string_at(data.value, nitems.value).decode("utf-8", "replace")
        self.xlib.XFree(data)
        return text

    def events(self, timeout):
        """Yields (kind, window) until no event arrives within timeout."""
        self.xlib.XFlush(self.dpy)
        while True:
            if not self.xlib.XPending(self.dpy):
                ready, _, _ = select.select([self.fd], [], [], timeout)
                if not ready:
                    return
                if not self.xlib.XPending(self.dpy):
                    continue
            self.xlib.XNextEvent(self.dpy, ctypes.byref(self._event))
            ev = self._event
            etype = ev[0] & 0xFFFFFFFF
            if etype == CreateNotify:
                # Offsets of XCreateWindowEvent on LP64: parent at 32,
                # window at 40. Watching from creation on means no paint
                # is missed, however fast the client is.
                window = ev[5]
                damage = self.xdamage.XDamageCreate(self.dpy, window, XDamageReportNonEmpty)
                self.damages[window] = damage
                self.xlib.XFlush(self.dpy)
            elif etype == MapNotify:
                yield ("map", ev[5])
            elif etype == self.damage_notify:
                window, damage = ev[4], ev[5]
                # Re-arm, so the next paint is reported too.
                self.xdamage.XDamageSubtract(self.dpy, damage, 0, 0)
                self.xlib.XFlush(self.dpy)
                yield ("damage", window)


# --- one run of a program ------------------------------------------------

class Run:
    pass


def proc_cpu_ticks(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # fields[0] is the state (field 3); utime and stime are fields 14, 15.
    return int(fields[11]) + int(fields[12])


def proc_switches(pid):
    total = 0
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                total += int(line.split()[1])
    return total


# GNU time (Debian package "time"): the peak memory of a program alone.
TIME = "/usr/bin/time"
# Runs per program for the peak memory, besides the timed ones.
MEMORY_RUNS = 3

SETTINGS_DIR = os.path.join(".config", "Velmor GmbH")
SETTINGS_FILE = os.path.join(SETTINGS_DIR, "ParameterTAUVO.ini")


def start_and_close(x, program, title, idle_seconds=0, settings_check=True, settings=None, wrapper=(),
                    wait_for_simulation=False, timeout=30, settle_seconds=0, measure_memory=False):
    """Starts program with a fresh HOME (holding the given settings file
    text, if any), waits for the first paint of the window called title,
    optionally lets it sit, closes it with Alt+X and waits for it to end.
    wrapper is a command put in front of the program (valgrind);
    wait_for_simulation also waits for the first paint of the simulation
    window; settle_seconds more pass before Alt+X. Returns a Run;
    run.settings is the settings file it left behind. With
    measure_memory the program runs under /usr/bin/time, whose %M is its
    peak memory (run.maxrss_kb): the rusage of a child spawned from this
    interpreter would start from the interpreter's own peak."""
    home = tempfile.mkdtemp(prefix="tauvo-bench-home-")
    if settings is not None:
        os.makedirs(os.path.join(home, SETTINGS_DIR))
        with open(os.path.join(home, SETTINGS_FILE), "w") as f:
            f.write(settings)
    runtime = tempfile.mkdtemp(prefix="tauvo-bench-run-")
    env = dict(os.environ)
    env["HOME"] = home
    env["XDG_RUNTIME_DIR"] = runtime
    for key in ("XDG_CONFIG_HOME", "QT_QPA_PLATFORM"):
        env.pop(key, None)

    run = Run()
    run.sim_damages = 0
    # Drain what is left of the previous run before the clock starts.
    for _ in x.events(0):
        pass
    t0 = time.monotonic()
    peak_file = os.path.join(runtime, "peak.txt")
    if measure_memory:
        wrapper = [TIME, "-o", peak_file, "-f", "%M"] + list(wrapper)
    argv = list(wrapper) + [program]
    pid = os.posix_spawn(argv[0], argv, env)
    pidfd = os.pidfd_open(pid)
    run.pid = pid
    run.map = run.paint = None
    wid = None
    sim = None
    sim_painted = False
    deadline = t0 + timeout

    def waiting():
        return (run.paint is None or (idle_seconds and sim is None)
                or (wait_for_simulation and not sim_painted))

    while waiting():
        if time.monotonic() > deadline:
            os.kill(pid, 9)
            os.waitpid(pid, 0)
            sys.exit("%s: no painted window '%s' within %d s" % (program, title, timeout))
        ready, _, _ = select.select([pidfd], [], [], 0)
        if ready:
            _, status, _ = os.wait4(pid, 0)
            sys.exit("%s ended before its window was painted (status %d)" % (program, status))
        for kind, window in x.events(0.05):
            if kind == "map" and wid is None and x.name(window) == title:
                wid = window
                run.map = time.monotonic() - t0
            elif kind == "map" and x.name(window) == "Simulation":
                sim = window
            elif kind == "damage" and window == wid and run.paint is None:
                run.paint = time.monotonic() - t0
            elif kind == "damage" and window == sim:
                sim_painted = True
            if not waiting():
                break

    # A program slowed down by valgrind may still be handling its start
    # (the window's activation among it) when the driver has seen the
    # paints; Alt+X then meets a different program than a user's would.
    settle_end = time.monotonic() + settle_seconds
    while time.monotonic() < settle_end:
        for _ in x.events(0.1):
            pass

    if idle_seconds:
        # Let the start-up settle, then count only what sitting open costs.
        settle_end = time.monotonic() + 3
        while time.monotonic() < settle_end:
            for _ in x.events(0.1):
                pass
        ticks0, switches0 = proc_cpu_ticks(pid), proc_switches(pid)
        idle_t0 = time.monotonic()
        idle_end = idle_t0 + idle_seconds
        while time.monotonic() < idle_end:
            for kind, window in x.events(min(0.5, max(0.0, idle_end - time.monotonic()))):
                if kind == "damage" and window == sim:
                    run.sim_damages += 1
        ticks1, switches1 = proc_cpu_ticks(pid), proc_switches(pid)
        run.idle_wall = time.monotonic() - idle_t0
        run.idle_cpu = (ticks1 - ticks0) / os.sysconf("SC_CLK_TCK")
        run.idle_switches = switches1 - switches0

    t_close = time.monotonic()
    subprocess.run(["xdotool", "windowfocus", "--sync", str(wid), "key", "alt+x"], check=True)
    ready, _, _ = select.select([pidfd], [], [], timeout)
    if not ready:
        os.kill(pid, 9)
        os.waitpid(pid, 0)
        sys.exit("%s did not end within %d s of Alt+X" % (program, timeout))
    _, status, usage = os.wait4(pid, 0)
    os.close(pidfd)
    run.end = time.monotonic() - t0
    run.close = time.monotonic() - t_close
    run.exit_code = os.waitstatus_to_exitcode(status)
    run.maxrss_kb = None
    if measure_memory:
        with open(peak_file) as f:
            run.maxrss_kb = int(f.read().split()[-1])
    run.cpu = usage.ru_utime + usage.ru_stime
    run.usage = usage
    if run.exit_code != 0:
        sys.exit("%s ended with exit code %d" % (program, run.exit_code))
    run.settings = None
    if settings_check:
        ini = os.path.join(home, SETTINGS_FILE)
        if not os.path.isfile(ini):
            sys.exit("%s left no settings file behind (%s)" % (program, ini))
        with open(ini) as f:
            run.settings = f.read()
    shutil.rmtree(home, ignore_errors=True)
    shutil.rmtree(runtime, ignore_errors=True)
    return run


# --- the measurements ----------------------------------------------------

def ratio_line(label, ours, floor, unit, goal, fmt="%.1f"):
    r = ours / floor
    verdict = "ok" if r <= goal else "OVER GOAL"
    print(("  %-28s " + fmt + " %s vs " + fmt + " %s  -> %.2fx (goal <= %.1fx: %s)")
          % (label, ours, unit, floor, unit, r, goal, verdict))
    return r


def compare(x, args, label, settings=None, table=False, goals=True, with_forms=False):
    """Alternating runs of the program and the bare window; with_forms adds
    the program's windows alone (args.forms) as a third, in turn."""
    with_forms = with_forms and args.forms
    print("%s: %d alternating runs each against the bare window%s"
          % (label, args.runs, " and the program's windows alone" if with_forms else ""))
    prog, bare, forms = [], [], []
    order = [("prog", args.program, args.title), ("bare", args.bare, args.bare_title)]
    if with_forms:
        order.append(("forms", args.forms, args.forms_title))
    for i in range(args.runs):
        # Each program goes first, second (and third) equally often.
        turn = i % len(order)
        for kind, program, title in order[turn:] + order[:turn]:
            if kind == "prog":
                prog.append(start_and_close(x, program, title, settings=settings))
            elif kind == "bare":
                bare.append(start_and_close(x, program, title, settings_check=False))
            else:
                forms.append(start_and_close(x, program, title, settings_check=False))
            time.sleep(0.2)
    # Peak memory from runs of their own under /usr/bin/time: wrapped, the
    # timed runs would carry the wrapper's start (some 6 ms of CPU here).
    # It hardly varies; each timed run is given the median of its kind.
    peaks = {"prog": [], "bare": [], "forms": []}
    for i in range(MEMORY_RUNS):
        for kind, program, title in order:
            peaks[kind].append(start_and_close(x, program, title, settings=settings if kind == "prog" else None,
                                               settings_check=(kind == "prog"), measure_memory=True).maxrss_kb)
            time.sleep(0.2)
    for kind, runs in (("prog", prog), ("bare", bare), ("forms", forms)):
        for r in runs:
            r.maxrss_kb = statistics.median(peaks[kind])
    if table:
        print("  %-6s %10s %10s %10s %10s %10s %10s %10s %10s %10s"
              % ("run", "map ms", "paint ms", "close ms", "end ms", "cpu ms", "user ms", "sys ms", "faults",
                 "maxrss KB"))
        for name, runs in (("prog", prog), ("bare", bare), ("forms", forms)):
            for r in runs:
                print("  %-6s %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f %10.1f %10d %10d"
                      % (name, r.map * 1e3, r.paint * 1e3, r.close * 1e3, r.end * 1e3, r.cpu * 1e3,
                         r.usage.ru_utime * 1e3, r.usage.ru_stime * 1e3, r.usage.ru_minflt, int(r.maxrss_kb)))
    med = lambda runs, attr: statistics.median(getattr(r, attr) for r in runs)
    pair = lambda attr: statistics.median(getattr(p, attr) / getattr(b, attr) for p, b in zip(prog, bare))
    print("  medians (ours vs bare):")
    ratio_line("start to first paint", med(prog, "paint") * 1e3, med(bare, "paint") * 1e3, "ms", 1.3)
    ratio_line("start to exit (Alt+X)", med(prog, "end") * 1e3, med(bare, "end") * 1e3, "ms", 1.3)
    ratio_line("CPU time of the whole run", med(prog, "cpu") * 1e3, med(bare, "cpu") * 1e3, "ms", 1.3)
    ratio_line("peak memory (max RSS)", med(prog, "maxrss_kb") / 1024, med(bare, "maxrss_kb") / 1024, "MiB", 1.2)
    # Where the CPU time goes: the program's own work, or the kernel's
    # (mapping libraries, page faults, threads).
    print("  CPU split: user %.1f vs %.1f ms, system %.1f vs %.1f ms, minor page faults %d vs %d"
          % (statistics.median(r.usage.ru_utime for r in prog) * 1e3,
             statistics.median(r.usage.ru_utime for r in bare) * 1e3,
             statistics.median(r.usage.ru_stime for r in prog) * 1e3,
             statistics.median(r.usage.ru_stime for r in bare) * 1e3,
             statistics.median(r.usage.ru_minflt for r in prog), statistics.median(r.usage.ru_minflt for r in bare)))
    print("  median of the per-pair ratios: start to exit %.2fx, start to first paint %.2fx, "
          "CPU %.2fx, max RSS %.2fx" % (pair("end"), pair("paint"), pair("cpu"), pair("maxrss_kb")))
    if forms:
        # Where the program's share lies: in the windows it must show (Qt's
        # cost for the specified forms), or in its own work on top of them.
        cpu = lambda runs: med(runs, "cpu") * 1e3
        rss = lambda runs: med(runs, "maxrss_kb") / 1024
        print("  the program's windows alone (both forms, nothing else): CPU %.1f ms, %.2fx the bare window; "
              "max RSS %.1f MiB, %.2fx" % (cpu(forms), cpu(forms) / cpu(bare), rss(forms), rss(forms) / rss(bare)))
        print("  the program against its windows alone: CPU %.2fx, max RSS %.2fx; minor page faults %d"
              % (cpu(prog) / cpu(forms), rss(prog) / rss(forms),
                 statistics.median(r.usage.ru_minflt for r in forms)))
    return prog


def startup(x, args):
    first = compare(x, args, "Start-up and peak memory, first start (fresh HOME each run)", table=True,
                    with_forms=True)
    print()
    # The settings a first start leaves behind: the start every later day.
    settings = first[-1].settings
    compare(x, args, "Same, second start (settings file from a first start, simulation window shown)",
            settings=settings)
    print()
    hidden = settings.replace("SimV=true", "SimV=false")
    if hidden == settings:
        sys.exit("the settings file has no SimV=true to switch off")
    compare(x, args, "For comparison: second start with the simulation window hidden (SimV=false)",
            settings=hidden)


def idle(x, args):
    print("Idle: the program open for %d s with the simulation window shown and blinking"
          % args.idle_seconds)
    r = start_and_close(x, args.program, args.title, idle_seconds=args.idle_seconds)
    share = 100.0 * r.idle_cpu / r.idle_wall
    verdict = "ok" if share < 1.0 else "OVER GOAL"
    print("  CPU %.2f s in %.1f s = %.2f %% of one core (goal < 1 %%: %s); %d context switches (%.1f/s), "
          "%d repaints of the simulation window seen (%.1f/s)"
          % (r.idle_cpu, r.idle_wall, share, verdict, r.idle_switches, r.idle_switches / r.idle_wall,
             r.sim_damages, r.sim_damages / r.idle_wall))
    if r.sim_damages == 0:
        sys.exit("the simulation window never repainted: it is not blinking, the idle figure means nothing")
    return share


def callgrind_total(path):
    """The instructions a callgrind output file counts, all threads."""
    with open(path) as f:
        for line in f:
            if line.startswith(("summary:", "totals:")):
                return int(line.split()[1])
    sys.exit("%s holds no instruction total" % path)


def callgrind(x, args):
    """Instruction counts of a first start of each program under callgrind
    (its main process, all threads):
    the steady figure to decide by on a machine whose timings scatter.
    Both windows of the program are painted before Alt+X closes it."""
    os.makedirs(args.callgrind_dir, exist_ok=True)
    print("Instructions of one first start under callgrind (all threads, closed with Alt+X %.1f s after "
          "the paints), %d runs each;" % (args.callgrind_settle, args.callgrind_runs))
    print("  output files in %s" % args.callgrind_dir)
    totals = {"prog": [], "bare": [], "forms": []}
    programs = [("bare", args.bare, args.bare_title), ("prog", args.program, args.title)]
    if args.forms:
        programs.append(("forms", args.forms, args.forms_title))
    for i in range(args.callgrind_runs):
        for kind, program, title in programs:
            out = os.path.join(args.callgrind_dir, "callgrind.%s.%d" % (kind, i + 1))
            # Qt forks helper processes that valgrind follows; each writes
            # its own file, and only the program's own process is counted.
            wrapper = ["/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=" + out + ".%p"]
            run = start_and_close(x, program, title, settings_check=(kind == "prog"), wrapper=wrapper,
                                  wait_for_simulation=(kind != "bare"), timeout=300,
                                  settle_seconds=args.callgrind_settle)
            totals[kind].append(callgrind_total("%s.%d" % (out, run.pid)))
    prog = statistics.median(totals["prog"]) / 1e6
    bare = statistics.median(totals["bare"]) / 1e6
    extra = prog - bare
    print("  bare window  %s M" % ", ".join("%.1f" % (t / 1e6) for t in totals["bare"]))
    print("  program      %s M" % ", ".join("%.1f" % (t / 1e6) for t in totals["prog"]))
    verdict = "ok" if extra <= 50 else "OVER GOAL"
    print("  medians: %.1f M vs %.1f M -> %.2fx, %.1f M beyond the bare window (goal <= 50 M: %s)"
          % (prog, bare, prog / bare, extra, verdict))
    if totals["forms"]:
        forms = statistics.median(totals["forms"]) / 1e6
        print("  windows alone %s M: %.1f M beyond the bare window; the program %.1f M beyond its windows"
              % (", ".join("%.1f" % (t / 1e6) for t in totals["forms"]), forms - bare, prog - forms))
    return extra


def sheet(args):
    print("Sheet: 600 dpi PDF through QPrinter (HighResolution, PdfFormat), %d alternating processes each"
          % args.runs)
    modes = ["sheet", "line", "line-sheetfont", "lines-sheetfaces"]
    results = {m: [] for m in modes}
    for i in range(args.runs):
        order = modes if i % 2 == 0 else list(reversed(modes))
        for m in order:
            env = dict(os.environ)
            env.setdefault("XDG_RUNTIME_DIR", tempfile.gettempdir())
            out = subprocess.run([args.sheet, m, "20"], env=env, check=True, capture_output=True, text=True)
            fields = dict(kv.split("=", 1) for kv in out.stdout.split())
            results[m].append({k: float(v) for k, v in fields.items() if k != "mode"})
    med = lambda m, k: statistics.median(r[k] for r in results[m])
    for m in modes:
        print("  %-17s first %6.1f ms (begin %5.1f, paint %5.1f, end %5.1f), warm median %5.2f ms, %6d bytes"
              % (m, med(m, "first_ms"), med(m, "first_begin_ms"), med(m, "first_paint_ms"),
                 med(m, "first_end_ms"), med(m, "warm_median_ms"), med(m, "pdf_bytes")))
    print("Medians, sheet against one line:")
    r_first = ratio_line("first PDF of a process", med("sheet", "first_ms"), med("line", "first_ms"), "ms", 2.0)
    r_warm = ratio_line("each PDF after that", med("sheet", "warm_median_ms"), med("line", "warm_median_ms"),
                        "ms", 2.0, "%.2f")
    print("  where it goes: the sheet's font request costs %.2fx one line in the default font (look-up);"
          % (med("line-sheetfont", "warm_median_ms") / med("line", "warm_median_ms")))
    print("  one line in each of its two weights costs %.2fx (a second embedded font face); the sheet's"
          % (med("lines-sheetfaces", "warm_median_ms") / med("line", "warm_median_ms")))
    print("  thirty-odd texts and lines on top of those two faces cost %.2fx"
          % (med("sheet", "warm_median_ms") / med("lines-sheetfaces", "warm_median_ms")))
    return r_first, r_warm


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--program", required=True)
    p.add_argument("--title", default="Parameter TAUVO V 2.0")
    p.add_argument("--bare", required=True)
    p.add_argument("--bare-title", default="TAUVO bench bare window")
    p.add_argument("--forms", help="the program's windows alone (bench/forms_window.cpp), compared as well")
    p.add_argument("--forms-title", default="TAUVO bench forms window")
    p.add_argument("--sheet", required=True)
    p.add_argument("--runs", type=int, default=10)
    p.add_argument("--idle-seconds", type=int, default=30)
    p.add_argument("--callgrind-runs", type=int, default=2)
    p.add_argument("--callgrind-dir", default=tempfile.gettempdir())
    p.add_argument("--callgrind-settle", type=float, default=2.0,
                   help="seconds between the paints and Alt+X under callgrind")
    p.add_argument("--only", choices=["startup", "idle", "sheet", "callgrind"], action="append")
    args = p.parse_args()
    if not os.access(TIME, os.X_OK) and (not args.only or "startup" in args.only):
        sys.exit("%s is missing (Debian package \"time\"): it measures the peak memory" % TIME)
    only = set(args.only or ["startup", "idle", "sheet"])

    x = X()
    if "startup" in only:
        startup(x, args)
        print()
    if "idle" in only:
        idle(x, args)
        print()
    if "sheet" in only:
        sheet(args)
        print()
    if "callgrind" in only:
        callgrind(x, args)
        print()


if __name__ == "__main__":
    main()
