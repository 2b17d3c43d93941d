#!/usr/bin/env python3
"""Writes assets/library/stage_cards.json: plain labelled cards for the stage pictures no box has yet.

Every stage has four pictures: BMP_HINT_<TAG> and BMP_ANSER_<TAG> (the notebook's hint and answer,
560 x 400), BMP_SELECT_HAKO_<TAG> (the select panel's box, 200 x 150) and BMP_HAKO_<TAG> (the share
card, 400 x 300). A box's own library file draws its four from its art; this tool writes a card for
every name that no other file of assets/library/ defines, so no name is defined twice. Rerun it
whenever a box file gains its pictures. Run from the repository root: python3 tools/stage_cards.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LIBRARY = os.path.join(ROOT, "assets", "library")
OUT = os.path.join(LIBRARY, "stage_cards.json")
STAGES = os.path.join(ROOT, "assets", "textfile", "stageData.txt")

HINT, ANSER, SELECT, SHARE = "BMP_HINT_", "BMP_ANSER_", "BMP_SELECT_HAKO_", "BMP_HAKO_"
SIZES = {HINT: (560, 400), ANSER: (560, 400), SELECT: (200, 150), SHARE: (400, 300)}


def stages():
    """(number, tag, title) in play order: the rows of stageData.txt after its header."""
    with open(STAGES, encoding="utf-8") as f:
        rows = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    return [(n, row[1], row[2]) for n, row in enumerate(rows[1:], start=1)]


def defined_elsewhere():
    names = set()
    for file in sorted(os.listdir(LIBRARY)):
        path = os.path.join(LIBRARY, file)
        if file.endswith(".json") and path != OUT:
            with open(path, encoding="utf-8") as f:
                names.update(json.load(f).get("symbols", {}).keys())
    return names


def text(s, x, y, w, size, color="ink", bold=False):
    return {"text": s, "x": x, "y": y, "width": w, "size": size, "align": "center", "color": color, "bold": bold}


def number(n):
    return f"{n:02d}"


def note_card(kind, n, tag, title):
    w, h = SIZES[kind]
    label = "ヒント" if kind == HINT else "答え"
    return [
        {"rect": [4, 4, w - 8, h - 8], "r": 20, "fill": "paper", "stroke": "wood", "width": 6},
        text(label, 0, 24, w, 32, "wine", True),
        {"line": [60, 84, w - 60, 84], "stroke": "wood", "width": 3, "caps": "round"},
        text("stage " + number(n), 0, 120, w, 44, "ink", True),
        text(tag, 0, 186, w, 28, "umber"),
        text(title, 0, 240, w, 28),
        text("この" + label + "は準備中です。", 0, 320, w, 24, "umber"),
    ]


def closed_box(x, y, w, h, line):
    """A closed box: shadow, body, lid and a latch, inside (x, y, w, h)."""
    lid = round(h * 0.3)
    return [
        {"ellipse": [x - w * 0.06, y + h - h * 0.06, w * 1.12, h * 0.14], "fill": "#000000", "fillAlpha": 0.2},
        {"rect": [x, y + lid * 0.6, w, h - lid * 0.6], "r": 8, "fill": "wood", "stroke": "ink", "width": line},
        {"rect": [x - w * 0.04, y, w * 1.08, lid], "r": 8, "fill": "wood-dark", "stroke": "ink", "width": line},
        {"rect": [x + w * 0.42, y + lid * 0.5, w * 0.16, lid * 0.9], "r": 4, "fill": "#e8c547", "stroke": "ink",
         "width": max(2, line - 1)},
    ]


def select_card(n, tag):
    return closed_box(40, 34, 120, 80, 3) + [text(number(n), 40, 70, 120, 28, "paper", True)]


def share_card(n, tag, title):
    w, h = SIZES[SHARE]
    return [{"rect": [4, 4, w - 8, h - 8], "r": 18, "fill": "paper", "stroke": "wood", "width": 5}] + \
        closed_box(110, 36, 180, 130, 4) + [
        text(number(n), 110, 96, 180, 40, "paper", True),
        text(tag, 0, 196, w, 24, "umber", True),
        text(title, 0, 236, w, 26),
    ]


def r1(v):
    v = round(v, 1)
    return int(v) if v == int(v) else v


def rounded(item):
    return {k: [r1(x) for x in v] if isinstance(v, list) else v for k, v in item.items()}


def card(kind, n, tag, title):
    if kind in (HINT, ANSER):
        items = note_card(kind, n, tag, title)
    elif kind == SELECT:
        items = select_card(n, tag)
    else:
        items = share_card(n, tag, title)
    w, h = SIZES[kind]
    return {"kind": "bitmap", "width": w, "height": h, "items": [rounded(i) for i in items]}


def write(symbols):
    lines = ["{", '  "symbols": {']
    entries = []
    for name, sym in symbols:
        head = json.dumps({k: sym[k] for k in ("kind", "width", "height")}, ensure_ascii=False)[:-1]
        items = ",\n".join("      " + json.dumps(i, ensure_ascii=False) for i in sym["items"])
        entries.append(f'    "{name}": {head}, "items": [\n{items}\n    ] }}')
    lines.append(",\n".join(entries))
    lines += ["  }", "}", ""]
    with open(OUT, "w", encoding="utf-8") as f:
        f.write("\n".join(lines))


def main():
    taken = defined_elsewhere()
    symbols = []
    for n, tag, title in stages():
        for kind in (HINT, ANSER, SELECT, SHARE):
            if kind + tag not in taken:
                symbols.append((kind + tag, card(kind, n, tag, title)))
    write(symbols)
    print(f"{os.path.relpath(OUT, ROOT)}: {len(symbols)} cards")


if __name__ == "__main__":
    main()
