"""Drives the app against the demo venue under an X display: starts the venue program (which starts the app in
its network namespace), finds the app's window, clicks through it with xdotool and takes pictures with xwd.
Shared by scripts/demo (--headless pictures) and scripts/soak (the figures of a day's use)."""

import os
import queue
import secrets
import struct
import subprocess
import threading
import time
import zlib

TAB_NAMES = ["pending", "quick_actions", "robots", "prints"]


class Venue:
    """The venue program and the app it started; commands go to the venue's input, its reports are kept."""

    def __init__(self, venue_program, app_program, folder, lang=None, size=None, app_env=None):
        self.folder = folder
        self.size = size
        command = [venue_program, "--app", app_program, "--folder", folder,
                   "--password", secrets.token_hex(12)]
        if lang:
            command += ["--lang", lang]
        command.append("--")
        if size:
            command += ["-geometry", "%dx%d+0+0" % size]
        env = dict(os.environ)
        env.update(app_env or {})
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                        env=env)
        self.reports = queue.Queue()
        self.app_pid = None
        threading.Thread(target=self._read_reports, daemon=True).start()
        line = self.wait_for("serving", 60)
        self.app_pid = int(line.split("app pid ")[1].split(",")[0])

    def _read_reports(self):
        for line in self.process.stdout:
            line = line.rstrip("\n")
            if line.startswith("venue: "):
                self.reports.put((time.time(), line[len("venue: "):]))

    def wait_for(self, prefix, limit):
        """The next report that starts with `prefix` (earlier ones are dropped)."""
        end = time.time() + limit
        while True:
            left = end - time.time()
            if left <= 0:
                raise TimeoutError("the venue did not report '%s' within %d s" % (prefix, limit))
            try:
                _, line = self.reports.get(timeout=left)
            except queue.Empty:
                continue
            if line.startswith(prefix):
                return line

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()

    def app_log(self, start=0):
        """The app's output from byte `start` on."""
        with open(os.path.join(self.folder, "app.log"), "rb") as log:
            log.seek(start)
            return log.read().decode(errors="replace")

    def app_log_size(self):
        return os.path.getsize(os.path.join(self.folder, "app.log"))

    def wait_until_connected(self, limit=60):
        """Until the app has asked the venue for its pending requests (its link is up and polling)."""
        end = time.time() + limit
        while time.time() < end:
            if '"type":"PendingTasks"' in self.app_log():
                return
            time.sleep(0.2)
        raise TimeoutError("the app did not connect to the venue within %d s (see %s)"
                           % (limit, os.path.join(self.folder, "app.log")))

    def stop(self):
        if self.process.poll() is None:
            try:
                self.send("quit")
            except BrokenPipeError:
                pass
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.terminate()
                self.process.wait(timeout=20)


class Window:
    """The app's window on the display, by the app's process id."""

    def __init__(self, pid, limit=60):
        end = time.time() + limit
        self.id = None
        while time.time() < end and not self.id:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                                   capture_output=True, text=True).stdout.split()
            self.id = found[-1] if found else None
            if not self.id:
                time.sleep(0.2)
        if not self.id:
            raise TimeoutError("no window of process %d appeared" % pid)
        geometry = subprocess.run(["xdotool", "getwindowgeometry", "--shell", self.id], capture_output=True,
                                  text=True).stdout
        values = dict(line.split("=") for line in geometry.split())
        self.x, self.y = int(values["X"]), int(values["Y"])
        self.width, self.height = int(values["WIDTH"]), int(values["HEIGHT"])

    def click(self, x, y):
        subprocess.run(["xdotool", "mousemove", "--window", self.id, str(int(x)), str(int(y)), "click", "1"],
                       check=True)

    def key(self, name):
        subprocess.run(["xdotool", "key", "--window", self.id, name], check=True)

    def scroll(self, x, y, clicks):
        """Turns the mouse wheel over (x, y): down for positive clicks, up for negative ones."""
        button = "5" if clicks > 0 else "4"
        subprocess.run(["xdotool", "mousemove", "--window", self.id, str(int(x)), str(int(y)), "click",
                        "--repeat", str(abs(clicks)), "--delay", "30", button], check=True)

    def click_tab(self, index, bar_height=80):
        self.click(self.width * (index + 0.5) / len(TAB_NAMES), self.height - bar_height / 2)

    def grab(self):
        """The window's pixels as (width, height, rows of RGB bytes)."""
        raw = subprocess.run(["xwd", "-silent", "-id", self.id], capture_output=True, check=True).stdout
        return _read_xwd(raw)

    def save(self, path):
        width, height, rows = self.grab()
        _write_png(path, width, height, rows)


