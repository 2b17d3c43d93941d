#!/usr/bin/env python3
"""Writes assets/library/items.json: the 22 item pictures and their slot bitmaps.

Each item is drawn once here, centred on its origin (about 440 x 440; zoomed views 560 x 600); the
picture clip and the held-item slot's bitmap (BMP_ITEM_<TAG>_1, 120 x 120) are written from that
one drawing. Run from the repository root: python3 tools/item_art.py
"""
import json
import math
import re

RED = "#d23c3c"      # red pen, red stone, red band
BLUE = "#2f5fb3"
YELLOW = "#e8c547"
GOLD = "#e8c547"
SHIBA = "#d9893a"
CREAM = "#f6e7cf"
WHITE = "#ffffff"
PAPER = "paper"
INK = "ink"
PEN = "pen"

# ---- drawing items -------------------------------------------------------------------------------

def _style(d, fill, stroke, width, **kw):
    if fill is not None:
        d["fill"] = fill
    if stroke is not None:
        d["stroke"] = stroke
        d["width"] = width
    d.update(kw)
    return ("s", d)

def R(x, y, w, h, fill=None, r=0, stroke=INK, width=3, **kw):
    d = {"rect": [x, y, w, h]}
    if r:
        d["r"] = r
    return _style(d, fill, stroke, width, **kw)

def C(cx, cy, r, fill=None, stroke=INK, width=3, **kw):
    return _style({"circle": [cx, cy, r]}, fill, stroke, width, **kw)

def E(x, y, w, h, fill=None, stroke=INK, width=3, **kw):
    return _style({"ellipse": [x, y, w, h]}, fill, stroke, width, **kw)

def L(pts, stroke=INK, width=3, **kw):
    return _style({"line": list(pts)}, None, stroke, width, caps=kw.pop("caps", "round"), **kw)

def P(pts, fill=None, stroke=INK, width=3, **kw):
    return _style({"poly": list(pts)}, fill, stroke, width, **kw)

def PATH(d, fill=None, stroke=INK, width=3, **kw):
    return _style({"path": d}, fill, stroke, width, **kw)

def T(text, x, y, w, size=28, color=INK, align="center", bold=False):
    return ("t", {"text": text, "x": x, "y": y, "width": w, "height": round(size * 1.5), "size": size,
                  "align": align, "color": color, "bold": bold})

def shadow(x, y, w, h, r=12):
    return R(x + 6, y + 10, w, h, "#000000", r, stroke=None, fillAlpha=0.22)

def r2(v):
    v = round(v, 1)
    return int(v) if v == int(v) else v

def star(cx, cy, ro, ri=None, rot=-90):
    ri = ri if ri is not None else ro * 0.45
    pts = []
    for i in range(10):
        a = math.radians(rot + i * 36)
        rr = ro if i % 2 == 0 else ri
        pts += [r2(cx + rr * math.cos(a)), r2(cy + rr * math.sin(a))]
    return pts

def heart(cx, cy, s):
    # s: half width
    f = lambda x, y: f"{r2(cx + x * s)} {r2(cy + y * s)}"
    return (f"M {f(0, 1)} C {f(-0.2, 0.75)} {f(-1, 0.3)} {f(-1, -0.25)} C {f(-1, -0.85)} {f(-0.25, -1)} {f(0, -0.5)} "
            f"C {f(0.25, -1)} {f(1, -0.85)} {f(1, -0.25)} C {f(1, 0.3)} {f(0.2, 0.75)} {f(0, 1)} Z")

def arrow(cx, cy, deg, length, double=False, width=8, color=PEN):
    """An arrow through (cx, cy) pointing at `deg` (0 = right, 90 = down)."""
    a = math.radians(deg)
    dx, dy = math.cos(a) * length / 2, math.sin(a) * length / 2
    x1, y1, x2, y2 = cx - dx, cy - dy, cx + dx, cy + dy
    out = [L([r2(x1), r2(y1), r2(x2), r2(y2)], color, width)]

    def head(hx, hy, ang):
        h = min(length * 0.32, 34)
        pts = []
        for side in (-1, 1):
            b = ang + math.pi + side * math.radians(28)
            pts.append((hx + math.cos(b) * h, hy + math.sin(b) * h))
        return P([r2(pts[0][0]), r2(pts[0][1]), r2(hx), r2(hy), r2(pts[1][0]), r2(pts[1][1])], color, color, 2)
    out.append(head(x2, y2, a))
    if double:
        out.append(head(x1, y1, a + math.pi))
    return out

def ui(parts):
    """Marks parts that tell how to use the picture: the slot's bitmap leaves them out."""
    for kind, d in parts:
        d["_ui"] = True
    return parts

def magnifier(cx, cy, plus=True):
    return ui(_magnifier(cx, cy, plus))

def _magnifier(cx, cy, plus):
    out = [C(cx, cy, 22, PAPER, INK, 4), L([cx + 15, cy + 15, cx + 34, cy + 34], INK, 8),
           L([cx - 11, cy, cx + 11, cy], INK, 4)]
    if plus:
        out.append(L([cx, cy - 11, cx, cy + 11], INK, 4))
    return out

def turn_mark(cx, cy):
    # a curled arrow: tap to turn over
    return ui([PATH(f"M {cx - 20} {cy + 6} C {cx - 20} {cy - 20} {cx + 18} {cy - 22} {cx + 18} {cy - 2}", None, INK, 4),
               P([cx + 8, cy - 6, cx + 18, cy + 8, cx + 28, cy - 6], INK, INK, 2)])

# ---- the items -----------------------------------------------------------------------------------

def key(collar=False):
    out = [shadow(-190, 20, 380, 40, 20)]
    if collar:
        out += [E(-215, -70, 110, 140, None, RED, 12), E(-215, -70, 110, 140, None, INK, 2)]
    out += [
        C(-120, 0, 78, GOLD, INK, 4),
        C(-120, 0, 34, PAPER, INK, 4),
        R(-46, -18, 236, 36, GOLD, 6, INK, 4),
        P([120, 18, 120, 70, 146, 70, 146, 46, 166, 46, 166, 70, 190, 70, 190, 18], GOLD, INK, 4),
        L([-100, -56, -150, -40], "#fff6c8", 6),
        R(-30, -8, 190, 6, "#fff6c8", 3, None),
    ]
    if collar:
        out += [C(-160, 58, 10, "amber", INK, 3)]
    return out

