"""The race HUD's arrow, as the end-to-end driver finds it on the screen: it points to the next
checkpoint (green ahead, red behind, yellow off the road), and it shows only while a race is
driven."""


def design_width(width, height):
    """The width of the 4:3 design area the game lays its screens out in: the whole width of a
    screen no wider than 4:3."""
    return min(width, height * 4 // 3)


def arrow_place(window):
    """The arrow's centre and half its side: the game puts it a tenth of the design area's width
    from the screen's bottom right corner, a tenth of that width wide."""
    side = design_width(window.width, window.height) // 10
    return (window.width - side, window.height - side), side * 9 // 20


def arrow_on(window, picture):
    """The arrow's bearing (degrees, positive to the right) and colour on a screenshot of the
    window; None when no race HUD shows."""
    centre, radius = arrow_place(window)
    return picture.arrow_bearing(centre, radius)
