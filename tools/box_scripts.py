#!/usr/bin/env python3
"""Writes tests/e2e/boxes/<tag>.script: stages before the box's own made through the progress model,
the select panel tapped, the opening conversation tapped row by row (rows read from the stage's
scenario source), the client's talks a box needs, the box balloon, then the box's own steps below.
Run from the repository root."""
import csv
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
BOX = "GameScene/pop_hako/mc_dialog/mc_hako"


def stage_numbers():
    """Tag -> stage number (play order, as the scenario sources are numbered)."""
    return {p.stem.split("_", 1)[1]: int(p.stem.split("_", 1)[0])
            for p in (ROOT / "assets/textfile/scenario").glob("*.tsv")}


def segment_rows(tag, no, segment="scenario_1"):
    """Rows (of the stage's block) of a segment's lines the window shows: (row, held, item), item the
    number an item row just before the line gives (0 if none): the line opens with the item dialog up."""
    path = ROOT / f"assets/textfile/scenario/{no:02d}_{tag}.tsv"
    rows = list(csv.reader(path.open(encoding="utf-8"), delimiter="\t"))
    shown, inside, item = [], False, 0
    for i, row in enumerate(rows):
        tags = row[0].split(",")
        if segment in tags:
            inside = True
        if not inside:
            continue
        if row[0] == "end":
            return shown
        items = [int(t[5:]) for t in tags if t.startswith("item_")]
        if items:
            item = items[-1]
        else:
            # a client's fade or exit, or a delay, holds the row (taps dead) for at most 1.5 s
            held = any(t.startswith(("fade_", "client_exit", "delay_")) for t in tags)
            shown.append((i, held, item))
            item = 0
    raise SystemExit(f"{tag}: {segment} without end")


def conversation(rows):
    """Each shown row waited on and tapped twice (the first completes the line); the item dialog
    of an item row before it closed by its name."""
    lines = []
    for row, held, item in rows:
        lines.append(f"until /game/scenarioIdx {row} 60")
        if item:
            lines += [f"until /game/itemNo {item} 10", "wait 30", "tap-on GameScene/pop_item/mc_dialog/mc_name"]
        lines += ["wait 50" if held else "wait 20" if item else "wait 2", "tap-on GameScene/mc_window", "wait 8",
                  "tap-on GameScene/mc_window"]
    return lines


def steps(items):
    """Script lines of (command, frames waited after it) pairs and of plain lines."""
    return [l for it in items for l in ([it] if isinstance(it, str) else [it[0], f"wait {it[1]}"])]


def taps(path, n, wait=2):
    return [(f"tap-on {BOX}/{path}", wait)] * n


def dials(answer, lo, hi, area="mc_kakudai1/mc_panel"):
    """Taps that turn dial n from lo to answer[n - 1]."""
    out = []
    for n, a in enumerate(answer, 1):
        out += taps(f"{area}{n}", (a - lo) % (hi - lo + 1))
    return out


def pieces(turns, area="mc_kakudai1/mc_panel"):
    """Taps on turning piece n, each after the last turn's end (at most half a second)."""
    out = []
    for n, t in enumerate(turns, 1):
        out += taps(f"{area}{n}", t, 14)
    return out


def turns(buttons):
    """Presses on turn buttons, each after the last turn's end (out and back, at most 12 frames)."""
    return [(f"tap-on {BOX}/mc_kakudai1/mc_button{b}", 14) for b in buttons]


def presses(names):
    return [(f"tap-on {BOX}/mc_kakudai1/{n}", 4) for n in names]


# The held key dragged from the item slot (570, 980) and released on the lock's drop target (its picture
# rides 100 pixels above the finger): the key goes in, the lock shows it.
DRAG_KEY = ["down 570 980", "move 520 900", "move 420 780", "move 320 640", "wait 2", "up 320 640", "wait 2",
            "expect /game/itemNo 0", f"expect-prop {BOX}/mc_close currentFrame 2", "shot last_key.png"]

