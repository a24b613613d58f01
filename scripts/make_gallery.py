#!/usr/bin/env python3
"""Draws the 74 gallery pictures as SVG sources and writes resources/gallery.qrc.

Each picture is a black line drawing on white at its own pixel size, stroke width
about 2. Run from the repository root:  python3 scripts/make_gallery.py
The picture list (control name, size, tooltip name) must match gallery/GalleryCatalog.cpp;
the gallery tests check that every entry there has its file.
"""
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "resources", "gallery")
FONT = "DejaVu Sans, Arial, sans-serif"


class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.items = []

    def add(self, s):
        self.items.append(s)
        return self

    def line(self, x1, y1, x2, y2, sw=2):
        return self.add(f'<line x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}" stroke-width="{sw}"/>')

    def rect(self, x, y, w, h, rx=0, fill="none", sw=2):
        return self.add(f'<rect x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}" rx="{rx}" '
                        f'fill="{fill}" stroke-width="{sw}"/>')

    def circle(self, cx, cy, r, fill="none", sw=2):
        return self.add(f'<circle cx="{cx:.1f}" cy="{cy:.1f}" r="{r:.1f}" fill="{fill}" stroke-width="{sw}"/>')

    def ellipse(self, cx, cy, rx, ry, fill="none", sw=2):
        return self.add(f'<ellipse cx="{cx:.1f}" cy="{cy:.1f}" rx="{rx:.1f}" ry="{ry:.1f}" fill="{fill}" '
                        f'stroke-width="{sw}"/>')

    def path(self, d, fill="none", sw=2):
        return self.add(f'<path d="{d}" fill="{fill}" stroke-width="{sw}"/>')

    def poly(self, pts, closed=False, fill="none", sw=2):
        p = " ".join(f"{x:.1f},{y:.1f}" for x, y in pts)
        tag = "polygon" if closed else "polyline"
        return self.add(f'<{tag} points="{p}" fill="{fill}" stroke-width="{sw}"/>')

    def text(self, x, y, s, size, bold=True, anchor="middle"):
        weight = "bold" if bold else "normal"
        return self.add(f'<text x="{x:.1f}" y="{y:.1f}" font-family="{FONT}" font-size="{size:.1f}" '
                        f'font-weight="{weight}" text-anchor="{anchor}" fill="#000" stroke="none">{s}</text>')

    def group(self, transform, inner):
        self.add(f'<g transform="{transform}">')
        self.items.extend(inner.items)
        return self.add("</g>")

    def render(self):
        body = "\n  ".join(self.items)
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">\n'
                f'  <rect x="0" y="0" width="{self.w}" height="{self.h}" fill="#fff" stroke="none"/>\n'
                f'  <g fill="none" stroke="#000" stroke-width="2" stroke-linecap="round" '
                f'stroke-linejoin="round">\n  {body}\n  </g>\n</svg>\n')


def rotated(w, h, draw):
    """A picture w x h drawn by draw() as if it were h x w, turned a quarter clockwise."""
    inner = Svg(h, w)
    draw(inner, h, w)
    s = Svg(w, h)
    return s.group(f"translate({w},0) rotate(90)", inner)


def plus(s, x, y, r, sw=2):
    s.line(x - r, y, x + r, y, sw)
    s.line(x, y - r, x, y + r, sw)


def minus(s, x, y, r, sw=2):
    s.line(x - r, y, x + r, y, sw)


def terminal(s, x, y, r=5):
    s.circle(x, y, r)
    s.circle(x, y, r * 0.35, fill="#000", sw=1)


def hatch_ceiling(s, x1, x2, y, step=8, depth=7):
    s.line(x1, y, x2, y)
    x = x1 + 2
    while x < x2:
        s.line(x, y, x + depth * 0.8, y - depth, 1.5)
        x += step


def hatch_ground(s, x1, x2, y, step=8, depth=7):
    s.line(x1, y, x2, y)
    x = x1
    while x < x2 - 2:
        s.line(x + depth * 0.8, y, x, y + depth, 1.5)
        x += step


def zigzag(s, x, y1, y2, half, turns, sw=2):
    pts = [(x, y1)]
    lead = (y2 - y1) * 0.08
    pts.append((x, y1 + lead))
    n = turns * 2
    span = (y2 - y1 - 2 * lead) / n
    for i in range(n):
        pts.append((x + (half if i % 2 == 0 else -half), y1 + lead + span * (i + 0.5)))
    pts.append((x, y2 - lead))
    pts.append((x, y2))
    s.poly(pts, sw=sw)


def hook_down(s, x, y, size):
    """A hook hanging from (x, y), opening to the right."""
    s.path(f"M{x:.1f},{y:.1f} L{x:.1f},{y + size * 0.6:.1f} "
           f"A{size * 0.45:.1f},{size * 0.45:.1f} 0 1 0 {x + size * 0.8:.1f},{y + size * 0.6:.1f}")


def ring(s, x, y, r):
    s.circle(x, y, r)


def cylinder_v(s, x, y, w, h, ry=None, fill_top="none"):
    """An upright cylinder with its top ellipse, (x, y) the top-left of the box."""
    ry = ry if ry is not None else max(3, w * 0.18)
    s.ellipse(x + w / 2, y + ry, w / 2, ry, fill=fill_top)
    s.path(f"M{x:.1f},{y + ry:.1f} L{x:.1f},{y + h - ry:.1f} "
           f"A{w / 2:.1f},{ry:.1f} 0 0 0 {x + w:.1f},{y + h - ry:.1f} L{x + w:.1f},{y + ry:.1f}")


def cuboid(s, x, y, w, h, d, grain=False):
    """A box seen from the front right: front face (x, y + d .. w, h), depth d."""
    fy = y + d
    fw, fh = w - d, h - d
    s.rect(x, fy, fw, fh)
    s.poly([(x, fy), (x + d, y), (x + w, y), (x + fw, fy)], closed=True)
    s.poly([(x + fw, fy), (x + w, y), (x + w, y + fh), (x + fw, fy + fh)], closed=True)
    if grain:
        for i in range(1, 4):
            yy = fy + fh * i / 4
            s.path(f"M{x + 3:.1f},{yy:.1f} Q{x + fw / 2:.1f},{yy - 4:.1f} {x + fw - 3:.1f},{yy + 2:.1f}", sw=1)


# ---------- electricity ----------

def meter(w, h, letter, zero_centre=False, terminals=3):
    s = Svg(w, h)
    m = max(4, w * 0.05)
    body_top = h * 0.08
    base_h = h * 0.2
    s.rect(m, body_top, w - 2 * m, h - body_top - base_h - m, rx=8)
    # the dial window and its scale
    cx, cy = w / 2, body_top + (h - body_top - base_h) * 0.78
    r = (w - 2 * m) * 0.4
    a0, a1 = math.radians(210), math.radians(330)
    s.path(f"M{cx + r * math.cos(a0):.1f},{cy + r * math.sin(a0):.1f} "
           f"A{r:.1f},{r:.1f} 0 0 1 {cx + r * math.cos(a1):.1f},{cy + r * math.sin(a1):.1f}")
    for i in range(11):
        a = a0 + (a1 - a0) * i / 10
        t = r * (0.86 if i % 5 else 0.78)
        s.line(cx + r * math.cos(a), cy + r * math.sin(a), cx + t * math.cos(a), cy + t * math.sin(a),
               1.5 if i % 5 else 2)
    needle = math.radians(264) if zero_centre else math.radians(242)
    s.line(cx, cy, cx + r * 0.95 * math.cos(needle), cy + r * 0.95 * math.sin(needle), 2)
    s.circle(cx, cy, max(2.5, r * 0.06), fill="#000")
    s.text(cx + r * 0.42, cy - r * 0.08, letter, size=r * 0.5)
    # the terminal strip
    by = h - base_h - m
    s.rect(m, by, w - 2 * m, base_h, rx=3)
    xs = [w * 0.25, w * 0.5, w * 0.75] if terminals == 3 else [w * 0.3, w * 0.7]
    tr = max(3, min(w, h) * 0.045)
    for i, x in enumerate(xs):
        ty = by + base_h * 0.55
        terminal(s, x, ty, tr)
        # the sign beside its terminal, clear of the ring
        if i == 0:
            minus(s, x - tr * 2.4, ty, tr * 0.7)
        else:
            plus(s, x - tr * 2.4, ty, tr * 0.7)
    return s


def symbol_meter(w, h, letter):
    s = Svg(w, h)
    r = min(w, h) * 0.3
    cx, cy = w / 2, h / 2
    s.line(3, cy, cx - r, cy)
    s.line(cx + r, cy, w - 3, cy)
    s.circle(cx, cy, r)
    s.text(cx, cy + r * 0.42, letter, size=r * 1.2)
    return s


