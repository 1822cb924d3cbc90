"""Driving the player's car by the road ahead, as a person does: a few lines of the screen read
straight from the X server twenty-odd times a second, the car steered toward the middle of the
grey road with short key presses sent as real X input (XTest). The HUD arrow is looked at only
to turn round when the car faces the wrong way."""

import time

from Xlib import X, XK, display
from Xlib.ext import xtest

from picture import Picture

KEY_ACCELERATE, KEY_LEFT, KEY_RIGHT, KEY_RESET = "w", "a", "d", "r"
TICK = 0.04               # seconds between looks at the road
ROWS = (0.30, 0.36, 0.42, 0.50, 0.58)  # of the window's height: the road ahead, beside the car
CAR = (0.37, 0.63)         # of the width: the car itself, seen from behind,
MARKING = 24               # pixels: the widest white line painted on the road
CAR_TOP = 0.31             # below this fraction of the height
GAIN = 0.06               # seconds of steering key per unit of offset (half the width = 1)
LONGEST_PULSE = TICK      # seconds: at most the whole look
LIFT_BEYOND = 0.45        # the accelerator is let go while the road lies this far aside: a bend
DEAD_ZONE = 0.04
DAMPING = 0.25            # seconds: the road's drift across the view, weighed against its offset
STUCK_AFTER = 4.0
WRONG_WAY_AFTER = 1.5


def is_road(r, g, b):
    """Dark grey tarmac, also under the checkpoints' translucent yellow box (redder and greener,
    not bluer): not green grass, brown gravel, blue sky or water, nor the white kerbs."""
    if not 40 < max(r, g, b) < 170:
        return False
    return -10 < r - g < 10 and -15 < r - b < 45


