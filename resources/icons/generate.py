#!/usr/bin/python3
"""Writes the icon path data compiled into the plug-in.

    /usr/bin/python3 resources/icons/generate.py

Each icon below is built from a few plain shapes (rounded rectangles, capsules, circles, rounded
polygons and, for the wordmark, the outlines of the product font's capitals), fitted into its box and
written in JUCE's binary path format (what juce::Path::writePathToStream writes and
juce::Path::loadPathFromData reads): 'n' for the non-zero winding rule, then one-byte commands
'm', 'l', 'q', 'b', 'c' with their coordinates as little-endian 32-bit floats, then 'e' and two zero
bytes. Holes are contours that run the other way round, so every icon fills with the non-zero rule.

Output: ../framework/icons/FrameworkIconData.cpp (the framework's chevron, gear and cross) and KeloIconData.cpp (the
product's icons). The build never runs this script; run it again after changing an icon and commit
its output. Needs fontTools (Debian: python3-fonttools) for the wordmark.
"""

import math
import pathlib
import struct

from fontTools.pens.basePen import BasePen
from fontTools.ttLib import TTFont

HERE = pathlib.Path(__file__).resolve().parent
WORDMARK_FONT = HERE.parent / "kelo" / "fonts" / "RedHatText-Medium.ttf"

# A quarter circle as a cubic curve: control points at this fraction of the radius.
KAPPA = 4.0 / 3.0 * math.tan(math.pi / 8.0)


class Contour:
    """A closed outline: a start point and segments ('l', p), ('q', c, p) or ('b', c1, c2, p)."""

    def __init__(self, start):
        self.start = start
        self.segments = []

    @property
    def end(self):
        return self.segments[-1][-1] if self.segments else self.start

    def line(self, p):
        if not close(p, self.end):
            self.segments.append(("l", p))

    def quad(self, c, p):
        self.segments.append(("q", c, p))

    def cubic(self, c1, c2, p):
        self.segments.append(("b", c1, c2, p))

    def arc(self, centre, radius, start_angle, sweep):
        """Arc from the current point (which must lie on it); angles in radians, positive sweeps run
        clockwise on screen (y grows downwards)."""
        pieces = max(1, math.ceil(abs(sweep) / (math.pi / 2) - 1e-9))
        step = sweep / pieces
        k = 4.0 / 3.0 * math.tan(step / 4.0)
        a = start_angle
        for _ in range(pieces):
            b = a + step
            p0 = polar(centre, radius, a)
            p3 = polar(centre, radius, b)
            c1 = (p0[0] - k * radius * math.sin(a), p0[1] + k * radius * math.cos(a))
            c2 = (p3[0] + k * radius * math.sin(b), p3[1] - k * radius * math.cos(b))
            self.line(p0)
            self.cubic(c1, c2, p3)
            a = b

    def reversed(self):
        points = [self.start] + [s[-1] for s in self.segments]
        result = Contour(points[-1])
        for index in range(len(self.segments) - 1, -1, -1):
            segment, target = self.segments[index], points[index]
            if segment[0] == "l":
                result.segments.append(("l", target))
            elif segment[0] == "q":
                result.segments.append(("q", segment[1], target))
            else:
                result.segments.append(("b", segment[2], segment[1], target))
        return result

    def transformed(self, fn):
        result = Contour(fn(self.start))
        result.segments = [(s[0],) + tuple(fn(p) for p in s[1:]) for s in self.segments]
        return result

    def points(self):
        yield self.start
        for segment in self.segments:
            yield from segment[1:]


def close(a, b):
    return abs(a[0] - b[0]) < 1e-6 and abs(a[1] - b[1]) < 1e-6


def polar(centre, radius, angle):
    return (centre[0] + radius * math.cos(angle), centre[1] + radius * math.sin(angle))


# ---- Shapes. All run clockwise on screen; reverse one to cut a hole. ----

def rounded_rect(x, y, w, h, r):
    r = min(r, w / 2, h / 2)
    c = Contour((x + r, y))
    c.line((x + w - r, y))
    c.arc((x + w - r, y + r), r, -math.pi / 2, math.pi / 2)
    c.line((x + w, y + h - r))
    c.arc((x + w - r, y + h - r), r, 0, math.pi / 2)
    c.line((x + r, y + h))
    c.arc((x + r, y + h - r), r, math.pi / 2, math.pi / 2)
    c.line((x, y + r))
    c.arc((x + r, y + r), r, math.pi, math.pi / 2)
    return c