def symbol_lamp(w, h):
    s = Svg(w, h)
    r = min(w, h) * 0.28
    cx, cy = w / 2, h / 2
    s.line(3, cy, cx - r, cy)
    s.line(cx + r, cy, w - 3, cy)
    s.circle(cx, cy, r)
    d = r * 0.707
    s.line(cx - d, cy - d, cx + d, cy + d)
    s.line(cx - d, cy + d, cx + d, cy - d)
    return s


def symbol_cell(w, h):
    s = Svg(w, h)
    cx, cy = w / 2, h / 2
    gap = w * 0.07
    s.line(3, cy, cx - gap, cy)
    s.line(cx + gap, cy, w - 3, cy)
    s.line(cx - gap, cy - h * 0.3, cx - gap, cy + h * 0.3, 2)
    s.line(cx + gap, cy - h * 0.15, cx + gap, cy + h * 0.15, 5)
    plus(s, cx - gap - 10, cy - h * 0.3, 4)
    minus(s, cx + gap + 10, cy - h * 0.3, 4)
    return s


def symbol_resistor(w, h):
    s = Svg(w, h)
    cy = h / 2
    bw, bh = w * 0.5, min(h * 0.36, w * 0.2)
    x0 = (w - bw) / 2
    s.line(3, cy, x0, cy)
    s.line(x0 + bw, cy, w - 3, cy)
    s.rect(x0, cy - bh / 2, bw, bh)
    return s


def symbol_rheostat(w, h):
    s = Svg(w, h)
    cy = h * 0.62
    bw, bh = w * 0.5, max(8, min(h * 0.26, w * 0.2))
    x0 = (w - bw) / 2
    s.line(2, cy, x0, cy)
    s.line(x0 + bw, cy, w - 2, cy)
    s.rect(x0, cy - bh / 2, bw, bh)
    # the slider: an arrow pressing on the resistor from above
    ax = w / 2
    top = max(3, cy - bh / 2 - h * 0.45)
    s.line(ax, top, ax, cy - bh / 2 - 1)
    ah = max(4, min(8, h * 0.12))
    s.poly([(ax - ah * 0.6, cy - bh / 2 - ah), (ax, cy - bh / 2 - 1), (ax + ah * 0.6, cy - bh / 2 - ah)],
           closed=True, fill="#000")
    s.line(ax, top, x0 + bw + (w - 2 - x0 - bw) * 0.6, top)
    s.line(x0 + bw + (w - 2 - x0 - bw) * 0.6, top, x0 + bw + (w - 2 - x0 - bw) * 0.6, cy)
    return s


def rheostat_side(s, w, h, legs=False):
    """A slide rheostat from the side: the wound tube, the bar above with its slider,
    the terminals at the ends."""
    m = w * 0.06
    tube_y, tube_h = h * 0.55, h * 0.26
    x0, x1 = m + w * 0.04, w - m - w * 0.04
    # end plates
    s.rect(m, h * 0.2, w * 0.05, h * 0.72)
    s.rect(w - m - w * 0.05, h * 0.2, w * 0.05, h * 0.72)
    # the wound tube
    s.rect(x0 + w * 0.01, tube_y, x1 - x0 - w * 0.02, tube_h, rx=3)
    n = max(8, int((x1 - x0) / 5))
    for i in range(1, n):
        x = x0 + (x1 - x0) * i / n
        s.line(x - 1.5, tube_y + 1, x + 1.5, tube_y + tube_h - 1, 1)
    # the metal bar and the slider
    bar_y = h * 0.3
    s.line(m + w * 0.025, bar_y, w - m - w * 0.025, bar_y, 3)
    sx = w * 0.55
    sw = max(8, w * 0.09)
    s.rect(sx - sw / 2, bar_y - h * 0.09, sw, tube_y - bar_y + h * 0.09 + 2, rx=2)
    s.line(sx, tube_y - 2, sx, tube_y + 3, 2)
    # terminals: A and B low on the plates, C and D on the bar ends
    tr = max(2.5, min(w, h) * 0.035)
    for x in (m + w * 0.025, w - m - w * 0.025):
        terminal(s, x, h * 0.82, tr)
        terminal(s, x, bar_y - tr - 2, tr)
    if legs:
        s.line(m, h * 0.92, w - m, h * 0.92, 2)


def rheostat_box(w, h, **kw):
    s = Svg(w, h)
    rheostat_side(s, w, h, **kw)
    return s


def rheostat_3d(w, h):
    """The slide rheostat in perspective, as textbooks draw it."""
    s = Svg(w, h)
    d = w * 0.12  # depth offset
    fx0, fx1 = w * 0.06, w * 0.94 - d
    fy = h * 0.28 + d * 0.6
    # end plates as boxes
    ph = h * 0.62
    for x in (fx0, fx1 - w * 0.05):
        cuboid(s, x, fy - d * 0.6, w * 0.05 + d, ph + d * 0.6, d)
    # the wound tube: a cylinder lying between the plates
    ty = fy + ph * 0.5
    r = ph * 0.2
    tx0, tx1 = fx0 + w * 0.05 + d * 0.5, fx1 - w * 0.05 + d * 0.5
    s.line(tx0, ty - r - d * 0.3, tx1, ty - r - d * 0.3)
    s.line(tx0, ty + r - d * 0.3, tx1, ty + r - d * 0.3)
    n = int((tx1 - tx0) / 5)
    for i in range(1, n):
        x = tx0 + (tx1 - tx0) * i / n
        s.path(f"M{x - 2:.1f},{ty - r - d * 0.3:.1f} Q{x + 4:.1f},{ty - d * 0.3:.1f} {x + 2:.1f},"
               f"{ty + r - d * 0.3:.1f}", sw=1)
    # the bar and the slider
    by = fy - d * 0.1
    s.line(fx0 + d * 0.4, by, fx1 + d * 0.4, by, 3)
    sx = (tx0 + tx1) * 0.55
    cuboid(s, sx - w * 0.04, by - h * 0.08, w * 0.08 + d * 0.3, ty - r - d * 0.3 - by + h * 0.08, d * 0.3)
    tr = max(3, min(w, h) * 0.025)
    terminal(s, fx0 + d * 0.4, by - tr - 3, tr)
    terminal(s, fx1 + d * 0.4, by - tr - 3, tr)
    terminal(s, fx0 + w * 0.025, fy + ph * 0.85, tr)
    terminal(s, fx1 - w * 0.025, fy + ph * 0.85, tr)
    return s


def dry_cell(s, x, y, w, h, label=True):
    """A dry cell lying left to right, + at the right."""
    cap = w * 0.06
    bw = w - cap
    ry = h / 2
    rx = min(ry * 0.35, bw * 0.15)
    s.path(f"M{x + rx:.1f},{y:.1f} L{x + bw - rx:.1f},{y:.1f} "
           f"A{rx:.1f},{ry:.1f} 0 0 1 {x + bw - rx:.1f},{y + h:.1f} L{x + rx:.1f},{y + h:.1f} "
           f"A{rx:.1f},{ry:.1f} 0 0 1 {x + rx:.1f},{y:.1f}")
    s.ellipse(x + bw - rx, y + ry, rx, ry)
    s.rect(x + bw - rx * 0.3, y + ry - h * 0.14, cap + rx * 0.3, h * 0.28, rx=2)
    if label:
        s.line(x + bw * 0.2, y + 2, x + bw * 0.2, y + h - 2, 1.5)
        s.line(x + bw * 0.7, y + 2, x + bw * 0.7, y + h - 2, 1.5)
        plus(s, x + bw * 0.82, y + ry, min(h * 0.16, 7))
        minus(s, x + bw * 0.1, y + ry, min(h * 0.16, 7))


def dry_cell_picture(w, h):
    s = Svg(w, h)
    dry_cell(s, w * 0.05, h * 0.22, w * 0.9, h * 0.56)
    s.text(w * 0.45, h * 0.57, "1.5V", size=h * 0.16)
    return s


def dry_cell_upright(w, h):
    s = Svg(w, h)
    x0, x1 = w * 0.2, w * 0.8
    ry = (x1 - x0) * 0.18
    top, bottom = h * 0.1 + ry, h * 0.96 - ry
    s.ellipse(w / 2, top, (x1 - x0) / 2, ry)
    s.path(f"M{x0:.1f},{top:.1f} L{x0:.1f},{bottom:.1f} A{(x1 - x0) / 2:.1f},{ry:.1f} 0 0 0 {x1:.1f},{bottom:.1f} "
           f"L{x1:.1f},{top:.1f}")
    s.rect(w / 2 - w * 0.1, h * 0.03, w * 0.2, top - h * 0.03 - ry * 0.6, rx=2)
    s.line(x0, h * 0.3, x1, h * 0.3, 1.5)
    s.line(x0, h * 0.78, x1, h * 0.78, 1.5)
    plus(s, w / 2, h * 0.22, w * 0.1)
    minus(s, w / 2, h * 0.87, w * 0.1)
    return s


