"""Driving the player's car from outside the game, as a person does: by the keys, looking at the
screen. The race HUD's arrow points to the next checkpoint (green ahead, red behind, yellow off
the road); the driver holds the accelerator, steers toward the arrow, and puts a car that no
longer moves back on the road with the reset key."""

import time

KEY_ACCELERATE, KEY_LEFT, KEY_RIGHT, KEY_RESET = "w", "a", "d", "r"
STRAIGHT_ENOUGH = 3      # degrees of bearing that need no steering
# The wheel turns fast while its key is held (a second turns the car about) and centres itself
# when let go, while a look at the screen takes a fifth of a second: the driver steers by taps as
# long as the bearing asks for, and holds the key only for a checkpoint far off the nose.
TAP_PER_DEGREE = 0.003   # seconds
LONGEST_TAP = 0.1        # seconds
HOLD_BEYOND = 60         # degrees
STUCK_AFTER = 4.0        # seconds of an unchanging picture that mean the car is stuck
LOST_AFTER = 5.0         # seconds off the road or the wrong way before the driver resets the car
BEHIND = 100             # degrees: a checkpoint behind is turned to on the side first chosen


def arrow_place(window):
    """The arrow's centre and half its side: the game puts it a tenth of the width from the
    bottom right corner, a tenth of the width wide."""
    side = window.width // 10
    return (window.width - side, window.height - side), side * 9 // 20


def signature(picture):
    """A coarse grey view of the scene, to tell a moving car from a stuck one."""
    return [sum(picture.pixel(x, y)) // 3 for y in range(60, picture.height - 100, 40)
            for x in range(40, picture.width - 120, 40)]


class Driver:
    def __init__(self, session, window):
        self.session = session
        self.window = window
        self.held = set()
        self.centre, self.radius = arrow_place(window)

    def hold(self, key, down):
        if down and key not in self.held:
            self.session.key_down(key)
            self.held.add(key)
        elif not down and key in self.held:
            self.session.key_up(key)
            self.held.discard(key)

    def release_all(self):
        for key in list(self.held):
            self.hold(key, False)

    def steer(self, turning, degrees):
        turn, other = (KEY_RIGHT, KEY_LEFT) if turning > 0 else (KEY_LEFT, KEY_RIGHT)
        self.hold(other, False)
        if turning == 0:
            self.hold(turn, False)
        elif degrees >= HOLD_BEYOND:
            self.hold(turn, True)
        else:
            self.hold(turn, True)
            time.sleep(min(LONGEST_TAP, degrees * TAP_PER_DEGREE))
            self.hold(turn, False)

    def bearing(self, picture):
        return picture.arrow_bearing(self.centre, self.radius)

    def drive(self, seconds, stop=None):
        """Drives for that long, or until stop(picture) is true; returns that picture, or None.
        The keys stay held only while it drives."""
        deadline = time.monotonic() + seconds
        last_seen, still_since, on_course_since = None, time.monotonic(), time.monotonic()
        turning = 0
        try:
            while time.monotonic() < deadline:
                picture = self.window.screenshot()
                if stop is not None and stop(picture):
                    return picture
                arrow = self.bearing(picture)
                if arrow is None:          # no race HUD: the countdown or a page over the race
                    self.hold(KEY_ACCELERATE, True)
                    continue
                bearing, _colour = arrow
                seen = signature(picture)
                moved = last_seen is None or sum(abs(a - b) for a, b in zip(seen, last_seen)) > 2 * len(seen)
                last_seen = seen
                if moved:
                    still_since = time.monotonic()
                elif time.monotonic() - still_since > STUCK_AFTER:
                    self.session.key(KEY_RESET)
                    still_since = time.monotonic()
            return None
        finally:
            self.release_all()
