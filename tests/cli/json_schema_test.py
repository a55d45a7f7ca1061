#!/usr/bin/env python3
"""Every command's --json output, checked against docs/ridewright-cli.schema.json.

The built tool is run over the game's own design and over designs made from it
that reach every shape a record can take: a maze and go karts (the speed
setting's other meanings), codes no edition has (notices), a second-expansion
train, a track no ride type takes and that is no circuit (as the game saved
it, and edited by hand), copies, a mirror
image, a RollerCoaster Tycoon 2 design, a text file and a pipe. The schema
forbids keys it does not name, so a key added, renamed or dropped in the tool
without the schema fails here.

Usage: json_schema_test.py RIDEWRIGHT_CLI SCHEMA TEST_DATA_FOLDER
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile

import jsonschema

cli, schema_path, data = (os.path.abspath(a) for a in sys.argv[1:4])
with open(schema_path, encoding="utf-8") as f:
    schema = json.load(f)
jsonschema.Draft202012Validator.check_schema(schema)

failures = []


def validator(name):
    return jsonschema.Draft202012Validator({"$defs": schema["$defs"], "$ref": "#/$defs/" + name})


validators = {name: validator(name) for name in ("info", "scan", "plan", "path", "choices", "duplicates", "pieces", "next")}
seen = {name: 0 for name in validators}


def check(name, value, where):
    seen[name] += 1
    for error in validators[name].iter_errors(value):
        failures.append(f"{where}: {error.json_path}: {error.message}")


def run(args, statuses=(0,)):
    r = subprocess.run([cli, *args], cwd=folder, capture_output=True, text=True)
    if r.returncode not in statuses:
        failures.append(f"{' '.join(args)}: status {r.returncode}, stderr {r.stderr!r}")
    return r.stdout


def json_lines(text, where):
    objects = []
    for line in text.splitlines():
        try:
            objects.append(json.loads(line))
        except json.JSONDecodeError as e:
            failures.append(f"{where}: not JSON ({e}): {line!r}")
    return objects


folder = tempfile.mkdtemp(prefix="ridewright-schema-")
try:
    os.makedirs(os.path.join(folder, "designs"))
    os.makedirs(os.path.join(folder, "plans"))
    shutil.copy(os.path.join(data, "wooden-simple.TD4"), os.path.join(folder, "designs", "game.TD4"))
    run(["decode", "designs/game.TD4", "game.bin"])
    with open(os.path.join(folder, "game.bin"), "rb") as f:
        game = f.read()
    track_start = 196 if game[7] & 0x04 else 56

    def made(name, changes):
        design = bytearray(game)
        for at, value in changes.items():
            design[at] = value
        with open(os.path.join(folder, name + ".bin"), "wb") as f:
            f.write(design)
        run(["encode", name + ".bin", "designs/" + name + ".TD4"])

    made("maze", {0: 20, 40: 12})
    made("karts", {0: 22, 40: 5})
    made("unknown-codes", {1: 250, 6: 200})
    made("deluxe", {1: 80})
    # A piece no ride type takes, first on the track: no circuit either. The
    # game's checksum makes it a design the game saved, whose own ride type
    # takes the piece; the same edited by hand (its trailer stale, and another
    # piece so that it is no copy) is on flat ground.
    made("blocked", {track_start: 213})
    made("blocked-by-hand", {track_start: 213, track_start + 4: 42})
    with open(os.path.join(folder, "designs", "blocked-by-hand.TD4"), "r+b") as f:
        f.seek(-1, os.SEEK_END)
        last = f.read(1)[0]
        f.seek(-1, os.SEEK_END)
        f.write(bytes([last ^ 0x5A]))
    made("retyped", {0: 52})
    shutil.copy(os.path.join(folder, "designs", "game.TD4"), os.path.join(folder, "designs", "copy.TD4"))
    run(["mirror", "designs/game.TD4", "-o", "designs/mirrored.TD4"])
    run(["convert", "designs/game.TD4", "-o", "designs/old.TD4"])
    made("td6", {7: (game[7] & ~0x0C) | 0x08})
    with open(os.path.join(folder, "designs", "text.TD4"), "w") as f:
        f.write("hello world")
    os.mkfifo(os.path.join(folder, "designs", "pipe.TD4"))

    designs = sorted(n for n in os.listdir(os.path.join(folder, "designs"))
                     if n not in ("td6.TD4", "text.TD4", "pipe.TD4"))

    # info: the indented object of one file, and a line a file for several.
    for name in designs:
        check("info", json.loads(run(["info", "--json", "-q", "designs/" + name])), "info " + name)
    # The pipe found in the folder cannot be read: status 2.
    infos = json_lines(run(["info", "--json", "-q", "designs"], statuses=(2,)), "info designs")
    for record in infos:
        check("info", record, "info " + record.get("path", "?"))
    if len(infos) != len(designs):
        failures.append(f"info designs: {len(infos)} records for {len(designs)} designs")

    # scan: every file is a record, whatever it is.
    # A pipe found in a folder is a record, as one named is: a file that cannot be read.
    scans = json_lines(run(["scan", "--json", "designs"], statuses=(2,)), "scan")
    if not any(r.get("path") == "designs/pipe.TD4" and r.get("kind") == "unreadable" for r in scans):
        failures.append("scan: no unreadable record for designs/pipe.TD4")
    for record in scans:
        check("scan", record, "scan " + record.get("path", "?"))
    kinds = sorted(record.get("kind") for record in scans)
    for kind in ("design", "not-a-design", "rct2-design", "unreadable"):
        if kind not in kinds:
            failures.append(f"scan: no record of kind {kind}: {kinds}")
    for key in ("speedMph", "maxGuests", "laps", "circuitProblem"):
        if not any(record.get(key) is not None for record in scans):
            failures.append(f"scan: no design has {key}")

    # The CSV's columns are the JSON record's members, a code's parts as KEY.part.
    def leaves(record):
        for key, value in record.items():
            if isinstance(value, dict):
                yield from (key + "." + part for part in value)
            else:
                yield key
    header = run(["scan", "--csv", "designs/game.TD4"]).splitlines()[0].split(",")
    game_record = next(r for r in scans if r.get("path") == "designs/game.TD4")
    if header != list(leaves(game_record)):
        failures.append(f"scan: CSV columns {header} are not the JSON record's {list(leaves(game_record))}")

    plans = json_lines(run(["plan", "--json", "-d", "plans", "-q", *("designs/" + n for n in designs)],
                           statuses=(1,)), "plan")
    for record in plans:
        check("plan", record, "plan " + record.get("path", "?"))

    # path: every design, and one whose walk stops at its second piece (a
    # diagonal after a straight), kept out of designs/ as it is no design
    # the other commands need.
    stopped = bytearray(game)
    stopped[track_start + 2] = 141
    with open(os.path.join(folder, "stopped.bin"), "wb") as f:
        f.write(stopped)
    run(["encode", "stopped.bin", "stopped.TD4"])
    paths = json_lines(run(["path", "--json", "-q", "stopped.TD4", *("designs/" + n for n in designs)],
                           statuses=(1,)), "path")
    for record in paths:
        check("path", record, "path " + record.get("path", "?"))
    if len(paths) != len(designs) + 1 or paths[0].get("complete") is not False:
        failures.append(f"path: {len(paths)} records, the first complete: {paths[0].get('complete') if paths else None}")

    # One record of a design, whichever command gives it.
    record_keys = schema["$defs"]["recordKeys"]["required"]
    by_command = {"info": infos, "scan": scans, "plan": plans}
    for name in designs:
        path = "designs/" + name
        records = {command: next((r for r in rs if r.get("path") == path), None) for command, rs in by_command.items()}
        if any(r is None for r in records.values()):
            failures.append(f"{path}: missing from {[c for c, r in records.items() if r is None]}")
            continue
        for key in record_keys:
            values = {command: r.get(key) for command, r in records.items()}
            if len({json.dumps(v, sort_keys=True) for v in values.values()}) != 1:
                failures.append(f"{path}: {key} differs between commands: {values}")

    choices = {}
    for name in designs:
        choices[name] = json.loads(run(["choices", "--json", "-q", "designs/" + name]))
        check("choices", choices[name], "choices " + name)
    if not choices.get("blocked-by-hand.TD4", {}).get("flatGround"):
        failures.append("choices: no design is on flat ground")
    if not choices.get("blocked.TD4", {}).get("unlistedPieces"):
        failures.append("choices: no design has unlistedPieces")

    # pieces and next: every design with a track, one a line and one alone.
    tracks = [n for n in designs if n != "maze.TD4"]
    for record in json_lines(run(["pieces", "--json", "-q", *("designs/" + n for n in tracks)]), "pieces"):
        check("pieces", record, "pieces " + record.get("path", "?"))
    check("pieces", json.loads(run(["pieces", "--json", "-q", "designs/blocked.TD4"])), "pieces blocked")
    for name in tracks:
        check("next", json.loads(run(["next", "--json", "designs/" + name])), "next " + name)
        check("next", json.loads(run(["next", "--json", "--at", "1", "--replace", "designs/" + name])), "next " + name)

    groups = json.loads(run(["duplicates", "--json", "designs"], statuses=(2,)))
    check("duplicates", groups, "duplicates")
    if sorted(g.get("kind") for g in groups) != ["identical", "mirror", "same track"]:
        failures.append(f"duplicates: expected one group of each kind, got {groups}")
finally:
    shutil.rmtree(folder, ignore_errors=True)

for name, count in seen.items():
    if count == 0:
        failures.append(f"nothing was checked against {name}")
for failure in failures:
    print(failure)
print(f"{sum(seen.values())} outputs checked: {seen}; {len(failures)} failures")
sys.exit(1 if failures else 0)
