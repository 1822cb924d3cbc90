"""Driving the player's car by the road ahead, as a person does: a few lines of the screen read
straight from the X server twenty-odd times a second, and the keys pressed as real X input
(XTest).

The keys do not set the wheel's angle: a held key turns the wheel further, and the wheel centres
itself when let go. So the driver does what a person at the keys does: it decides the angle it
wants from where the road lies, keeps its own idea of where the wheel stands from the keys it has
pressed, and presses or lets go to bring the wheel there. A key pressed and let go between two of
the game's frames would not be seen at all, so a key is held for whole looks.

The road is followed up the screen from the car, so a far stretch of the track seen over the grass
does not count. The HUD arrow (to the next checkpoint) shows how fast the car turns, at once,
while the camera follows the car's turns late; it also tells when the car is off the road or faces
the wrong way."""

import configparser
import os
import time

from Xlib import X, XK, display
from Xlib.ext import xtest

from picture import Picture

KEY_ACCELERATE, KEY_LEFT, KEY_RIGHT, KEY_RESET = "w", "a", "d", "r"
TICK = 0.05               # seconds between looks at the road

# What the screen shows, as shares of the window.
ROWS = (0.30, 0.33, 0.36, 0.40, 0.45, 0.50, 0.58)  # of the height: toward the horizon, then beside the car
NEAR_FROM = 0.45          # rows from here down lie beside the car
CAR = (0.37, 0.63)        # of the width: the car itself, seen from behind,
CAR_TOP = 0.31            # below this share of the height
NARROWEST = 1 / 40        # of the width: a narrower grey stretch is not road
JOIN = 8                  # pixels: a stretch this close to the one below it still joins it
MARKING = 24              # pixels: the widest white line painted on the road

# The wheel, as the game turns every car's (src/vehicle/steering.h): while a key is held at the
# car's steering speed (from the car catalogue, see steering_speed) up to the lock, degrees; let
# go, it centres at a share of its angle a second near the middle and at half the steering speed
# further out.
STEER_LOCK = 45
CENTRING_ZONE, CENTRING_RATE, RETURN_SHARE = 10, 2.0, 0.5

# How the driver steers: wheel degrees for the road's middle a half-width aside toward the horizon
# (where the road goes) and beside the car (where the car is on it), and against the arrow's turn.
FAR_GAIN = 30
NEAR_GAIN = 16
TURN_DAMPING = 0.08       # wheel degrees per degree a second the arrow turns
ARROW_JUMP = 15           # degrees: an arrow turned further in one look points to a new checkpoint
NO_ROAD_GAIN = 0.5        # wheel degrees per degree of the arrow, when no road shows

# How much to press on: the share of looks with the accelerator held.
STRAIGHT = 0.8
IN_BEND = 0.5             # while the wheel is turned beyond BEND_ANGLE
BEND_ANGLE = 12
OFF_ROAD = 0.6            # never nothing: a car that stops never gets back on the road

STUCK_AFTER = 4.0         # seconds of a scene standing still, or
LOST_AFTER = 6.0          # off the road, before the car is put back with the reset key
WRONG_WAY_AFTER = 1.5     # seconds of a red arrow before the driver turns round


def is_road(r, g, b):
    """Dark grey tarmac, also under the checkpoints' translucent yellow box (redder and greener,
    not bluer): not green grass, brown gravel, blue sky or water, nor the white kerbs."""
    if not 40 < max(r, g, b) < 170:
        return False
    return -10 < r - g < 10 and -15 < r - b < 45


def steering_speed(game_folder):
    """Degrees a second the wheel of a new career's car turns: the first car of data/CarList.txt,
    its STEER_SPEED in data/cars.ini (a decimal comma read as the game reads it)."""
    data = os.path.join(game_folder, "data")
    with open(os.path.join(data, "CarList.txt"), encoding="latin-1") as cars:
        first = next(line.strip() for line in cars if line.strip())
    catalogue = configparser.ConfigParser(strict=False, interpolation=None, comment_prefixes=(";", "#"))
    catalogue.read(os.path.join(data, "cars.ini"), encoding="latin-1")
    return float(catalogue.get(first, "STEER_SPEED").strip().replace(",", "."))


