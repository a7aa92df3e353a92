"""Small SVG writer and the house style shared by every picture of the game.

Style: bold rounded shapes with a dark 2-point outline, one flat colour per shape with one
shade (lower right) and one highlight (upper left); faces drawn in the same ink.
"""
import math

INK = "#2a2130"
WHITE = "#fffdf7"
OUTLINE = 2.0   # outline width at 1x, in content points


def fmt(v):
    """Numbers as short, stable text (the SVGs are committed, so their bytes should not churn)."""
    if isinstance(v, str):
        return v
    s = f"{v:.2f}".rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def mix(a, b, t):
    """Colour between a and b ("#rrggbb"), t=0 gives a."""
    ca = [int(a[i:i + 2], 16) for i in (1, 3, 5)]
    cb = [int(b[i:i + 2], 16) for i in (1, 3, 5)]
    return "#" + "".join(f"{round(x + (y - x) * t):02x}" for x, y in zip(ca, cb))


def shade(c, t=0.25):
    return mix(c, "#1a1020", t)


def light(c, t=0.45):
    return mix(c, "#ffffff", t)


# ---- element text ------------------------------------------------------------------------

def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        out.append(f'{k.rstrip("_").replace("_", "-")}="{fmt(v)}"')
    return (" " + " ".join(out)) if out else ""


def circle(cx, cy, r, **kw):
    return f"<circle{attrs(cx=cx, cy=cy, r=r, **kw)}/>"


def ellipse(cx, cy, rx, ry, **kw):
    return f"<ellipse{attrs(cx=cx, cy=cy, rx=rx, ry=ry, **kw)}/>"


def rect(x, y, w, h, r=0, **kw):
    return f"<rect{attrs(x=x, y=y, width=w, height=h, rx=r if r else None, **kw)}/>"


def path(d, **kw):
    return f'<path d="{d}"{attrs(**kw)}/>'


def poly(pts, **kw):
    p = " ".join(f"{fmt(x)},{fmt(y)}" for x, y in pts)
    return f'<polygon points="{p}"{attrs(**kw)}/>'


def line(x1, y1, x2, y2, **kw):
    return f"<line{attrs(x1=x1, y1=y1, x2=x2, y2=y2, **kw)}/>"


def group(items, **kw):
    return f"<g{attrs(**kw)}>" + "".join(items) + "</g>"


def pts_path(pts, close=True):
    d = "M" + " L".join(f"{fmt(x)},{fmt(y)}" for x, y in pts)
    return d + (" Z" if close else "")


