#!/usr/bin/env python3
"""The measurements behind scripts/bench: runs the real program in its three modes and
prints every figure beside its target, with min/median/max over the repeats.

The program writes one line per frame it has shown to QUARN_FRAME_LOG (monotonic
microseconds, a hash of the text of every cell, the white digits of the playfield), so the
fall period and the frames missing the piece are read from the frames themselves, and a
key's latency is the time from the X test extension's key event to the first frame whose
text changed.
"""
import argparse
import json
import os
import platform
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NOMINAL_MS = {0.2: 64.0, 1.0: 320.0, 5.0: 1600.0}


def now_us():
    return time.monotonic_ns() // 1000


# --- frame logs -------------------------------------------------------------------------

def read_frames(path):
    """[(time_us, text_hash, frozenset of (row, col) white digits)]"""
    frames = []
    if not os.path.exists(path):
        return frames
    with open(path) as f:
        for line in f:
            parts = line.split()
            if len(parts) < 2:
                continue
            cells = frozenset(tuple(int(v) for v in p.split(':')) for p in parts[2:])
            frames.append((int(parts[0]), parts[1], cells))
    return frames


def fall_steps(frames, nominal_ms):
    """Row periods of falling pieces (ms), frames that showed a step half done, and steps.

    A step is a white digit that leaves (r, c) and appears at (r + 1, c); its time is the
    first frame that shows it in the new row, and a period runs from one step's time to the
    next one's of the same piece. A frame that has lost a digit which the next frame shows
    one row lower is a half-done step. Digits that settle after a clear move every 20 ms:
    periods far from the nominal one are not falls and are left out."""
    periods, missing, steps = [], 0, 0
    appeared = {}  # (row, col) -> when a white digit last appeared there
    for i in range(1, len(frames)):
        t, _, cells = frames[i]
        before = frames[i - 1][2]
        gone, new = before - cells, cells - before
        if len(gone) == 1 and not new and i + 1 < len(frames):
            (r, c), = gone
            after = frames[i + 1][2]
            if (r + 1, c) in after and (r, c) not in after:
                missing += 1
        for (r, c) in new:
            src = (r - 1, c)
            left_now = src in before and src not in cells
            left_before = i >= 2 and src in frames[i - 2][2] and src not in before and src not in cells
            if (left_now or left_before) and src in appeared:
                period = (t - appeared[src]) / 1000.0
                if 0.5 * nominal_ms <= period <= 1.5 * nominal_ms:
                    periods.append(period)
                    steps += 1
            appeared[(r, c)] = t
    return periods, missing, steps


# --- running the program ----------------------------------------------------------------

class Workdir:
    """A copy of data/ in a folder of its own; the program's save goes there."""

    def __init__(self, save_from=None):
        self.path = tempfile.mkdtemp(prefix='quarn-bench-')
        shutil.copytree(os.path.join(save_from or REPO, 'data'), os.path.join(self.path, 'data'))
        self.registry = os.path.join(self.path, 'registry')

    def env(self, log):
        env = dict(os.environ)
        env['QUARN_FRAME_LOG'] = log
        env['QUARN_REGISTRY_DIR'] = self.registry
        return env

    def close(self):
        shutil.rmtree(self.path, ignore_errors=True)


