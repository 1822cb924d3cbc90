#!/usr/bin/env python3
"""KVR played from outside as a person plays it: the real program on an X display of its own,
clicked and driven with real X input, every step checked on a screenshot.

The path of a new player: the intro, a click, the main menu; the options, Czech and back to
English; the first championship race driven to the finish with the keys and its result
accepted; the quick race that win opens, driven, paused with Esc, resumed and left for the
main menu; an upgrade bought in the garage; the game saved under a typed name and quit. Then
the saves are read with kvrtool, and the game started again shows the upgrade it bought.

Each path runs on its own: "menus", "garage" (buy, save, restart), "setup" (KVRSetup, then the
game with its settings), "race" (the championship race and the quick race), "player" (all in one),
"own_track" (a track made with kvrtool make-track, raced from "Your tracks"),
"keys" (the keyboard alone, keyboard_play.py), "two_players" (a split-screen race driven by both key
sets, two_players.py).

Usage: play_game.py PATH GAME_FOLDER OUTPUT_FOLDER (screenshots and logs go to the output folder)."""

import configparser
import json
import os
import shutil
import subprocess
import sys
import tempfile

from hud_arrow import arrow_on, arrow_place
from menus import MenuFile, Screens
from picture import is_white
from x_session import StepFailed, XSession, wait_until

WINDOW_TITLE = "Tarvina Game 2006"
RACE_SECONDS = 480       # two laps: about three minutes for this driver, which runs wide at times
SAVE_NAME = "E2E"
# The small loop the game and tool tests make too.
OWN_TRACK_DESCRIPTION = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "little_loop.track")

MAIN_MENU_ITEMS = ["Play", "Garage", "Load", "Save", "Options", "Credits", "Intro", "Quit"]
OPTIONS_ITEMS = ["Options", "Graphics", "Sound", "Controls", "Language", "Back"]
# The language shown is white on its page, the other one red.
LANGUAGE_PAGE = {"ENG": ["Select language", "Česky", "Back"], "CZE": ["Select language", "English", "Back"]}
# The upgrade page by its title and its way back: the white names of the upgrades lie over the
# garage's wall, which the camera shows light at times, and the prices are written in at run time.
UPGRADE_ITEMS = ["Upgrades", "Back"]
PAUSE_ITEMS = ["Paused", "Resume", "Restart race", "Main menu"]


class Game:
    """One run of KVR on the session's display, with the pages of its menu files."""

    def __init__(self, session, folder, output, prefix):
        self.session = session
        self.folder = folder
        self.process = session.start(os.path.join(folder, "KVR"), folder, prefix + ".log",
                                     {"ALSOFT_DRIVERS": "null"})
        self.window = session.find_window(WINDOW_TITLE, self.process)
        self.screens = Screens(self.window, output, prefix)
        self.files = {}

    def menus(self, name, language="ENG"):
        if (name, language) not in self.files:
            self.files[name, language] = MenuFile(self.folder, name, language)
        return self.files[name, language]

    def page(self, file, menu, items, language="ENG", name=None, timeout=20):
        other = self.menus(file, "CZE" if language == "ENG" else "ENG")
        return self.screens.expect_page(self.menus(file, language), menu, items, name, timeout, other)

    def click(self, file, menu, item, language="ENG", leaves=True):
        self.screens.click_item(self.menus(file, language), menu, item, leaves)

    def through_intro(self):
        """The loading curtain, the intro race, a click: the main menu."""
        self.page("intro", "Continue", ["Click to continue"], name="intro", timeout=60)
        self.click("intro", "Continue", "Click to continue")
        self.page("MainMenu", "MainMenu", MAIN_MENU_ITEMS, name="main_menu", timeout=60)

    def quit(self, language="ENG"):
        self.click("MainMenu", "MainMenu", "Quit", language)
        self.page("MainMenu", "Quit", ["Leave the game?", "Yes, quit", "No, stay"], language, name="quit")
        self.click("MainMenu", "Quit", "Yes, quit", language)
        code = wait_until(lambda: self.process.poll() is not None, 30, "the game to close") and self.process.returncode
        if code != 0:
            raise StepFailed(f"the game closed with exit code {code}")