def battery_pack(w, h):
    s = Svg(w, h)
    s.rect(w * 0.04, h * 0.12, w * 0.92, h * 0.76, rx=6)
    ch = h * 0.26
    dry_cell(s, w * 0.1, h * 0.2, w * 0.8, ch, label=False)
    dry_cell(s, w * 0.1, h * 0.54, w * 0.8, ch, label=False)
    plus(s, w * 0.08, h * 0.05 + 1, 4)
    s.line(w * 0.9, h * 0.33, w * 0.97, h * 0.33)
    s.line(w * 0.97, h * 0.33, w * 0.97, h * 0.67)
    s.line(w * 0.97, h * 0.67, w * 0.9, h * 0.67)
    return s


def accumulator(w, h, caps=2):
    s = Svg(w, h)
    d = w * 0.14
    x, y = w * 0.08, h * 0.2
    bw, bh = w * 0.84, h * 0.74
    cuboid(s, x, y, bw, bh, d)
    # terminal posts on the lid
    top_y = y + d / 2
    for i, (fx, sign) in enumerate(((0.3, "+"), (0.7, "-"))):
        px = x + d / 2 + (bw - d) * fx
        s.rect(px - w * 0.035, top_y - h * 0.12, w * 0.07, h * 0.12)
        s.ellipse(px, top_y - h * 0.12, w * 0.035, h * 0.015)
        if sign == "+":
            plus(s, px, y + d + (bh - d) * 0.25, w * 0.05)
        else:
            minus(s, px, y + d + (bh - d) * 0.25, w * 0.05)
    for i in range(caps - 2):
        cx = x + d / 2 + (bw - d) * (0.42 + 0.16 * i / max(1, caps - 3))
        s.ellipse(cx, top_y, w * 0.025, h * 0.012, fill="#000")
    # the level lines on the case
    s.line(x + 6, y + d + (bh - d) * 0.55, x + bw - d - 6, y + d + (bh - d) * 0.55, 1.5)
    s.line(x + 6, y + d + (bh - d) * 0.62, x + bw - d - 6, y + d + (bh - d) * 0.62, 1.5)
    return s


def lamp(w, h):
    s = Svg(w, h)
    cx = w / 2
    r = min(w, h) * 0.24
    cy = h * 0.3
    # bulb and neck
    a = math.radians(55)
    nx = r * math.cos(a)
    ny = cy + r * math.sin(a)
    neck_y = h * 0.6
    s.path(f"M{cx - nx:.1f},{ny:.1f} A{r:.1f},{r:.1f} 0 1 1 {cx + nx:.1f},{ny:.1f} "
           f"L{cx + nx * 0.8:.1f},{neck_y:.1f} L{cx - nx * 0.8:.1f},{neck_y:.1f} Z")
    # filament
    s.line(cx - nx * 0.6, neck_y, cx - r * 0.35, cy)
    s.line(cx + nx * 0.6, neck_y, cx + r * 0.35, cy)
    s.poly([(cx - r * 0.35, cy), (cx - r * 0.2, cy - r * 0.2), (cx - r * 0.05, cy), (cx + r * 0.1, cy - r * 0.2),
            (cx + r * 0.25, cy), (cx + r * 0.35, cy)], sw=1.5)
    # screw base
    for i in range(3):
        yy = neck_y + i * h * 0.04
        s.rect(cx - nx * 0.8, yy, nx * 1.6, h * 0.04)
    # holder on its board with two terminals
    hy = neck_y + h * 0.12
    s.rect(cx - w * 0.22, hy, w * 0.44, h * 0.12, rx=3)
    s.rect(w * 0.1, hy + h * 0.12, w * 0.8, h * 0.1, rx=2)
    terminal(s, w * 0.18, hy + h * 0.17, max(3, w * 0.03))
    terminal(s, w * 0.82, hy + h * 0.17, max(3, w * 0.03))
    return s


def knife_switch(w, h):
    s = Svg(w, h)
    # the base board in perspective
    s.poly([(w * 0.04, h * 0.8), (w * 0.16, h * 0.62), (w * 0.96, h * 0.62), (w * 0.84, h * 0.8)], closed=True)
    s.line(w * 0.04, h * 0.8, w * 0.04, h * 0.9)
    s.line(w * 0.84, h * 0.8, w * 0.84, h * 0.9)
    s.line(w * 0.04, h * 0.9, w * 0.84, h * 0.9)
    s.line(w * 0.84, h * 0.9, w * 0.96, h * 0.72)
    s.line(w * 0.96, h * 0.72, w * 0.96, h * 0.62)
    # hinge post, clip post
    hx, hy = w * 0.25, h * 0.68
    s.rect(hx - 5, hy - 14, 10, 14)
    cx = w * 0.72
    s.path(f"M{cx - 6:.1f},{hy:.1f} L{cx - 6:.1f},{hy - 16:.1f} M{cx + 6:.1f},{hy:.1f} L{cx + 6:.1f},{hy - 16:.1f}")
    s.line(cx - 8, hy, cx + 8, hy)
    # the blade raised, with its handle
    bx, by = hx + (cx - hx) * 0.85, h * 0.12
    s.line(hx, hy - 10, bx, by, 4)
    s.line(bx, by, bx + w * 0.02, by - h * 0.06, 3)
    s.ellipse(bx + w * 0.03, by - h * 0.06, w * 0.03, h * 0.04, fill="#000")
    terminal(s, w * 0.14, h * 0.72, 4)
    terminal(s, w * 0.86, h * 0.7, 4)
    return s


def spdt_switch(w, h):
    s = Svg(w, h)
    s.rect(w * 0.06, h * 0.72, w * 0.88, h * 0.22, rx=3)
    px, py = w * 0.18, h * 0.6
    s.line(px, py, px, h * 0.72)
    s.circle(px, py, 4, fill="#000")
    # contacts a (up) and b (level with the pivot), each on its post
    ax, ay, by = w * 0.8, h * 0.22, h * 0.6
    s.line(ax, ay + 4, ax, h * 0.34)
    s.line(ax, h * 0.34, w * 0.9, h * 0.34)
    s.line(w * 0.9, h * 0.34, w * 0.9, h * 0.72)
    s.circle(ax, ay, 4)
    s.circle(ax, by, 4)
    s.line(ax, by + 4, ax, h * 0.72)
    s.line(px, py, ax - 3, ay + 3, 3)
    for x in (0.18, 0.5, 0.82):
        terminal(s, w * x, h * 0.83, 4)
    s.text(w * 0.7, ay + 4, "a", size=h * 0.12, bold=False)
    s.text(w * 0.7, by + 4, "b", size=h * 0.12, bold=False)
    return s


def resistor_part(w, h):
    s = Svg(w, h)
    cy = h * 0.5
    bx0, bx1 = w * 0.28, w * 0.72
    bh = h * 0.3
    s.line(4, cy, bx0, cy)
    s.line(bx1, cy, w - 4, cy)
    s.path(f"M{bx0:.1f},{cy - bh / 2:.1f} L{bx1:.1f},{cy - bh / 2:.1f} "
           f"Q{bx1 + 8:.1f},{cy:.1f} {bx1:.1f},{cy + bh / 2:.1f} L{bx0:.1f},{cy + bh / 2:.1f} "
           f"Q{bx0 - 8:.1f},{cy:.1f} {bx0:.1f},{cy - bh / 2:.1f}")
    for i, fx in enumerate((0.2, 0.38, 0.56, 0.82)):
        x = bx0 + (bx1 - bx0) * fx
        s.rect(x - 3, cy - bh / 2, 6, bh, fill="#000", sw=1)
    s.text(w / 2, h * 0.22, "R", size=h * 0.16, bold=False)
    return s


def galvanometer(w, h):
    return meter(w, h, "G", zero_centre=True, terminals=2)


def electroscope(w, h):
    s = Svg(w, h)
    cx = w / 2
    # the ball and the rod
    s.circle(cx, h * 0.08, w * 0.07)
    s.line(cx, h * 0.08 + w * 0.07, cx, h * 0.62)
    # the stopper
    s.rect(cx - w * 0.12, h * 0.28, w * 0.24, h * 0.06)
    # the jar
    s.path(f"M{cx - w * 0.12:.1f},{h * 0.34:.1f} L{cx - w * 0.12:.1f},{h * 0.4:.1f} "
           f"Q{w * 0.06:.1f},{h * 0.44:.1f} {w * 0.06:.1f},{h * 0.55:.1f} L{w * 0.06:.1f},{h * 0.94:.1f} "
           f"L{w * 0.94:.1f},{h * 0.94:.1f} L{w * 0.94:.1f},{h * 0.55:.1f} "
           f"Q{w * 0.94:.1f},{h * 0.44:.1f} {cx + w * 0.12:.1f},{h * 0.4:.1f} L{cx + w * 0.12:.1f},{h * 0.34:.1f}")
    # the two leaves spread apart
    s.poly([(cx - 1, h * 0.62), (cx - w * 0.2, h * 0.8), (cx - w * 0.15, h * 0.82), (cx, h * 0.64)], closed=True,
           fill="#000", sw=1)
    s.poly([(cx + 1, h * 0.62), (cx + w * 0.2, h * 0.8), (cx + w * 0.15, h * 0.82), (cx, h * 0.64)], closed=True,
           fill="#000", sw=1)
    s.line(w * 0.02, h * 0.97, w * 0.98, h * 0.97)
    return s