def wheel_after(angle, turning, seconds, steer_speed):
    """The wheel's angle (positive to the right) after that long with a key held one way
    (turning +1 right, -1 left) or none (0), as the game turns it at that steering speed."""
    step = steer_speed * seconds
    angle = max(-STEER_LOCK, min(STEER_LOCK, angle + turning * step))
    if abs(angle) < CENTRING_ZONE:
        return angle * max(0.0, 1 - CENTRING_RATE * seconds)
    return angle - (step * RETURN_SHARE if angle > 0 else -step * RETURN_SHARE)


class RoadDriver:
    def __init__(self, session, window, arrow_place, game_folder, log=None,
                 keys=(KEY_ACCELERATE, KEY_LEFT, KEY_RIGHT, KEY_RESET), stretch=1.0):
        self.log = log  # a line per look: what was seen and what the driver did
        # The keysyms it drives with: accelerate, steer left, steer right, back on the road.
        self.key_accelerate, self.key_left, self.key_right, self.key_reset = keys
        # How many times wider than the 4:3 picture's the view sees at the same height (a view of
        # a split screen): what lies aside shows that much nearer the middle, the car narrower.
        self.stretch = stretch
        half_car = (CAR[1] - CAR[0]) / 2 / stretch
        self.car = (0.5 - half_car, 0.5 + half_car)
        self.steer_speed = steering_speed(game_folder)
        self.window = window
        self.display = display.Display(session.display)
        self.root = self.display.screen().root
        self.held = set()
        self.arrow_centre, self.arrow_radius = arrow_place(window)
        self.wheel = 0.0  # where the driver believes the wheel stands, degrees to the right
        self.resets = 0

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

    def road_stretches(self, pixels, y_fraction):
        """The stretches of road on a line of the screen, as (first, last + 1) pixel columns."""
        width = len(pixels)
        road = [is_road(*p) for p in pixels]
        # The car hides the road under it, and its dark parts look like tarmac: road on both
        # sides of it means road across it, else nothing there counts.
        if y_fraction > CAR_TOP:
            left, right = int(self.car[0] * width), int(self.car[1] * width)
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
        # Gravel beside the road is broken by its grain into short stretches.
        stretches, x = [], 0
        while x < width:
            if not road[x]:
                x += 1
                continue
            start = x
            while x < width and road[x]:
                x += 1
            if x - start >= width * NARROWEST / self.stretch:
                stretches.append((start, x))
        return stretches

    def traced_road(self, rows):
        """The road followed up the screen from the car: on each line the stretch that joins the
        one below it. Each line's middle, -1 (left) .. 1, or None where the road is lost."""
        centre = self.window.width / 2
        middles, below = [None] * len(ROWS), None
        for i in sorted(range(len(ROWS)), key=lambda i: -ROWS[i]):
            stretches = self.road_stretches(rows[i], ROWS[i])
            if below is None:
                # Nearest the car: the road it is on, or the one it left.
                chosen = min(stretches, key=lambda s: max(s[0] - centre, centre - s[1], 0), default=None)
            else:
                joined = [s for s in stretches if s[0] < below[1] + JOIN and s[1] > below[0] - JOIN]
                chosen = max(joined, key=lambda s: min(s[1], below[1]) - max(s[0], below[0]), default=None)
                if chosen is None:
                    break
            if chosen is not None:
                middles[i] = self.stretch * ((chosen[0] + chosen[1]) / 2 - centre) / centre
                below = chosen
        return middles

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

    def look(self):
        """The road's middle beside the car (near) and toward the horizon (far), each -1..1 or
        None where no road shows, the HUD arrow, and a coarse view to tell a stuck car by."""
        rows = [self.row(int(f * self.window.height)) for f in ROWS]
        middles = list(zip(ROWS, self.traced_road(rows)))
        near = [m for f, m in middles if m is not None and f >= NEAR_FROM]
        far = [m for f, m in middles if m is not None and f < NEAR_FROM]
        width = self.window.width
        seen = [sum(p) for row in rows for x, p in enumerate(row)
                if x % 16 == 0 and not self.car[0] * width <= x < self.car[1] * width]
        return (sum(near) / len(near) if near else None, sum(far) / len(far) if far else None,
                self.arrow(), seen)

    def turn_wheel_toward(self, wanted, seconds):
        """Holds the key, or none, that brings the wheel nearest the wanted angle over the next
        look, and notes where the wheel will stand."""
        turning = min((-1, 0, 1), key=lambda t: abs(wheel_after(self.wheel, t, seconds, self.steer_speed) - wanted))
        self.hold(self.key_left, turning < 0)
        self.hold(self.key_right, turning > 0)
        return turning

    def drive(self, seconds, stop=None, stop_every=1.0):
        """Drives for that long, or until stop() is true; returns True when it stopped."""
        deadline = time.monotonic() + seconds
        next_stop_check = time.monotonic() + stop_every
        wrong_since, off_since, last_seen, still_since = None, None, None, time.monotonic()
        last_bearing, last_look, last_time, turning = None, None, time.monotonic(), 0
        throttle = 0.0  # the accelerator is held on the looks where this passes a whole one
        try:
            while time.monotonic() < deadline:
                now = time.monotonic()
                # The wheel turned as the keys held through the last look say.
                self.wheel = wheel_after(self.wheel, turning, now - last_time, self.steer_speed)
                last_time = now
                if stop is not None and now >= next_stop_check:
                    # A full look takes a while: no wheel is left turning through it.
                    self.hold(self.key_left, False)
                    self.hold(self.key_right, False)
                    next_stop_check = now + stop_every
                    if stop():
                        return True
                    turning = 0
                    continue
                near, far, arrow, seen = self.look()
                if arrow is None:  # no HUD: the countdown's fly-by, not the driver's view
                    self.release_all()
                    turning = 0
                    time.sleep(TICK)
                    continue
                bearing, colour = arrow
                wrong_since = (wrong_since or now) if colour == "red" else None
                if wrong_since is not None and now - wrong_since > WRONG_WAY_AFTER:
                    # Behind: a full turn toward the side the arrow leans to.
                    self.hold(self.key_accelerate, True)
                    turning = self.turn_wheel_toward(STEER_LOCK if bearing > 0 else -STEER_LOCK, TICK)
                    time.sleep(TICK)
                    continue
                # Stuck against something: the scene beside the car stands still (the car's own
                # wheels and driver move whatever it does). Lost: off the road for long.
                if last_seen is None or sum(abs(a - b) for a, b in zip(seen, last_seen)) > 20 * len(seen):
                    still_since, last_seen = now, seen
                off_since = (off_since or now) if colour == "yellow" else None
                if now - still_since > STUCK_AFTER or (off_since is not None and now - off_since > LOST_AFTER):
                    self.release_all()
                    self.tap(self.key_reset)
                    self.resets += 1
                    still_since, last_seen, off_since, last_bearing, turning = now, None, None, None, 0
                    continue
                # The wheel wanted: toward where the road goes and back to its middle, less the
                # turn the car already makes.
                if near is None and far is None:
                    wanted = NO_ROAD_GAIN * bearing
                else:
                    wanted = FAR_GAIN * (far if far is not None else near) + NEAR_GAIN * (near or 0.0)
                if last_bearing is not None and abs(bearing - last_bearing) < ARROW_JUMP:
                    wanted += TURN_DAMPING * (bearing - last_bearing) / max(now - last_look, TICK)
                last_bearing, last_look = bearing, now
                wanted = max(-STEER_LOCK, min(STEER_LOCK, wanted))
                throttle += (STRAIGHT if abs(wanted) < BEND_ANGLE else IN_BEND) if colour == "green" else OFF_ROAD
                self.hold(self.key_accelerate, throttle >= 1.0)
                throttle -= int(throttle)
                turning = self.turn_wheel_toward(wanted, TICK)
                if self.log:
                    self.log.write(f"{now:.2f} near={near if near is None else round(near, 2)} "
                                   f"far={far if far is None else round(far, 2)} arrow={bearing:.0f} {colour} "
                                   f"wanted={wanted:+.1f} wheel={self.wheel:+.1f} key={turning:+d}\n")
                time.sleep(max(0.0, TICK - (time.monotonic() - now)))
            return False
        finally:
            self.release_all()