def config_value(folder, key):
    ini = configparser.ConfigParser(strict=False, interpolation=None)
    ini.read(os.path.join(folder, "data", "config.ini"), encoding="utf-8")
    return ini.get("General", key, fallback="")


def acceleration_upgrade(folder, save_name):
    """The first car's acceleration upgrade in a save, as the game reads the save."""
    done = subprocess.run([os.path.join(folder, "kvrtool"), "check-save",
                           os.path.join(folder, "save", save_name + ".kvr")], capture_output=True)
    if done.returncode != 0:
        raise StepFailed(f"save/{save_name}.kvr does not read: {done.stderr.decode().strip()}")
    return json.loads(done.stdout)["cars"][0]["upgrades"]["acceleration"]


def options_in_both_languages(game):
    game.click("MainMenu", "MainMenu", "Options")
    game.page("MainMenu", "Options", OPTIONS_ITEMS, name="options")
    game.click("MainMenu", "Options", "Language")
    game.page("MainMenu", "Language", LANGUAGE_PAGE["ENG"], name="language")
    game.click("MainMenu", "Language", "Česky", leaves=False)
    game.page("MainMenu", "Language", LANGUAGE_PAGE["CZE"], "CZE", name="language_czech")
    game.click("MainMenu", "Language", "Back", "CZE")
    game.page("MainMenu", "Options", OPTIONS_ITEMS, "CZE", name="options_czech")
    if config_value(game.folder, "Language") != "CZE":
        raise StepFailed("Czech chosen, but data/config.ini does not say Language=CZE")
    game.click("MainMenu", "Options", "Language", "CZE")
    game.page("MainMenu", "Language", LANGUAGE_PAGE["CZE"], "CZE", name="language_czech_again")
    game.click("MainMenu", "Language", "English", "CZE", leaves=False)
    game.page("MainMenu", "Language", LANGUAGE_PAGE["ENG"], name="language_english")
    game.click("MainMenu", "Language", "Back")
    game.page("MainMenu", "Options", OPTIONS_ITEMS, name="options_english")
    if config_value(game.folder, "Language") != "ENG":
        raise StepFailed("English chosen again, but data/config.ini does not say Language=ENG")
    game.click("MainMenu", "Options", "Back")
    game.page("MainMenu", "MainMenu", MAIN_MENU_ITEMS, name="main_menu")


def road_driver(game):
    # Only the race paths read the screen through python3-xlib.
    from road_driver import RoadDriver
    log = open(os.path.join(game.screens.output_folder, "driving.log"), "a")
    return RoadDriver(game.session, game.window, arrow_place, game.folder, log)


def race_running(game, name):
    """The race HUD shows: the arrow in its corner."""
    return game.screens.expect(name, lambda p: [] if arrow_on(game.window, p) else ["no race HUD arrow"],
                               timeout=60)


def championship_race(game):
    game.click("MainMenu", "MainMenu", "Play")
    game.page("MainMenu", "Play", ["Championship", "Quick race", "Back"], name="play")
    game.click("MainMenu", "Play", "Championship")
    game.page("MainMenu", "Locations", ["Championship", "Back"], name="locations")
    game.click("MainMenu", "Locations", "Loc1")
    game.page("MainMenu", "Location", ["Race conditions", "Back", "Start"], name="first_location")
    game.click("MainMenu", "Location", "Start")
    race_running(game, "championship_race")
    results = game.menus("Championship")
    looks = []

    def finished():
        picture = game.window.screenshot()
        looks.append(picture)
        if len(looks) % 15 == 0:  # a look at the drive now and then, kept with the steps
            game.screens.keep(picture, f"championship_race_{len(looks)}s")
        return not results.unseen(picture, "RaceFinished", ["Accept"])
    if not road_driver(game).drive(RACE_SECONDS, stop=finished):
        game.screens.keep(game.window.screenshot(), "championship_race_FAILED")
        raise StepFailed(f"the championship race did not finish within {RACE_SECONDS} s")
    game.page("Championship", "RaceFinished", ["Race results", "Accept", "Watch the replay", "Main menu"],
              name="championship_result")
    game.click("Championship", "RaceFinished", "Accept")
    game.page("MainMenu", "MainMenu", MAIN_MENU_ITEMS, name="main_menu_after_race", timeout=60)