def horseshoe_magnet(w, h):
    s = Svg(w, h)
    cx = w / 2
    ro, ri = w * 0.42, w * 0.2
    cy = h * 0.4
    s.path(f"M{cx - ro:.1f},{h * 0.94:.1f} L{cx - ro:.1f},{cy:.1f} A{ro:.1f},{ro:.1f} 0 0 1 {cx + ro:.1f},{cy:.1f} "
           f"L{cx + ro:.1f},{h * 0.94:.1f} L{cx + ri:.1f},{h * 0.94:.1f} L{cx + ri:.1f},{cy:.1f} "
           f"A{ri:.1f},{ri:.1f} 0 0 0 {cx - ri:.1f},{cy:.1f} L{cx - ri:.1f},{h * 0.94:.1f} Z")
    s.line(cx - ro, h * 0.72, cx - ri, h * 0.72)
    s.line(cx + ri, h * 0.72, cx + ro, h * 0.72)
    s.text(cx - (ro + ri) / 2, h * 0.88, "N", size=h * 0.14)
    s.text(cx + (ro + ri) / 2, h * 0.88, "S", size=h * 0.14)
    return s


def electromagnet(w, h):
    s = Svg(w, h)
    cx = w / 2
    s.rect(cx - w * 0.14, h * 0.08, w * 0.28, h * 0.78)
    n = 9
    y0, y1 = h * 0.18, h * 0.76
    for i in range(n + 1):
        y = y0 + (y1 - y0) * i / n
        s.path(f"M{cx - w * 0.2:.1f},{y + 4:.1f} Q{cx:.1f},{y - 5:.1f} {cx + w * 0.2:.1f},{y:.1f}", sw=1.5)
    s.path(f"M{cx - w * 0.2:.1f},{y0 + 4:.1f} L{w * 0.12:.1f},{y0 + 4:.1f} L{w * 0.12:.1f},{h * 0.95:.1f}")
    s.path(f"M{cx + w * 0.2:.1f},{y1:.1f} L{w * 0.88:.1f},{y1:.1f} L{w * 0.88:.1f},{h * 0.95:.1f}")
    return s


def power_supply(w, h):
    s = Svg(w, h)
    d = w * 0.08
    cuboid(s, w * 0.04, h * 0.08, w * 0.92, h * 0.86, d)
    fx, fy = w * 0.04, h * 0.08 + d
    fw, fh = w * 0.92 - d, h * 0.86 - d
    # meter window, knob, switch, terminals
    s.rect(fx + fw * 0.08, fy + fh * 0.12, fw * 0.36, fh * 0.32, rx=3)
    s.path(f"M{fx + fw * 0.13:.1f},{fy + fh * 0.38:.1f} Q{fx + fw * 0.26:.1f},{fy + fh * 0.14:.1f} "
           f"{fx + fw * 0.39:.1f},{fy + fh * 0.38:.1f}", sw=1.5)
    s.line(fx + fw * 0.26, fy + fh * 0.4, fx + fw * 0.32, fy + fh * 0.22, 1.5)
    kx, ky = fx + fw * 0.7, fy + fh * 0.3
    s.circle(kx, ky, fh * 0.17)
    s.line(kx, ky, kx + fh * 0.1, ky - fh * 0.12, 3)
    s.rect(fx + fw * 0.08, fy + fh * 0.62, fw * 0.12, fh * 0.2, rx=2)
    for fxm, sign in ((0.55, "-"), (0.8, "+")):
        terminal(s, fx + fw * fxm, fy + fh * 0.74, max(4, fh * 0.07))
        if sign == "+":
            plus(s, fx + fw * fxm, fy + fh * 0.55, 4)
        else:
            minus(s, fx + fw * fxm, fy + fh * 0.55, 4)
    return s


# ---------- optics ----------

def lens(w, h, convex):
    s = Svg(w, h)
    cx = w / 2
    top, bottom = h * 0.03, h * 0.76
    half = w * 0.3
    if convex:
        s.path(f"M{cx:.1f},{top:.1f} Q{cx + half * 2:.1f},{(top + bottom) / 2:.1f} {cx:.1f},{bottom:.1f} "
               f"Q{cx - half * 2:.1f},{(top + bottom) / 2:.1f} {cx:.1f},{top:.1f} Z", sw=3)
    else:
        e = half * 0.8
        s.path(f"M{cx - e:.1f},{top:.1f} L{cx + e:.1f},{top:.1f} "
               f"Q{cx - e * 0.7:.1f},{(top + bottom) / 2:.1f} {cx + e:.1f},{bottom:.1f} "
               f"L{cx - e:.1f},{bottom:.1f} Q{cx + e * 0.7:.1f},{(top + bottom) / 2:.1f} {cx - e:.1f},{top:.1f} Z",
               sw=3)
    # principal axis, dashed
    s.add(f'<line x1="{w * 0.04:.1f}" y1="{(top + bottom) / 2:.1f}" x2="{w * 0.96:.1f}" '
          f'y2="{(top + bottom) / 2:.1f}" stroke-width="1.5" stroke-dasharray="8,5"/>')
    stand(s, w, h, bottom)
    return s


def stand(s, w, h, top):
    """An optics holder: rod and foot under a part that ends at top."""
    cx = w / 2
    s.rect(cx - 6, top, 12, h * 0.03)
    s.line(cx, top + h * 0.03, cx, h * 0.93, 4)
    s.rect(w * 0.2, h * 0.93, w * 0.6, h * 0.05, rx=3)


def screen_picture(w, h):
    s = Svg(w, h)
    top, bottom = h * 0.03, h * 0.76
    s.rect(w * 0.1, top, w * 0.8, bottom - top, sw=3)
    s.rect(w * 0.16, top + 10, w * 0.68, bottom - top - 20, sw=1)
    stand(s, w, h, bottom)
    return s


def mirror_picture(w, h):
    s = Svg(w, h)
    top, bottom = h * 0.03, h * 0.76
    x = w * 0.45
    s.rect(x - 4, top, 8, bottom - top, sw=3)
    y = top + 4
    while y < bottom - 4:
        s.line(x + 5, y + 16, x + 25, y, 2)
        y += 16
    stand(s, w, h, bottom)
    return s


def candle(w, h):
    s = Svg(w, h)
    cx = w / 2
    s.path(f"M{cx:.1f},{h * 0.03:.1f} Q{cx + w * 0.2:.1f},{h * 0.2:.1f} {cx:.1f},{h * 0.3:.1f} "
           f"Q{cx - w * 0.2:.1f},{h * 0.2:.1f} {cx:.1f},{h * 0.03:.1f} Z")
    s.line(cx, h * 0.22, cx, h * 0.36, 1.5)
    s.rect(cx - w * 0.25, h * 0.36, w * 0.5, h * 0.52)
    s.path(f"M{cx - w * 0.25:.1f},{h * 0.42:.1f} Q{cx - w * 0.18:.1f},{h * 0.48:.1f} {cx - w * 0.2:.1f},{h * 0.52:.1f}",
           sw=1.5)
    s.ellipse(cx, h * 0.92, w * 0.45, h * 0.04)
    return s


def optical_bench(w, h):
    s = Svg(w, h)
    s.rect(w * 0.02, h * 0.25, w * 0.96, h * 0.3, rx=2)
    for i in range(0, 101):
        x = w * 0.04 + w * 0.92 * i / 100
        tick = h * (0.14 if i % 10 == 0 else (0.1 if i % 5 == 0 else 0.06))
        s.line(x, h * 0.25, x, h * 0.25 + tick, 1)
    for i in range(0, 11, 2):
        x = w * 0.04 + w * 0.92 * i / 10
        s.text(x, h * 0.52, str(i * 10), size=h * 0.13, bold=False)
    for x in (w * 0.08, w * 0.92):
        s.poly([(x - 14, h * 0.95), (x, h * 0.55), (x + 14, h * 0.95)])
    return s


def light_box(w, h):
    s = Svg(w, h)
    d = w * 0.05
    cuboid(s, w * 0.03, h * 0.12, w * 0.32, h * 0.76, d)
    fx, fy, fw, fh = w * 0.03, h * 0.12 + d, w * 0.32 - d, h * 0.76 - d
    # the lamp inside, seen through its window
    s.rect(fx + fw * 0.15, fy + fh * 0.15, fw * 0.6, fh * 0.7, sw=1)
    s.line(fx + fw * 0.95, fy + fh * 0.2, fx + fw * 0.95, fy + fh * 0.8, 3)
    # the slit face and three parallel rays
    sx = fx + fw
    for i in range(3):
        y = fy + fh * (0.3 + 0.2 * i)
        s.line(sx + d, y - d * 0.3, w * 0.95, y - d * 0.3, 2)
        s.poly([(w * 0.9, y - d * 0.3 - 6), (w * 0.96, y - d * 0.3), (w * 0.9, y - d * 0.3 + 6)], closed=True,
               fill="#000")
    return s


