#!/usr/bin/env python3
"""Kills the headless game with SIGKILL at random moments and checks its three databases.

  scripts/kill-test [--trials N] [--binary PATH] [--seed N] [--keep DIR] [--alone]

Every trial is a fresh run on one data folder, killed after a random 5-405 ms, while a second
game (the companion: headless --bot, level after level) plays on the same folder all along,
as a player's second window would (--alone leaves it out). The trials
take turns at three ways of playing, so that the kills land in the middle of real writes to
each file:
  endless   --autoplay --level endless, on a data folder of its own (endless play stores the
            level every mission won leaves, where the bot could climb no more): HighScore
            rises as berries are collected;
  bot       --bot from the menu, level after level: Current_Level rises, and every load of
            the game scene rewrites the reminders and queues analytics events;
  screens   an input file that goes in and out of the game scene thousands of times (back,
            the quit panel's Yes, focus lost and gained): notifications and events.
After each kill, every file (settings.db, events.db, notifications.db) must pass
PRAGMA integrity_check and hold everything committed before the kill. What was committed is
known from outside the game:
  settings       HighScore and Current_Level never go down from one trial to the next;
  events         the rows of earlier trials are all still there, unchanged, and every event
                 the trace of this trial shows (its lines are flushed as they are written, after
                 the commit) is a row, in order, with its parameters; at most one more row may
                 follow, committed just before the kill and not traced yet;
  notifications  the pending reminders are exactly those the file held at the start of the
                 trial with the trace's schedules and cancellations applied, save for one
                 last change committed but not yet traced (all withdrawn, the newest withdrawn
                 or one more scheduled); the channels never disappear.
With the companion, whose trace is read as it grows, HighScore and Current_Level still never
go down, and the new event rows must be the killed game's traced events and the companion's,
each in its own order, interleaved (with at most one more row of each, committed and not
traced yet). The two games withdraw and schedule reminders in an order no trace shows, so
then every pending reminder must be one that either game traced as scheduled with that id,
text, channel and fire time (or the one last change not traced yet); the channels still never
disappear. The companion must not stop, and must say nothing of damage or failure either.
"""

import argparse
import datetime
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

SETTINGS_RISING = ("HighScore", "Current_Level")
MODES = ("endless", "bot", "screens")


class Failure(Exception):
    pass


def connect(path):
    db = sqlite3.connect(path)
    check = db.execute("PRAGMA integrity_check").fetchall()
    if check != [("ok",)]:
        raise Failure(f"{os.path.basename(path)}: integrity check says {check}")
    return db


def has_table(db, name):
    return db.execute("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?",
                      (name,)).fetchone()[0] == 1


def screens_script(rng, path):
    """In and out of the game scene: each visit loads the scene (five notification writes and
    a few events) and leaves it through the back key and the quit panel."""
    frame = 5
    with open(path, "w", encoding="ascii") as out:
        for _ in range(3000):
            frame += 121  # the menu's play button answers once its two-second cover is gone
            out.write(f"{frame} press Tap_To_Play_Button\n")
            frame += rng.randint(2, 6)
            if rng.random() < 0.5:
                out.write(f"{frame} focus lost\n")
                frame += rng.randint(1, 4)
                out.write(f"{frame} focus gained\n")
                frame += rng.randint(1, 4)
            out.write(f"{frame} back\n")
            frame += rng.randint(2, 5)
            out.write(f"{frame} press Yes_Button\n")
            frame += rng.randint(2, 5)


class TraceTail:
    """The complete lines a running game has added to its trace since the last look."""

    def __init__(self, path):
        self.path = path
        self.offset = 0

    def read(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self.offset)
                chunk = f.read()
        except FileNotFoundError:
            return []
        end = chunk.rfind(b"\n") + 1  # a line still being written waits for the next look
        self.offset += end
        return [json.loads(line) for line in chunk[:end].decode("utf-8").splitlines()]


def event_key(service, name, parameters):
    return (service, name, json.dumps(parameters, sort_keys=True))