def quick_race_paused(game):
    """The race just won is open as a quick race: driven, paused, resumed, left."""
    game.click("MainMenu", "MainMenu", "Play")
    game.page("MainMenu", "Play", ["Championship", "Quick race", "Back"], name="play")
    game.click("MainMenu", "Play", "Quick race")
    game.page("MainMenu", "RaceLocations", ["Choose a location", "Back"], name="race_locations")
    game.click("MainMenu", "RaceLocations", "Loc1")
    game.page("MainMenu", "Track", ["Choose a race", "Select", "Back"], name="track")
    game.click("MainMenu", "Track", "Select")
    race_running(game, "quick_race")
    road_driver(game).drive(8)
    game.screens.keep(game.window.screenshot(), "quick_race_driven")
    game.session.key("Escape")
    paused = game.page("QuickRace", "PauseMenu", PAUSE_ITEMS, name="paused")
    # Paused, the race clock stands still: its text a moment later is the one shown at first.
    clock = race_clock(game, paused)
    game.screens.expect("still_paused", lambda p: [] if race_clock(game, p) == clock else ["the race clock runs"],
                        timeout=3)
    if race_clock(game, game.window.screenshot()) != clock:
        raise StepFailed("the race clock runs under the pause menu")
    game.click("QuickRace", "PauseMenu", "Resume")

    def racing_again(picture):
        problems = [] if arrow_on(game.window, picture) else ["no race HUD arrow"]
        if not game.menus("QuickRace").unseen(picture, "PauseMenu", ["Resume"]):
            problems.append("the pause menu is still shown")
        return problems
    game.screens.expect("resumed", racing_again)
    road_driver(game).drive(5)
    game.session.key("Escape")
    game.page("QuickRace", "PauseMenu", PAUSE_ITEMS, name="paused_again")
    game.click("QuickRace", "PauseMenu", "Main menu")
    game.page("MainMenu", "MainMenu", MAIN_MENU_ITEMS, name="main_menu_after_quick_race", timeout=60)


def made_track(game, description):
    """A track made with kvrtool from a description (into the game folder's tracks, which the
    player may write here), found on "Your tracks" and raced to its results."""
    done = subprocess.run([os.path.join(game.folder, "kvrtool"), "make-track", description], capture_output=True)
    if done.returncode != 0:
        raise StepFailed(f"kvrtool make-track {description}: {done.stderr.decode().strip()}")
    track = json.loads(done.stdout)["name"]
    game.click("MainMenu", "MainMenu", "Play")
    game.page("MainMenu", "Play", ["Championship", "Quick race", "Back"], name="play_for_own_track")
    game.click("MainMenu", "Play", "Quick race")
    game.page("MainMenu", "RaceLocations", ["Choose a location", "Your tracks", "Back"], name="race_locations_own")
    game.click("MainMenu", "RaceLocations", "Your tracks")
    game.page("MainMenu", "YourTracks", ["Your tracks", "Select", "Back"], name="your_tracks")
    game.click("MainMenu", "YourTracks", "Select")
    race_running(game, "own_track_race")
    results = game.menus("QuickRace")
    looks = []

    def finished():
        picture = game.window.screenshot()
        looks.append(picture)
        if len(looks) % 15 == 0:
            game.screens.keep(picture, f"own_track_race_{len(looks)}s")
        return not results.unseen(picture, "RaceFinished", ["Race results", "Main menu"])
    if not road_driver(game).drive(RACE_SECONDS, stop=finished):
        game.screens.keep(game.window.screenshot(), "own_track_race_FAILED")
        raise StepFailed(f"the race on {track} did not finish within {RACE_SECONDS} s")
    game.page("QuickRace", "RaceFinished", ["Race results", "Race again", "Main menu"], name="own_track_result")
    game.click("QuickRace", "RaceFinished", "Main menu")
    game.page("MainMenu", "MainMenu", MAIN_MENU_ITEMS, name="main_menu_after_own_track", timeout=60)