def star_pts(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r1 if i % 2 == 0 else r2
        a = math.radians(rot + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def blob_path(cx, cy, rx, ry, bumps=0, amp=0.0, phase=0.0, steps=48):
    """A closed smooth-ish outline: an ellipse with optional sine bumps (clouds, jelly)."""
    pts = []
    for i in range(steps):
        a = 2 * math.pi * i / steps
        k = 1 + amp * math.sin(bumps * a + phase) if bumps else 1
        pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    return smooth_closed(pts)


def smooth_closed(pts):
    """Catmull-Rom through the points as cubic Beziers: round shapes from a few points."""
    n = len(pts)
    d = f"M{fmt(pts[0][0])},{fmt(pts[0][1])}"
    for i in range(n):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[(i + 1) % n], pts[(i + 2) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += f" C{fmt(c1[0])},{fmt(c1[1])} {fmt(c2[0])},{fmt(c2[1])} {fmt(p2[0])},{fmt(p2[1])}"
    return d + " Z"


# ---- a picture ---------------------------------------------------------------------------

class Svg:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.items = []
        self._n = 0

    def uid(self, prefix):
        self._n += 1
        return f"{prefix}{self._n}"

    def add(self, *items):
        self.items.extend(items)
        return self

    def clip(self, shapes):
        cid = self.uid("c")
        self.defs.append(f'<clipPath id="{cid}">' + "".join(shapes) + "</clipPath>")
        return f"url(#{cid})"

    def radial(self, stops, cx=0.5, cy=0.5, r=0.5):
        """stops: [(offset, colour, opacity)]; coordinates relative to the shape's box."""
        gid = self.uid("g")
        s = "".join(f'<stop offset="{fmt(o)}" stop-color="{c}" stop-opacity="{fmt(a)}"/>'
                    for o, c, a in stops)
        self.defs.append(f'<radialGradient id="{gid}" cx="{fmt(cx)}" cy="{fmt(cy)}" '
                         f'r="{fmt(r)}">{s}</radialGradient>')
        return f"url(#{gid})"

    def linear(self, stops, x1=0, y1=0, x2=0, y2=1):
        gid = self.uid("g")
        s = "".join(f'<stop offset="{fmt(o)}" stop-color="{c}" stop-opacity="{fmt(a)}"/>'
                    for o, c, a in stops)
        self.defs.append(f'<linearGradient id="{gid}" x1="{fmt(x1)}" y1="{fmt(y1)}" '
                         f'x2="{fmt(x2)}" y2="{fmt(y2)}">{s}</linearGradient>')
        return f"url(#{gid})"

    def blur(self, sd):
        fid = self.uid("f")
        self.defs.append(f'<filter id="{fid}" x="-50%" y="-50%" width="200%" height="200%">'
                         f'<feGaussianBlur stdDeviation="{fmt(sd)}"/></filter>')
        return f"url(#{fid})"

    def text(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{fmt(self.w)}" '
                f'height="{fmt(self.h)}" viewBox="0 0 {fmt(self.w)} {fmt(self.h)}">\n')
        defs = ("<defs>" + "".join(self.defs) + "</defs>\n") if self.defs else ""
        return head + defs + "\n".join(self.items) + "\n</svg>\n"

    # -- the house style ------------------------------------------------------------------

    def body(self, shapes, color, box, out=OUTLINE, shade_by=(-1.8, -2.6), gloss=True,
             shade_color=None, light_color=None, opacity=None):
        """Outlined flat shape(s) with one shade and one highlight.

        shapes: element strings without fill; box: (x, y, w, h) of the shapes, which places
        the highlight. The outline is drawn beneath, twice as wide, so that touching shapes
        merge into one silhouette."""
        x, y, w, h = box
        clip = self.clip(shapes)
        sc = shade_color or shade(color)
        lc = light_color or light(color)
        parts = [group(shapes, fill=INK, stroke=INK, stroke_width=2 * out,
                       stroke_linejoin="round"),
                 group(shapes, fill=sc),
                 group([group(shapes, fill=color,
                              transform=f"translate({fmt(shade_by[0])},{fmt(shade_by[1])})")],
                       clip_path=clip)]
        if gloss:
            gx, gy, grx, gry = gloss if isinstance(gloss, tuple) else (
                x + 0.26 * w, y + 0.14 * h, 0.15 * w, 0.055 * h)
            parts.append(group([ellipse(gx, gy, grx, gry, fill=lc,
                                        transform=f"rotate(-18 {fmt(gx)} {fmt(gy)})")],
                               clip_path=clip))
        self.add(group(parts, opacity=opacity))

    def eye(self, cx, cy, r, pupil=None, white=WHITE, lw=1.4):
        """An eye white with ink rim; pupil = (dx, dy, radius) draws a pupil with a glint."""
        self.add(circle(cx, cy, r, fill=white, stroke=INK, stroke_width=lw))
        if pupil:
            dx, dy, pr = pupil
            self.pupil(cx + dx, cy + dy, pr)

    def pupil(self, cx, cy, r):
        self.add(circle(cx, cy, r, fill=INK),
                 circle(cx - 0.35 * r, cy - 0.35 * r, max(0.45, 0.32 * r), fill=WHITE))

    def stroke(self, d, w=1.6, color=INK, **kw):
        self.add(path(d, fill="none", stroke=color, stroke_width=w, stroke_linecap="round",
                      stroke_linejoin="round", **kw))


def closed_eye_d(cx, cy, r, down=True):
    """A shut eye: a soft arc, smiling (down=True) or frowning."""
    s = 1 if down else -1
    return (f"M{fmt(cx - r)},{fmt(cy)} Q{fmt(cx)},{fmt(cy + s * r * 0.8)} "
            f"{fmt(cx + r)},{fmt(cy)}")


_nested = [0]


def nest(svg, x, y, w=None, h=None):
    """Another picture drawn inside this one at (x, y), scaled to w x h; its ids are renamed
    so that several copies can live in one file."""
    _nested[0] += 1
    pfx = f"n{_nested[0]}_"
    body = svg.text().split("\n", 1)[1].rsplit("</svg>", 1)[0]
    body = body.replace('id="', f'id="{pfx}').replace("url(#", f"url(#{pfx}")
    w = svg.w if w is None else w
    h = svg.h if h is None else h
    return (f'<svg x="{fmt(x)}" y="{fmt(y)}" width="{fmt(w)}" height="{fmt(h)}" '
            f'viewBox="0 0 {fmt(svg.w)} {fmt(svg.h)}" overflow="visible">{body}</svg>')


def frame_origin(anchor, px, py, fw, fh):
    """Top-left corner, in block coordinates, of a frame fw x fh anchored by `anchor` at
    (px, py). Anchor codes: vertical letter (t, c, b) then horizontal (l, c, r); "c" alone is
    the centre."""
    if anchor == "c":
        ax, ay = 0.5, 0.5
    else:
        ay = {"t": 0.0, "c": 0.5, "b": 1.0}[anchor[0]]
        ax = {"l": 0.0, "c": 0.5, "r": 1.0}[anchor[1]]
    return px - ax * fw, py - ay * fh


class Part:
    """A part frame that knows where it sits in the block, so it can draw in block
    coordinates: p.x(bx) / p.y(by) turn block coordinates into its own."""

    def __init__(self, fw, fh, anchor, px, py):
        self.svg = Svg(fw, fh)
        self.ox, self.oy = frame_origin(anchor, px, py, fw, fh)

    def x(self, bx):
        return bx - self.ox

    def y(self, by):
        return by - self.oy


def shift(items, dx, dy):
    return group(items, transform=f"translate({fmt(dx)},{fmt(dy)})")