def circle(cx, cy, r):
    c = Contour((cx + r, cy))
    c.arc((cx, cy), r, 0, 2 * math.pi)
    return c


def capsule(p1, p2, r):
    """A line from p1 to p2, r thick on each side, with round ends."""
    phi = math.atan2(p2[1] - p1[1], p2[0] - p1[0])
    c = Contour(polar(p1, r, phi - math.pi / 2))
    c.line(polar(p2, r, phi - math.pi / 2))
    c.arc(p2, r, phi - math.pi / 2, math.pi)
    c.line(polar(p1, r, phi + math.pi / 2))
    c.arc(p1, r, phi + math.pi / 2, math.pi)
    return c


def rounded_polygon(vertices):
    """vertices: (x, y, corner radius) clockwise on screen; each corner is filleted with its radius,
    concave corners included."""
    n = len(vertices)
    fillets = []
    for i in range(n):
        px, py, _ = vertices[i - 1]
        vx, vy, r = vertices[i]
        nx, ny, _ = vertices[(i + 1) % n]
        a = unit((px - vx, py - vy))
        b = unit((nx - vx, ny - vy))
        half = math.acos(max(-1.0, min(1.0, a[0] * b[0] + a[1] * b[1]))) / 2
        if r <= 0 or half < 1e-6:
            fillets.append(((vx, vy), None))
            continue
        t = r / math.tan(half)
        p_in = (vx + a[0] * t, vy + a[1] * t)
        p_out = (vx + b[0] * t, vy + b[1] * t)
        bis = unit((a[0] + b[0], a[1] + b[1]))
        d = r / math.sin(half)
        centre = (vx + bis[0] * d, vy + bis[1] * d)
        start = math.atan2(p_in[1] - centre[1], p_in[0] - centre[0])
        end = math.atan2(p_out[1] - centre[1], p_out[0] - centre[0])
        sweep = (end - start + math.pi) % (2 * math.pi) - math.pi
        fillets.append((p_in, (centre, r, start, sweep)))

    c = Contour(fillets[0][0])
    for point, arc in fillets:
        c.line(point)
        if arc is not None:
            c.arc(*arc)
    return c


def unit(v):
    length = math.hypot(v[0], v[1])
    return (v[0] / length, v[1] / length)


def rotated_about(contour, centre, angle):
    s, co = math.sin(angle), math.cos(angle)

    def fn(p):
        dx, dy = p[0] - centre[0], p[1] - centre[1]
        return (centre[0] + dx * co - dy * s, centre[1] + dx * s + dy * co)

    return contour.transformed(fn)


def bounds(contours):
    xs, ys = [], []
    for contour in contours:
        for p in sampled_points(contour):
            xs.append(p[0])
            ys.append(p[1])
    return min(xs), min(ys), max(xs), max(ys)


def sampled_points(contour):
    """Points on the outline itself (curves sampled), so bounds are those of the drawn shape."""
    yield contour.start
    current = contour.start
    for segment in contour.segments:
        if segment[0] == "l":
            yield segment[1]
        else:
            ctrl = (current,) + segment[1:]
            for i in range(1, 33):
                yield bezier(ctrl, i / 32)
        current = segment[-1]


def bezier(ctrl, t):
    pts = list(ctrl)
    while len(pts) > 1:
        pts = [((1 - t) * a[0] + t * b[0], (1 - t) * a[1] + t * b[1]) for a, b in zip(pts, pts[1:])]
    return pts[0]


def fit_to_box(contours, box_w, box_h):
    """Moves and scales the icon so that its drawn outline spans exactly (0, 0, box_w, box_h)."""
    x0, y0, x1, y1 = bounds(contours)
    sx, sy = box_w / (x1 - x0), box_h / (y1 - y0)
    return [c.transformed(lambda p: ((p[0] - x0) * sx, (p[1] - y0) * sy)) for c in contours]


# ---- The icons. ----

def chevron():
    """A rounded chevron pointing right, about 9.5 x 17."""
    r = 1.35
    tip = (9.5 - r, 8.5)
    return fit_to_box([capsule((r, r), tip, r), capsule(tip, (r, 17 - r), r)], 9.5, 17.0)