def dream():
    out = [L([-60, -230, 0, -190, 60, -230], "navy", 10),
           shadow(-150, -190, 300, 400, 20),
           R(-150, -190, 300, 400, PAPER, 20, INK, 4),
           R(-30, -200, 60, 26, "#c9c9c9", 8, INK, 3),
           R(-150, -160, 300, 56, "highlight", 0, INK, 3),
           T("関係者パス", -150, -152, 300, 30, PAPER, bold=True),
           R(-120, -90, 240, 150, "navy", 6, INK, 3),
           P([-60, -90, -100, 60, 0, 60], "#fff3b0", None, fillAlpha=0.55),
           P([60, -90, 0, 60, 100, 60], "#fff3b0", None, fillAlpha=0.55),
           R(-120, 30, 240, 30, "wood", 0, INK, 3),
           C(-18, 4, 14, "#f2c9a0", INK, 3), P([-36, 30, -18, 14, 0, 30], "#c85a8a", INK, 3),
           C(22, 4, 14, "#f2c9a0", INK, 3), P([4, 30, 22, 14, 40, 30], "#5a8ac8", INK, 3),
           T("LIVE", -110, -86, 100, 22, YELLOW, "left", True),
           T("9/3", -150, 70, 300, 48, INK, bold=True),
           T("17:00 開演", -150, 136, 300, 34, INK, bold=True)]
    return out

def dress():
    out = [shadow(-170, -150, 340, 300, 14),
           P([-170, -150, 170, -150, 170, 150, -170, 150], "#c9b3e0", INK, 4),
           P([-170, 150, 170, -150, 170, 150], "#b59bd1", INK, 3)]
    # lace edge
    for i in range(17):
        x = -160 + i * 20
        out.append(C(x, -150, 7, WHITE, INK, 2))
        out.append(C(x, 150, 7, WHITE, INK, 2))
    out += [L([-140, -120, 140, -120], WHITE, 2), L([-140, 120, 140, 120], WHITE, 2)]
    for a in range(5):
        ang = math.radians(a * 72 - 90)
        out.append(C(r2(-95 + 18 * math.cos(ang)), r2(-55 + 18 * math.sin(ang)), 13, "#f2a7c3", INK, 2))
    out += [C(-95, -55, 9, YELLOW, INK, 2), L([-95, -30, -95, 10], "olive", 4), E(-92, -12, 24, 12, "olive", INK, 2)]
    return out

def ticket():
    out = []
    rows = [("14:20", "5番線", -215, -200), ("09:05", "4番線", 10, -180),
            ("17:10", "7番線", -205, 10), ("11:40", "2番線", 5, 30)]
    for time, track, x, y in rows:
        out += [shadow(x, y, 200, 170, 10), R(x, y, 200, 170, "#d6e8d2", 10, INK, 3),
                R(x, y, 200, 36, "teal", 10, INK, 3), T("乗車券", x, y + 3, 200, 22, PAPER, bold=True),
                C(x + 178, y + 58, 10, None, "wine", 3),
                T(time, x, y + 48, 200, 40, INK, bold=True),
                T(track, x, y + 108, 200, 32, "wine", bold=True)]
    return out

def genius():
    out = [shadow(-210, -200, 420, 400, 6), R(-210, -200, 420, 400, WHITE, 6, INK, 3)]
    x0, y0, cell, cols, rows = -198, -180, 36, 11, 10
    for i in range(cols + 1):
        out.append(L([x0 + i * cell, y0, x0 + i * cell, y0 + rows * cell], "#8fb3d9", 2))
    for j in range(rows + 1):
        out.append(L([x0, y0 + j * cell, x0 + cols * cell, y0 + j * cell], "#8fb3d9", 2))
    strokes = [(4, INK, 16), (2, INK, 5), (4, "#7a7a7a", 4), (3, "#3a2a22", 11), (1, "teal", 22)]
    for k, (n, col, w) in enumerate(strokes):
        y = y0 + (k * 2 + 0.5) * cell
        out.append(L([x0 + cell, y, x0 + cell + n * cell, y], col, w, caps="none"))
    return out

def face():
    out = [shadow(-170, -210, 340, 420, 8), R(-170, -210, 340, 420, WHITE, 8, INK, 3),
           R(-170, -210, 340, 70, "teal", 8, INK, 3),
           T("さくら美容クリニック", -170, -196, 340, 28, PAPER, bold=True),
           C(-70, -40, 60, "#f6dcc8", INK, 3), PATH("M -130 -50 C -130 -120 -10 -120 -10 -50 C -40 -90 -100 -90 -130 -50 Z", "wood-dark", INK, 3),
           L([-92, -40, -80, -40], INK, 3), L([-60, -40, -48, -40], INK, 3), PATH("M -84 -10 C -76 -4 -64 -4 -56 -10", None, INK, 3),
           T("二重", 10, -110, 150, 26, "teal", bold=True), T("小顔", 10, -70, 150, 26, "teal", bold=True),
           T("若返り", 10, -30, 150, 26, "teal", bold=True),
           T("ご予約 0120-000-000", -170, 40, 340, 22, INK),
           R(-140, 88, 280, 100, None, 12, RED, 4, strokeAlpha=0.9),
           T("9・3・7・8", -140, 100, 280, 50, RED, bold=True),
           L([100, 180, 150, 196], RED, 3)]
    return out

