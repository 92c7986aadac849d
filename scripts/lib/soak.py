"""scripts/soak's driver: the real app against the demo venue for a given time, visiting each tab in turn for a
minute while the venue closes every connection once a minute, and the figures of that use as ratio lines.

Each minute on a tab:
  0 s   the venue closes the app's connection (a server restart) and lives (requests come and go)
  10 s  the venue goes quiet: from 15 s on only the polls run, and the app's CPU and frames are measured
On the pending-requests tab a new request arrives at 10 s, timed until its card is drawn; from 15 s for 20 s
the tab is measured with the tab bar's alert playing, and then, in the rounds without the alert, the venue
answers every request (the alert goes) and the tab is measured again from 38 s.
Frames are counted from Qt's own render-loop log (one "frame rendered" line a frame)."""

import argparse
import os
import statistics
import sys
import time

import venue as demo

RENDER_LOG_RULES = "qt.scenegraph.time.renderloop=true"


def frames_in(text):
    return sum(1 for line in text.splitlines() if "frame rendered" in line.lower())


class Meter:
    """CPU share and frames of the app over one stretch of time."""

    def __init__(self, the_venue):
        self.venue = the_venue
        self.cpu = demo.process_times(the_venue.app_pid)
        self.log_at = the_venue.app_log_size()
        self.started = time.time()

    def read(self):
        elapsed = time.time() - self.started
        cpu = demo.process_times(self.venue.app_pid) - self.cpu
        frames = frames_in(self.venue.app_log(self.log_at))
        return 100 * cpu / elapsed, frames / elapsed


def slope(samples):
    """Least-squares growth of the resident memory (MiB a second) over (time, MiB, ...) samples."""
    times = [sample[0] for sample in samples]
    sizes = [sample[1] for sample in samples]
    mean_time, mean_size = statistics.mean(times), statistics.mean(sizes)
    spread = sum((t - mean_time) ** 2 for t in times)
    return sum((t - mean_time) * (m - mean_size) for t, m in zip(times, sizes)) / spread


def until(moment):
    left = moment - time.time()
    if left > 0:
        time.sleep(left)


def list_region(window, bar_height=80, top=104):
    """The pixels between the connection band and the tab bar, where the count and the list's rows are drawn, but
    for the right edge, where the spinner of each poll shows."""
    width, height, rows = window.grab()
    return b"".join(row[:3 * (width * 7 // 10)] for row in rows[top:height - bar_height])


def time_request_to_screen(the_venue, window, limit=5):
    """Milliseconds from a new request on the server to the first picture of the tab that differs below the band."""
    before = list_region(window)
    the_venue.send("add")
    line = the_venue.wait_for("added ", 10)
    added_at = int(line.rsplit(" at ", 1)[1]) / 1000
    end = added_at + limit
    while time.time() < end:
        grabbed_at = time.time()
        if list_region(window) != before:
            return 1000 * (grabbed_at - added_at)
        time.sleep(0.02)
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--minutes", type=int, default=10)
    parser.add_argument("--size", default="480x800")
    arguments = parser.parse_args()
    size = tuple(int(n) for n in arguments.size.split("x"))

    the_venue = demo.Venue(*demo.programs(arguments.build), arguments.folder, size=size,
                           app_env={"QT_LOGGING_RULES": RENDER_LOG_RULES})
    # Per tab: (CPU %, frames a second) of each stretch without the alert, and with it.
    idle = {}
    alert = {}
    to_screen = []
    reconnects = []
    resources = []
    try:
        window = demo.Window(the_venue.app_pid)
        the_venue.wait_until_connected()
        start = time.time()
        for minute in range(arguments.minutes):
            begin = start + 60 * minute
            until(begin)
            index = minute % len(demo.TAB_NAMES)
            name = demo.TAB_NAMES[index]
            # Rounds of four minutes: in the even ones the pending-requests visit answers every request before it
            # leaves, so the other tabs are measured without the alert; in the odd ones requests are left
            # waiting, so they are measured with it.
            alert_round = (minute // len(demo.TAB_NAMES)) % 2 == 1
            window.click_tab(index)
            the_venue.send("lively")
            if minute > 0:
                the_venue.send("close")
                line = the_venue.wait_for("reconnected after ", 30)
                reconnects.append(float(line.split()[2]))
            until(begin + 10)
            the_venue.send("quiet")
            if name == "pending":
                took = time_request_to_screen(the_venue, window)
                to_screen.append(took if took is not None else float("inf"))
                until(begin + 15)
                meter = Meter(the_venue)
                until(begin + 35)
                alert.setdefault(name, []).append(meter.read())
                if not alert_round:
                    the_venue.send("clear")
                until(begin + 38)
            else:
                until(begin + 15)
            meter = Meter(the_venue)
            until(begin + 60)
            measured = meter.read()
            (alert if alert_round else idle).setdefault(name, []).append(measured)
            resources.append((time.time(), *demo.process_resources(the_venue.app_pid)))
            print("soak: minute %d on %s%s: %.1f %% CPU, %.1f frames/s; %.1f MiB resident"
                  % (minute + 1, name, " with the alert" if alert_round else "", *measured, resources[-1][1]),
                  flush=True)
    finally:
        the_venue.stop()

    for name in demo.TAB_NAMES:
        if name in idle:
            print("ratio idle_cpu_percent_%s %.2f (goal: at most 2)" % (name, max(c for c, f in idle[name])))
            print("ratio idle_frames_per_second_%s %.2f (goal: at most 1)" % (name, max(f for c, f in idle[name])))
    for name in demo.TAB_NAMES:
        if name in alert:
            print("ratio alert_cpu_percent_%s %.2f (goal: at most 2)" % (name, max(c for c, f in alert[name])))
            print("soak: with the alert on %s: %.1f frames/s" % (name, max(f for c, f in alert[name])))
    # Growth from the second minute on (the first one builds the tabs): the slope of resident memory over time.
    if len(resources) >= 3:
        first, last = resources[1], resources[-1]
        print("ratio soak_rss_growth_mib_per_hour %.2f (goal: at most 1)" % (3600 * slope(resources[1:])))
        print("ratio soak_fd_growth %d (goal: at most 0)" % (last[2] - first[2]))
        print("ratio soak_thread_growth %d (goal: at most 0)" % (last[3] - first[3]))
        print("soak: resident %.1f MiB, %d open files, %d threads at the end" % last[1:])
    if reconnects:
        print("ratio reconnect_seconds_max %.2f (goal: at most 3)" % max(reconnects))
    if to_screen:
        print("ratio request_to_screen_ms_max %.0f (goal: at most 1500)" % max(to_screen))
    return 0


if __name__ == "__main__":
    sys.exit(main())
