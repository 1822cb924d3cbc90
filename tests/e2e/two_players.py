"""Two players on one keyboard: a quick race for two chosen on the track page, then both cars
driven at once on the split screen by two road drivers, one on each key set (W A D R and the
arrows with Backspace), each reading its own view; the race paused with Esc and resumed, and
driven on by both to the results page, which marks both players."""

import threading
import time

from hud_arrow import design_width
from x_session import StepFailed

RACE_SECONDS = 480
FIRST_KEYS = ("w", "a", "d", "r")
SECOND_KEYS = ("Up", "Left", "Right", "BackSpace")


class View:
    """One player's view of the split screen, as the road driver reads a window: where it lies
    on the screen and its size."""

    def __init__(self, window, left, top, width, height):
        self.x, self.y = window.x + left, window.y + top
        self.left, self.top, self.width, self.height = left, top, width, height


def split_views(window):
    """As the game splits its screen: one view above the other up to 16:10, else side by side."""
    w, h = window.width, window.height
    if w * 10 > h * 16:
        return View(window, 0, 0, w // 2, h), View(window, w // 2, 0, w - w // 2, h)
    return View(window, 0, 0, w, h // 2), View(window, 0, h // 2, w, h - h // 2)


def view_arrow_place(window):
    """Each view's arrow keeps the size it has on the whole screen, in the view's own corner."""
    side = design_width(window.width, window.height) // 10

    def place(view):
        return (view.width - side, view.height - side), side * 9 // 20
    return place, side


def arrows_on(game, picture):
    """The arrow of each view on a screenshot of the window (None where none shows)."""
    place, _side = view_arrow_place(game.window)
    found = []
    for view in split_views(game.window):
        (cx, cy), radius = place(view)
        found.append(picture.arrow_bearing((view.left + cx, view.top + cy), radius))
    return found


def drive_both(game, road_driver_class, seconds, stop=None):
    """Both cars driven at once, each by its own driver in a thread of its own; True when stop()
    held before the time ran out."""
    place, _side = view_arrow_place(game.window)
    views = split_views(game.window)
    stopped = [False, False]
    errors = []

    def run(index, keys):
        log = open(f"{game.screens.output_folder}/driving_{index + 1}.log", "a")
        try:
            view = views[index]
            # The game keeps the 4:3 picture's height in a wider view.
            stretch = max(1.0, view.width * 3 / (view.height * 4))
            driver = road_driver_class(game.session, view, place, game.folder, log, keys=keys, stretch=stretch)
            stopped[index] = driver.drive(seconds, stop=stop)
        except Exception as error:  # noqa: BLE001 - a driver's failure fails the path
            errors.append(error)
        finally:
            log.close()
    threads = [threading.Thread(target=run, args=(i, keys)) for i, keys in enumerate((FIRST_KEYS, SECOND_KEYS))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    if errors:
        raise StepFailed(f"a driver failed: {errors[0]}")
    return any(stopped)


def two_player_race(game, pause_items):
    from road_driver import RoadDriver
    game.click("MainMenu", "MainMenu", "Play")
    game.page("MainMenu", "Play", ["Championship", "Quick race", "Back"], name="play")
    game.click("MainMenu", "Play", "Quick race")
    game.page("MainMenu", "RaceLocations", ["Choose a location", "Back"], name="race_locations")
    game.click("MainMenu", "RaceLocations", "Loc1")
    game.page("MainMenu", "Track", ["Choose a race", "Select", "Back"], name="track")
    game.click("MainMenu", "Track", "Players:", leaves=False)
    time.sleep(0.5)
    game.screens.keep(game.window.screenshot(), "two_players")  # the split race below tells it took
    game.click("MainMenu", "Track", "Select")
    game.screens.expect("split_race", lambda p: [] if all(a is not None for a in arrows_on(game, p))
                        else [f"the views' arrows: {arrows_on(game, p)}"], timeout=60)
    drive_both(game, RoadDriver, 8)
    game.screens.keep(game.window.screenshot(), "split_race_driven")

    game.session.key("Escape")
    game.page("QuickRace", "PauseMenu", pause_items, name="split_paused")
    game.click("QuickRace", "PauseMenu", "Resume")
    game.screens.expect("split_resumed", lambda p: [] if all(a is not None for a in arrows_on(game, p))
                        else ["the views' arrows are not back"])

    results = game.menus("QuickRace")
    looks = []

    def finished():
        picture = game.window.screenshot()
        looks.append(picture)
        if len(looks) % 30 == 0:
            game.screens.keep(picture, f"split_race_{len(looks)}s")
        return not results.unseen(picture, "RaceFinished", ["Main menu"])
    if not drive_both(game, RoadDriver, RACE_SECONDS, stop=finished):
        game.screens.keep(game.window.screenshot(), "split_race_FAILED")
        raise StepFailed(f"the two-player race did not finish within {RACE_SECONDS} s")
    game.page("QuickRace", "RaceFinished", ["Race results", "Main menu"], name="split_race_result")
    game.click("QuickRace", "RaceFinished", "Main menu")