def interleave(rows, killed, companion):
    """How `rows` splits into the killed game's events (all of `killed`, then at most one
    untraced) and the companion's (a start of `companion`, or all of it and then at most one
    untraced), each in its own order. Gives (companion events used, untraced of the killed
    game, untraced of the companion), or None when no split fits."""
    states = {(0, 0, 0)}  # (killed events matched, untraced killed, untraced companion)
    for i, row in enumerate(rows):
        following = set()
        for a, ek, ec in states:
            b = i - a - ek - ec
            if not ek and a < len(killed) and killed[a] == row:
                following.add((a + 1, 0, ec))
            if not ek and a == len(killed):
                following.add((a, 1, ec))
            if not ec and b < len(companion) and companion[b] == row:
                following.add((a, ek, ec))
            if not ec and b == len(companion):
                following.add((a, ek, 1))
        states = following
    done = [(ek + ec, ec, -(len(rows) - a - ek - ec), ek) for a, ek, ec in states
            if a == len(killed)]
    if not done:
        return None
    # The fewest rows untraced; then the killed game's rather than the companion's (whose
    # trace is read after the file, so it has nearly always caught up); then the most of the
    # companion's traced events.
    _, ec, used, ek = min(done)
    return -used, ek, ec


class Checker:
    """What the folder held after the last trial, and the checks of the next one against it."""

    def __init__(self, data, companion=None):
        self.data = data
        # The companion's trace, its events in order, how many of them the file has shown,
        # and one event it committed before tracing it, if the last check met one.
        self.companion = companion
        self.companion_events = []
        self.companion_used = 0
        self.companion_untraced = None
        self.scheduled_ever = {}  # id -> every (text, channel, fire time) traced for it
        self.settings = {key: 0 for key in SETTINGS_RISING}
        self.settings_saved = False
        self.events_count = 0
        self.events_last = 0  # the highest sequence number seen
        self.events_digest = 0.0
        self.pending = {}  # id -> (text, channel, fire time)
        self.channels = set()
        # How often a kill caught a file with commits still in its WAL, and how often it fell
        # between a commit and its trace line: the kills that test recovery the hardest.
        self.totals = {"events": 0, "notifications": 0, "wal": 0, "untraced": 0}

    def path(self, name):
        return os.path.join(self.data, name)

    def follow_companion(self):
        if self.companion is None:
            return
        for t in self.companion.read():
            if t.get("event") == "analytics":
                self.companion_events.append(event_key(t["service"], t["name"],
                                                       t["parameters"]))
            elif t.get("event") == "notification":
                self.note_schedule(t)

    def note_schedule(self, t):
        if t["what"] == "scheduled":
            fire = int(datetime.datetime.strptime(t["fire_time"],
                                                  "%Y-%m-%dT%H:%M:%S%z").timestamp())
            self.scheduled_ever.setdefault(t["id"], set()).add((t["text"], t["channel"], fire))

    def check(self, trace_lines):
        for name in ("settings.db", "events.db", "notifications.db"):
            wal = self.path(name + "-wal")
            if os.path.exists(wal) and os.path.getsize(wal) > 0:
                self.totals["wal"] += 1
        self.check_settings()
        self.check_events([t for t in trace_lines if t.get("event") == "analytics"])
        self.check_notifications([t for t in trace_lines if t.get("event") == "notification"])

    def check_settings(self):
        if not os.path.exists(self.path("settings.db")):
            if self.settings_saved:
                raise Failure("settings.db is gone")
            return
        with connect(self.path("settings.db")) as db:
            if not has_table(db, "settings"):
                # Killed before the table's creation was committed: fine only while nothing
                # was saved before either.
                if self.settings_saved:
                    raise Failure(f"the settings table is gone (it held {self.settings})")
                return
            self.settings_saved = True
            for key in SETTINGS_RISING:
                row = db.execute("SELECT value FROM settings WHERE key = ?", (key,)).fetchone()
                now = row[0] if row else 0
                if now < self.settings[key]:
                    raise Failure(f"{key} went down from {self.settings[key]} to {now}")
                self.settings[key] = now

    def check_events(self, traced):
        if not os.path.exists(self.path("events.db")):
            if self.events_count or traced:
                raise Failure(f"events.db is gone ({self.events_count} events, "
                              f"{len(traced)} traced in this trial)")
            return
        db = connect(self.path("events.db"))
        try:
            # One read transaction: the companion goes on writing meanwhile.
            db.isolation_level = None
            db.execute("BEGIN")
            if not has_table(db, "events"):
                if self.events_count or traced:
                    raise Failure("the events table is gone")
                return
            count, digest = db.execute(
                "SELECT count(*), total(length(service) + length(name) * 7 + "
                "length(parameters) * 13 + length(local_time) * 17 + sequence) "
                "FROM events WHERE sequence <= ?", (self.events_last,)).fetchone()
            if count != self.events_count or digest != self.events_digest:
                raise Failure(f"the {self.events_count} events of earlier trials changed: "
                              f"{count} of them are left")
            new = db.execute("SELECT sequence, service, name, parameters FROM events "
                             "WHERE sequence > ? ORDER BY sequence",
                             (self.events_last,)).fetchall()
            if self.companion is None:
                if not len(traced) <= len(new) <= len(traced) + 1:
                    raise Failure(f"the trace shows {len(traced)} events in this trial but the "
                                  f"file gained {len(new)}")
                for (sequence, service, name, parameters), t in zip(new, traced):
                    if (service, name, json.loads(parameters)) != (t["service"], t["name"],
                                                                   t["parameters"]):
                        raise Failure(f"event {sequence} is {service} {name} {parameters}, the "
                                      f"trace says {t['service']} {t['name']} {t['parameters']}")
                self.totals["untraced"] += len(new) - len(traced)
            else:
                self.match_with_companion(new, traced)
            self.totals["events"] += len(new)
            self.events_count, self.events_digest = db.execute(
                "SELECT count(*), total(length(service) + length(name) * 7 + "
                "length(parameters) * 13 + length(local_time) * 17 + sequence) "
                "FROM events").fetchone()
            self.events_last = db.execute("SELECT coalesce(max(sequence), 0) FROM events"
                                          ).fetchone()[0]
        finally:
            db.close()

    def match_with_companion(self, new, traced):
        # Read after the file: the companion traces each event just after committing it, so
        # its trace now holds every event of this snapshot (save one in flight), maybe more.
        self.follow_companion()
        if self.companion_untraced is not None and \
                len(self.companion_events) > self.companion_used:
            # A row the last check could give to either game: if the companion's trace has
            # it now, it was the companion's; otherwise it was the killed game's last one.
            if self.companion_events[self.companion_used] == self.companion_untraced:
                self.companion_used += 1
            self.companion_untraced = None
        rows = [event_key(service, name, json.loads(parameters))
                for _, service, name, parameters in new]
        killed = [event_key(t["service"], t["name"], t["parameters"]) for t in traced]
        companion = self.companion_events[self.companion_used:]
        split = interleave(rows, killed, companion)
        # On a busy machine the companion may have committed more than one event since its
        # trace was read (a queue held back by the killed game's lock lands at once, and each
        # line follows its commit): read its trace again for a moment before judging.
        for _ in range(25):
            if split is not None:
                break
            time.sleep(0.1)
            self.follow_companion()
            companion = self.companion_events[self.companion_used:]
            split = interleave(rows, killed, companion)
        if split is None:
            raise Failure(f"the {len(rows)} new event rows {rows} are not the killed game's "
                          f"{len(killed)} traced events {killed} interleaved with the "
                          f"companion's next ones {companion[:len(rows)]}")
        used, untraced_killed, untraced_companion = split
        if untraced_companion:
            self.companion_untraced = rows[-1] if not untraced_killed else \
                next(r for r in reversed(rows) if r not in killed)
        self.companion_used += used
        self.totals["untraced"] += untraced_killed + untraced_companion

    def check_notifications(self, traced):
        for t in traced:
            self.note_schedule(t)
        if self.companion is not None:
            self.totals["notifications"] += sum(t["what"] == "scheduled" for t in traced)
            self.check_notifications_beside_companion()
            return
        expected = dict(self.pending)
        for t in traced:
            what = t["what"]
            if what == "scheduled":
                fire = int(datetime.datetime.strptime(t["fire_time"],
                                                      "%Y-%m-%dT%H:%M:%S%z").timestamp())
                expected[t["id"]] = (t["text"], t["channel"], fire)
                self.totals["notifications"] += 1
            elif what == "cancelled":
                expected.pop(t["id"], None)
            elif what == "cancel all scheduled":
                expected.clear()
        if not os.path.exists(self.path("notifications.db")):
            if self.pending or expected or self.channels:
                raise Failure("notifications.db is gone")
            return
        with connect(self.path("notifications.db")) as db:
            if not has_table(db, "notifications"):
                if self.pending or expected or self.channels:
                    raise Failure("the notifications table is gone")
                return
            held = {row[0]: tuple(row[1:]) for row in db.execute(
                "SELECT id, text, channel, fire_time FROM notifications WHERE shown = 0")}
            channels = {row[0] for row in db.execute("SELECT id FROM channels")}
        # The one change that may have been committed after the last line of the trace: all
        # pending withdrawn, the newest withdrawn (a won mission's reminder), or one more.
        extra = set(held) - set(expected)
        if not (held == expected or not held
                or (set(held) == set(expected) - {max(expected, default=0)}
                    and all(expected[i] == held[i] for i in held))
                or (len(extra) == 1 and len(held) == len(expected) + 1
                    and all(expected[i] == held[i] for i in expected))):
            raise Failure(f"the pending notifications are {sorted(held.items())}, "
                          f"the trace says {sorted(expected.items())}")
        self.totals["untraced"] += held != expected
        if not self.channels <= channels:
            raise Failure(f"channels {sorted(self.channels - channels)} are gone")
        self.channels = channels
        self.pending = held


    def check_notifications_beside_companion(self):
        self.follow_companion()
        if not os.path.exists(self.path("notifications.db")):
            if self.channels:
                raise Failure("notifications.db is gone")
            return
        with connect(self.path("notifications.db")) as db:
            if not has_table(db, "notifications"):
                if self.channels:
                    raise Failure("the notifications table is gone")
                return
            db.isolation_level = None
            db.execute("BEGIN")
            held = {row[0]: tuple(row[1:]) for row in db.execute(
                "SELECT id, text, channel, fire_time FROM notifications WHERE shown = 0")}
            channels = {row[0] for row in db.execute("SELECT id FROM channels")}
            db.execute("COMMIT")
        # Read after the file: every schedule the companion committed is traced by now, save
        # one in flight.
        self.follow_companion()
        unknown = {i: r for i, r in held.items() if r not in self.scheduled_ever.get(i, ())}
        if len(unknown) > 1:
            raise Failure(f"pending notifications {sorted(unknown.items())} were never traced "
                          f"as scheduled")
        self.totals["untraced"] += len(unknown)
        if not self.channels <= channels:
            raise Failure(f"channels {sorted(self.channels - channels)} are gone")
        self.channels = channels
        self.pending = held


