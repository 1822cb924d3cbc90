"""Where the game draws each menu text: the game's own layout of a menu file, as
`kvrtool check-menu --language` reports it, in both languages. The drivers click items where
they are drawn and check a page by its texts: each where the layout puts it, in its colour
(red where it can be clicked, yellow where the menu keys point, white elsewhere), and as wide as its text in that language."""

import json
import os
import subprocess
import time

from picture import TEXT_FILL, TEXT_SLACK, is_clickable, is_focus, is_white
from x_session import StepFailed, wait_until

MA_LEFT, MA_RIGHT = 1, 2
STARTED = time.monotonic()
PAGE_SETTLE = 0.4  # seconds a shown page is left before a click: eight ticks at 20 frames a second


class MenuFile:
    def __init__(self, game_folder, name, language, screen=None):
        """Laid out on an 800 x 600 screen, or on a screen of that (width, height)."""
        kvrtool = os.path.join(game_folder, "kvrtool")
        path = os.path.join(game_folder, "tracks", name + ".xml")
        size = ["--width", str(screen[0]), "--height", str(screen[1])] if screen else []
        done = subprocess.run([kvrtool, "check-menu", path, "--language", language, *size],
                              capture_output=True, check=True)
        self.name = name
        self.language = language
        self.menus = {}
        for menu in json.loads(done.stdout)["menus"]:
            self.menus[menu["name"]] = {item["text"]: item for item in menu["items"]}

    def item(self, menu, key):
        try:
            return self.menus[menu][key]
        except KeyError:
            raise StepFailed(f"{self.name}.xml has no item \"{key}\" on the page \"{menu}\"") from None

    def click_point(self, menu, key):
        """Inside the text whatever the game writes into the item: its anchored end, or its
        middle for a centred item."""
        item = self.item(menu, key)
        left, top, right, bottom = item["rect"]
        reach = min(12, (right - left) // 2)
        x = (left + right) // 2
        if item["align"] & MA_LEFT:
            x = left + reach
        elif item["align"] & MA_RIGHT:
            x = right - reach
        return x, (top + bottom) // 2

    def focused(self, picture, menu, key):
        """Whether the menu keys point at the item: a text in the focus colour on its line. The
        line reaches well beside the file's text, which the game may replace by a wider one
        ("Loc1" shows a location's name)."""
        left, top, right, bottom = self.item(menu, key)["rect"]
        middle = (left + right) // 2
        _columns, count = picture.columns_with((max(0, middle - 150), top, middle + 150, bottom), is_focus)
        return count >= TEXT_FILL * (right - left) * (bottom - top)

    def differs(self, other, menu, keys):
        """Whether some of the items lie elsewhere or are wider or narrower in the other file."""
        apart = TEXT_SLACK + 4  # a text drawn for one lies beyond the slack of the other
        return any(max(abs(a - b) for a, b in zip(self.item(menu, k)["rect"], other.item(menu, k)["rect"])) > apart
                   for k in keys)

    def unseen(self, picture, menu, keys):
        """The items of the page that the picture does not show as laid out, with the reason."""
        problems = []
        for key in keys:
            item = self.item(menu, key)
            colour = is_clickable if item["selectable"] else is_white
            drawn, why = picture.text_drawn(item["rect"], colour)
            if not drawn:
                problems.append(f"\"{key}\": {why}")
        return problems


class Screens:
    """The steps of one program's path: every screenshot is kept, numbered, for a look."""

    def __init__(self, window, output_folder, prefix):
        self.window = window
        self.output_folder = output_folder
        self.prefix = prefix
        self.step = 0
        self.shown = None  # the last page seen: (menu file, page, its items)

    def keep(self, picture, name):
        self.step += 1
        path = os.path.join(self.output_folder, f"{self.prefix}_{self.step:02d}_{name}.png")
        picture.save_png(path)
        print(f"{time.monotonic() - STARTED:6.1f} s  {os.path.basename(path)}", flush=True)
        return path

    def expect(self, name, check, timeout=20):
        """Waits until a screenshot passes check (which gives a list of problems) and keeps it;
        on a timeout keeps the last one and fails with its problems."""
        last = {}

        def passes():
            picture = self.window.screenshot()
            problems = ["the screen is blank"] if picture.looks_blank() else check(picture)
            last["picture"], last["problems"] = picture, problems
            return picture if not problems else None

        try:
            picture = wait_until(passes, timeout, name, interval=0.2)
        except StepFailed as failure:
            path = self.keep(last["picture"], name + "_FAILED")
            raise StepFailed(f"{failure}: {'; '.join(last['problems'])} (see {path})") from None
        self.keep(picture, name)
        return picture

    def expect_page(self, menus, menu, keys, name=None, timeout=20, other_language=None):
        """Waits for the page with those items. Given the same file in the other language, the
        page must also not pass for that one where the two lay some item out differently: a
        "Back" and a "Zpět" may be equally wide, "Options" and "Nastavení" are not."""
        def check(picture):
            problems = menus.unseen(picture, menu, keys)
            if not problems and other_language is not None and \
                    menus.differs(other_language, menu, keys) and \
                    not other_language.unseen(picture, menu, keys):
                problems.append(f"the page is still in {other_language.language}")
            return problems
        picture = self.expect(name or menu, check, timeout)
        self.shown = (menus, menu, keys)
        return picture

    def click_item(self, menus, menu, key, leaves=True):
        """Clicks an item of the page last seen. A page takes no click in its first eight ticks
        (a fifth of a second, longer when frames are slow), so the driver lets it settle and,
        for an item that leaves its page, clicks again while the page stays."""
        point = menus.click_point(menu, key)
        shown_menus, shown_menu, shown_keys = self.shown
        for _attempt in range(3):
            time.sleep(PAGE_SETTLE)
            self.window.click(*point)
            if not leaves:
                return
            try:
                wait_until(lambda: shown_menus.unseen(self.window.screenshot(), shown_menu, shown_keys), 3,
                           f"the page to go after a click on \"{key}\"", interval=0.2)
                return
            except StepFailed:
                continue
        raise StepFailed(f"clicks on \"{key}\" of the page \"{menu}\" change nothing")
