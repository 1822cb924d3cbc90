#!/usr/bin/env python3
"""KVR on today's screens, from outside, on a bare X display (Xvfb, no window manager):

- "desktop": full screen at the desktop's own resolution (Resolution=0) on a 1920 x 1080 display
  covers it, with the intro's title centred on the screen and the race scene reaching both sides;
  then, at Resolution=1024, the game shows at 1024 x 768 (the display cannot switch its mode, so
  the game goes on in a window of that size).
- "resize": a one-lap race in a window made 1280 x 720 and then 1600 x 900 while it runs; the
  race texts and the HUD's arrow stand where the new size puts them.

Usage: screen_sizes.py PATH GAME_FOLDER OUTPUT_FOLDER (screenshots and logs go to the output
folder)."""

import os
import shutil
import sys
import tempfile

from hud_arrow import arrow_on
from menus import MenuFile
from picture import TEXT_SLACK, is_white
from play_game import Game
from x_session import StepFailed, XSession, wait_until

DISPLAY_SIZE = (1920, 1080)
RACE_TEXTS = ["Time:", "Position:", "Lap:", "Nitros:"]
TITLE_SLACK = 12  # pixels the title's middle may lie off the screen's


def configure(folder, **values):
    """Sets [General] keys of the copy's data/config.ini, keeping every other line."""
    path = os.path.join(folder, "data", "config.ini")
    lines = open(path, encoding="latin-1").read().splitlines()
    for key, value in values.items():
        lines = [f"{key}={value}" if line.split("=")[0].strip() == key else line for line in lines]
    open(path, "w", encoding="latin-1").write("\r\n".join(lines) + "\r\n")


def window_is(game, size, origin=None):
    def placed():
        game.window.refresh()
        return (game.window.width, game.window.height) == size and \
            (origin is None or (game.window.x, game.window.y) == origin)
    wait_until(placed, 20, f"the window at {size[0]} x {size[1]}")


def intro_shown(game, size, name):
    """The intro's pages where the game lays them out on a screen of that size."""
    intro = MenuFile(game.folder, "intro", "ENG", size)

    def check(picture):
        problems = intro.unseen(picture, "Continue", ["Click to continue"]) + \
            intro.unseen(picture, "new menu 1", ["Arcade racing"])
        # The title's glyphs, five times the menu font, stand a little inside its hit rectangle.
        columns, _count = picture.columns_with(intro.item("new menu 1", "KVR")["rect"], is_white)
        middle = (columns[0] + columns[-1]) // 2 if columns else None
        if middle is None or abs(middle - size[0] // 2) > TITLE_SLACK:
            problems.append(f"the title's middle lies at x {middle}, not in the middle of {size[0]}")
        return problems
    return game.screens.expect(name, check, timeout=90)


def scene_at_the_sides(picture, size):
    """The 3D view fills the screen: the strips left and right of the 4:3 middle are drawn."""
    band = (size[0] - size[1] * 4 // 3) // 2
    for x0 in (0, size[0] - band):
        region = [picture.pixel(x, y) for x in range(x0, x0 + band, 16) for y in range(0, size[1], 16)]
        if sum(1 for p in region if max(p) > 24) < len(region) // 2:
            raise StepFailed(f"the strip at x {x0}..{x0 + band} is black: the view does not fill the screen")


def desktop_path(session, folder, output):
    configure(folder, Resolution=0, FullScreen=1)
    game = Game(session, folder, output, "desktop")
    window_is(game, DISPLAY_SIZE, (0, 0))
    scene_at_the_sides(intro_shown(game, DISPLAY_SIZE, "intro_desktop_full_screen"), DISPLAY_SIZE)
    game.process.terminate()
    game.process.wait(timeout=30)

    configure(folder, Resolution=1024, FullScreen=1)
    game = Game(session, folder, output, "fixed")
    window_is(game, (1024, 768))
    intro_shown(game, (1024, 768), "intro_1024")


def race_texts_at(game, size):
    """The race texts in their frame as the game lays it out at that size (their file texts begin
    where the game writes the race's figures after them), and the HUD's arrow in the corner."""
    race = MenuFile(game.folder, "QuickRace", "ENG", size)

    def check(picture):
        problems = [] if arrow_on(game.window, picture) else ["no race HUD arrow in the corner"]
        for key in RACE_TEXTS:
            left, top, right, bottom = race.item("RaceMenu", key)["rect"]
            columns, _count = picture.columns_with((left, top, right + 120, bottom), is_white)
            if not columns or abs(columns[0] - left) > TEXT_SLACK:
                problems.append(f"\"{key}\" does not begin at x {left}")
        return problems
    return check


def resize_path(session, folder, output):
    configure(folder, Resolution=800, FullScreen=0, TestTrack="Green Valley")
    game = Game(session, folder, output, "resize")
    # In the corner, so the larger window stays on the display.
    session.run(["xdotool", "windowmove", game.window.id, "0", "0"])
    for size in ((1280, 720), (1600, 900)):
        session.run(["xdotool", "windowsize", game.window.id, str(size[0]), str(size[1])])
        window_is(game, size)
        game.screens.expect(f"race_{size[0]}x{size[1]}", race_texts_at(game, size), timeout=90)


PATHS = {"desktop": desktop_path, "resize": resize_path}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in PATHS:
        print(f"usage: screen_sizes.py {{{'|'.join(PATHS)}}} GAME_FOLDER OUTPUT_FOLDER", file=sys.stderr)
        return 2
    path, source, output = PATHS[sys.argv[1]], sys.argv[2], sys.argv[3]
    os.makedirs(output, exist_ok=True)
    for old in os.listdir(output):
        if old.endswith((".png", ".log")):
            os.remove(os.path.join(output, old))
    scratch = tempfile.mkdtemp(prefix="kvr-e2e-")
    try:
        folder = os.path.join(scratch, "game")
        shutil.copytree(source, folder, symlinks=True)
        with XSession(output, *DISPLAY_SIZE) as session:
            path(session, folder, output)
    except StepFailed as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        for log in sorted(os.listdir(output)):
            if log.endswith(".log"):
                text = open(os.path.join(output, log), errors="replace").read()[-3000:]
                print(f"--- {log}:\n{text}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"passed; screenshots in {output}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