def prism_small(w, h):
    s = Svg(w, h)
    s.poly([(w * 0.5, 2), (w - 3, h - 2), (3, h - 2)], closed=True)
    return s


# ---------- mechanics ----------

def weight(w, h):
    s = Svg(w, h)
    cylinder_v(s, w * 0.1, h * 0.3, w * 0.8, h * 0.66)
    s.rect(w * 0.38, h * 0.08, w * 0.24, h * 0.24, rx=2)
    s.ellipse(w * 0.5, h * 0.08, w * 0.12, h * 0.04)
    return s


def hooked_weights(w, h, n):
    s = Svg(w, h)
    cx = w / 2
    s.path(f"M{cx:.1f},{h * 0.2:.1f} L{cx:.1f},{h * 0.12:.1f} "
           f"A{w * 0.12:.1f},{w * 0.12:.1f} 0 1 1 {cx + w * 0.22:.1f},{h * 0.1:.1f}")
    top = h * 0.2
    each = (h * 0.95 - top) / n
    for i in range(n):
        cylinder_v(s, w * 0.12, top + i * each, w * 0.76, each, ry=min(each * 0.2, w * 0.1))
    return s


def spring_picture(w, h):
    s = Svg(w, h)
    cx = w / 2
    ring(s, cx, h * 0.07, w * 0.1)
    zigzag(s, cx, h * 0.12, h * 0.84, w * 0.36, 8)
    hook_down(s, cx, h * 0.84, h * 0.1)
    return s


def block_picture(w, h, grain=True):
    s = Svg(w, h)
    cuboid(s, w * 0.06, h * 0.08, w * 0.88, h * 0.86, min(w, h) * 0.25, grain=grain)
    return s


def cart(w, h):
    s = Svg(w, h)
    s.poly([(w * 0.06, h * 0.55), (w * 0.1, h * 0.2), (w * 0.9, h * 0.2), (w * 0.94, h * 0.55)], closed=True)
    s.line(w * 0.1, h * 0.2, w * 0.9, h * 0.2)
    r = h * 0.2
    for x in (w * 0.24, w * 0.76):
        s.circle(x, h * 0.74, r)
        s.circle(x, h * 0.74, r * 0.25, fill="#000")
    s.line(w * 0.94, h * 0.38, w * 0.99, h * 0.38)
    s.circle(w * 0.99 - 2, h * 0.38, 2)
    return s


def ball(w, h):
    s = Svg(w, h)
    r = min(w, h) * 0.44
    s.circle(w / 2, h / 2, r)
    s.path(f"M{w / 2 - r * 0.55:.1f},{h / 2 - r * 0.2:.1f} A{r * 0.6:.1f},{r * 0.6:.1f} 0 0 1 "
           f"{w / 2 - r * 0.1:.1f},{h / 2 - r * 0.6:.1f}", sw=1.5)
    return s


def pulley_fixed(w, h, ceiling=True):
    s = Svg(w, h)
    cx = w / 2
    r = min(w * 0.3, h * 0.25)
    cy = h * 0.32 + (0 if ceiling else -h * 0.05)
    if ceiling:
        hatch_ceiling(s, w * 0.15, w * 0.85, h * 0.06)
        s.line(cx, h * 0.06, cx, cy)
    else:
        s.line(cx, h * 0.04, cx, cy)
    s.path(f"M{cx - r * 0.35:.1f},{cy - r * 1.15:.1f} L{cx + r * 0.35:.1f},{cy - r * 1.15:.1f}")
    s.line(cx - r * 0.35, cy - r * 1.15, cx - r * 0.2, cy)
    s.line(cx + r * 0.35, cy - r * 1.15, cx + r * 0.2, cy)
    s.circle(cx, cy, r)
    s.circle(cx, cy, r * 0.75, sw=1.5)
    s.circle(cx, cy, max(2, r * 0.12), fill="#000")
    # the rope over the wheel, down both sides
    s.line(cx - r, cy, cx - r, h * 0.96)
    s.line(cx + r, cy, cx + r, h * 0.8)
    s.rect(cx + r - w * 0.1, h * 0.8, w * 0.2, h * 0.16)
    return s


def pulley_small(w, h, movable):
    s = Svg(w, h)
    cx = w / 2
    r = min(w * 0.32, h * 0.3)
    cy = h * 0.45
    s.circle(cx, cy, r)
    s.circle(cx, cy, r * 0.72, sw=1.5)
    s.circle(cx, cy, 2.5, fill="#000")
    if movable:
        s.line(cx - r, cy, cx - r, 2)
        s.line(cx + r, cy, cx + r, 2)
        s.poly([(cx - r * 0.3, cy), (cx, cy + r * 1.1), (cx + r * 0.3, cy)])
        hook_down(s, cx, cy + r * 1.1, h - (cy + r * 1.1) - 2)
    else:
        s.poly([(cx - r * 0.3, cy), (cx, cy - r * 1.2), (cx + r * 0.3, cy)])
        s.circle(cx, cy - r * 1.2 - 4, 4)
        s.line(cx - r, cy, cx - r, h - 2)
        s.line(cx + r, cy, cx + r, h - 2)
    return s


def pulley_block(w, h):
    s = Svg(w, h)
    hatch_ceiling(s, w * 0.08, w * 0.75, h * 0.06)
    r = w * 0.1
    mx, my = w * 0.3, h * 0.58
    fx, fy = mx + 2 * r, h * 0.22
    # the fixed wheel on its bracket, the movable one below it
    s.line(fx, h * 0.06, fx, fy)
    for x, y in ((fx, fy), (mx, my)):
        s.circle(x, y, r)
        s.circle(x, y, 2.5, fill="#000")
    # rope: tied to the ceiling, under the movable wheel, over the fixed one, pulled down
    s.line(mx - r, h * 0.06, mx - r, my)
    s.line(mx + r, my, fx - r, fy)
    s.line(fx + r, fy, fx + r, h * 0.72)
    s.poly([(fx + r - 5, h * 0.66), (fx + r, h * 0.74), (fx + r + 5, h * 0.66)], closed=True, fill="#000")
    s.text(fx + r + 12, h * 0.72, "F", size=h * 0.1, anchor="start")
    # the load hangs from the movable wheel
    s.line(mx, my, mx, h * 0.76)
    s.rect(mx - w * 0.12, h * 0.76, w * 0.24, h * 0.18)
    return s


def ruler(w, h):
    s = Svg(w, h)
    s.rect(4, h * 0.1, w - 8, h * 0.8, rx=3)
    x0, x1 = w * 0.03, w * 0.97
    n = 150
    for i in range(n + 1):
        x = x0 + (x1 - x0) * i / n
        tick = h * (0.34 if i % 10 == 0 else (0.24 if i % 5 == 0 else 0.14))
        s.line(x, h * 0.1, x, h * 0.1 + tick, 1)
    for i in range(0, 16):
        x = x0 + (x1 - x0) * i * 10 / n
        s.text(x, h * 0.68, str(i), size=h * 0.2, bold=False)
    s.text(x1 - 12, h * 0.85, "cm", size=h * 0.14, bold=False)
    return s


def incline(w, h):
    s = Svg(w, h)
    s.poly([(w * 0.04, h * 0.86), (w * 0.96, h * 0.86), (w * 0.96, h * 0.1)], closed=True)
    hatch_ground(s, w * 0.02, w * 0.98, h * 0.86, step=10, depth=8)
    s.path(f"M{w * 0.22:.1f},{h * 0.86:.1f} A{w * 0.18:.1f},{w * 0.18:.1f} 0 0 0 {w * 0.21:.1f},{h * 0.77:.1f}", sw=1.5)
    s.text(w * 0.3, h * 0.8, "θ", size=h * 0.14, bold=False)
    return s


def incline_cart(w, h):
    s = Svg(w, h)
    x0, y0, x1, y1 = w * 0.03, h * 0.9, w * 0.97, h * 0.18
    s.poly([(x0, y0), (x1, y0), (x1, y1)], closed=True)
    hatch_ground(s, w * 0.01, w * 0.99, y0, step=10, depth=7)
    ang = math.degrees(math.atan2(y1 - y0, x1 - x0))
    cw, ch = w * 0.3, h * 0.3
    inner = cart(int(cw), int(ch))
    mx, my = x0 + (x1 - x0) * 0.45, y0 + (y1 - y0) * 0.45
    s.group(f"translate({mx:.1f},{my:.1f}) rotate({ang:.1f}) translate({-cw / 2:.1f},{-ch + 1:.1f})", inner)
    return s