def gear():
    """Eight teeth around a round hole."""
    centre, outer, root, hole = (26.9, 26.9), 26.9, 20.6, 8.6
    teeth = 8
    pitch = 2 * math.pi / teeth
    tip_half = pitch * 0.19
    root_half = pitch * 0.29
    fillet = 1.6
    vertices = []
    for i in range(teeth):
        a = -math.pi / 2 + i * pitch
        for angle, radius, corner in ((a - root_half, root, fillet * 0.8), (a - tip_half, outer, fillet),
                                      (a + tip_half, outer, fillet), (a + root_half, root, fillet * 0.8)):
            p = polar(centre, radius, angle)
            vertices.append((p[0], p[1], corner))
    # The root between two teeth is an arc: add its middle so the rounded polygon stays round there.
    with_roots = []
    for i in range(teeth):
        with_roots.extend(vertices[4 * i:4 * i + 4])
        mid = polar(centre, root, -math.pi / 2 + (i + 0.5) * pitch)
        with_roots.append((mid[0], mid[1], 12.0))
    return [rounded_polygon(with_roots), circle(centre[0], centre[1], hole).reversed()]


def cross():
    """A rounded X."""
    r = 2.2
    return [capsule((r, r), (20 - r, 20 - r), r), capsule((20 - r, r), (r, 20 - r), r)]


def presets_menu():
    return [rounded_rect(0, y, 28, 4, 2) for y in (0, 8, 16)]


def auto_freeze():
    h = 74.82
    triangle = rounded_polygon([(0, 0, 7), (58, h / 2, 7), (0, h, 7)])
    bar = 19.0
    return [triangle, rounded_rect(122.88 - 2 * bar - 13, 0, bar, h, 5), rounded_rect(122.88 - bar, 0, bar, h, 5)]


def frame(w, h, thickness, outer_radius):
    return rounded_rect(0, 0, w, h, outer_radius), (thickness, thickness, w - 2 * thickness, h - 2 * thickness)


def ruler():
    """Upright frame; four ticks reach in from the right side, long and short by turns."""
    w, h, t = 480, 880, 56
    outer, (ix, iy, iw, ih) = frame(w, h, t, 100)
    r = 44
    tick_half = 22
    right = ix + iw
    hole = Contour((ix + r, iy))
    hole.line((right - r, iy))
    hole.arc((right - r, iy + r), r, -math.pi / 2, math.pi / 2)
    for k, length in enumerate((230, 130, 230, 130)):
        yc = iy + ih * (k + 1) / 5
        end_x = right - length + tick_half
        hole.line((right, yc - tick_half))
        hole.line((end_x, yc - tick_half))
        hole.arc((end_x, yc), tick_half, -math.pi / 2, -math.pi)
        hole.line((right, yc + tick_half))
    hole.line((right, iy + ih - r))
    hole.arc((right - r, iy + ih - r), r, 0, math.pi / 2)
    hole.line((ix + r, iy + ih))
    hole.arc((ix + r, iy + ih - r), r, math.pi / 2, math.pi / 2)
    hole.line((ix, iy + r))
    hole.arc((ix + r, iy + r), r, math.pi, math.pi / 2)
    return [outer, hole.reversed()]


def keyboard():
    """Upright frame holding three white keys on their side, two black keys from the left side."""
    w, h, t = 480, 880, 56
    outer, (ix, iy, iw, ih) = frame(w, h, t, 100)
    border = 30
    black_length = iw * 0.58
    black_half = 60
    r_out = 44
    keys = []
    edges = [iy, iy + ih / 3, iy + 2 * ih / 3, iy + ih]
    for k in range(3):
        top = edges[k] + (border / 2 if k > 0 else 0)
        bottom = edges[k + 1] - (border / 2 if k < 2 else 0)
        # Corners: the frame's rounding where the key meets it, small ones elsewhere.
        vertices = []
        cut_top = k > 0
        cut_bottom = k < 2
        if cut_top:
            y_black = edges[k] + black_half
            vertices += [(ix, y_black, 10), (ix + black_length, y_black, 14), (ix + black_length, top, 8)]
        else:
            vertices += [(ix, top, r_out)]
        vertices += [(ix + iw, top, r_out if k == 0 else 4)]
        vertices += [(ix + iw, bottom, r_out if k == 2 else 4)]
        if cut_bottom:
            y_black = edges[k + 1] - black_half
            vertices += [(ix + black_length, bottom, 8), (ix + black_length, y_black, 14), (ix, y_black, 10)]
        else:
            vertices += [(ix, bottom, r_out)]
        keys.append(rounded_polygon(vertices).reversed())
    return [outer] + keys


