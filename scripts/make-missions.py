#!/usr/bin/env python3
"""Writes assets/Missions.json, the mission catalogue: 100 missions and the endless record.

The catalogue is made here so that the difficulty curve is in one place: every setting is a
function of the level's progress t (0 at level 1, 1 at level 100). Edit the tables below and
run `python3 scripts/make-missions.py`; hand edits to the JSON are fine too, but are lost the
next time this script runs.
"""
import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
# Per-level values fitted by scripts/tune-missions (README, "Balancing with the simulator"):
# the length of each mission, the seconds per berry of the timed ones, when the owl comes and
# how often it dives. A level without a fitted value takes the curve below.
TUNING_FILE = os.path.join(HERE, "mission-tuning.json")

COLLECT = "Collect Berries"
TIMED = "Berries in time"
SURVIVE = "Survival - Survive the time"
LETTERS = "Collect Alphabets"
MAGNET = "Collect Berries With Magnet"

# The first levels, one by one: each kind first appears where its introduction page is shown
# (levels 1, 5, 9, 19 and 22).
OPENING = [COLLECT, COLLECT, COLLECT, COLLECT,            # levels 1-4
           SURVIVE, COLLECT, SURVIVE, COLLECT,            # 5-8
           TIMED, COLLECT, SURVIVE, TIMED, COLLECT,       # 9-13
           SURVIVE, TIMED, COLLECT, TIMED, SURVIVE,       # 14-18
           LETTERS, COLLECT, TIMED, MAGNET]               # 19-22
# From level 23 on the five kinds take turns.
CYCLE = [COLLECT, TIMED, SURVIVE, LETTERS, MAGNET]

# Words of the letter missions, in the order they come: longer words later.
WORDS = ["SUN", "SKY", "NEST", "WIND", "BERRY", "CLOUD", "FLOCK", "BRANCH", "FOREST",
         "MEADOW", "FEATHER", "HARVEST", "SUNRISE", "WINDMILL", "BLUEBIRD", "RAINDROP"]
DECOYS_FROM = 30  # letter missions from this index on also offer letters not in the word

# How long each kind of mission is, tuned with `tumblewick simulate` (README, "Balancing with
# the simulator") so that the bot at its default skill wins every early level and then less
# and less, smoothly, down to about a third of its runs at level 100. The values are the length
# at progress 0, 1/4, 1/2, 3/4 and 1; in between they grow on a log scale. Berries to collect,
# except seconds to survive. The timed missions give 3 s a berry at level 1, 1.2 s at 100.
LENGTHS = {
    COLLECT: [5, 80, 98, 119, 168],
    MAGNET: [5, 20, 27, 27, 30],
    TIMED: [5, 75, 104, 119, 150],
    SURVIVE: [20, 40, 52, 60, 100],
}

MISSIONS = 100
ENDLESS_INDEX = 100


def kind_of(i):
    if i < len(OPENING):
        return OPENING[i]
    return CYCLE[(i - len(OPENING)) % len(CYCLE)]


def lerp(a, b, t):
    return int(round(a + (b - a) * t))


def along(knots, t):
    """A length at progress t from its five knots, rising on a log scale between them."""
    span = t * (len(knots) - 1)
    k = min(int(span), len(knots) - 2)
    f = span - k
    return knots[k] ** (1 - f) * knots[k + 1] ** f


def every(first, gap, count):
    return [first + gap * k for k in range(count)]


def placement(t):
    """Weights and distances for a power-up or letter: further from the player later on."""
    near = 0 if t < 0.5 else 1
    return [lerp(5, 2, t), 3, lerp(2, 5, t)], [near, near + 1, near + 2]


def widths(i):
    start = 3 if i < 45 else 5 if i < 70 else 7 if i < 90 else 9
    end = 3 if i < 2 else 5 if i < 8 else 7 if i < 20 else 9
    if kind_of(i) == LETTERS:
        end = start  # the word is long enough: the row does not widen
    return start, max(start, end)


def load_tuning():
    try:
        with open(os.environ.get("TW_MISSION_TUNING") or TUNING_FILE, encoding="utf-8") as f:
            return json.load(f)
    except FileNotFoundError:
        return {}


TUNING = load_tuning()


def tuned(table, i, default):
    return TUNING.get(table, {}).get(str(i + 1), default)


