"""KVR played with the keyboard alone: not one mouse event from the start to the end. The arrows
and Tab move the menus' focus (its text yellow, the pointer hidden), Enter clicks, Esc goes back.

The path: the intro left by Enter, the main menu, the options, Czech and back to English, a quick
race chosen, started, driven to the finish by the road driver's keys, its results, the main menu,
and the game quit by the keys. The career opens every race (CHEAT_AllGo), so a new player's quick
race list is not empty."""

import time

from menus import PAGE_SETTLE
from x_session import StepFailed, wait_until

TAB_LOOK = 0.15   # seconds after a Tab before the focus is looked for
RACE_SECONDS = 480


class KeyboardPlayer:
    def __init__(self, game):
        self.game = game
        self.session = game.session

    def focus(self, file, menu, key, language="ENG"):
        """Tab until the item is the focused one; a failure when a round of Tab never finds it."""
        menus = self.game.menus(file, language)
        for _press in range(40):
            if menus.focused(self.game.window.screenshot(), menu, key):
                return
            self.session.key("Tab")
            time.sleep(TAB_LOOK)
        path = self.game.screens.keep(self.game.window.screenshot(), f"focus_{key}_FAILED")
        raise StepFailed(f"Tab never reaches \"{key}\" on the page \"{menu}\" (see {path})")

    def choose(self, file, menu, key, language="ENG", leaves=True):
        """The item focused and Enter pressed, again while its page stays (a page takes no click
        in its first eight ticks)."""
        self.focus(file, menu, key, language)
        shown_menus, shown_menu, shown_keys = self.game.screens.shown
        for _attempt in range(3):
            time.sleep(PAGE_SETTLE)
            self.session.key("Return")
            if not leaves:
                return
            try:
                wait_until(lambda: shown_menus.unseen(self.game.window.screenshot(), shown_menu, shown_keys), 3,
                           f"the page to go after Enter on \"{key}\"", interval=0.2)
                return
            except StepFailed:
                continue
        raise StepFailed(f"Enter on \"{key}\" of the page \"{menu}\" changes nothing")


def keyboard_path(game, main_menu_items, options_items, language_page, race_running, road_driver):
    keys = KeyboardPlayer(game)
    game.page("intro", "Continue", ["Click to continue"], name="intro", timeout=60)
    game.session.key("Return")  # the first press shows the focus
    game.screens.expect("intro_focused", lambda p: [] if game.menus("intro", "ENG").focused(
        p, "Continue", "Click to continue") else ["\"Click to continue\" is not focused"], timeout=5)
    keys.choose("intro", "Continue", "Click to continue")
    game.page("MainMenu", "MainMenu", main_menu_items, name="main_menu", timeout=60)

    keys.choose("MainMenu", "MainMenu", "Options")
    game.page("MainMenu", "Options", options_items, name="options")
    keys.choose("MainMenu", "Options", "Language")
    game.page("MainMenu", "Language", language_page["ENG"], name="language")
    keys.choose("MainMenu", "Language", "Česky", leaves=False)
    game.page("MainMenu", "Language", language_page["CZE"], "CZE", name="language_czech")
    keys.choose("MainMenu", "Language", "Back", "CZE")
    game.page("MainMenu", "Options", options_items, "CZE", name="options_czech")
    keys.choose("MainMenu", "Options", "Language", "CZE")
    game.page("MainMenu", "Language", language_page["CZE"], "CZE", name="language_czech_again")
    keys.choose("MainMenu", "Language", "English", "CZE", leaves=False)
    game.page("MainMenu", "Language", language_page["ENG"], name="language_english")
    keys.choose("MainMenu", "Language", "Back")
    game.page("MainMenu", "Options", options_items, name="options_english")
    game.session.key("Escape")
    game.page("MainMenu", "MainMenu", main_menu_items, name="main_menu_by_esc")

    keys.choose("MainMenu", "MainMenu", "Play")
    game.page("MainMenu", "Play", ["Championship", "Quick race", "Back"], name="play")
    keys.choose("MainMenu", "Play", "Quick race")
    game.page("MainMenu", "RaceLocations", ["Choose a location", "Back"], name="race_locations")
    keys.choose("MainMenu", "RaceLocations", "Loc1")
    game.page("MainMenu", "Track", ["Choose a race", "Select", "Back"], name="track")
    keys.choose("MainMenu", "Track", "Select")
    race_running(game, "quick_race")
    results = game.menus("QuickRace")

    def finished():
        return not results.unseen(game.window.screenshot(), "RaceFinished", ["Main menu"])
    if not road_driver(game).drive(RACE_SECONDS, stop=finished):
        game.screens.keep(game.window.screenshot(), "quick_race_FAILED")
        raise StepFailed(f"the quick race did not finish within {RACE_SECONDS} s")
    game.page("QuickRace", "RaceFinished", ["Race results", "Main menu"], name="quick_race_result")
    keys.choose("QuickRace", "RaceFinished", "Main menu")
    game.page("MainMenu", "MainMenu", main_menu_items, name="main_menu_after_race", timeout=60)

    keys.choose("MainMenu", "MainMenu", "Quit")
    game.page("MainMenu", "Quit", ["Leave the game?", "Yes, quit", "No, stay"], name="quit")
    keys.choose("MainMenu", "Quit", "Yes, quit", leaves=False)
    code = wait_until(lambda: game.process.poll() is not None, 30, "the game to close") and game.process.returncode
    if code != 0:
        raise StepFailed(f"the game closed with exit code {code}")