def headless(binary, work, script_text, log=None):
    script = os.path.join(work.path, 'script.txt')
    with open(script, 'w') as f:
        f.write(script_text)
    env = work.env(log)
    if log is None:
        del env['QUARN_FRAME_LOG']  # its lines would cost time of their own
    start = time.monotonic()
    subprocess.run([binary, '--headless', '--script', script], cwd=work.path, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return time.monotonic() - start


def set_speed_factor(binary, factor):
    """A working folder whose save holds the fall-speed multiplier `factor`."""
    work = Workdir()
    if factor != 1.0:
        headless(binary, work, 'wait 2000\nkey 7\nwait 300\nkey 1\nwait 300\ntype %g\nkey Enter\nwait 500\n' % factor)
    return work


def cpu_seconds(pid):
    with open('/proc/%d/stat' % pid) as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')


def peak_rss_mb(pid):
    with open('/proc/%d/status' % pid) as f:
        for line in f:
            if line.startswith('VmHWM:'):
                return int(line.split()[1]) / 1024.0
    return 0.0


class Keys:
    """Key presses through the X test extension, timed the moment they are sent."""

    def __init__(self):
        from Xlib import X, XK, display
        from Xlib.ext import xtest
        self.X, self.XK, self.xtest = X, XK, xtest
        self.display = display.Display()

    def press(self, name):
        keysym = self.XK.string_to_keysym(name)
        code = self.display.keysym_to_keycode(keysym)
        t = now_us()
        self.xtest.fake_input(self.display, self.X.KeyPress, code)
        self.xtest.fake_input(self.display, self.X.KeyRelease, code)
        self.display.sync()
        return t


class Window:
    def __init__(self, binary, work, log):
        self.log = log
        self.spawned_us = now_us()
        self.proc = subprocess.Popen([binary], cwd=work.path, env=work.env(log),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.pid = self.proc.pid
        self.keys = None

    def focus(self):
        subprocess.run(['xdotool', 'search', '--sync', '--pid', str(self.pid), 'windowfocus', '--sync'],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=20, check=False)
        self.keys = Keys()

    def press(self, name):
        return self.keys.press(name)

    def stop(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class Terminal:
    def __init__(self, binary, work, log):
        self.log = log
        self.session = 'quarn-bench-%d' % os.getpid()
        command = 'cd %s && QUARN_FRAME_LOG=%s QUARN_REGISTRY_DIR=%s exec %s --terminal' % (
            work.path, log, work.registry, binary)
        subprocess.run(['tmux', 'new-session', '-d', '-s', self.session, '-x', '100', '-y', '30', command], check=True)
        out = subprocess.run(['tmux', 'list-panes', '-t', self.session, '-F', '#{pane_pid}'],
                             capture_output=True, text=True, check=True).stdout
        self.pid = int(out.split()[0])

    def focus(self):
        pass

    def press(self, name):
        t = now_us()
        subprocess.run(['tmux', 'send-keys', '-t', self.session, name], check=False)
        return t

    def stop(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        for _ in range(100):
            if not os.path.exists('/proc/%d' % self.pid):
                break
            time.sleep(0.05)
        subprocess.run(['tmux', 'kill-session', '-t', self.session], stderr=subprocess.DEVNULL, check=False)


# --- the figures ------------------------------------------------------------------------

MENU_READY_S = 3.5  # the opening title and the speed calibration are over by then
MENU_DIGITS = {(6, 10), (8, 10), (18, 10)}  # item numbers of the main menu, white


def wait_for_menu(log, timeout_s=20):
    """Waits until the main menu is on show (its white item numbers in the frame log)."""
    start = time.monotonic()
    deadline = start + timeout_s
    while time.monotonic() < deadline:
        if time.monotonic() - start > 3 and not os.path.exists(log):
            # A build without the frame log: the menu is up after the calibration.
            time.sleep(max(0.0, MENU_READY_S - (time.monotonic() - start)))
            return False
        frames = read_frames(log)
        if frames and MENU_DIGITS <= frames[-1][2]:
            return True
        time.sleep(0.05)
    return False


def start_play(program, log):
    """From the menu into stage 1, pressing 1 again if the key was not taken."""
    wait_for_menu(log)
    for _ in range(5):
        program.press('1')
        time.sleep(0.5)
        frames = read_frames(log)
        if frames and not MENU_DIGITS <= frames[-1][2]:
            return


def play_rows(binary, mode, factor, seconds):
    """Row periods, half-done frames, steps; CPU share and peak memory while pieces fall."""
    work = set_speed_factor(binary, factor)
    log = os.path.join(work.path, 'frames.log')
    try:
        if mode == 'headless':
            headless(binary, work, 'wait 1500\nkey 1\nwait %d\n' % int(seconds * 1000), log)
            cpu = rss = None
        else:
            program = Window(binary, work, log) if mode == 'window' else Terminal(binary, work, log)
            program.focus()
            start_play(program, log)
            time.sleep(0.5)
            cpu0, wall0 = cpu_seconds(program.pid), time.monotonic()
            time.sleep(seconds)
            cpu = (cpu_seconds(program.pid) - cpu0) / (time.monotonic() - wall0) * 100
            rss = peak_rss_mb(program.pid)
            program.stop()
        periods, missing, steps = fall_steps(read_frames(log), NOMINAL_MS[factor])
        return periods, missing, steps, cpu, rss
    finally:
        work.close()


def idle_cpu(binary, mode, seconds=8):
    work = Workdir()
    log = os.path.join(work.path, 'frames.log')
    try:
        program = Window(binary, work, log) if mode == 'window' else Terminal(binary, work, log)
        wait_for_menu(log)
        time.sleep(1.0)
        cpu0, wall0 = cpu_seconds(program.pid), time.monotonic()
        time.sleep(seconds)
        cpu = (cpu_seconds(program.pid) - cpu0) / (time.monotonic() - wall0) * 100
        program.stop()
        return cpu
    finally:
        work.close()


def first_change_after(log, t0, wanted):
    """Latency (ms) from t0 to the first frame after it whose text changed in the way
    `wanted(before, after)` accepts; None when none came."""
    frames = read_frames(log)
    before = None
    for t, h, cells in frames:
        if t < t0:
            before = (h, cells)
            continue
        if before is None or wanted(before, (h, cells)):
            return (t - t0) / 1000.0
        before = (h, cells)
    return None


def key_latencies(binary, where, presses):
    """Key -> changed frame in the window: the menu's sound switch, or the pause in play."""
    work = Workdir()
    log = os.path.join(work.path, 'frames.log')
    out = []
    try:
        program = Window(binary, work, log)
        program.focus()
        wait_for_menu(log)
        time.sleep(0.5)
        if where == 'menu':
            key, settle = '6', 0.25
            wanted = lambda b, a: a[0] != b[0]
        else:
            start_play(program, log)
            time.sleep(1.5)
            key, settle = 'p', 0.3
            # The pause line, not a step of the piece: the text changed, the pieces did not.
            wanted = lambda b, a: a[0] != b[0] and a[1] == b[1]
        for i in range(presses):
            time.sleep(settle + (i % 7) * 0.013)  # spread over the phases of the game's ticks
            t0 = program.press(key)
            time.sleep(0.12)
            latency = first_change_after(log, t0, wanted)
            if latency is not None:
                # In play, presses alternate: the pause comes from the tick loop's event
                # wait, its end from the pause's own wait for a key.
                out.append((i % 2, latency))
        program.stop()
        return out
    finally:
        work.close()


def startup_ms(binary):
    work = Workdir()
    log = os.path.join(work.path, 'frames.log')
    try:
        program = Window(binary, work, log)
        deadline = time.monotonic() + 10
        frames = []
        while time.monotonic() < deadline and not frames:
            time.sleep(0.01)
            frames = read_frames(log)
        program.stop()
        return (frames[0][0] - program.spawned_us) / 1000.0 if frames else None
    finally:
        work.close()


def headless_speed(binary, virtual_s=600):
    """Virtual play time over wall time for a headless play that keeps moving pieces."""
    lines = ['wait 1500', 'key 1']
    cycle = ['key Down', 'wait 700', 'key Left', 'wait 300', 'key Space', 'wait 400', 'key y', 'wait 600',
             'key Right', 'wait 500', 'key Down', 'wait 500']
    t = 0
    while t < virtual_s * 1000:
        lines += cycle
        t += 3000
    work = Workdir()
    try:
        wall = headless(binary, work, '\n'.join(lines) + '\n')
        return virtual_s / wall
    finally:
        work.close()


def string_ratios(bench_binary):
    out = subprocess.run([bench_binary, '--benchmark_filter=Assign', '--benchmark_format=json',
                          '--benchmark_min_time=0.2', '--benchmark_repetitions=5',
                          '--benchmark_report_aggregates_only=true'],
                         capture_output=True, text=True, check=True).stdout
    times = {}
    for b in json.loads(out)['benchmarks']:
        if b.get('aggregate_name') == 'median':
            times[b['run_name']] = b['cpu_time']
    ratios = []
    for name, t in times.items():
        if '_StringSpace/' in name:
            base = times.get(name.replace('_StringSpace/', '_StdString/'))
            if base:
                ratios.append(t / base)
    return ratios


# --- the table --------------------------------------------------------------------------

def spread(values, digits=1):
    values = [v for v in values if v is not None]
    if not values:
        return 'n/a'
    f = '%.' + str(digits) + 'f'
    return (f + ' / ' + f + ' / ' + f) % (min(values), statistics.median(values), max(values))


def percentile(values, p):
    values = sorted(values)
    if not values:
        return None
    k = min(len(values) - 1, max(0, int(round(p / 100.0 * (len(values) - 1)))))
    return values[k]


def row(figure, measured, target, ok, method):
    mark = 'ok' if ok else 'MISSED'
    print('| %s | %s | %s | %s |' % (figure, measured, target, mark))
    if method not in methods:
        methods.append(method)


methods = []


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--build', default='build-bench')
    parser.add_argument('--repeats', type=int, default=3)
    parser.add_argument('--only', default='period,latency,idle,startup,headless,strings')
    args = parser.parse_args()
    only = set(args.only.split(','))
    binary = os.path.abspath(os.path.join(args.build, 'quarn'))
    bench_binary = os.path.abspath(os.path.join(args.build, 'bench', 'string_bench'))

    xvfb = None
    if not os.environ.get('DISPLAY'):
        for n in range(90, 120):
            if not os.path.exists('/tmp/.X11-unix/X%d' % n) and not os.path.exists('/tmp/.X%d-lock' % n):
                break
        xvfb = subprocess.Popen(['Xvfb', ':%d' % n, '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.environ['DISPLAY'] = ':%d' % n
        time.sleep(1.0)

    try:
        print('machine: %s, %d cores, %s; display %s%s' % (
            platform.processor() or platform.machine(), os.cpu_count(), platform.platform(),
            os.environ['DISPLAY'], ' (Xvfb, no GPU)' if xvfb else ''))
        print('repeats: %d; figures are min / median / max over them' % args.repeats)
        print()
        print('| figure | measured | target | |')
        print('|---|---|---|---|')
        r = args.repeats
        if 'period' in only:
            seconds = {0.2: 4.0, 1.0: 6.0, 5.0: 9.0}
            falling_cpu, falling_rss, missing_all, steps_all = [], [], 0, 0
            for mode in ('window', 'terminal', 'headless'):
                for factor in (0.2, 1.0, 5.0):
                    errors = []
                    for _ in range(r):
                        periods, missing, steps, cpu, rss = play_rows(binary, mode, factor, seconds[factor])
                        if periods:
                            mean = statistics.mean(periods)
                            errors.append((mean - NOMINAL_MS[factor]) / NOMINAL_MS[factor] * 100)
                        if mode != 'headless':
                            missing_all += missing
                            steps_all += steps
                        if mode == 'window' and factor == 1.0:
                            falling_cpu.append(cpu)
                            falling_rss.append(rss)
                    worst = max((abs(e) for e in errors), default=None)
                    row('row period, %s, factor %g (nominal %g ms)' % (mode, factor, NOMINAL_MS[factor]),
                        'mean error %s %%' % spread(errors, 2), 'within 1 %',
                        worst is not None and worst <= 1.0,
                        'row period: mean time between the first frames showing a falling piece in consecutive '
                        'rows, from the frame log, stage 1 without keys for 4-9 s after the fall-speed option was set')
            row('frames shown with the falling piece missing', '%d of %d row steps' % (missing_all, steps_all),
                'none', missing_all == 0, 'frames missing the piece: frames that lost a piece which the next frame shows one row lower (the window and terminal runs above)')
            row('CPU of the window process while pieces fall', spread(falling_cpu, 2) + ' %', '<= 1 %',
                max(falling_cpu) <= 1.0, 'CPU while pieces fall: /proc utime+stime over wall time during the window runs at factor 1')
            row('peak resident memory, window', spread(falling_rss) + ' MB', '<= 24 MB',
                max(falling_rss) <= 24, 'peak memory: VmHWM of the window process after those runs')
        if 'latency' in only:
            menu, pause_on, pause_off = [], [], []
            for _ in range(r):
                menu += [v for _, v in key_latencies(binary, 'menu', 20)]
                play = key_latencies(binary, 'play', 20)
                pause_on += [v for k, v in play if k == 0]
                pause_off += [v for k, v in play if k == 1]
            for name, values, median_target in (('menu (sound switch row)', menu, 8.0),
                                                ('play (pause, from the falling piece)', pause_on, 4.0),
                                                ('play (end of the pause, its wait for a key)', pause_off, 8.0)):
                med, p99 = (statistics.median(values) if values else None), percentile(values, 99)
                row('key -> changed frame, window, %s' % name,
                    'median %s, p90 %s, p99 %s, max %s ms (%d keys)' % (
                        '%.1f' % med if med is not None else 'n/a', '%.1f' % percentile(values, 90) if values else 'n/a',
                        '%.1f' % p99 if p99 is not None else 'n/a', '%.1f' % max(values) if values else 'n/a', len(values)),
                    'median <= %g, p99 <= 16.7 ms' % median_target,
                    med is not None and med <= median_target and p99 <= 16.7,
                    'key latency: X test extension key event (python3-xlib) to the first frame in the frame log whose text changed, 20 keys a run')
        if 'idle' in only:
            for mode, target in (('window', 1.0), ('terminal', 0.7)):
                values = [idle_cpu(binary, mode) for _ in range(r)]
                row('CPU while the menu waits, %s' % mode, spread(values, 2) + ' %', '<= %g %%' % target,
                    max(values) <= target, 'CPU while the menu waits: /proc utime+stime over 8 s of the main menu')
        if 'startup' in only:
            values = [startup_ms(binary) for _ in range(max(r, 5))]
            row('start-up to the first title frame, window', spread(values) + ' ms', '<= 60 ms',
                statistics.median([v for v in values if v is not None]) <= 60,
                'start-up: process start to the first frame in the frame log (the median is checked)')
        if 'headless' in only:
            values = [headless_speed(binary) for _ in range(r)]
            row('headless speed during play', spread(values, 0) + ' x real time', '>= 5000 x',
                min(values) >= 5000, 'headless speed: 600 virtual seconds of stage play with keys every 0.3-0.7 s, over wall time')
        if 'strings' in only and os.path.exists(bench_binary):
            ratios = []
            for _ in range(r):
                ratios.append(max(string_ratios(bench_binary)))
            row('string space vs std::string, assignment of 8-80 bytes', spread(ratios, 2) + ' x (worst size)',
                '<= 2 x', max(ratios) <= 2.0, 'string space: Google Benchmark string_bench, median of 5 repetitions of each Assign* case over the same on std::string, worst case shown')
        print()
        for m in methods:
            print('- ' + m)
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()


if __name__ == '__main__':
    main()