def owls_of(i):
    """Which owls take part: owl 1 from level 11; from level 31 every third mission has owl 2
    instead, as owl 2 only dives while owl 1 is not in play."""
    if i < 10:
        return False, False
    if i >= 30 and i % 3 == 0:
        return False, True
    return True, False


def mission(i, word_index):
    t = i / (MISSIONS - 1)
    kind = kind_of(i)
    start, end = widths(i)
    solid = lerp(9, 5, t)
    r = {
        "mission_id": i + 1,
        "mission_started": False,
        "mission_name": kind,
        "mission_berries_to_collect": 0,
        "mission_brick_start_count": start,
        "mission_brick_end_count": end,
        "mission_berries_spawn_probability": [solid, 10 - solid],
    }
    # Power-ups: the bubble from level 3, slow motion from 7, the bonus bag from 13, the magnet
    # in magnet missions and, from level 41, in the berry missions. Later levels offer them
    # later and fewer times.
    bubble = i >= 2
    slow = i >= 6
    bonus = i >= 12
    magnet = kind == MAGNET or (i >= 40 and kind in (COLLECT, TIMED))
    count = 3 if t < 0.5 else 2
    weights, distances = placement(t)
    # In a magnet mission the magnet comes early: the berries it gathers are the mission.
    magnet_start = lerp(3, 5, t) if kind == MAGNET else lerp(5, 15, t)
    magnet_every = lerp(5, 8, t) if kind == MAGNET else lerp(8, 20, t)
    magnet_weights, magnet_distances = ([6, 3, 1], [1, 2, 3]) if kind == MAGNET else (weights, distances)
    r.update({
        "mission_magnet_avail_ingame": magnet,
        "mission_bonus_avail_ingame": bonus,
        "mission_slowmotion_avail_ingame": slow,
        "mission_bubble_avail_ingame": bubble,
        "mission_powerup_magnet_start_at": magnet_start if magnet else 0,
        "mission_powerup_magnet_at_every": magnet_every if magnet else 0,
        "mission_powerup_magnet_only_at": [magnet_start] if magnet else [],
        "mission_magnet_spawn_prob": magnet_weights if magnet else [],
        "mission_magnet_spawn_distance": magnet_distances if magnet else [],
        "mission_powerup_bonus_only_at_this_jumps":
            every(lerp(12, 30, t), lerp(25, 40, t), 2 if t < 0.5 else 1) if bonus else [],
        "mission_bonus_spawn_prob": weights if bonus else [],
        "mission_bonus_spawn_distance": distances if bonus else [],
        "mission_powerup_bubble_only_at_this_jumps":
            (every(3, 5, 8) if kind == LETTERS else every(lerp(6, 20, t), lerp(15, 30, t), count))
            if bubble else [],
        "mission_bubble_spawn_prob": weights if bubble else [],
        "mission_bubble_spawn_distance": distances if bubble else [],
        "mission_powerup_slowmotion_only_at_this_jumps":
            every(lerp(10, 25, t), lerp(20, 35, t), count) if slow else [],
        "mission_slowmotion_spawn_prob": weights if slow else [],
        "mission_slowmotion_spawn_distance": distances if slow else [],
    })
    # Owls: the first from level 11, the second from level 31; they come earlier and attack
    # more often as the levels go on.
    owl1, owl2 = owls_of(i)
    owl_at = int(tuned("owl_at", i, max(8, 30 - (i - 10) // 4)))
    attack = int(round(tuned("attack", i, lerp(10, 50, t))))
    r.update({
        "mission_owl1_active_ingame": owl1,
        "mission_owl1_spawn_at": owl_at if owl1 else 0,
        "mission_owl1_attack_prob": [1, attack] if owl1 else [],
        "mission_owl2_active_ingame": owl2,
        "mission_owl2_spawn_at": owl_at if owl2 else 0,
        "mission_owl2_attack_prob": [1, attack] if owl2 else [],
        "mission_completion_time": 0,
        "mission_completion_word": "",
        "mission_completion_only_true_alphabets": False,
        "mission_letters_spawn_prob": [],
        "mission_letters_spawn_distance": [],
        "mission_completed": False,
    })
    length = tuned("length", i, None)
    if kind in (COLLECT, MAGNET):
        r["mission_berries_to_collect"] = max(3, int(round(length or along(LENGTHS[kind], t))))
    elif kind == TIMED:
        target = max(3, int(round(length or along(LENGTHS[TIMED], t))))
        r["mission_berries_to_collect"] = target
        per_berry = tuned("per_berry", i, 3.0 - 1.8 * t)
        r["mission_completion_time"] = max(5, int(math.ceil(target * per_berry)))
    elif kind == SURVIVE:
        r["mission_completion_time"] = max(3, int(round(length or along(LENGTHS[SURVIVE], t))))
    elif kind == LETTERS:
        r["mission_completion_word"] = WORDS[word_index]
        r["mission_completion_only_true_alphabets"] = tuned("true_letters", i, i < DECOYS_FROM)
        # Letters come near the player: the word is the length of the mission.
        # (Not over the player's own lane, which turns to water at every bounce.)
        r["mission_letters_spawn_prob"], r["mission_letters_spawn_distance"] = [6, 3, 1], [1, 2, 3]
    return r


def endless():
    """Read while endless mode plays: the mission number (above 3 switches on end-screen
    ads); endless play keeps its own rules for the rest."""
    return {
        "mission_id": ENDLESS_INDEX + 1,
        "mission_started": False,
        "mission_name": "Endless",
        "mission_berries_to_collect": 0,
        "mission_brick_start_count": 3,
        "mission_brick_end_count": 9,
        "mission_berries_spawn_probability": [7, 3],
        "mission_magnet_avail_ingame": True,
        "mission_bonus_avail_ingame": True,
        "mission_slowmotion_avail_ingame": True,
        "mission_bubble_avail_ingame": True,
        "mission_powerup_magnet_start_at": 5,
        "mission_powerup_magnet_at_every": 5,
        "mission_powerup_magnet_only_at": [10, 15],
        "mission_magnet_spawn_prob": [5, 3, 2],
        "mission_magnet_spawn_distance": [2, 1, 0],
        "mission_powerup_bonus_only_at_this_jumps": [0],
        "mission_bonus_spawn_prob": [5, 3, 2],
        "mission_bonus_spawn_distance": [2, 1, 0],
        "mission_powerup_bubble_only_at_this_jumps": [0],
        "mission_bubble_spawn_prob": [5, 3, 2],
        "mission_bubble_spawn_distance": [2, 1, 0],
        "mission_powerup_slowmotion_only_at_this_jumps": [0],
        "mission_slowmotion_spawn_prob": [4, 3, 3],
        "mission_slowmotion_spawn_distance": [2, 1, 3],
        "mission_owl1_active_ingame": True,
        "mission_owl1_spawn_at": 20,
        "mission_owl1_attack_prob": [1, 20],
        "mission_owl2_active_ingame": True,
        "mission_owl2_spawn_at": 26,
        "mission_owl2_attack_prob": [1, 20],
        "mission_completion_time": 0,
        "mission_completion_word": "",
        "mission_completion_only_true_alphabets": False,
        "mission_letters_spawn_prob": [],
        "mission_letters_spawn_distance": [],
        "mission_completed": False,
    }


def record_text(r):
    # One key a line, lists on the line of their key: a record reads top to bottom.
    lines = ["    {"]
    items = list(r.items())
    for n, (key, value) in enumerate(items):
        comma = "," if n + 1 < len(items) else ""
        lines.append(f"      {json.dumps(key)}: {json.dumps(value, separators=(', ', ': '))}{comma}")
    lines.append("    }")
    return "\n".join(lines)


def main():
    records = []
    word_index = 0
    for i in range(MISSIONS):
        records.append(mission(i, word_index))
        if kind_of(i) == LETTERS:
            word_index += 1
    assert word_index == len(WORDS), f"{word_index} letter missions for {len(WORDS)} words"
    # Whole seconds would let the time per berry rise a little where the target steps up.
    per_berry = None
    for r in records if not TUNING else []:
        if r["mission_name"] == TIMED:
            if per_berry is not None and r["mission_completion_time"] > per_berry * r["mission_berries_to_collect"]:
                r["mission_completion_time"] = int(per_berry * r["mission_berries_to_collect"])
            per_berry = r["mission_completion_time"] / r["mission_berries_to_collect"]
    records.append(endless())
    text = ('{\n  "mission_data_info_array": [\n' + ",\n".join(record_text(r) for r in records) +
            "\n  ]\n}\n")
    out = os.environ.get("TW_MISSIONS_OUT") or os.path.join(HERE, "..", "assets", "Missions.json")
    with open(out, "w", encoding="ascii") as f:
        f.write(text)


if __name__ == "__main__":
    main()
