"""An X display of a test's own (Xvfb) with the programs under test on it, real input through
xdotool and screenshots through ImageMagick's import. Everything started here ends with the
session, and with the driver too when something kills it (a ctest timeout)."""

import ctypes
import os
import select
import signal
import subprocess
import time

from picture import Picture

_PR_SET_PDEATHSIG = 1
SCREEN_WIDTH, SCREEN_HEIGHT = 1024, 768


def _die_with_driver():
    # Runs in the child before exec: the kernel kills it when the driver goes, however it goes.
    ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


class StepFailed(AssertionError):
    """A step of the player's path did not come out as a player would see it."""


def wait_until(condition, timeout, what, interval=0.1):
    """Polls until condition() gives a true value, and returns it; fails naming what was awaited."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise StepFailed(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


MIN_WINDOW_SIDE = 100  # pixels: a window smaller than this has not taken its size yet


class Window:
    """A top-level window: its id and where it lies on the screen."""

    def __init__(self, session, window_id):
        self.session = session
        self.id = window_id
        self.refresh()

    def refresh(self):
        values = {}
        out = self.session.run(["xdotool", "getwindowgeometry", "--shell", self.id])
        for line in out.splitlines():
            key, _, value = line.partition("=")
            values[key] = int(value) if value.lstrip("-").isdigit() else value
        self.x, self.y = values["X"], values["Y"]
        self.width, self.height = values["WIDTH"], values["HEIGHT"]

    def screenshot(self):
        """What the window shows now, as the screen shows it."""
        geometry = f"{self.width}x{self.height}+{self.x}+{self.y}"
        data = self.session.run_bytes(["import", "-window", "root", "-crop", geometry, "+repage",
                                       "-depth", "8", "ppm:-"])
        return Picture.from_ppm(data)

    def move_mouse(self, x, y):
        self.session.run(["xdotool", "mousemove", "--sync", str(self.x + x), str(self.y + y)])

    def click(self, x, y):
        """A quick click, down and up at once, as a touchpad tap gives it."""
        self.move_mouse(x, y)
        self.session.run(["xdotool", "click", "1"])


class XSession:
    """Xvfb on a free display number (Xvfb picks it), and what runs on it."""

    def __init__(self, log_folder, width=SCREEN_WIDTH, height=SCREEN_HEIGHT):
        self.log_folder = log_folder
        self.width, self.height = width, height
        self.processes = []
        self.display = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        log = open(os.path.join(self.log_folder, "xvfb.log"), "w")
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
             f"{self.width}x{self.height}x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=log, stderr=subprocess.STDOUT,
            preexec_fn=_die_with_driver)
        os.close(write_end)
        self.processes.append(xvfb)
        try:
            # Xvfb writes the number it took, and a newline, once it accepts connections; the
            # pipe stays open until the newline, or Xvfb fails on writing it.
            text = b""
            deadline = time.monotonic() + 20
            while not text.endswith(b"\n") and time.monotonic() < deadline:
                ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
                chunk = os.read(read_end, 32) if ready else b""
                if not chunk:
                    break
                text += chunk
            number = text.decode().strip()
        finally:
            os.close(read_end)
        if not number.isdigit():
            self.__exit__(None, None, None)
            raise StepFailed("Xvfb did not start: see xvfb.log")
        self.display = ":" + number
        return self

    def __exit__(self, *exc):
        # Programs first, the X server last; each gets a moment to go before it is killed.
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.processes.clear()
        return False

    def environment(self, extra=None):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("SDL_VIDEODRIVER", None)   # the tests' offscreen driver would show nothing here
        env.pop("QT_QPA_PLATFORM", None)
        env.update(extra or {})
        return env

    def run(self, command):
        return self.run_bytes(command).decode()

    def run_bytes(self, command):
        done = subprocess.run(command, env=self.environment(), capture_output=True, timeout=30)
        if done.returncode != 0:
            raise StepFailed(f"{' '.join(command)} failed: {done.stderr.decode().strip()}")
        return done.stdout

    def start(self, program, folder, log_name, extra_env=None):
        log = open(os.path.join(self.log_folder, log_name), "w")
        process = subprocess.Popen([program], cwd=folder, env=self.environment(extra_env),
                                   stdout=log, stderr=subprocess.STDOUT,
                                   preexec_fn=_die_with_driver)
        self.processes.append(process)
        return process

    def find_window(self, name, process, timeout=30):
        """The visible window with exactly that title, once it is mapped."""
        def search():
            if process.poll() is not None:
                raise StepFailed(f"the program ended with {process.returncode} before its window showed")
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                                   env=self.environment(), capture_output=True)
            ids = found.stdout.decode().split()
            return ids[0] if ids else None
        window = Window(self, wait_until(search, timeout, f"the window \"{name}\""))
        # A window can show before the program gives it its size: its place is taken once the
        # size holds between two looks.
        sizes = []

        def settled():
            window.refresh()
            sizes.append((window.width, window.height))
            return len(sizes) > 1 and sizes[-1] == sizes[-2] and min(sizes[-1]) >= MIN_WINDOW_SIDE
        wait_until(settled, timeout, f"the window \"{name}\" to take its size", interval=0.2)
        return window

    def key(self, *names):
        self.run(["xdotool", "key", "--delay", "60", *names])

    def key_down(self, name):
        self.run(["xdotool", "keydown", name])

    def key_up(self, name):
        self.run(["xdotool", "keyup", name])
