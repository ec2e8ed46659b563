"""tarvoinfo --json --records: JSON Lines that real parsers read, whose keys
are those of the record tables (walked by the module from the tables
themselves) and whose reals read back bit for bit."""
import json
import math
import os
import struct
import subprocess

import tarvo


def tarvoinfo(*args):
    return subprocess.run([os.environ["TARVOINFO_EXE"], *map(str, args)], capture_output=True)


def lines(out):
    return [json.loads(line) for line in out.decode().splitlines()]


def test_every_record_holds_every_field_of_its_table(generated):
    tables = {(file, kind, cls): keys for file, kind, cls, keys in tarvo.layoutkeys()}
    for kind, path in generated.items():
        got = tarvoinfo("--json", "--records", path)
        assert got.returncode == 0, got.stderr
        objects = lines(got.stdout)
        records = [o for o in objects if o["type"] == "record"]
        assert len(records) == sum(1 for _ in tarvo.records(path))
        assert objects[-1]["type"] == "file" and objects[-1]["schema"] == 1
        seen = set()
        for o in records:
            assert o["schema"] == 1
            if o["kind"] in ("NULDATA", "unknown"):
                assert o["fields"] == {}
                continue
            assert list(o["fields"]) == tables[(kind, o["kind"], "")], (o["record"], o["kind"])
            if "class" in o:
                assert list(o["classfields"]) == tables[(kind, o["kind"], o["class"])]
            seen.add((o["kind"], o.get("class", "")))
        # The generated files hold records of many kinds: the check covers them.
        assert len(seen) >= {"drawing": 15, "scene": 15, "shade": 3}[kind], seen


def test_reals_read_back_bit_for_bit(generated):
    for kind, path in generated.items():
        objects = [o for o in lines(tarvoinfo("--json", "--records", path).stdout) if o["type"] == "record"]
        checked = 0
        for o, record in zip(objects, tarvo.records(path)):
            assert o["record"] == record.number
            for key, index, classpart, offset, size, type_ in record.layout:
                if type_ not in ("real", "single"):
                    continue
                value = (o["classfields"] if classpart else o["fields"])[key]
                if isinstance(value, list):
                    value = value[index]
                if isinstance(value, str):
                    value = float(value.replace("Infinity", "inf"))
                packed = struct.pack("<d" if type_ == "real" else "<f", value)
                raw = record.bytes[offset:offset + size]
                if math.isnan(value):
                    assert math.isnan(struct.unpack("<d" if type_ == "real" else "<f", raw)[0])
                else:
                    assert packed == raw, (record.number, key, value)
                checked += 1
        assert checked > 100, kind


def test_nan_and_infinities_are_strings(samples, tmp_path):
    data = bytearray((samples / "sample.shd").read_bytes())
    data[16:24] = struct.pack("<ff", float("nan"), float("-inf"))
    (tmp_path / "odd.shd").write_bytes(bytes(data))
    objects = lines(tarvoinfo("--json", "--records", tmp_path / "odd.shd").stdout)
    assert objects[2]["fields"]["PT"] == ["NaN", "-Infinity"]


def test_real_parsers_read_every_mode(samples):
    for args in (["--json"], ["--json", "--records"], ["--json", "--check"], ["--json", "--levels"],
                 ["--json", "--texts"]):
        got = tarvoinfo(*args, samples / "sample.2d", samples / "sample.3d", samples / "sample.shd",
                        samples / "old.2d")
        assert got.returncode in (0, 2), (args, got.stderr)
        subprocess.run(["/usr/bin/python3", "-m", "json.tool", "--json-lines"], input=got.stdout, check=True,
                       stdout=subprocess.DEVNULL)
        jq = subprocess.run(["jq", "-e", "-s", "map(select(.type == \"file\")) | length == 4"], input=got.stdout,
                            capture_output=True)
        assert jq.returncode == 0, (args, jq.stdout, jq.stderr)
    check = lines(tarvoinfo("--json", "--check", samples / "sample.2d").stdout)
    assert [(o["record"], o["key"]) for o in check if o["type"] == "difference"] == [(3, "LW 2"), (5, "IS")]
    assert check[-1]["survives"] is False and check[-1]["differing_bytes"] == 3


def test_shapes_in_the_records(samples):
    objects = [o for o in lines(tarvoinfo("--json", "--records", samples / "sample.2d").stdout) if o["type"] == "record"]
    ellipse = next(o for o in objects if o.get("class") == "ELLIPSE")
    shape = ellipse["shapes"][0]
    assert shape["kind"] == "arc" and shape["record"] == ellipse["record"]
    assert shape["centre"] == ellipse["fields"]["IN"] and shape["axes"] == ellipse["classfields"]["AX"]
    rectangle = next(o for o in objects if o.get("class") == "RECTANGLE")
    assert rectangle["shapes"][0]["kind"] == "polyline" and rectangle["shapes"][0]["closed"] is True
    assert "shapes" not in objects[0]
