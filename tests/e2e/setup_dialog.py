"""KVRSetup used as a player uses it before a game: the detail level and the language changed,
"Save and exit", and the game started afterwards runs with them. The dialog's layout is fixed to
the pixel (its own font and style), so its controls are clicked where they are drawn."""

import configparser
import os

from x_session import StepFailed, wait_until

WINDOW_TITLE = "KVR Setup"
TABS = {"Language": (84, 44), "Graphics": (138, 44)}
# The centres of the radio buttons' circles, in the dialog.
DETAIL_LEVELS = {"Lowest": (60, 113), "Low": (60, 136), "Medium": (60, 159), "High": (60, 182),
                 "Highest": (60, 205)}
LANGUAGES = {"ENG": (124, 171), "CZE": (124, 204)}
SAVE_AND_EXIT = (249, 368)
CHOSEN_DETAIL, CHOSEN_LANGUAGE = "Low", "CZE"


def is_checked(picture, centre):
    """A checked radio button has a dark dot in the middle of its circle."""
    return sum(picture.pixel(*centre)) < 3 * 100


class Dialog:
    def __init__(self, session, folder, output):
        self.session, self.output, self.step = session, output, 0
        self.process = session.start(os.path.join(folder, "KVRSetup"), folder, "setup.log")
        self.window = session.find_window(WINDOW_TITLE, self.process)

    def shows(self, name, check, what):
        """Waits for a screenshot where check holds, and keeps it."""
        last = {}

        def passes():
            last["picture"] = self.window.screenshot()
            return check(last["picture"])
        self.step += 1
        path = os.path.join(self.output, f"setup_{self.step:02d}_{name}.png")
        try:
            wait_until(passes, 10, what, interval=0.2)
        finally:
            last["picture"].save_png(path)
        print(os.path.basename(path), flush=True)

    def choose(self, tab, radio, name):
        self.window.click(*TABS[tab])
        self.window.click(*radio)
        self.shows(name, lambda p: is_checked(p, radio), f"the radio button at {radio} to be checked")


def config_values(folder):
    ini = configparser.ConfigParser(strict=False, interpolation=None)
    ini.read(os.path.join(folder, "data", "config.ini"), encoding="utf-8")
    return dict(ini["General"]) if ini.has_section("General") else {}


def setup_then_game(session, folder, output, game_class, main_menu_items):
    dialog = Dialog(session, folder, output)
    dialog.shows("opened", lambda p: is_checked(p, LANGUAGES["ENG"]), "the dialog with English chosen")
    dialog.choose("Graphics", DETAIL_LEVELS[CHOSEN_DETAIL], "detail_" + CHOSEN_DETAIL.lower())
    dialog.choose("Language", LANGUAGES[CHOSEN_LANGUAGE], "language_czech")
    dialog.window.click(*SAVE_AND_EXIT)
    code = wait_until(lambda: dialog.process.poll() is not None, 10, "KVRSetup to close") and \
        dialog.process.returncode
    if code != 0:
        raise StepFailed(f"KVRSetup closed with exit code {code}")
    values = config_values(folder)
    if values.get("levelofdetail") != CHOSEN_DETAIL or values.get("language") != CHOSEN_LANGUAGE:
        raise StepFailed(f"data/config.ini says LevelOfDetail={values.get('levelofdetail')} "
                         f"Language={values.get('language')} after KVRSetup saved "
                         f"{CHOSEN_DETAIL} and {CHOSEN_LANGUAGE}")

    game = game_class(session, folder, output, "game")
    game.page("intro", "Continue", ["Click to continue"], CHOSEN_LANGUAGE, name="intro_czech", timeout=60)
    game.click("intro", "Continue", "Click to continue", CHOSEN_LANGUAGE)
    game.page("MainMenu", "MainMenu", main_menu_items, CHOSEN_LANGUAGE, name="main_menu_czech", timeout=60)
    # The game read the settings, and wrote them back as it read them.
    values = config_values(folder)
    if values.get("levelofdetail") != CHOSEN_DETAIL:
        raise StepFailed(f"the game changed LevelOfDetail to {values.get('levelofdetail')}")
    game.quit(CHOSEN_LANGUAGE)