def command(binary, mode, seed, data, trace, script):
    base = [binary, "--headless", "--seed", str(seed), "--seconds", "1000000", "--data-dir",
            data, "--trace", trace]
    if mode == "endless":
        return base + ["--autoplay", "--level", "endless"]
    if mode == "bot":
        return base + ["--bot"]
    return base + ["--input", script]


def read_trace(path):
    lines = []
    try:
        with open(path, encoding="utf-8") as f:
            for text in f:
                # The kill may cut the last line short: it was not flushed whole.
                if text.endswith("\n"):
                    lines.append(json.loads(text))
    except FileNotFoundError:
        pass
    return lines


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(prog="kill-test", description=__doc__.split("\n")[0])
    parser.add_argument("--trials", type=int, default=300)
    parser.add_argument("--binary", default=os.path.join(here, "..", "build", "debug",
                                                         "tumblewick"))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep", help="use this folder and keep it (for a look afterwards)")
    parser.add_argument("--alone", action="store_true",
                        help="no second game on the folder: the notification check is exact")
    args = parser.parse_args()
    if not os.access(args.binary, os.X_OK):
        print(f"kill-test: no game binary at {args.binary} (build it first)", file=sys.stderr)
        return 2

    work = args.keep or tempfile.mkdtemp(prefix="tw-kill-test.")
    os.makedirs(work, exist_ok=True)
    data = os.path.join(work, "data")
    trace, stderr, script = (os.path.join(work, n) for n in ("trace.jsonl", "stderr", "in.txt"))
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    rng = random.Random(args.seed)
    companion_trace = os.path.join(work, "companion.jsonl")
    companion_err = os.path.join(work, "companion.stderr")
    checkers = {"endless": Checker(os.path.join(work, "data-endless")),
                "other": Checker(data, None if args.alone else TraceTail(companion_trace))}
    started = time.monotonic()
    companion = None
    try:
        if not args.alone:
            with open(companion_err, "wb") as err:
                companion = subprocess.Popen(
                    [args.binary, "--headless", "--bot", "--seed", str(args.seed), "--seconds",
                     "1000000", "--data-dir", data, "--trace", companion_trace],
                    stdout=subprocess.DEVNULL, stderr=err, env=env)
        for trial in range(1, args.trials + 1):
            mode = MODES[(trial - 1) % len(MODES)]
            if mode == "screens":
                screens_script(rng, script)
            if os.path.exists(trace):
                os.remove(trace)  # a run killed before it opened its trace traced nothing
            with open(stderr, "wb") as err:
                game = subprocess.Popen(
                    command(args.binary, mode, args.seed * 100000 + trial,
                            checkers["endless" if mode == "endless" else "other"].data, trace,
                            script),
                    stdout=subprocess.DEVNULL, stderr=err, env=env)
                time.sleep(rng.randint(5, 405) / 1000)
                game.send_signal(signal.SIGKILL)
                status = game.wait()
            with open(stderr, encoding="utf-8", errors="replace") as err:
                said = err.read()
            try:
                if companion is not None and companion.poll() is not None:
                    raise Failure(f"the companion stopped with status {companion.returncode}: "
                                  f"{open(companion_err, encoding='utf-8').read()}")
                if status not in (-signal.SIGKILL, 0):
                    raise Failure(f"the game exited with status {status}: {said}")
                for sign in ("damaged", "not a usable", "cannot", "could not"):
                    if sign in said:
                        raise Failure(f"the game said: {said.strip()}")
                checkers["endless" if mode == "endless" else "other"].check(read_trace(trace))
            except Failure as failure:
                print(f"kill-test: trial {trial} ({mode}): {failure}", file=sys.stderr)
                print(f"kill-test: again with: {' '.join(game.args)}", file=sys.stderr)
                return 1
        if companion is not None:
            companion.send_signal(signal.SIGKILL)
            companion.wait()
            with open(companion_err, encoding="utf-8", errors="replace") as err:
                said = err.read()
            for sign in ("damaged", "not a usable", "cannot", "could not"):
                if sign in said:
                    print(f"kill-test: the companion said: {said.strip()}", file=sys.stderr)
                    return 1
    finally:
        if companion is not None and companion.poll() is None:
            companion.kill()
            companion.wait()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    checker = checkers["other"]
    settings = dict(checker.settings, HighScore=checkers["endless"].settings["HighScore"])
    for name in checker.totals:
        checker.totals[name] += checkers["endless"].totals[name]
    if settings["HighScore"] <= 0 or checker.totals["events"] == 0 or not checker.pending:
        print(f"kill-test: the runs saved too little to test anything ({settings}, "
              f"{checker.totals['events']} events, {len(checker.pending)} reminders)",
              file=sys.stderr)
        return 1
    print(f"kill-test: {args.trials} kills in {time.monotonic() - started:.0f} s, every file "
          f"intact and holding what was committed; {checker.totals['events']} events and "
          f"{checker.totals['notifications']} reminders traced, {checker.totals['wal']} files "
          f"with commits in their WAL, {checker.totals['untraced']} kills between a commit and "
          f"its trace line; {len(checker.companion_events)} events of the companion beside "
          f"them; final HighScore "
          f"{settings['HighScore']}, Current_Level {settings['Current_Level']}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
