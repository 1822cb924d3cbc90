"""A screenshot as RGB bytes, the colour tests the end-to-end drivers make on it, and PNG output
so every step can be looked at afterwards."""

import math
import struct
import zlib

# Pixels between the ends of a drawn text and those of the rectangle the layout gives it: the
# glyphs' side bearings, and the soft edges of a scaled font.
TEXT_SLACK = 6
# The share of a text's rectangle its strokes cover at least, counting only the strokes' cores:
# over a dark frame a large title's soft edges fall out of the colour, and its cores cover about 3%.
TEXT_FILL = 0.02


def is_red(p):
    """The menus' clickable texts: pure red, whatever lies behind the frame."""
    r, g, b = p
    return r > 170 and g < 90 and b < 90


def is_focus(p):
    """The clickable text the menu keys point at: yellow (255, 217, 25), the cursor hidden meanwhile."""
    r, g, b = p
    return r > 200 and 150 < g < 240 and b < 90


def is_clickable(p):
    """A clickable text, pointed at by the keys or not."""
    return is_red(p) or is_focus(p)


def is_white(p):
    """The menus' plain texts: white, brighter and greyer than a cloud seen through a frame."""
    r, g, b = p
    return min(r, g, b) > 225 and max(r, g, b) - min(r, g, b) < 25


def is_arrow(p):
    """The race HUD's arrow: saturated green (ahead), red (behind) or yellow (off the road)."""
    r, g, b = p
    green = g - max(r, b) > 80
    red = r - max(g, b) > 120
    yellow = min(r, g) - b > 110
    return green or red or yellow


class Picture:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @staticmethod
    def from_ppm(data):
        # "P6 <width> <height> <maxval>" and one whitespace byte, then the pixels.
        fields, at = [], 0
        while len(fields) < 4:
            while data[at:at + 1].isspace():
                at += 1
            if data[at:at + 1] == b"#":
                at = data.index(b"\n", at)
                continue
            end = at
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[at:end])
            at = end
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError("not an 8-bit binary PPM")
        width, height = int(fields[1]), int(fields[2])
        return Picture(width, height, data[at + 1:at + 1 + width * height * 3])

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def inside(self, x, y):
        return 0 <= x < self.width and 0 <= y < self.height

    def looks_blank(self):
        """True for a frame of one colour or nearly so: black, a cleared buffer, a stuck curtain."""
        colours = set()
        spread = 0.0
        samples = [self.pixel(x, y) for y in range(5, self.height, 23) for x in range(3, self.width, 19)]
        if not samples:  # a window with no size yet shows nothing
            return True
        mean = [sum(p[c] for p in samples) / len(samples) for c in range(3)]
        for p in samples:
            colours.add((p[0] >> 4, p[1] >> 4, p[2] >> 4))
            spread += sum((p[c] - mean[c]) ** 2 for c in range(3))
        return len(colours) < 12 or math.sqrt(spread / len(samples)) < 12

    def columns_with(self, rect, is_colour):
        """The columns of the rectangle (and a margin each side) holding a pixel of the colour,
        and how many such pixels there are."""
        left, top, right, bottom = rect
        columns, count = [], 0
        for x in range(max(0, left - 10), min(self.width, right + 10)):
            hits = sum(1 for y in range(max(0, top), min(self.height, bottom)) if is_colour(self.pixel(x, y)))
            if hits:
                columns.append(x)
                count += hits
        return columns, count

    def text_drawn(self, rect, is_colour):
        """Whether a text of that colour fills the rectangle from end to end, as a menu item's
        text fills the hit rectangle the layout gives it; the reason when not."""
        left, top, right, bottom = rect
        columns, count = self.columns_with(rect, is_colour)
        if not columns:
            return False, "no text of the colour there"
        if abs(columns[0] - left) > TEXT_SLACK or abs(columns[-1] - right) > TEXT_SLACK:
            return False, f"text spans x {columns[0]}..{columns[-1]}, expected {left}..{right}"
        if count < TEXT_FILL * (right - left) * (bottom - top):
            return False, f"only {count} text pixels"
        return True, ""

    def arrow_bearing(self, centre, radius):
        """Degrees from straight up to where the HUD arrow points (positive to the right), and
        its colour; None when no arrow is shown. The arrow lies along the long axis of its
        pixels; its head, the widest part, pulls their middle toward the end it points to."""
        cx, cy = centre
        points, colours = [], {"green": 0, "red": 0, "yellow": 0}
        for y in range(cy - radius, cy + radius):
            for x in range(cx - radius, cx + radius):
                p = self.pixel(x, y)
                if not is_arrow(p):
                    continue
                points.append((x - cx, y - cy))
                r, g, b = p
                colours["yellow" if min(r, g) - b > 110 else "green" if g > r else "red"] += 1
        if len(points) < radius * radius // 8:
            return None
        n = len(points)
        mx = sum(x for x, _ in points) / n
        my = sum(y for _, y in points) / n
        sxx = sum((x - mx) ** 2 for x, _ in points)
        syy = sum((y - my) ** 2 for _, y in points)
        sxy = sum((x - mx) * (y - my) for x, y in points)
        axis = 0.5 * math.atan2(2 * sxy, sxx - syy)
        dx, dy = math.cos(axis), math.sin(axis)
        if dx * mx + dy * my < 0:
            dx, dy = -dx, -dy
        bearing = math.degrees(math.atan2(dx, -dy))
        return bearing, max(colours, key=colours.get)

    def crop(self, rect):
        left, top, right, bottom = rect
        rows = [self.rgb[(y * self.width + left) * 3:(y * self.width + right) * 3] for y in range(top, bottom)]
        return Picture(right - left, bottom - top, b"".join(rows))

    def save_png(self, path):
        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body +
                    struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
        stride = self.width * 3
        raw = b"".join(b"\0" + self.rgb[y * stride:(y + 1) * stride] for y in range(self.height))
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            f.write(chunk(b"IEND", b""))
