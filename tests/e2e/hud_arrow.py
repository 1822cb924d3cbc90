"""The race HUD's arrow, as the end-to-end driver finds it on the screen: it points to the next
checkpoint (green ahead, red behind, yellow off the road), and it shows only while a race is
driven."""


def arrow_place(window):
    """The arrow's centre and half its side: the game puts it a tenth of the width from the
    bottom right corner, a tenth of the width wide."""
    side = window.width // 10
    return (window.width - side, window.height - side), side * 9 // 20


def arrow_on(window, picture):
    """The arrow's bearing (degrees, positive to the right) and colour on a screenshot of the
    window; None when no race HUD shows."""
    centre, radius = arrow_place(window)
    return picture.arrow_bearing(centre, radius)