class RoadDriver:
    def __init__(self, session, window, arrow_place, log=None):
        self.log = log  # a line per look: the time, the offset steered by, the rows seen, the arrow
        self.window = window
        self.display = display.Display(session.display)
        self.root = self.display.screen().root
        self.held = set()
        self.arrow_centre, self.arrow_radius = arrow_place(window)

    def _send(self, name, down):
        code = self.display.keysym_to_keycode(XK.string_to_keysym(name))
        xtest.fake_input(self.display, X.KeyPress if down else X.KeyRelease, code)
        self.display.sync()

    def hold(self, key, down):
        if down and key not in self.held:
            self._send(key, True)
            self.held.add(key)
        elif not down and key in self.held:
            self._send(key, False)
            self.held.discard(key)

    def tap(self, key):
        self._send(key, True)
        time.sleep(0.05)
        self._send(key, False)

    def release_all(self):
        for key in list(self.held):
            self.hold(key, False)

    def row(self, y):
        w = self.window
        image = self.root.get_image(w.x, w.y + y, w.width, 1, X.ZPixmap, 0xFFFFFFFF)
        data = image.data  # blue, green, red, pad
        return [(data[i + 2], data[i + 1], data[i]) for i in range(0, len(data), 4)]

    def road_middle(self, pixels, y_fraction):
        """The middle of the widest stretch of road on a line of the screen, -1 (left) .. 1."""
        width = len(pixels)
        road = [is_road(*p) for p in pixels]
        centre = width // 2
        # The car hides the road under it, and its dark parts look like tarmac: road on both
        # sides of it means road across it, else nothing there counts.
        if y_fraction > CAR_TOP:
            left, right = int(CAR[0] * width), int(CAR[1] * width)
            road[left:right] = [road[left - 1] and road[right]] * (right - left)
        # White lane markings split the tarmac, not the road.
        x = 0
        while x < width:
            if road[x] or not x or not road[x - 1]:
                x += 1
                continue
            end = x
            while end < width and not road[end] and min(pixels[end]) > 170:
                end += 1
            if end < width and road[end] and end - x <= MARKING:
                road[x:end] = [True] * (end - x)
            x = max(end, x + 1)
        # The widest stretch is the road: gravel beside it is broken by its grain.
        best = None
        x = 0
        while x < width:
            if not road[x]:
                x += 1
                continue
            start = x
            while x < width and road[x]:
                x += 1
            if x - start >= width // 30 and (best is None or x - start > best[1] - best[0]):
                best = (start, x)
        if best is None:
            return None
        return ((best[0] + best[1]) / 2 - centre) / centre

    def arrow(self):
        w = self.window
        cx, cy = self.arrow_centre
        r = self.arrow_radius
        image = self.root.get_image(w.x + cx - r, w.y + cy - r, 2 * r, 2 * r, X.ZPixmap, 0xFFFFFFFF)
        data = image.data
        rgb = bytearray()
        for i in range(0, len(data), 4):
            rgb += bytes((data[i + 2], data[i + 1], data[i]))
        return Picture(2 * r, 2 * r, bytes(rgb)).arrow_bearing((r, r), r)

    def drive(self, seconds, stop=None, stop_every=1.0):
        """Drives for that long, or until stop() is true; returns True when it stopped."""
        deadline = time.monotonic() + seconds
        next_stop_check = time.monotonic() + stop_every
        wrong_since, last_rows, still_since = None, None, time.monotonic()
        last_offset, last_time = None, time.monotonic()
        try:
            self.hold(KEY_ACCELERATE, True)
            while time.monotonic() < deadline:
                now = time.monotonic()
                if stop is not None and now >= next_stop_check:
                    # A full look takes a while: no wheel is left turning through it.
                    self.hold(KEY_LEFT, False)
                    self.hold(KEY_RIGHT, False)
                    next_stop_check = now + stop_every
                    if stop():
                        return True
                rows = [self.row(int(f * self.window.height)) for f in ROWS]
                middles = [m for m in (self.road_middle(p, f) for p, f in zip(rows, ROWS)) if m is not None]
                arrow = self.arrow()
                if arrow is None:  # no HUD: the countdown's fly-by, not the driver's view
                    self.hold(KEY_LEFT, False)
                    self.hold(KEY_RIGHT, False)
                    time.sleep(TICK)
                    continue
                if arrow is not None and arrow[1] == "red":
                    wrong_since = wrong_since or now
                else:
                    wrong_since = None
                if wrong_since is not None and now - wrong_since > WRONG_WAY_AFTER:
                    # Behind: a full turn toward the side the arrow leans to.
                    self.hold(KEY_RIGHT if arrow[0] > 0 else KEY_LEFT, True)
                    time.sleep(TICK)
                    continue
                # Stuck against something: the scene beside the car stands still (the car's own
                # wheels and driver move whatever it does).
                width = self.window.width
                seen = [sum(p) for row in rows for x, p in enumerate(row)
                        if x % 16 == 0 and not CAR[0] * width <= x < CAR[1] * width]
                if last_rows is not None and sum(abs(a - b) for a, b in zip(seen, last_rows)) > 20 * len(seen):
                    still_since = now
                if last_rows is None or now - still_since < 0.01:
                    last_rows = seen
                if now - still_since > STUCK_AFTER:
                    self.release_all()
                    self.tap(KEY_RESET)
                    self.hold(KEY_ACCELERATE, True)
                    still_since = now
                    continue
                if not middles:
                    offset = arrow[0] / 90
                else:
                    offset = sum(middles) / len(middles)
                    # Damped by how fast the road moves across the view: the car turns on
                    # after its key is let go, and undamped steering weaves off the road.
                    if last_offset is not None:
                        offset += DAMPING * (offset - last_offset) / max(now - last_time, TICK)
                    last_offset, last_time = sum(middles) / len(middles), now
                if self.log:
                    self.log.write(f"{now:.2f} {offset:+.2f} {len(middles)} {arrow}\n")
                self.hold(KEY_ACCELERATE, not middles or abs(sum(middles) / len(middles)) < LIFT_BEYOND)
                if abs(offset) > DEAD_ZONE:
                    self.hold(KEY_LEFT if offset > 0 else KEY_RIGHT, False)
                    key = KEY_RIGHT if offset > 0 else KEY_LEFT
                    pulse = min(LONGEST_PULSE, GAIN * abs(offset))
                    self.hold(key, True)
                    time.sleep(pulse)
                    self.hold(key, False)
                    time.sleep(TICK - pulse)
                else:
                    self.hold(KEY_LEFT, False)
                    self.hold(KEY_RIGHT, False)
                    time.sleep(TICK)
            return False
        finally:
            self.release_all()