def spring_scale(w, h):
    s = Svg(w, h)
    cx = w / 2
    ring(s, cx, h * 0.035, w * 0.12)
    s.line(cx, h * 0.035 + w * 0.12, cx, h * 0.07)
    s.rect(w * 0.12, h * 0.07, w * 0.76, h * 0.76, rx=w * 0.2)
    s.rect(w * 0.34, h * 0.12, w * 0.32, h * 0.66, sw=1)
    for i in range(11):
        y = h * 0.15 + h * 0.6 * i / 10
        s.line(w * 0.2, y, w * 0.34, y, 1 if i % 5 else 2)
        s.line(w * 0.66, y, w * 0.8, y, 1 if i % 5 else 2)
    s.poly([(w * 0.3, h * 0.36), (w * 0.5, h * 0.345), (w * 0.7, h * 0.36)], sw=2.5)
    s.line(cx, h * 0.83, cx, h * 0.9)
    hook_down(s, cx, h * 0.9, h * 0.08)
    s.text(cx, h * 0.11, "N", size=w * 0.18)
    return s


def lever(w, h):
    s = Svg(w, h)
    s.rect(w * 0.03, h * 0.2, w * 0.94, h * 0.12, rx=3)
    for i in range(-4, 5):
        if i == 0:
            continue
        s.circle(w / 2 + i * w * 0.1, h * 0.26, 2, fill="#000")
    s.circle(w / 2, h * 0.26, 3)
    s.poly([(w / 2, h * 0.26), (w / 2 - w * 0.1, h * 0.86), (w / 2 + w * 0.1, h * 0.86)], closed=True)
    s.line(w * 0.25, h * 0.92, w * 0.75, h * 0.92, 3)
    hatch_ground(s, w * 0.25, w * 0.75, h * 0.92, step=9, depth=6)
    return s


def pendulum(w, h):
    s = Svg(w, h)
    hatch_ceiling(s, w * 0.05, w * 0.95, h * 0.04)
    cx = w * 0.5
    bx, by = w * 0.72, h * 0.86
    s.line(cx, h * 0.04, bx, by - w * 0.12)
    s.circle(bx, by, w * 0.12)
    s.add(f'<line x1="{cx:.1f}" y1="{h * 0.04:.1f}" x2="{cx:.1f}" y2="{h * 0.94:.1f}" stroke-width="1" '
          f'stroke-dasharray="5,4"/>')
    return s


def spring_weight(w, h):
    s = Svg(w, h)
    hatch_ceiling(s, w * 0.05, w * 0.95, h * 0.04)
    cx = w / 2
    zigzag(s, cx, h * 0.04, h * 0.58, w * 0.3, 9)
    hook_down(s, cx, h * 0.58, h * 0.06)
    cylinder_v(s, w * 0.22, h * 0.66, w * 0.56, h * 0.14)
    cylinder_v(s, w * 0.22, h * 0.8, w * 0.56, h * 0.14)
    s.line(cx, h * 0.64, cx, h * 0.67)
    return s


def retort_stand(w, h):
    s = Svg(w, h)
    s.rect(w * 0.04, h * 0.9, w * 0.7, h * 0.07, rx=3)
    rx = w * 0.18
    s.rect(rx - 4, h * 0.03, 8, h * 0.87)
    # boss head and clamp arm
    s.rect(rx - 9, h * 0.24, 18, 18)
    s.line(rx + 9, h * 0.24 + 9, w * 0.8, h * 0.24 + 9, 4)
    s.path(f"M{w * 0.8:.1f},{h * 0.24:.1f} Q{w * 0.93:.1f},{h * 0.24 + 9:.1f} {w * 0.8:.1f},{h * 0.24 + 18:.1f}")
    # the ring with its boss
    s.rect(rx - 9, h * 0.55, 18, 18)
    s.line(rx + 9, h * 0.55 + 9, w * 0.5, h * 0.55 + 9, 3)
    s.ellipse(w * 0.66, h * 0.55 + 9, w * 0.16, h * 0.03)
    return s


def balance(w, h):
    s = Svg(w, h)
    # base
    s.rect(w * 0.06, h * 0.8, w * 0.88, h * 0.14, rx=4)
    # pillar and beam
    s.rect(w * 0.47, h * 0.4, w * 0.06, h * 0.4)
    s.rect(w * 0.1, h * 0.34, w * 0.8, h * 0.07, rx=2)
    # scale on the beam and the pointer down the pillar
    for i in range(11):
        x = w * 0.2 + w * 0.25 * i / 10
        s.line(x, h * 0.34, x, h * 0.37, 1)
    s.rect(w * 0.26, h * 0.33, w * 0.03, h * 0.09, fill="#000", sw=1)
    s.line(w / 2, h * 0.41, w / 2, h * 0.74, 1.5)
    s.path(f"M{w * 0.44:.1f},{h * 0.74:.1f} Q{w / 2:.1f},{h * 0.7:.1f} {w * 0.56:.1f},{h * 0.74:.1f}", sw=1.5)
    # the two pans on their posts
    for x in (w * 0.2, w * 0.8):
        s.line(x, h * 0.34, x, h * 0.22)
        s.path(f"M{x - w * 0.15:.1f},{h * 0.12:.1f} Q{x:.1f},{h * 0.3:.1f} {x + w * 0.15:.1f},{h * 0.12:.1f}")
        s.line(x - w * 0.15, h * 0.12, x + w * 0.15, h * 0.12)
    return s


def cylinder_glass(w, h):
    s = Svg(w, h)
    x0, x1 = w * 0.22, w * 0.78
    s.path(f"M{x0 - 5:.1f},{h * 0.04:.1f} L{x0:.1f},{h * 0.07:.1f} L{x0:.1f},{h * 0.88:.1f} "
           f"M{x1:.1f},{h * 0.04:.1f} L{x1:.1f},{h * 0.88:.1f}")
    s.ellipse(w / 2, h * 0.88, (x1 - x0) / 2, 3)
    s.poly([(w * 0.08, h * 0.97), (w * 0.92, h * 0.97), (w * 0.78, h * 0.9), (w * 0.22, h * 0.9)], closed=True)
    for i in range(11):
        y = h * 0.15 + h * 0.7 * i / 10
        s.line(x0, y, x0 + ((x1 - x0) * (0.4 if i % 5 == 0 else 0.22)), y, 1)
    s.line(x0, h * 0.5, x1, h * 0.5, 1.5)
    s.text(w / 2 + 4, h * 0.13, "mL", size=w * 0.16, bold=False)
    return s


def long_board(w, h):
    s = Svg(w, h)
    # the board in slight perspective
    s.poly([(w * 0.02, h * 0.5), (w * 0.08, h * 0.36), (w * 0.86, h * 0.36), (w * 0.8, h * 0.5)], closed=True)
    s.rect(w * 0.02, h * 0.5, w * 0.78, h * 0.08)
    s.line(w * 0.8, h * 0.58, w * 0.86, h * 0.44)
    s.line(w * 0.86, h * 0.36, w * 0.86, h * 0.44)
    # pulley clamped to the end
    px, py, r = w * 0.9, h * 0.3, h * 0.1
    s.line(w * 0.84, h * 0.4, px, py)
    s.circle(px, py, r)
    s.circle(px, py, 2, fill="#000")
    # block on the board, string over the pulley to the hanging weight
    s.rect(w * 0.35, h * 0.2, w * 0.14, h * 0.2)
    s.line(w * 0.49, h * 0.3 - r, px, py - r)
    s.line(px + r, py, px + r, h * 0.7)
    s.rect(px + r - w * 0.025, h * 0.7, w * 0.05, h * 0.22)
    return s


def plumb_bob(w, h):
    s = Svg(w, h)
    cx = w / 2
    s.line(cx, 2, cx, h * 0.4)
    s.poly([(cx - w * 0.32, h * 0.4), (cx + w * 0.32, h * 0.4), (cx + w * 0.32, h * 0.55), (cx, h * 0.97),
            (cx - w * 0.32, h * 0.55)], closed=True)
    s.line(cx - w * 0.32, h * 0.55, cx + w * 0.32, h * 0.55, 1.5)
    return s


def hydrometer(w, h):
    s = Svg(w, h)
    cx = w / 2
    s.rect(cx - w * 0.08, h * 0.02, w * 0.16, h * 0.5, rx=3)
    for i in range(9):
        y = h * 0.06 + h * 0.42 * i / 8
        s.line(cx - w * 0.08, y, cx + (0.02 if i % 2 else 0.06) * w, y, 1)
    s.path(f"M{cx - w * 0.08:.1f},{h * 0.52:.1f} L{cx - w * 0.3:.1f},{h * 0.62:.1f} L{cx - w * 0.3:.1f},{h * 0.8:.1f} "
           f"Q{cx:.1f},{h * 0.98:.1f} {cx + w * 0.3:.1f},{h * 0.8:.1f} L{cx + w * 0.3:.1f},{h * 0.62:.1f} "
           f"L{cx + w * 0.08:.1f},{h * 0.52:.1f}")
    s.circle(cx, h * 0.84, w * 0.14, fill="#000")
    return s