def settings_panel():
    outer = rounded_rect(0, 0, 18, 18, 4)
    inner = rounded_rect(1.6, 1.6, 14.8, 14.8, 2.6).reversed()
    bar = rounded_rect(3.6, 3.6, 4.2, 10.8, 1.4)
    return [outer, inner, bar]


def freeze():
    """A snowflake: six arms, each with a pair of branches near its end."""
    centre, arm, r = (0.0, 0.0), 19.0, 1.55
    parts = []
    for k in range(6):
        a = -math.pi / 2 + k * math.pi / 3
        tip = polar(centre, arm, a)
        parts.append(capsule(centre, tip, r))
        for along, length in ((0.45, 5.5), (0.7, 7.0)):
            base = polar(centre, arm * along, a)
            for side in (-1, 1):
                parts.append(capsule(base, polar(base, length, a + side * math.pi / 4), r))
    return fit_to_box(parts, 41.5, 42.66)


def export():
    """A picture: a rounded frame with two peaks and a sun."""
    w, h, t = 75.0, 75.03, 6.6
    outer = rounded_rect(0, 0, w, h, 15)
    inner = rounded_rect(t, t, w - 2 * t, h - 2 * t, 8.5).reversed()
    mountains = rounded_polygon([(3.5, 70.5, 0), (27, 33, 3.5), (39.5, 50, 2.5), (50.5, 38, 3),
                                 (71.5, 70.5, 0)])
    sun = circle(52, 22.5, 6.2)
    return [outer, inner, mountains, sun]


class ContourPen(BasePen):
    """Collects a glyph's outlines as contours, turned to screen coordinates (y down)."""

    def __init__(self, glyph_set, dx):
        super().__init__(glyph_set)
        self.dx = dx
        self.contours = []

    def tr(self, p):
        return (p[0] + self.dx, -p[1])

    def _moveTo(self, p):
        self.contours.append(Contour(self.tr(p)))

    def _lineTo(self, p):
        self.contours[-1].line(self.tr(p))

    def _qCurveToOne(self, c, p):
        self.contours[-1].quad(self.tr(c), self.tr(p))

    def _curveToOne(self, c1, c2, p):
        self.contours[-1].cubic(self.tr(c1), self.tr(c2), self.tr(p))

    def _closePath(self):
        contour = self.contours[-1]
        contour.line(contour.start)
        if contour.segments and contour.segments[-1][0] == "l" and close(contour.segments[-1][1], contour.start):
            contour.segments.pop()


def wordmark():
    """KELO in the product font's capitals, spaced so that the word fits its box."""
    font = TTFont(WORDMARK_FONT)
    glyph_set = font.getGlyphSet()
    cmap = font.getBestCmap()
    names = [cmap[ord(ch)] for ch in "KELO"]
    box_w, box_h = 76.78, 25.3

    def build(tracking):
        contours, x = [], 0.0
        for name in names:
            glyph = glyph_set[name]
            pen = ContourPen(glyph_set, x)
            glyph.draw(pen)
            contours.extend(pen.contours)
            x += glyph.width + tracking
        return contours

    # Letters keep a little more than the font's own spacing; the word is then narrowed to the box's
    # proportions (the capitals of the face are wider than the box allows).
    contours = build(30.0)
    x0, y0, x1, y1 = bounds(contours)
    scale = box_h / (y1 - y0)
    return fit_to_box([c.transformed(lambda p: (p[0] * scale, p[1] * scale)) for c in contours], box_w, box_h)