# Each box: what it is, steps before zoom view 1, one wrong input, the solve; then the client's talks
# played before the box balloon, if any.
BOXES = {
    "DREAM": ("four dials stepped by their tap areas, to 9 3 1 7", [],
              taps("mc_kakudai1/mc_panelHitArea3", 1),
              dials([9, 3, 1, 7], 1, 10, "mc_kakudai1/mc_panelHitArea")),
    "FACE": ("the drawer opened, four dials to 9 3 7 8", taps("mc_gimic1OpenHitArea", 1),
             taps("mc_kakudai1/mc_panel1", 1), dials([9, 3, 7, 8], 1, 10)),
    "FAILED": ("five dials 0-9 to 4 6 8 9 3", [], taps("mc_kakudai1/mc_panel1", 1),
               dials([4, 6, 8, 9, 3], 0, 9)),
    "BRAIN": ("five dials 1-10 to 2 8 1 5 7", [], taps("mc_kakudai1/mc_panel3", 1),
              dials([2, 8, 1, 5, 7], 1, 10)),
    "ENERGY": ("four battery dials to 4 6 10 3", [], taps("mc_kakudai1/mc_panel1", 1),
               dials([4, 6, 10, 3], 1, 10)),
    "BOOK": ("four dials 0-9 to the spine's 4 4 9 1", [], taps("mc_kakudai1/mc_panel1", 1),
             dials([4, 4, 9, 1], 0, 9)),
    "ALTEREGO": ("eight dials to the mirror's 1 5 9 3 7 3 4 6", [], taps("mc_kakudai1/mc_panel2", 1),
                 dials([1, 5, 9, 3, 7, 3, 4, 6], 1, 10)),
    "DESTROY": ("six shards turned to steps 0 1 2 3 4 5", [], taps("mc_kakudai1/mc_panelHitArea1", 1, 14),
                pieces([0, 1, 2, 3, 4, 5], "mc_kakudai1/mc_panelHitArea")),
    "HAND": ("six hands turned to steps 4 2 1 2 5 5", [], taps("mc_kakudai1/mc_panel1", 1, 14),
             pieces([4, 2, 1, 2, 5, 5])),
    "LOST": ("seven arrows turned to steps 2 0 6 4 6 6 6", [], taps("mc_kakudai1/mc_panel2", 1, 14),
             pieces([2, 0, 6, 4, 6, 6, 6])),
    "CRYSTAL": ("four turntables from 4 2 4 7 to upright", [], taps("mc_kakudai1/button_turnTable1", 1, 14),
                pieces([4, 6, 4, 1], "mc_kakudai1/button_turnTable")),
    "DOG": ("three buttons in the order 1 2 3 2 3 3 2 1 1", [], presses(["mc_button2"]),
            presses(f"mc_button{b}" for b in [1, 2, 3, 2, 3, 3, 2, 1, 1])),
    "FASHION": ("two spins knitting 1 1 2 2 1 2 1 2 from the bottom", [], presses(["mc_spin2"]),
                presses(f"mc_spin{b}" for b in [1, 1, 2, 2, 1, 2, 1, 2])),
    "IDOL": ("two buttons in the order 2 1 1 1 1 2 2 2", [], presses(["mc_button1"]),
             presses(f"mc_button{b}" for b in [2, 1, 1, 1, 1, 2, 2, 2])),
    "GHOST": ("six covered buttons in the scroll's order 5 3 1 2 4 6", [], presses(["mc_button1HitArea"]),
              presses(f"mc_button{b}HitArea" for b in [5, 3, 1, 2, 4, 6])),
    "HATE": ("eight coloured buttons in the band's order from the bottom", [], presses(["mc_buttonBlue1"]),
             presses(["mc_buttonRed1", "mc_buttonBlue1", "mc_buttonRed2", "mc_buttonRed3", "mc_buttonBlue2",
                      "mc_buttonRed4", "mc_buttonBlue3", "mc_buttonRed5"])),
    # the wrong input turns the same way twice, then begins a run with the left: a reset that kept that
    # last turn would make the solve's first (left) a repeat
    "LAST": ("the key from the first talk dragged onto the lock, seven turns alternating left and right", DRAG_KEY,
             turns([1, 2, 2, 1]), turns([1, 2, 1, 2, 1, 2, 1]), "talk_1_1"),
}


def script(tag, no, box):
    what, before, wrong, solve, *talks = box
    lines = [f"# {tag} (stage {no}): {what}. Written by tools/box_scripts.py.",
             "until-scene TitleScene 60", "until /main/ownAdShown false 200", "wait 8",
             f"progress through {no - 1}", "tap-on TitleScene/button_start", "until-scene SelectScene 120",
             f"until /progress/stageStats/{no - 1} 5 60"]
    if no - 1 >= 10:
        lines += ["until-exists SelectScene/pop_review 300", "wait 12",
                  "tap-on SelectScene/pop_review/mc_dialog/button_boring", "wait 2",
                  "tap-on SelectScene/pop_review/mc_dialog/button_close", "wait 10"]
    else:
        lines += ["# the unlock clips of the stages it released", "wait 120"]
    lines += [f"tap-on SelectScene/mc_stage{(no - 1) % 4 + 1}", "until-scene GameScene 120",
              "until /game/sceneStat 10 300", "# the opening conversation"]
    lines += conversation(segment_rows(tag, no))
    lines += ["until /game/sceneStat 20 160", "wait 2"]
    for talk in talks:
        lines += [f"# the client's talk ({talk})", "tap-on GameScene/mc_stageArea/mc_stage/mc_client1HitArea",
                  "until /game/sceneStat 11 10"]
        lines += conversation(segment_rows(tag, no, talk))
        lines += ["until /game/sceneStat 20 40", "wait 2"]
    lines += ["# the box balloon, the box dialog",
              "tap-on GameScene/mc_stageArea/mc_stage/mc_boxBalloons", "wait 30",
              "expect-prop GameScene/pop_hako visible true"]
    lines += steps(before)
    lines += [f"tap-on {BOX}/mc_kakudai1HitArea", "wait 10",
              f"expect-prop {BOX}/mc_kakudai1 visible true", "# one wrong input, and the reset"]
    lines += steps(wrong)
    lines += [f"tap-on {BOX}/button_gimicReset", "wait 4", "# the solve"]
    lines += steps(solve)
    lines += ["until-exists GameScene/pop_hako/mc_dialog/button_comp 120",
              "wait 60", "expect-prop GameScene/pop_hako/mc_dialog/button_comp visible true", f"shot {tag.lower()}_open.png",
              "tap-on GameScene/pop_hako/mc_dialog/button_comp", "until /game/sceneStat 21 30",
              f"expect /progress/stageStats/{no} 4"]
    return "\n".join(lines) + "\n"


def main():
    numbers = stage_numbers()
    for tag, box in BOXES.items():
        out = ROOT / f"tests/e2e/boxes/{tag.lower()}.script"
        out.write_text(script(tag, numbers[tag], box), encoding="utf-8")


if __name__ == "__main__":
    main()