def u_tube(w, h):
    s = Svg(w, h)
    l0, l1 = w * 0.14, w * 0.32
    r0, r1 = w * 0.68, w * 0.86
    bottom = h * 0.8
    ro, ri = (r1 - l0) / 2, (r0 - l1) / 2
    cx = (l0 + r1) / 2
    s.path(f"M{l0:.1f},{h * 0.05:.1f} L{l0:.1f},{bottom:.1f} A{ro:.1f},{ro:.1f} 0 0 0 {r1:.1f},{bottom:.1f} "
           f"L{r1:.1f},{h * 0.05:.1f}")
    s.path(f"M{l1:.1f},{h * 0.05:.1f} L{l1:.1f},{bottom:.1f} A{ri:.1f},{ri:.1f} 0 0 0 {r0:.1f},{bottom:.1f} "
           f"L{r0:.1f},{h * 0.05:.1f}")
    # liquid: lower on the left, higher on the right
    s.line(l0, h * 0.5, l1, h * 0.5, 2)
    s.line(r0, h * 0.36, r1, h * 0.36, 2)
    for y in range(int(h * 0.54), int(bottom), 8):
        s.line(l0 + 3, y, l1 - 3, y, 1)
    for y in range(int(h * 0.4), int(bottom), 8):
        s.line(r0 + 3, y, r1 - 3, y, 1)
    s.add(f'<line x1="{w * 0.02:.1f}" y1="{h * 0.36:.1f}" x2="{w * 0.98:.1f}" y2="{h * 0.36:.1f}" '
          f'stroke-width="1" stroke-dasharray="4,3"/>')
    s.line(cx, bottom + ri, cx, bottom + ro, 1)
    return s


def stopwatch(w, h):
    s = Svg(w, h)
    cx, cy = w / 2, h * 0.56
    r = min(w, h) * 0.4
    s.rect(cx - 4, cy - r - 9, 8, 7)
    s.rect(cx - 7, cy - r - 13, 14, 4)
    s.circle(cx, cy, r)
    s.circle(cx, cy, r * 0.86, sw=1)
    for i in range(12):
        a = math.radians(i * 30)
        s.line(cx + r * 0.86 * math.sin(a), cy - r * 0.86 * math.cos(a), cx + r * 0.72 * math.sin(a),
               cy - r * 0.72 * math.cos(a), 1.5)
    s.line(cx, cy, cx + r * 0.5, cy - r * 0.45, 2)
    s.circle(cx, cy, 2, fill="#000")
    s.line(cx + r * 0.7, cy - r * 0.7, cx + r * 0.85, cy - r * 0.85, 3)
    return s


def slider_block(w, h):
    s = Svg(w, h)
    cuboid(s, w * 0.04, h * 0.06, w * 0.8, h * 0.88, h * 0.3)
    s.line(w * 0.84 - h * 0.3, h * 0.06 + h * 0.58, w * 0.96, h * 0.06 + h * 0.58)
    s.circle(w * 0.96, h * 0.64, 2.5)
    return s


def bucket(w, h):
    s = Svg(w, h)
    s.path(f"M{w * 0.12:.1f},{h * 0.35:.1f} Q{w * 0.5:.1f},{h * -0.1:.1f} {w * 0.88:.1f},{h * 0.35:.1f}")
    s.ellipse(w / 2, h * 0.38, w * 0.4, h * 0.06)
    s.path(f"M{w * 0.1:.1f},{h * 0.38:.1f} L{w * 0.2:.1f},{h * 0.94:.1f} L{w * 0.8:.1f},{h * 0.94:.1f} "
           f"L{w * 0.9:.1f},{h * 0.38:.1f}")
    return s


def fulcrum(w, h):
    s = Svg(w, h)
    s.poly([(w * 0.5, h * 0.06), (w * 0.12, h * 0.86), (w * 0.8, h * 0.86)], closed=True)
    s.poly([(w * 0.5, h * 0.06), (w * 0.8, h * 0.86), (w * 0.94, h * 0.72)], closed=True)
    s.line(w * 0.02, h * 0.94, w * 0.98, h * 0.94)
    return s


def overflow_cup(w, h):
    s = Svg(w, h)
    x0, x1 = w * 0.1, w * 0.72
    s.ellipse((x0 + x1) / 2, h * 0.1, (x1 - x0) / 2, h * 0.05)
    s.path(f"M{x0:.1f},{h * 0.1:.1f} L{x0:.1f},{h * 0.9:.1f} A{(x1 - x0) / 2:.1f},{h * 0.05:.1f} 0 0 0 "
           f"{x1:.1f},{h * 0.9:.1f} L{x1:.1f},{h * 0.1:.1f}")
    # the spout on the side
    s.path(f"M{x1:.1f},{h * 0.22:.1f} L{w * 0.96:.1f},{h * 0.38:.1f} L{w * 0.96:.1f},{h * 0.44:.1f} "
           f"L{x1:.1f},{h * 0.32:.1f}")
    s.line(x0, h * 0.27, x1, h * 0.27, 1.5)
    return s


def metal_cube(w, h):
    s = Svg(w, h)
    cuboid(s, w * 0.06, h * 0.06, w * 0.88, h * 0.88, w * 0.28)
    fx0 = w * 0.06
    fy0 = h * 0.06 + w * 0.28
    for i in range(3):
        s.line(fx0 + 4 + i * 6, fy0 + 4, fx0 + 4 + i * 6, fy0 + 14, 1)
    return s


# ---------- heat ----------

def beaker(s, x, y, w, h, water=0.55):
    s.path(f"M{x - 4:.1f},{y - 3:.1f} L{x:.1f},{y:.1f} L{x:.1f},{y + h:.1f} L{x + w:.1f},{y + h:.1f} "
           f"L{x + w:.1f},{y:.1f}")
    wy = y + h * (1 - water)
    s.line(x, wy, x + w, wy, 1.5)
    for i in range(1, 4):
        yy = y + h * (0.25 * i)
        s.line(x, yy, x + w * 0.2, yy, 1)


def spirit_lamp(s, x, y, w, h):
    cx = x + w / 2
    # flame
    s.path(f"M{cx:.1f},{y:.1f} Q{cx + w * 0.2:.1f},{y + h * 0.22:.1f} {cx:.1f},{y + h * 0.32:.1f} "
           f"Q{cx - w * 0.2:.1f},{y + h * 0.22:.1f} {cx:.1f},{y:.1f} Z")
    s.rect(cx - w * 0.08, y + h * 0.32, w * 0.16, h * 0.1)
    # the round body
    s.path(f"M{cx - w * 0.08:.1f},{y + h * 0.42:.1f} Q{x:.1f},{y + h * 0.48:.1f} {x:.1f},{y + h * 0.72:.1f} "
           f"L{x:.1f},{y + h:.1f} L{x + w:.1f},{y + h:.1f} L{x + w:.1f},{y + h * 0.72:.1f} "
           f"Q{x + w:.1f},{y + h * 0.48:.1f} {cx + w * 0.08:.1f},{y + h * 0.42:.1f}")
    s.line(x, y + h * 0.78, x + w, y + h * 0.78, 1)


def heating_set(w, h):
    s = Svg(w, h)
    # thermometer dipping into the beaker
    s.rect(w * 0.46, h * 0.02, w * 0.08, h * 0.32, rx=3)
    s.circle(w * 0.5, h * 0.35, w * 0.06, fill="#000")
    beaker(s, w * 0.14, h * 0.16, w * 0.72, h * 0.26)
    # gauze and tripod
    s.line(w * 0.04, h * 0.43, w * 0.96, h * 0.43, 3)
    s.line(w * 0.1, h * 0.43, w * 0.04, h * 0.96)
    s.line(w * 0.9, h * 0.43, w * 0.96, h * 0.96)
    s.line(w * 0.5, h * 0.43, w * 0.5, h * 0.5, 1.5)
    spirit_lamp(s, w * 0.24, h * 0.52, w * 0.52, h * 0.44)
    return s


