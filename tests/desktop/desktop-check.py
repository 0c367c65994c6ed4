#!/usr/bin/python3
"""The program as a user starts it on a desktop, judged by what the window
manager reports: the frames it put the windows in (_NET_FRAME_EXTENTS
around the client area the X server has), the active window
(_NET_ACTIVE_WINDOW), the stacking order and the work area. Nothing of the
program's own placement code is asked. Run inside a desktop session
(program-session.sh), with the program's path and one scenario:

  start      first start: the main window active, both windows inside the
             work area, the simulation window beside the main window on
             its monitor, over none of the form where the monitor has
             room for both, and neither window asking for attention
  drag       the main window's title bar dragged 80 pixels down with the
             pointer: it stays where it was dropped, the simulation window
             follows its real frame
  maximise   the main window maximised with docking on: the simulation
             window stays visible above it
  last-edge  the main window moved to the right edge of the last monitor:
             the simulation window docks on that monitor, beside it, and
             not across two monitors

The program runs with a home folder of its own and with QT_QPA_PLATFORM
removed, as a desktop starts it. Exit status 0 when every check holds,
1 otherwise, with what was seen.
"""
import os
import re
import subprocess
import sys
import tempfile
import time

MAIN_TITLE = "^Parameter TAUVO"
SIMULATION_TITLE = "^Simulation$"
failures = []


def run(*args):
    return subprocess.run(args, capture_output=True, text=True, timeout=20).stdout


def numbers(text):
    return [int(n, 0) for n in re.findall(r"(?:0x[0-9a-fA-F]+|-?\d+)", text.split("=", 1)[-1])]


def find(title, deadline=30):
    end = time.time() + deadline
    while time.time() < end:
        ids = run("xdotool", "search", "--onlyvisible", "--name", title).split()
        if ids:
            return int(ids[-1])
        time.sleep(0.1)
    return None