def corner_marks(outwards):
    """Four L-shaped marks; outwards: at the corners of the square, else meeting near its centre."""
    size, t, arm = 720.0, 84.0, 270.0
    end = t / 2
    if outwards:
        mark = rounded_polygon([(0, 0, 34), (arm, 0, end), (arm, t, end), (t, t, 16), (t, arm, end), (0, arm, end)])
    else:
        c = 300.0
        mark = rounded_polygon([(0, c - t, end), (c - t, c - t, 16), (c - t, 0, end), (c, 0, end), (c, c, 34),
                                (0, c, end)])
    middle = (size / 2, size / 2)
    return fit_to_box([rotated_about(mark, middle, k * math.pi / 2) for k in range(4)], size, size)


FRAMEWORK_ICONS = [
    ("chevron", "a rounded chevron pointing right", chevron()),
    ("gear", "a gear wheel with eight teeth around a round hole", fit_to_box(gear(), 53.8, 53.8)),
    ("cross", "a rounded cross", cross()),
]

KELO_ICONS = [
    ("presetsMenu", "three bars with rounded ends", presets_menu()),
    ("autoFreeze", "a play triangle and two pause bars", auto_freeze()),
    ("ruler", "an upright frame with ticks reaching in from its right side", ruler()),
    ("keyboard", "an upright frame holding a piano keyboard on its side", keyboard()),
    ("settingsPanel", "a rounded square with a bar along its left side", settings_panel()),
    ("freeze", "a snowflake", freeze()),
    ("exportPicture", "a picture: frame, two peaks and a sun", export()),
    ("wordmark", "the product name in capitals", wordmark()),
    ("fullView", "four corner marks pointing outwards", corner_marks(True)),
    ("standardView", "four corner marks pointing inwards", corner_marks(False)),
]


# ---- Output. ----

def f32(v):
    return struct.pack("<f", v)


def fmt(v):
    return f"{v:.6g}"


def encode(contours):
    """Returns (bytes, commented lines) of one icon's block."""
    lines = [("n", b"n", "non-zero winding")]
    for contour in contours:
        lines.append(("m", b"m" + f32(contour.start[0]) + f32(contour.start[1]), ""))
        for segment in contour.segments:
            coords = [v for p in segment[1:] for v in p]
            lines.append((segment[0], segment[0].encode() + b"".join(f32(v) for v in coords), ""))
        lines.append(("c", b"c", ""))
    lines.append(("e", b"e\0\0", "end"))
    data = b"".join(chunk for _, chunk, _ in lines)
    text = []
    for command, chunk, note in lines:
        values = struct.unpack("<" + "f" * ((len(chunk) - 1) // 4), chunk[1:]) if command in "mlqb" else ()
        comment = " ".join(fmt(v) for v in values) if values else note
        body = ", ".join(f"0x{byte:02x}" for byte in chunk)
        text.append(f"    {body}, // {command} {comment}".rstrip())
    return data, text


def write(path, namespace, header, icons):
    out = [
        f"// Generated by resources/icons/generate.py from the shapes described there; edit that script, not this file.",
        f'#include "{header}"',
        "",
        "// One command per line, its coordinates in the comment.",
        "// clang-format off",
        f"namespace {namespace}",
        "{",
        "",
    ]
    for name, description, contours in icons:
        data, text = encode(contours)
        x0, y0, x1, y1 = bounds(contours)
        out.append(f"// {description}; {len(contours)} contours, bounds {fmt(x1 - x0)} x {fmt(y1 - y0)}")
        out.append(f"const unsigned char {name}[] = {{")
        out.extend(text)
        out.append("};")
        out.append(f"const std::size_t {name}Size = sizeof({name});")
        out.append("")
    out.append(f"}} // namespace {namespace}")
    out.append("// clang-format on")
    out.append("")
    path.write_text("\n".join(out))


if __name__ == "__main__":
    write(HERE.parent / "framework" / "icons" / "FrameworkIconData.cpp", "ov::pluginCore::iconData",
          "resources/framework/icons/FrameworkIconData.h", FRAMEWORK_ICONS)
    write(HERE / "KeloIconData.cpp", "ov::kelo::iconData", "resources/icons/KeloIconData.h", KELO_ICONS)
    for name, _, contours in FRAMEWORK_ICONS + KELO_ICONS:
        x0, y0, x1, y1 = bounds(contours)
        print(f"{name}: {len(contours)} contours, {len(encode(contours)[0])} bytes, "
              f"bounds ({fmt(x0)}, {fmt(y0)}) {fmt(x1 - x0)} x {fmt(y1 - y0)}")