def race_clock(game, picture):
    """The white pixels of the race HUD's clock ("Time: 0:01:23")."""
    left, top, _right, bottom = game.menus("QuickRace").item("RaceMenu", "Time:")["rect"]
    return {(x, y) for y in range(top, bottom) for x in range(left, left + 160) if is_white(picture.pixel(x, y))}


def slider_band(game, picture):
    """The acceleration bar of the upgrade page: its white pixels, as a set."""
    left, top, right, bottom = game.menus("MainMenu").item("Upgrade", "ACCEL")["rect"]
    middle = (left + right) // 2
    return {(x, y) for y in range(top, bottom) for x in range(middle - 90, middle + 90)
            if is_white(picture.pixel(x, y))}


def same_bar(a, b):
    return len(a & b) >= 0.9 * max(len(a | b), 1)


def upgrade_page(game, name):
    game.click("MainMenu", "MainMenu", "Garage")
    game.page("MainMenu", "Garage", ["Garage", "Previous", "Next", "Upgrade", "OK"], name=name + "_garage", timeout=60)
    game.click("MainMenu", "Garage", "Upgrade")
    return game.page("MainMenu", "Upgrade", UPGRADE_ITEMS, name=name)


def buy_acceleration(game):
    before = slider_band(game, upgrade_page(game, "upgrades"))
    game.click("MainMenu", "Upgrade", "UPACCEL", leaves=False)
    after = game.screens.expect("upgrade_bought", lambda p: [] if not same_bar(slider_band(game, p), before)
                                else ["the acceleration bar did not move"], timeout=5)
    game.click("MainMenu", "Upgrade", "Back")
    game.page("MainMenu", "Garage", ["Garage", "Upgrade", "OK"], name="garage_after_upgrade")
    game.click("MainMenu", "Garage", "OK")
    game.page("MainMenu", "MainMenu", MAIN_MENU_ITEMS, name="main_menu_after_garage", timeout=60)
    return slider_band(game, after)


def save_under_a_name(game):
    game.click("MainMenu", "MainMenu", "Save")
    game.page("MainMenu", "Save", ["Save game", "New save", "Back"], name="save")
    game.click("MainMenu", "Save", "New save", leaves=False)
    game.session.key(*SAVE_NAME.lower())  # the game takes letters by their keys
    game.click("MainMenu", "Save", "Save", leaves=False)
    wait_until(lambda: any(name.endswith("_" + SAVE_NAME + ".kvr")
                           for name in os.listdir(os.path.join(game.folder, "save"))), 10, "the typed save")
    game.screens.keep(game.window.screenshot(), "saved")
    game.click("MainMenu", "Save", "Back")
    game.page("MainMenu", "MainMenu", MAIN_MENU_ITEMS, name="main_menu_after_save")


def saved_acceleration_above_start(source, folder):
    """The autosave and the typed save both hold more acceleration than the new game's start."""
    start_level = acceleration_upgrade(source, "start")
    for save in ("AutoSave", next(n[:-4] for n in os.listdir(os.path.join(folder, "save"))
                                  if n.endswith("_" + SAVE_NAME + ".kvr"))):
        level = acceleration_upgrade(folder, save)
        if level <= start_level:
            raise StepFailed(f"save/{save}.kvr has acceleration {level}, no more than at the start")


def restarted_with(session, source, folder, output):
    again = Game(session, folder, output, "again")
    again.through_intro()
    # The bar's white strokes over the garage's changing background tell too little apart; the
    # page is kept for a look, and the game's own save on quitting says what it loaded.
    upgrade_page(again, "upgrades_after_restart")
    again.click("MainMenu", "Upgrade", "Back")
    again.page("MainMenu", "Garage", ["Garage", "OK"], name="garage_after_restart")
    again.click("MainMenu", "Garage", "OK")
    again.page("MainMenu", "MainMenu", MAIN_MENU_ITEMS, name="main_menu_after_restart", timeout=60)
    os.remove(os.path.join(folder, "save", "AutoSave.kvr"))
    again.quit()
    level, start_level = acceleration_upgrade(folder, "AutoSave"), acceleration_upgrade(source, "start")
    if level <= start_level:
        raise StepFailed(f"restarted, the game saved acceleration {level}: the upgrade bought is lost")