def frame(window):
    """(left, top, right, bottom) of the window's frame, inclusive."""
    info = run("xwininfo", "-id", str(window))
    x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
    y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
    w = int(re.search(r"Width:\s+(\d+)", info).group(1))
    h = int(re.search(r"Height:\s+(\d+)", info).group(1))
    extents = numbers(run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS"))
    left, right, top, bottom = extents if len(extents) == 4 else (0, 0, 0, 0)
    return (x - left, y - top, x + w - 1 + right, y + h - 1 + bottom)


def work_areas():
    """The work area of each monitor: the monitors xrandr lists, cut by the
    work area the window manager publishes for the whole screen."""
    whole = numbers(run("xprop", "-root", "_NET_WORKAREA"))[:4]
    wl, wt, ww, wh = whole if len(whole) == 4 else (0, 0, 1 << 16, 1 << 16)
    areas = []
    for m in re.finditer(r"(\d+)/\d+x(\d+)/\d+\+(\d+)\+(\d+)", run("xrandr", "--listmonitors")):
        w, h, x, y = map(int, m.groups())
        left, top = max(x, wl), max(y, wt)
        right, bottom = min(x + w, wl + ww) - 1, min(y + h, wt + wh) - 1
        areas.append((left, top, right, bottom))
    return areas or [(wl, wt, wl + ww - 1, wt + wh - 1)]


def inside(f, area):
    return f[0] >= area[0] and f[1] >= area[1] and f[2] <= area[2] and f[3] <= area[3]


def overlap(a, b):
    return not (a[2] < b[0] or b[2] < a[0] or a[3] < b[1] or b[3] < a[1])


def monitor_of(f, areas):
    cx, cy = (f[0] + f[2]) // 2, (f[1] + f[3]) // 2
    for area in areas:
        if area[0] <= cx <= area[2] and area[1] <= cy <= area[3]:
            return area
    return areas[0]


def check(condition, what):
    if not condition:
        failures.append(what)


def active_window():
    n = numbers(run("xprop", "-root", "_NET_ACTIVE_WINDOW"))
    return n[0] if n else None


def client_of(window):
    """The top-level client window the active window id stands for."""
    return window


def docked_beside(main, sim, areas, when, ids=None):
    area = monitor_of(main, areas)
    check(inside(sim, area), f"{when}: simulation frame {sim} not inside the work area {area} of the main window's monitor")
    room = (area[2] - area[0] + 1) >= (main[2] - main[0] + 1) + (sim[2] - sim[0] + 1)
    if room:
        check(not overlap(main, sim), f"{when}: simulation frame {sim} over the main window's frame {main}")
        # Beside the frame the window manager drew, on either side, with at
        # most the usual gap.
        right_gap = sim[0] - main[2] - 1
        left_gap = main[0] - sim[2] - 1
        check(0 <= right_gap <= 16 or 0 <= left_gap <= 16,
              f"{when}: simulation frame {sim} not beside the main window's frame {main}")
    else:
        # Too narrow for both (1024 pixels): they overlap no more than the
        # screen forces, and the main window, active, lies above, so the
        # form stays whole and only the simulation window's margin is hidden.
        width = lambda f: f[2] - f[0] + 1
        forced = width(main) + width(sim) - (area[2] - area[0] + 1)
        shared = min(main[2], sim[2]) - max(main[0], sim[0]) + 1
        check(shared <= forced, f"{when}: the windows {main} and {sim} overlap by {shared} pixels, "
                                f"more than the {forced} the screen forces")
        if shared > 0 and ids:
            stacking = numbers(run("xprop", "-root", "_NET_CLIENT_LIST_STACKING"))
            check(all(i in stacking for i in ids) and stacking.index(ids[0]) > stacking.index(ids[1]),
                  f"{when}: the simulation window lies over the main window's form (stacking {stacking})")


def main():
    scenario, program = sys.argv[1], sys.argv[2]
    home = tempfile.mkdtemp()
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"), LC_ALL="C.UTF-8")
    env.pop("QT_QPA_PLATFORM", None)
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        main_id = find(MAIN_TITLE)
        sim_id = find(SIMULATION_TITLE)
        if not main_id or not sim_id:
            print(f"desktop-check: windows not found as X11 windows (main {main_id}, simulation {sim_id})")
            return 1
        time.sleep(3)
        areas = work_areas()
        main_frame, sim_frame = frame(main_id), frame(sim_id)
        print(f"desktop-check: {scenario}: work areas {areas}, main {main_frame}, simulation {sim_frame}")

        check(active_window() == main_id, f"start: the active window is {active_window()}, not the main window {main_id}")
        check(inside(main_frame, monitor_of(main_frame, areas)),
              f"start: main frame {main_frame} not inside its monitor's work area")
        docked_beside(main_frame, sim_frame, areas, "start", (main_id, sim_id))
        for name, window in (("main", main_id), ("simulation", sim_id)):
            state = run("xprop", "-id", str(window), "_NET_WM_STATE")
            check("DEMANDS_ATTENTION" not in state, f"start: the {name} window asks for attention: {state.strip()}")

        if scenario == "drag":
            # Pressed on the title bar, moved in steps as a hand does,
            # released: an interactive move of the window manager's.
            x = (main_frame[0] + main_frame[2]) // 2
            y = main_frame[1] + 8
            run("xdotool", "mousemove", str(x), str(y))
            time.sleep(0.3)
            run("xdotool", "mousedown", "1")
            for step in range(1, 9):
                time.sleep(0.05)
                run("xdotool", "mousemove", str(x), str(y + 10 * step))
            time.sleep(0.2)
            run("xdotool", "mouseup", "1")
            time.sleep(2)
            dropped, sim_after = frame(main_id), frame(sim_id)
            print(f"desktop-check: after the drag: main {dropped}, simulation {sim_after}")
            check(abs(dropped[1] - (main_frame[1] + 80)) <= 2 and abs(dropped[0] - main_frame[0]) <= 2,
                  f"drag: main frame {dropped} is not where it was dropped, 80 pixels below {main_frame}")
            right_gap = sim_after[0] - dropped[2] - 1
            left_gap = dropped[0] - sim_after[2] - 1
            check(0 <= right_gap <= 16 or 0 <= left_gap <= 16,
                  f"drag: simulation frame {sim_after} does not follow the main window's frame {dropped}")
            check(sim_after[1] >= dropped[1] - 1 or inside(sim_after, monitor_of(dropped, areas)),
                  f"drag: simulation frame {sim_after} above the main window's top {dropped[1]}")
        elif scenario == "last-edge":
            last = max(areas, key=lambda a: a[2])
            width = main_frame[2] - main_frame[0]
            run("xdotool", "windowmove", str(main_id), str(last[2] - width - 5), str(last[1] + 40))
            time.sleep(2)
            moved, sim_after = frame(main_id), frame(sim_id)
            print(f"desktop-check: moved to the last edge: main {moved}, simulation {sim_after}")
            check(monitor_of(moved, areas) == last, f"last-edge: main frame {moved} not on the last monitor {last}")
            docked_beside(moved, sim_after, areas, "last-edge")
        elif scenario == "maximise":
            run("wmctrl", "-i", "-r", hex(main_id), "-b", "add,maximized_vert,maximized_horz")
            time.sleep(2)
            maximised = frame(main_id)
            check(maximised[2] - maximised[0] > main_frame[2] - main_frame[0],
                  f"maximise: the window manager did not maximise the main window: {maximised}")
            stacking = numbers(run("xprop", "-root", "_NET_CLIENT_LIST_STACKING"))
            mapped = "IsViewable" in run("xwininfo", "-id", str(sim_id))
            print(f"desktop-check: maximised: main {frame(main_id)}, simulation {frame(sim_id)}, stacking {stacking}")
            check(mapped, "maximise: the simulation window is not shown")
            check(main_id in stacking and sim_id in stacking and stacking.index(sim_id) > stacking.index(main_id),
                  "maximise: the simulation window lies under the maximised main window")
    finally:
        process.terminate()
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
    for failure in failures:
        print("desktop-check: " + failure)
    if failures:
        for line in process.stderr.read().splitlines()[-40:]:
            print("program: " + line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