def _read_xwd(raw):
    header = struct.unpack(">25I", raw[:100])
    header_size, width, height = header[0], header[4], header[5]
    bits_per_pixel, bytes_per_line, byte_order = header[11], header[12], header[7]
    colormap_entries = header[19]
    if bits_per_pixel != 32:
        raise ValueError("expected a 32-bit display, got %d bits per pixel" % bits_per_pixel)
    data = raw[header_size + 12 * colormap_entries:]
    rows = []
    for y in range(height):
        line = data[y * bytes_per_line:y * bytes_per_line + 4 * width]
        rgb = bytearray(3 * width)
        # Least significant byte first: B, G, R, unused.
        blue, green, red = (0, 1, 2) if byte_order == 0 else (3, 2, 1)
        rgb[0::3] = line[red::4]
        rgb[1::3] = line[green::4]
        rgb[2::3] = line[blue::4]
        rows.append(bytes(rgb))
    return width, height, rows


def _write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    pixels = b"".join(b"\x00" + row for row in rows)
    with open(path, "wb") as png:
        png.write(b"\x89PNG\r\n\x1a\n")
        png.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        png.write(chunk(b"IDAT", zlib.compress(pixels, 6)))
        png.write(chunk(b"IEND", b""))


def process_times(pid):
    """The process's user plus system CPU seconds."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    ticks = os.sysconf("SC_CLK_TCK")
    return (int(fields[11]) + int(fields[12])) / ticks


def process_resources(pid):
    """Resident memory in MiB, open files and threads of the process."""
    rss = 0
    threads = 0
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1]) / 1024
            elif line.startswith("Threads:"):
                threads = int(line.split()[1])
    files = len(os.listdir("/proc/%d/fd" % pid))
    return rss, files, threads


def programs(build):
    """The venue program and the app of a build tree."""
    found = (os.path.join(build, "tests", "fixtures", "demo", "tallyvane_demo_venue"),
             os.path.join(build, "host", "tallyvane"))
    for program in found:
        if not os.access(program, os.X_OK):
            raise FileNotFoundError(program + " is not built")
    return found


def detail_taps(window):
    """Where staff tap to open the main detail screens: (tab index, picture name, [(x, y), ...]) for each."""
    width = window.width
    return [
        (0, "request-detail", [(width / 2, 200)]),
        (2, "robot-tasks", [(width / 2, 200)]),
        # The print history first (the tab opens on the queue), then its newest print.
        (3, "print-preview", [(width / 2, 132), (width * 0.3, 420)]),
    ]


def layout_taps(window):
    """The dialogs and menus whose layout depends on the width, each as (tab index, picture name, [taps to
    open it], [taps to close it]): the saved connections, the seating and message dialogs, and the scroll of
    the lists under the link band."""
    width, height = window.width, window.height
    selector = (width - 110, 31)
    # The quick-action tiles: one column below 600, three from 900, each 110 high from y 173.
    columns = 1 if width < 600 else (2 if width < 900 else 3)
    tile_width = (width - 40) / columns

    def tile(index):
        row, column = divmod(index, columns)
        return (20 + tile_width * (column + 0.5), 223 + 110 * row)

    more = (width - 28, 31)
    settings_entry = (width - 100, 83)
    taps = [
        (0, "connections", [selector], []),
        (0, "settings", [more, settings_entry], []),
        (1, "seating-dialog", [tile(2)], []),
    ]
    if tile(6)[1] < height - 100:
        taps.append((1, "message-dialog", [tile(6)], []))
    return taps


def scanner_taps(window):
    """From a home tab to the open QR scanner: the more-options menu, its settings entry, the scan row."""
    return [(window.width - 28, 31), (window.width - 100, 83), (44, 218)]


def scanner_close(window):
    """The open scanner's close button, at its top end."""
    return (window.width - 44, 108)