def play(*steps):
    """A path: the game started, the intro clicked through, the steps played in turn, the game
    quit. A path that saves then reads its saves, and checks the upgrade in the game started again."""
    def path(session, source, folder, output):
        game = Game(session, folder, output, "game")
        game.through_intro()
        for step in steps:
            step(game)
        game.quit()
        if save_under_a_name in steps:
            saved_acceleration_above_start(source, folder)
            restarted_with(session, source, folder, output)
    return path


def open_every_race(folder):
    """Every race open (CHEAT_AllGo), so that a new career's quick race can be chosen."""
    config = os.path.join(folder, "data", "config.ini")
    with open(config, encoding="utf-8") as file:
        text = file.read()
    with open(config, "w", encoding="utf-8") as file:
        file.write(text.replace("[General]\n", "[General]\nCHEAT_AllGo=1\n", 1))


def keys_path(session, source, folder, output):
    from keyboard_play import keyboard_path
    open_every_race(folder)
    game = Game(session, folder, output, "game")
    keyboard_path(game, MAIN_MENU_ITEMS, OPTIONS_ITEMS, LANGUAGE_PAGE, race_running, road_driver)


def two_players_path(session, source, folder, output):
    from two_players import two_player_race
    open_every_race(folder)
    game = Game(session, folder, output, "game")
    game.through_intro()
    two_player_race(game, PAUSE_ITEMS)
    game.page("MainMenu", "MainMenu", MAIN_MENU_ITEMS, name="main_menu_after_race", timeout=60)
    game.quit()


def setup_path(session, source, folder, output):
    from setup_dialog import setup_then_game
    setup_then_game(session, folder, output, Game, MAIN_MENU_ITEMS)


PATHS = {
    # The intro, the main menu, the options in Czech and back.
    "menus": play(options_in_both_languages),
    # An upgrade bought with the starting money, saved under a typed name, there after a restart.
    "garage": play(buy_acceleration, save_under_a_name),
    # The first championship race won with the keys, then the quick race it opens, paused.
    "race": play(championship_race, quick_race_paused),
    # All of it in one run, as a new player goes.
    "player": play(options_in_both_languages, championship_race, quick_race_paused, buy_acceleration,
                   save_under_a_name),
    "setup": setup_path,
    # A track made with kvrtool from a small description, raced from "Your tracks".
    "own_track": play(lambda game: made_track(game, OWN_TRACK_DESCRIPTION)),
    # The keyboard alone: the menus, the language, a quick race driven and finished, the quit.
    "keys": keys_path,
    # Two players on one keyboard: a split-screen quick race driven by both key sets at once,
    # paused and resumed, to its results.
    "two_players": two_players_path,
}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in PATHS:
        print(f"usage: play_game.py {{{'|'.join(PATHS)}}} GAME_FOLDER OUTPUT_FOLDER", file=sys.stderr)
        return 2
    path, source, output = PATHS[sys.argv[1]], sys.argv[2], sys.argv[3]
    os.makedirs(output, exist_ok=True)
    for old in os.listdir(output):  # the screenshots of an earlier run would mislead a look
        if old.endswith((".png", ".log")):
            os.remove(os.path.join(output, old))
    scratch = tempfile.mkdtemp(prefix="kvr-e2e-")
    try:
        # A copy of the game folder: the run writes its settings and saves there, not in the build.
        folder = os.path.join(scratch, "game")
        shutil.copytree(source, folder, symlinks=True)
        with XSession(output) as session:
            path(session, source, folder, output)
    except StepFailed as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        for log in ("game.log", "again.log", "setup.log"):
            log_path = os.path.join(output, log)
            if os.path.exists(log_path):
                print(f"--- {log}:\n" + open(log_path, errors="replace").read()[-3000:], file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print(f"passed; screenshots in {output}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