def thermometer(w, h, board=False):
    s = Svg(w, h)
    cx = w / 2
    if board:
        s.rect(w * 0.06, h * 0.01, w * 0.88, h * 0.98, rx=w * 0.2)
        s.circle(cx, h * 0.025, 3)
    tw = max(8, w * (0.16 if board else 0.34))
    top = h * (0.05 if board else 0.01)
    bulb_r = tw * 0.8
    by = h * (0.93 if board else 0.975) - bulb_r
    s.path(f"M{cx - tw / 2:.1f},{by - bulb_r * 0.6:.1f} L{cx - tw / 2:.1f},{top + tw / 2:.1f} "
           f"A{tw / 2:.1f},{tw / 2:.1f} 0 0 1 {cx + tw / 2:.1f},{top + tw / 2:.1f} L{cx + tw / 2:.1f},"
           f"{by - bulb_r * 0.6:.1f}")
    s.circle(cx, by, bulb_r)
    s.circle(cx, by, bulb_r * 0.7, fill="#000", sw=1)
    level = top + (by - top) * 0.45
    s.line(cx, by, cx, level, max(2, tw * 0.3))
    # scale: -20 to 100 degrees
    lo, hi = by - bulb_r * 1.4, top + tw * 1.5
    n = 24
    for i in range(n + 1):
        y = lo - (lo - hi) * i / n
        if board:
            s.line(cx + tw / 2 + 2, y, cx + tw / 2 + (12 if i % 2 == 0 else 6), y, 1)
            s.line(cx - tw / 2 - 2, y, cx - tw / 2 - (12 if i % 2 == 0 else 6), y, 1)
            if i % 4 == 0:
                s.text(cx + tw / 2 + 15, y + 4, str(-20 + i * 5), size=10, bold=False, anchor="start")
        else:
            s.line(cx - tw / 2, y, cx - tw / 2 + (tw * 0.5 if i % 2 == 0 else tw * 0.3), y, 1)
    if board:
        s.text(cx + tw / 2 + 15, hi - 14, "°C", size=12, anchor="start")
    return s


def test_tube(w, h):
    s = Svg(w, h)
    x0, x1 = w * 0.22, w * 0.78
    r = (x1 - x0) / 2
    s.path(f"M{x0 - 4:.1f},{h * 0.03:.1f} L{x0:.1f},{h * 0.05:.1f} L{x0:.1f},{h * 0.97 - r:.1f} "
           f"A{r:.1f},{r:.1f} 0 0 0 {x1:.1f},{h * 0.97 - r:.1f} L{x1:.1f},{h * 0.05:.1f} L{x1 + 4:.1f},{h * 0.03:.1f}")
    s.line(x0, h * 0.62, x1, h * 0.62, 1.5)
    for y in range(int(h * 0.66), int(h * 0.97 - r), 7):
        s.line(x0 + 3, y, x1 - 3, y, 1)
    return s


# ---------- the pictures: tab, control name, size, tooltip name, drawing ----------

PICTURES = [
    # 电学
    ("Image100", 62, 101, "干电池（竖放）", dry_cell_upright),
    ("Image101", 101, 118, "灵敏电流计", galvanometer),
    ("Image102", 154, 82, "电池组", battery_pack),
    ("Image109", 100, 100, "电池符号", symbol_cell),
    ("Image104", 100, 100, "电流表符号", lambda w, h: symbol_meter(w, h, "A")),
    ("Image105", 90, 85, "电压表符号", lambda w, h: symbol_meter(w, h, "V")),
    ("Image106", 101, 118, "单刀双掷开关", spdt_switch),
    ("Image107", 101, 118, "电磁铁", electromagnet),
    ("Image108", 101, 118, "蹄形磁铁", horseshoe_magnet),
    ("Image5", 100, 100, "滑动变阻器", symbol_rheostat),
    ("Image110", 150, 150, "蓄电池", lambda w, h: accumulator(w, h, 2)),
    ("Image111", 200, 100, "干电池", dry_cell_picture),
    ("Image115", 160, 100, "电阻", resistor_part),
    ("Image113", 200, 100, "开关", knife_switch),
    ("Image103", 100, 100, "灯泡符号", symbol_lamp),
    ("Image112", 150, 150, "灯泡", lamp),
    ("Image116", 200, 200, "电压表", lambda w, h: meter(w, h, "V")),
    ("Image117", 200, 200, "电流表", lambda w, h: meter(w, h, "A")),
    ("Image114", 200, 100, "滑动变阻器", rheostat_box),
    ("Image54", 305, 225, "滑动变阻器", rheostat_3d),
    ("Image63", 45, 99, "滑动变阻器", lambda w, h: rotated(w, h, lambda s, W, H: s.items.extend(
        symbol_rheostat(W, H).items))),
    ("Image64", 252, 55, "滑动变阻器", lambda w, h: rheostat_box(w, h)),
    ("Image65", 63, 56, "滑动变阻器", symbol_rheostat),
    ("Image66", 82, 34, "滑动变阻器", symbol_rheostat),
    ("Image67", 52, 136, "滑动变阻器", lambda w, h: rotated(w, h, lambda s, W, H: rheostat_side(s, W, H))),
    ("Image79", 101, 62, "定值电阻符号", symbol_resistor),
    ("Image80", 82, 154, "验电器", electroscope),
    ("Image81", 361, 265, "滑动变阻器", rheostat_3d),
    ("Image82", 235, 192, "蓄电池", lambda w, h: accumulator(w, h, 5)),
    ("Image83", 214, 144, "学生电源", power_supply),
    # 光学
    ("Image30", 170, 500, "凸透镜", lambda w, h: lens(w, h, True)),
    ("Image36", 47, 109, "蜡烛", candle),
    ("Image37", 400, 69, "光具座", optical_bench),
    ("Image38", 170, 500, "凹透镜", lambda w, h: lens(w, h, False)),
    ("Image39", 400, 225, "光源盒", light_box),
    ("Image59", 170, 500, "光屏", screen_picture),
    ("Image60", 170, 500, "平面镜", mirror_picture),
    ("Image93", 39, 23, "三棱镜", prism_small),
    # 力学
    ("Image40", 46, 49, "砝码", weight),
    ("Image41", 60, 85, "钩码", lambda w, h: hooked_weights(w, h, 1)),
    ("Image42", 49, 93, "钩码组", lambda w, h: hooked_weights(w, h, 3)),
    ("Image43", 53, 115, "弹簧", spring_picture),
    ("Image44", 75, 85, "木块", block_picture),
    ("Image47", 187, 72, "小车", cart),
    ("Image61", 55, 52, "小球", ball),
    ("Image57", 78, 123, "定滑轮", pulley_fixed),
    ("Image56", 150, 150, "滑轮组", pulley_block),
    ("Image46", 601, 95, "刻度尺", ruler),
    ("Image71", 186, 104, "斜面", incline),
    ("Image72", 54, 249, "弹簧测力计", spring_scale),
    ("Image73", 153, 95, "杠杆", lever),
    ("Image74", 79, 260, "单摆", pendulum),
    ("Image75", 82, 292, "弹簧挂钩码", spring_weight),
    ("Image76", 225, 286, "铁架台", retort_stand),
    ("Image77", 236, 146, "托盘天平", balance),
    ("Image78", 60, 186, "量筒", cylinder_glass),
    ("Image84", 325, 124, "带滑轮的长木板", long_board),
    ("Image55", 265, 145, "斜面上的小车", incline_cart),
    ("Image85", 62, 98, "重锤", plumb_bob),
    ("Image86", 58, 131, "密度计", hydrometer),
    ("Image87", 86, 189, "U形管压强计", u_tube),
    ("Image89", 112, 74, "长方体木块", lambda w, h: block_picture(w, h)),
    ("Image90", 97, 78, "秒表", stopwatch),
    ("Image91", 102, 39, "滑块", slider_block),
    ("Image92", 65, 58, "滑轮", lambda w, h: pulley_small(w, h, False)),
    ("Image94", 66, 59, "动滑轮", lambda w, h: pulley_small(w, h, True)),
    ("Image95", 39, 61, "小桶", bucket),
    ("Image96", 49, 51, "支点", fulcrum),
    ("Image97", 66, 78, "溢水杯", overflow_cup),
    ("Image98", 53, 60, "金属块", metal_cube),
    # 热学
    ("Image68", 90, 311, "酒精灯加热烧杯", heating_set),
    ("Image69", 43, 544, "温度计", thermometer),
    ("Image70", 100, 596, "寒暑表", lambda w, h: thermometer(w, h, board=True)),
    ("Image88", 60, 186, "试管", test_tube),
]


def main():
    os.makedirs(OUT, exist_ok=True)
    names = [p[0] for p in PICTURES]
    assert len(names) == 74 and len(set(names)) == 74, "74 distinct pictures"
    for name, w, h, _title, draw in PICTURES:
        svg = draw(w, h)
        assert (svg.w, svg.h) == (w, h), name
        with open(os.path.join(OUT, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(svg.render())
    # The program's table of pictures, so names and sizes are written down once.
    tabs = [0] * 30 + [1] * 8 + [2] * 32 + [3] * 4
    with open(os.path.join(ROOT, "gallery", "GalleryPictures.inc"), "w", encoding="utf-8") as f:
        f.write("// Written by scripts/make_gallery.py: tab, control name, own size, name shown as the hint.\n")
        for tab, (name, w, h, title, _draw) in zip(tabs, PICTURES):
            f.write(f'{{{tab}, "{name}", {w}, {h}, "{title}"}},\n')
    with open(os.path.join(ROOT, "resources", "gallery.qrc"), "w", encoding="utf-8") as f:
        f.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n    <qresource prefix="/gallery">\n')
        for name in names:
            f.write(f'        <file alias="{name}.svg">gallery/{name}.svg</file>\n')
        f.write("    </qresource>\n</RCC>\n")


if __name__ == "__main__":
    main()