def sports():
    out = [shadow(-210, -150, 420, 300, 20), R(-210, -150, 420, 300, "#bfe0dc", 20, INK, 4)]
    labels, counts = ["朝", "昼", "夕", "夜"], [9, 3, 2, 8]
    for i in range(4):
        x = -196 + i * 100
        out += [R(x, -136, 92, 54, WHITE, 10, INK, 3), T(labels[i], x, -132, 92, 32, INK, bold=True),
                R(x, -74, 92, 210, "#e9f5f3", 10, INK, 3)]
        for c in range(counts[i]):
            cx = x + 26 + (c % 2) * 40
            cy = -50 + (c // 2) * 40
            out += [R(cx - 16, cy - 10, 32, 20, "#f1b84b" if c % 2 == 0 else "#e07a3a", 10, INK, 2)]
    return out

def ball(cx, cy, s):
    pent = []
    for i in range(5):
        a = math.radians(-90 + 72 * i)
        pent += [r2(cx + s * 0.42 * math.cos(a)), r2(cy + s * 0.42 * math.sin(a))]
    return [C(cx, cy, s, WHITE, INK, 3), P(pent, INK, INK, 1)]

def note(cx, cy, s):
    return [E(cx - s * 0.7, cy + s * 0.3, s * 0.8, s * 0.6, PEN, PEN, 1), L([cx + s * 0.08, cy + s * 0.6, cx + s * 0.08, cy - s * 0.8], PEN, 4),
            PATH(f"M {r2(cx + s * 0.08)} {r2(cy - s * 0.8)} C {r2(cx + s * 0.5)} {r2(cy - s * 0.6)} {r2(cx + s * 0.6)} {r2(cy - s * 0.3)} {r2(cx + s * 0.5)} {r2(cy)}", None, PEN, 4)]

def flask(cx, cy, s):
    return [P([cx - s * 0.2, cy - s * 0.8, cx + s * 0.2, cy - s * 0.8, cx + s * 0.2, cy - s * 0.2, cx + s * 0.7, cy + s * 0.7,
               cx - s * 0.7, cy + s * 0.7, cx - s * 0.2, cy - s * 0.2], WHITE, INK, 3),
            P([cx - s * 0.42, cy + s * 0.3, cx + s * 0.42, cy + s * 0.3, cx + s * 0.7, cy + s * 0.7, cx - s * 0.7, cy + s * 0.7], "#6cc04a", INK, 2)]

def globe(cx, cy, s):
    return [L([cx - s * 0.5, cy + s * 0.85, cx + s * 0.5, cy + s * 0.85], INK, 4), L([cx, cy + s * 0.62, cx, cy + s * 0.85], INK, 4),
            C(cx, cy - s * 0.05, s * 0.62, "#6fb6e8", INK, 3),
            PATH(f"M {r2(cx - s * 0.35)} {r2(cy - s * 0.35)} C {r2(cx)} {r2(cy - s * 0.5)} {r2(cx + s * 0.1)} {r2(cy)} {r2(cx - s * 0.25)} {r2(cy + s * 0.2)} Z", "#6cc04a", INK, 2)]

def book(cx, cy, s):
    return [P([cx, cy - s * 0.45, cx - s * 0.8, cy - s * 0.6, cx - s * 0.8, cy + s * 0.55, cx, cy + s * 0.7], WHITE, INK, 3),
            P([cx, cy - s * 0.45, cx + s * 0.8, cy - s * 0.6, cx + s * 0.8, cy + s * 0.55, cx, cy + s * 0.7], WHITE, INK, 3),
            L([cx - s * 0.6, cy - s * 0.2, cx - s * 0.15, cy - s * 0.1], INK, 2), L([cx + s * 0.6, cy - s * 0.2, cx + s * 0.15, cy - s * 0.1], INK, 2)]

def school():
    out = [P([-219, -70, 231, -70, 201, 10, 231, 90, -219, 90, -189, 10], "#000000", None, fillAlpha=0.22),
           P([-225, -80, 225, -80, 195, 0, 225, 80, -225, 80, -195, 0], "#e07a9a", INK, 4),
           L([-205, -64, 205, -64], WHITE, 2), L([-205, 64, 205, 64], WHITE, 2)]
    pics = [ball, note, flask, globe, globe, book]
    for i, f in enumerate(pics):
        out += [C(-165 + i * 66, 0, 31, "#fbe3ea", None)]
        out += f(-165 + i * 66, 0, 29)
    return out

def news():
    out = [shadow(-180, -210, 360, 420, 8), R(-180, -210, 360, 420, "#fffbe6", 8, INK, 3)]
    for i in range(9):
        out.append(C(-150 + i * 37, -210, 9, None, INK, 4))
    out.append(T("取材メモ", -180, -188, 360, 28, PEN, bold=True))
    rows = [("09:10", "子猫が木の上に"), ("09:25", "消防車が到着"), ("09:40", "はしごをかける"),
            ("09:50", "子猫を救出"), ("10:00", "飼い主の笑顔")]
    for i, (t, what) in enumerate(rows):
        y = -130 + i * 64
        out += [L([-160, y + 48, 160, y + 48], "#9cc3e0", 2), T(t, -166, y + 6, 100, 26, PEN, "left", True),
                T(what, -76, y + 6, 250, 26, PEN, "left")]
    return out

def eye():
    B, D = "#b07a4a", "#7a5030"
    out = [E(-150, 170, 300, 30, "#000000", None, fillAlpha=0.2),
           C(-105, -150, 40, B, INK, 4), C(105, -150, 40, B, INK, 4), C(-105, -150, 20, "#e3bf94", INK, 3), C(105, -150, 20, "#e3bf94", INK, 3),
           E(-120, 10, 240, 170, B, INK, 4),
           C(-120, 60, 42, B, INK, 4), C(120, 60, 42, B, INK, 4), C(-80, 160, 40, B, INK, 4), C(80, 160, 40, B, INK, 4),
           C(0, -90, 110, B, INK, 4),
           E(-45, -70, 90, 66, "#e3bf94", INK, 3), E(-14, -62, 28, 20, INK, None),
           C(-40, -110, 12, INK, None), L([28, -122, 52, -98], INK, 4), L([52, -122, 28, -98], INK, 4)]
    cols = [(RED, "赤"), (BLUE, "青"), (YELLOW, "黄")]
    for i in range(6):
        x = -120 + i * 40
        c, k = cols[i % 3]
        out += [R(x, -6, 40, 44, c, 0, INK, 3)]
    for i in range(3):
        c, k = cols[i % 3]
        out += [R(110, 20 + i * 40, 44, 40, c, 0, INK, 3)]
    for i in range(6):
        c, k = cols[i % 3]
        out.append(T(k, -120 + i * 40, 0, 40, 22, INK if c == YELLOW else WHITE, bold=True))
    for i in range(3):
        c, k = cols[i % 3]
        out.append(T(k, 110, 24 + i * 40, 44, 22, INK if c == YELLOW else WHITE, bold=True))
    return out

# Manga: balloons 1-8 carry these lines, backgrounds 1-5 these patterns (the box draws the same).
SERIFU = {1: "おはよう", 2: "まって！", 3: "えっ？", 4: "またね", 5: "やった！", 6: "いくよ！", 7: "ごめん", 8: "よろしく"}

def haikei(n, x, y, w, h):
    out = []
    cx, cy = x + w / 2, y + h / 2
    if n == 1:  # speed lines
        for i in range(16):
            a = math.radians(i * 22.5 + 11)
            c, sn = math.cos(a), math.sin(a)
            t = min((w / 2 - 3) / abs(c) if abs(c) > 1e-6 else 1e9, (h / 2 - 3) / abs(sn) if abs(sn) > 1e-6 else 1e9)
            out.append(L([r2(cx + c * 40), r2(cy + sn * 30), r2(cx + c * t), r2(cy + sn * t)], INK, 2))
    elif n == 2:  # night sky
        out.append(R(x, y, w, h, "navy", 0, None))
        for i, (sx, sy) in enumerate([(0.12, 0.2), (0.3, 0.7), (0.85, 0.25), (0.7, 0.8), (0.5, 0.15), (0.92, 0.6), (0.1, 0.8)]):
            out.append(P(star(x + w * sx, y + h * sy, 8), YELLOW, None))
    elif n == 3:  # rain
        for i in range(9):
            for j in range(3):
                xx = x + 10 + i * w / 9
                yy = y + 8 + j * h / 3
                out.append(L([r2(xx), r2(yy), r2(xx - 8), r2(yy + 22)], "#6f8fb8", 3))
    elif n == 4:  # flowers
        for (fx, fy) in [(0.15, 0.25), (0.85, 0.2), (0.1, 0.8), (0.88, 0.78), (0.5, 0.88)]:
            px, py = x + w * fx, y + h * fy
            for a in range(5):
                ang = math.radians(a * 72)
                out.append(C(r2(px + 9 * math.cos(ang)), r2(py + 9 * math.sin(ang)), 7, "#f2a7c3", INK, 1.5))
            out.append(C(px, py, 5, YELLOW, INK, 1.5))
    elif n == 5:  # town
        for i, (bw, bh) in enumerate([(30, 50), (26, 74), (34, 40), (28, 64), (30, 56)]):
            bx = x + 4 + i * (w - 8) / 5
            out.append(R(r2(bx), r2(y + h - bh), bw, bh, "#b9b4aa", 0, INK, 2))
            out.append(R(r2(bx + 8), r2(y + h - bh + 10), 10, 10, YELLOW, 0, INK, 1.5))
    return out

def manga_panel(slot, balloon, bg, x, y, w, h):
    out = [R(x, y, w, h, WHITE, 0, INK, 4)]
    out += haikei(bg, x, y, w, h)
    out += [R(x, y, w, h, None, 0, INK, 4),
            P([x + w / 2 - 10, y + h / 2 + 14, x + w / 2 - 24, y + h / 2 + 42, x + w / 2 + 10, y + h / 2 + 16], WHITE, INK, 3),
            E(x + w / 2 - 62, y + h / 2 - 26, 124, 52, WHITE, INK, 3),
            R(x + 4, y + 4, 28, 28, WHITE, 0, INK, 2),
            T(SERIFU[balloon], x + w / 2 - 62, y + h / 2 - 16, 124, 22, INK, bold=True),
            T(str(slot), x + 4, y + 4, 28, 20, INK, bold=True)]
    return out

def manga():
    out = [shadow(-190, -220, 380, 440, 4), R(-190, -220, 380, 440, "#fbf8f0", 4, INK, 3)]
    balloons, bgs = [8, 6, 2, 1, 4], [3, 4, 2, 5, 1]
    # manga order: right to left, top to bottom; the slot number stands in each frame's corner
    slots = [(8, -200), (-176, -200), (8, -66), (-176, -66), (8, 68)]
    for k, (x, y) in enumerate(slots):
        out += manga_panel(k + 1, balloons[k], bgs[k], x, y, 168, 124)
    out += [C(-92, 130, 58, None, RED, 6, strokeAlpha=0.9), T("ボツ", -150, 108, 116, 36, RED, bold=True)]
    return out

def energy_front():
    out = [shadow(-210, -160, 420, 320, 14), R(-210, -160, 420, 320, "#fff4d6", 14, INK, 4),
           T("パパの", -210, -140, 420, 36, "highlight", bold=True),
           T("おたんじょうび会", -210, -90, 420, 40, "wine", bold=True),
           R(-70, 20, 140, 80, "#f7c6d9", 10, INK, 3), R(-70, 20, 140, 24, WHITE, 10, INK, 3)]
    for i in range(4):
        x = -45 + i * 30
        out += [R(x - 4, -8, 8, 28, BLUE if i % 2 else RED, 2, INK, 2), E(x - 5, -24, 10, 16, YELLOW, INK, 2)]
    out += [E(-180, 10, 56, 70, RED, INK, 3), L([-152, 80, -150, 130], INK, 2),
            E(124, 0, 56, 70, BLUE, INK, 3), L([152, 70, 150, 130], INK, 2)]
    out += turn_mark(184, 126)
    return out

def energy_back():
    out = [shadow(-210, -160, 420, 320, 14), R(-210, -160, 420, 320, "#fff4d6", 14, INK, 4)]
    bars = [4, 6, 10, 3]
    for i, n in enumerate(bars):
        x = -186 + i * 88
        out += [R(x + 22, -146, 26, 14, INK, 3, INK, 2), R(x, -134, 70, 266, WHITE, 8, INK, 4)]
        for k in range(10):
            y = -128 + (9 - k) * 25.6 + 2
            out.append(R(x + 8, r2(y), 54, 20, "olive" if k < n else WHITE, 3, INK, 2))
    out += turn_mark(184, 126)
    return out

def idol():
    out = [shadow(-180, -215, 360, 430, 6), R(-180, -215, 360, 430, WHITE, 6, INK, 3),
           R(-156, -191, 312, 300, "#f7d8e8", 0, INK, 3),
           PATH("M -72 20 C -90 -60 -80 -160 0 -160 C 80 -160 90 -60 72 20 Z", "#e36a9b", INK, 3),
           PATH("M -100 109 C -100 10 100 10 100 109 Z", "#f2f2f2", INK, 3),
           PATH("M -30 30 L 0 60 L 30 30", None, "#e36a9b", 5),
           C(0, -80, 58, "#f2c9a0", INK, 3), PATH("M -60 -90 C -60 -150 60 -150 60 -90 C 30 -120 -10 -100 -60 -90 Z", "#e36a9b", INK, 3),
           C(-40, -55, 9, "#f2a7a7", None, fillAlpha=0.7), C(40, -55, 9, "#f2a7a7", None, fillAlpha=0.7),
           L([-156, 109, 156, 109], INK, 3),
           C(-22, -82, 6, INK, None), C(22, -82, 6, INK, None), PATH("M -14 -54 C -6 -46 6 -46 14 -54", None, INK, 3),
           P(star(110, -150, 16), YELLOW, INK, 2)]
    marks = "☆♡♡♡♡☆☆☆"
    for i, m in enumerate(marks):
        cx = -147 + i * 42
        if m == "☆":
            out.append(P(star(cx, 160, 19), None, PEN, 4))
        else:
            out.append(PATH(heart(cx, 160, 17), None, PEN, 4))
    return out

def crystal():
    out = [shadow(-120, -170, 240, 370, 30),
           L([-20, -200, 0, -170, 20, -200], "wine", 6), C(0, -200, 14, None, "wine", 6),
           PATH("M -110 -120 C -110 -170 110 -170 110 -120 L 120 190 L -120 190 Z", "navy", INK, 4),
           L([-112, -100, 112, -100], GOLD, 4), L([-116, 160, 116, 160], GOLD, 4),
           P(star(0, 40, 80, 34), GOLD, INK, 4),
           C(0, -40, 12, RED, INK, 3), C(-4, -44, 4, WHITE, None)]
    return out

def shiba(cx, cy, pose, s=1.0):
    def p(x, y):
        return r2(cx + x * s), r2(cy + y * s)
    out = []
    if pose == "ふせ":
        out += [E(*p(-34, 0), 70 * s, 26 * s, SHIBA, INK, 2), E(*p(-40, 18), 30 * s, 10 * s, SHIBA, INK, 2),
                C(*p(34, 0), 18 * s, SHIBA, INK, 2), E(*p(34, 4), 26 * s, 14 * s, CREAM, INK, 1.5),
                E(*p(38, 18), 30 * s, 10 * s, SHIBA, INK, 2)]
        ex, ey, hx, hy = 34, 0, 34, 0
    else:
        out += [E(*p(-20, -14), 40 * s, 46 * s, SHIBA, INK, 2), E(*p(-12, -4), 20 * s, 26 * s, CREAM, INK, 1.5),
                E(*p(-24, 22), 48 * s, 12 * s, SHIBA, INK, 2)]
        if pose == "お手":
            out += [L([*p(8, 4), *p(32, -6)], SHIBA, 8 * s), C(*p(34, -7), 6 * s, CREAM, INK, 1.5)]
        else:
            out += [L([*p(-8, 4), *p(-8, 24)], SHIBA, 7 * s), L([*p(6, 4), *p(6, 24)], SHIBA, 7 * s)]
        out += [C(*p(0, -30), 18 * s, SHIBA, INK, 2), E(*p(-10, -28), 20 * s, 14 * s, CREAM, INK, 1.5)]
        hx, hy = 0, -30
    out += [P([*p(hx - 16, hy - 8), *p(hx - 12, hy - 26), *p(hx - 2, hy - 14)], SHIBA, INK, 2),
            P([*p(hx + 16, hy - 8), *p(hx + 12, hy - 26), *p(hx + 2, hy - 14)], SHIBA, INK, 2),
            C(*p(hx - 6, hy - 4), 2.2 * s, INK, None), C(*p(hx + 6, hy - 4), 2.2 * s, INK, None),
            C(*p(hx, hy + 4), 2.4 * s, INK, None),
            PATH(f"M {r2(cx + 26 * s if pose != 'ふせ' else cx - 34 * s)} {r2(cy + 10 * s)} C {r2(cx + 40 * s if pose != 'ふせ' else cx - 48 * s)} {r2(cy)} {r2(cx + 34 * s if pose != 'ふせ' else cx - 44 * s)} {r2(cy - 16 * s)} {r2(cx + 24 * s if pose != 'ふせ' else cx - 36 * s)} {r2(cy - 10 * s)}", None, INK, 3)]
    return out

def dog():
    out = [shadow(-215, -215, 430, 430, 10), R(-215, -215, 430, 430, "#e9f3fb", 10, INK, 4),
           R(-203, -203, 406, 406, None, 6, "#8fb3d9", 3)]
    grid = [["お手", "おすわり", "ふせ"], ["おすわり", "ふせ", "ふせ"], ["おすわり", "お手", "お手"]]
    texts = []
    for r in range(3):
        for c in range(3):
            cx, cy = -132 + c * 132, -150 + r * 132
            out += shiba(cx, cy + 10, grid[r][c], 1.15)
            texts.append(T(grid[r][c], cx - 66, cy + 50, 132, 22, INK, bold=True))
    return out + texts

def hate_band_front():
    out = [E(-180, 40, 360, 110, "#000000", None, fillAlpha=0.2)]
    # an oval ring in eight segments, left to right along the front half
    cols = [RED, BLUE, RED, RED, BLUE, RED, BLUE, RED]
    rx_o, ry_o, rx_i, ry_i = 190, 110, 150, 78
    back = []
    for k in range(8):
        a0, a1 = math.pi + k * math.pi / 8, math.pi + (k + 1) * math.pi / 8
        back.append(poly_ring(a0, a1, rx_o, ry_o, rx_i, ry_i, 0, "#e3a3a3" if k % 2 else "#a9bde0"))
    out += back
    for k in range(8):
        a0, a1 = math.pi - k * math.pi / 8, math.pi - (k + 1) * math.pi / 8
        out.append(poly_ring(a1, a0, rx_o, ry_o, rx_i, ry_i, 0, cols[k]))
    out += magnifier(200, -170)
    return out

def poly_ring(a0, a1, rxo, ryo, rxi, ryi, dy, fill):
    pts = []
    n = 6
    for i in range(n + 1):
        a = a0 + (a1 - a0) * i / n
        pts += [r2(rxo * math.cos(a)), r2(ryo * math.sin(a) + dy)]
    for i in range(n, -1, -1):
        a = a0 + (a1 - a0) * i / n
        pts += [r2(rxi * math.cos(a)), r2(ryi * math.sin(a) + dy)]
    return P(pts, fill, INK, 2)

def zoom_panel():
    return [shadow(-280, -300, 560, 600, 20), R(-280, -300, 560, 600, PAPER, 20, INK, 4)]

def hate_zoom():
    out = zoom_panel()
    out += [T("シリコンバンド", -280, -270, 560, 28, INK, bold=True), T("左", -270, -190, 60, 26, INK, bold=True),
            T("右", 210, -190, 60, 26, INK, bold=True)]
    out += arrow(0, -170, 0, 300, width=5, color=INK)
    cols = [("赤", RED), ("青", BLUE), ("赤", RED), ("赤", RED), ("青", BLUE), ("赤", RED), ("青", BLUE), ("赤", RED)]
    texts = []
    for i, (k, c) in enumerate(cols):
        x = -256 + i * 64
        out.append(R(x, -100, 64, 200, c, 0, INK, 3))
        out.append(C(x + 32, 0, 22, WHITE, INK, 2) if k == "赤" else P([x + 32, -24, x + 56, 20, x + 8, 20], WHITE, INK, 2))
        texts += [T(k, x, -94, 64, 30, WHITE, bold=True), T(k, x, 120, 64, 30, INK, bold=True)]
    out.append(R(-256, -100, 512, 200, None, 0, INK, 4))
    out += texts + [T("赤 ●　青 ▲", -280, 200, 560, 24, INK)]
    out += magnifier(236, 256, plus=False)
    return out

def failed_front():
    out = [shadow(-185, -215, 370, 430, 6), R(-185, -215, 370, 430, WHITE, 6, INK, 3),
           T("かん字の画数", -185, -196, 370, 30, INK, bold=True),
           T("名前 ケンタ", -175, -146, 200, 22, PEN, "left"),
           C(130, -130, 36, None, RED, 4), T("20", 96, -150, 68, 30, RED, bold=True)]
    for i, k in enumerate("火虫金音山"):
        x = -170 + i * 68
        out += [R(x, -80, 64, 80, None, 4, INK, 2), T(k, x, -72, 64, 48, INK, bold=True),
                R(x, 16, 64, 60, None, 4, INK, 2), T("画", x + 20, 80, 44, 20, INK)]
    out += [L([-150, 150, 150, 150], "#9cc3e0", 2), L([-150, 190, 150, 190], "#9cc3e0", 2)]
    out += magnifier(150, 170)
    return out

def failed_zoom():
    out = zoom_panel()
    out += [T("かん字の画数", -280, -270, 560, 34, INK, bold=True),
            T("画数を書きましょう。", -280, -216, 560, 26, INK)]
    for i, k in enumerate("火虫金音山"):
        x = -260 + i * 104
        out += [R(x, -150, 96, 120, WHITE, 6, INK, 3), T(k, x, -138, 96, 72, INK, bold=True),
                R(x, 0, 96, 90, WHITE, 6, INK, 3), T("画", x, 96, 96, 26, INK)]
    out += [T("左から じゅんに", -280, 160, 560, 26, INK)]
    out += magnifier(236, 256, plus=False)
    return out

def money_front():
    out = [shadow(-190, -150, 380, 300, 4),
           P([-190, -150, -150, -160, -100, -148, -40, -160, 20, -150, 80, -162, 140, -150, 190, -158, 190, 150, -190, 150], "#f4efe2", INK, 3),
           T("金は", -160, -120, 140, 30, PEN, "left"), T("山の上の", -60, -70, 240, 30, PEN, "left"),
           T("？？？", -150, -10, 200, 34, PEN, "left", True),
           PATH("M -150 70 C -110 30 -70 110 -30 60 C 10 20 50 110 90 60 C 120 30 150 80 170 60", None, PEN, 4),
           L([-160, 110, 60, 96], PEN, 3), L([-20, -110, 150, -40], PEN, 3)]
    out += turn_mark(160, 120)
    return out

def money_back():
    out = [shadow(-190, -150, 380, 300, 4),
           P([-190, -150, -150, -160, -100, -148, -40, -160, 20, -150, 80, -162, 140, -150, 190, -158, 190, 150, -190, 150], "#f4efe2", INK, 3)]
    for i, k in enumerate("二十六八三"):
        out.append(T(k, -180 + i * 72, -40, 72, 56, PEN, bold=True))
    out += turn_mark(160, 120)
    return out

HAND_ARROWS = [(90, False), (0, False), (-45, False), (0, True), (135, False), (135, False)]  # ↓ → ↗ ↔ ↙ ↙

def hand_front():
    out = [shadow(-215, -70, 430, 140, 30), R(-215, -70, 430, 140, WHITE, 30, INK, 4),
           R(-215, -70, 90, 140, "#bcd9ee", 30, INK, 4), C(-180, 0, 8, PAPER, INK, 3),
           T("ゲンゾウ 様", -110, -62, 200, 24, INK, bold=True)]
    for i in range(14):
        out.append(L([100 + i * 7, -50, 100 + i * 7, -10], INK, 2 if i % 3 else 4, caps="none"))
    for i, (deg, dbl) in enumerate(HAND_ARROWS):
        out += arrow(-90 + i * 46, 30, deg, 34, dbl, 4)
    out += magnifier(200, -110)
    return out

def hand_zoom():
    out = zoom_panel()
    out += [T("識別リストバンド", -280, -270, 560, 28, INK, bold=True),
            R(-270, -150, 540, 300, WHITE, 40, INK, 4), T("ゲンゾウ 様", -250, -130, 300, 28, INK, "left", True),
            T("左", -270, 170, 60, 26, INK, bold=True), T("右", 210, 170, 60, 26, INK, bold=True)]
    for i, (deg, dbl) in enumerate(HAND_ARROWS):
        out += arrow(-215 + i * 86, 30, deg, 76, dbl, 9)
    out += magnifier(236, 256, plus=False)
    return out

MEMORY_WORDS = ["家", "パン屋", "ポスト", "駅", "神社", "橋", "桜の木", "映画館", "灯台", "海"]

def tape(x, y, w, h):
    pts = [x, y]
    for i in range(5):
        pts += [x + (6 if i % 2 == 0 else 0), y + h * (i + 1) / 5]
    pts += [x + w, y + h]
    for i in range(5):
        pts += [x + w - (6 if i % 2 == 0 else 0), y + h - h * (i + 1) / 5]
    return P([r2(v) for v in pts], "#f3e2a9", INK, 2)

def memory_front():
    out = [shadow(-210, -40, 420, 80, 2), tape(-210, -40, 420, 80)]
    for i in range(9):
        x = -185 + i * 43
        out.append(PATH(f"M {x} 6 C {x + 6} -14 {x + 14} 18 {x + 22} -4 C {x + 26} -12 {x + 30} 8 {x + 32} 0", None, PEN, 3))
    out += magnifier(190, -90)
    return out

def memory_zoom():
    out = zoom_panel()
    out += [T("テープの切れ端", -280, -270, 560, 28, INK, bold=True)]
    rows = [MEMORY_WORDS[0:3], MEMORY_WORDS[3:6], MEMORY_WORDS[6:8], MEMORY_WORDS[8:10]]
    texts = []
    for r, words in enumerate(rows):
        y = -200 + r * 110
        out.append(tape(-250, y, 500, 80))
        line = (" → ".join(words)) + (" →" if r < 3 else "")
        if r > 0:
            line = "→ " + line
        texts.append(T(line, -250, y + 20, 500, 30, PEN, bold=True))
    out += texts + magnifier(236, 256, plus=False)
    return out

def name_tag():
    out = [L([-40, -230, 0, -190, 40, -230], "wine", 5), shadow(-70, -190, 140, 410, 10),
           PATH("M -70 -160 L -40 -190 L 40 -190 L 70 -160 L 70 220 L -70 220 Z", "#c89b6a", INK, 4),
           C(0, -160, 10, PAPER, INK, 3), L([-50, -120, -50, 200], "#a87a4a", 2), L([50, -120, 50, 200], "#a87a4a", 2)]
    for i, k in enumerate("一三二四一四"):
        out.append(R(-30, -134 + i * 58, 60, 52, "#d9b384", 8, "wood-dark", 3))
    for i, k in enumerate("一三二四一四"):
        out.append(T(k, -70, -131 + i * 58, 140, 38, "wood-dark", bold=True))
    return out

ITEMS = {
    "TUTORIAL": {"front": key()},
    "DREAM": {"front": dream()},
    "DRESS": {"front": dress()},
    "TICKET": {"front": ticket()},
    "GENIUS": {"front": genius()},
    "FACE": {"front": face()},
    "SPORTS": {"front": sports()},
    "SCHOOL": {"front": school()},
    "NEWS": {"front": news()},
    "EYE": {"front": eye()},
    "MANGA": {"front": manga()},
    "ENERGY": {"front": energy_front(), "back": energy_back()},
    "IDOL": {"front": idol()},
    "CRYSTAL": {"front": crystal()},
    "DOG": {"front": dog()},
    "HATE": {"front": hate_band_front(), "zoom": hate_zoom()},
    "FAILED": {"front": failed_front(), "zoom": failed_zoom()},
    "MONEY": {"front": money_front(), "back": money_back()},
    "HAND": {"front": hand_front(), "zoom": hand_zoom()},
    "MEMORY": {"front": memory_front(), "zoom": memory_zoom()},
    "NAME": {"front": name_tag()},
    "LAST": {"front": key(collar=True)},
}

# ---- writing -------------------------------------------------------------------------------------

BMP = 120
SCALE = 0.27

def dump(o):
    if isinstance(o, dict):
        o = {k: v for k, v in o.items() if k != "_ui"}
    return json.dumps(o, ensure_ascii=False, separators=(", ", ": "))

def scaled(item, s, o):
    d = dict(item)
    for k in ("rect", "ellipse"):
        if k in d:
            x, y, w, h = d[k]
            d[k] = [r2(x * s + o), r2(y * s + o), r2(w * s), r2(h * s)]
    if "circle" in d:
        x, y, r = d["circle"]
        d["circle"] = [r2(x * s + o), r2(y * s + o), r2(r * s)]
    for k in ("line", "poly"):
        if k in d:
            d[k] = [r2(v * s + o) for v in d[k]]
    if "path" in d:
        d["path"] = re.sub(r"-?\d+(\.\d+)?", lambda m: str(r2(float(m.group(0)) * s + o)), d["path"])
    if "r" in d:
        d["r"] = r2(d["r"] * s)
    if "width" in d:
        d["width"] = r2(max(0.6, d["width"] * s))
    return d

def bounds(parts):
    xs, ys = [], []
    for kind, d in parts:
        if kind == "t":
            continue
        if "rect" in d or "ellipse" in d:
            x, y, w, h = d.get("rect", d.get("ellipse"))
            xs += [x, x + w]
            ys += [y, y + h]
        elif "circle" in d:
            x, y, r = d["circle"]
            xs += [x - r, x + r]
            ys += [y - r, y + r]
        elif "line" in d or "poly" in d or "path" in d:
            v = d.get("line", d.get("poly")) or [float(n) for n in re.findall(r"-?\d+(?:\.\d+)?", d["path"])]
            xs += v[0::2]
            ys += v[1::2]
    return min(xs), min(ys), max(xs), max(ys)

def art_children(parts, indent):
    """The placements of a drawing: runs of shape items as one shape, each text its own field."""
    lines, run, n = [], [], [0]
    pad = " " * indent

    def flush():
        if run:
            n[0] += 1
            body = (",\n" + pad + "  ").join(dump(it) for it in run)
            lines.append(f'{pad}{{ "name": "art{n[0]}", "shape": [\n{pad}  {body}\n{pad}] }}')
            run.clear()
    for kind, d in parts:
        if kind == "s":
            run.append(d)
        else:
            flush()
            n[0] += 1
            lines.append(f'{pad}{{ "name": "txt{n[0]}", "text": {dump(d)} }}')
    flush()
    return ",\n".join(lines)

def clip(name, children, extra=""):
    return f'  "{name}": {{ "kind": "clip", "frames": 1{extra}, "children": [\n{children}\n  ] }}'

def bitmap(name, parts):
    s, o = SCALE, BMP / 2
    items = []
    for kind, d in parts:
        if d.get("_ui"):
            continue
        if kind == "s":
            items.append(scaled(d, s, o))
        else:
            t = {"text": d["text"], "x": r2(d["x"] * s + o), "y": r2(d["y"] * s + o), "width": r2(d["width"] * s),
                 "size": r2(d["size"] * s), "align": d["align"], "color": d["color"]}
            if d["bold"]:
                t["bold"] = True
            items.append(t)
    body = ",\n    ".join(dump(it) for it in items)
    return f'  "{name}": {{ "kind": "bitmap", "width": {BMP}, "height": {BMP}, "items": [\n    {body}\n  ] }}'

def main():
    out = []
    for tag, faces in ITEMS.items():
        sym = f"ITEM_{tag}_1"
        cls = f', "class": "src.stage.item.{sym}"'
        if "back" in faces:
            out.append(clip(f"{sym}_SURFACE", art_children(faces["front"], 4)))
            out.append(clip(f"{sym}_BACK", art_children(faces["back"], 4)))
            if tag == "ENERGY":
                item = (f'  "{sym}_ITEM": {{ "kind": "clip", "frames": 2, "labels": {{ "ITEM_SURFACE": 1, "ITEM_BACK": 2 }},\n'
                        f'    "scripts": {{ "1": ["stop", ["show", "mc_surface"], ["hide", "mc_back"]], "2": ["stop", ["show", "mc_back"], ["hide", "mc_surface"]] }},\n'
                        f'    "children": [\n'
                        f'      {{ "name": "mc_surface", "symbol": "{sym}_SURFACE" }},\n'
                        f'      {{ "name": "mc_back", "symbol": "{sym}_BACK", "visible": false }}\n    ] }}')
            else:
                item = (f'  "{sym}_ITEM": {{ "kind": "clip", "frames": 2, "labels": {{ "ITEM_SURFACE": 1, "ITEM_BACK": 2 }},\n'
                        f'    "scripts": {{ "1": ["stop"], "2": ["stop"] }},\n'
                        f'    "layers": [{{ "name": "face", "keys": [\n'
                        f'      {{ "frame": 1, "place": [{{ "name": "mc_surface", "symbol": "{sym}_SURFACE" }}] }},\n'
                        f'      {{ "frame": 2, "place": [{{ "name": "mc_back", "symbol": "{sym}_BACK" }}] }}\n    ] }}] }}')
            out.append(item)
            # Placed stopped: frame 1's script runs as the picture is built, before any playhead moves.
            out.append(clip(sym, f'    {{ "name": "mc_item", "symbol": "{sym}_ITEM", "stopped": true }}', cls))
        elif "zoom" in faces:
            out.append(clip(f"{sym}_ITEM", art_children(faces["front"], 4)))
            out.append(clip(f"{sym}_ZOOM", art_children(faces["zoom"], 4)))
            x0, y0, x1, y1 = bounds(faces["front"])
            hit = [r2(x0 - 10), r2(y0 - 10), r2(x1 - x0 + 20), r2(y1 - y0 + 20)]
            out.append(clip(f"{sym}_HIT", f'    {{ "shape": [{{ "rect": {dump(hit)}, "fill": "#000000", "fillAlpha": 0 }}] }}'))
            out.append(clip(sym, ",\n".join([
                f'    {{ "name": "mc_item", "symbol": "{sym}_ITEM" }}',
                f'    {{ "name": "mc_kakudai1HitArea", "symbol": "{sym}_HIT" }}',
                f'    {{ "name": "mc_kakudai1", "symbol": "{sym}_ZOOM", "visible": false }}']), cls))
        else:
            out.append(clip(f"{sym}_ITEM", art_children(faces["front"], 4)))
            out.append(clip(sym, f'    {{ "name": "mc_item", "symbol": "{sym}_ITEM" }}', cls))
        out.append(bitmap(f"BMP_{sym}", faces["front"]))
    text = "{\n \"symbols\": {\n" + ",\n".join(out) + "\n }\n}\n"
    with open("assets/library/items.json", "w", encoding="utf-8") as f:
        f.write(text)

if __name__ == "__main__":
    main()
