"""tarvo.records: records with their fields by key, from files, bytes and
texts; damage as data; reading errors as exceptions."""
import struct

import pytest

import tarvo


def test_sample_drawing_by_key(samples):
    records = list(tarvo.records(samples / "sample.2d"))
    assert len(records) == 21
    assert records[0].kind == "SAV0DATA"
    assert records[0].fields["VR"] == 54
    assert records[0].fields["TT"] == [21, 0, 0, 0, 100]
    words = [r for r in records if r.pictureclass == "WORDS"]
    assert len(words) == 1
    assert words[0].classfields["NT"] == "Sample drawing"
    assert words[0].fields["IN"] == [20.0, 300.0]
    assert isinstance(words[0].fields["LV"], int)
    assert all(r.damage == [] for r in records)


def test_paths_bytes_and_texts_give_the_same_records(samples):
    from_path = [(r.number, r.kind, r.fields, r.classfields) for r in tarvo.records(str(samples / "sample.2d"))]
    data = (samples / "sample.2d").read_bytes()
    for source in (data, bytearray(data), memoryview(data)):
        assert [(r.number, r.kind, r.fields, r.classfields) for r in tarvo.records(source)] == from_path
    text = tarvo.translate(tarvo.Mode.drawingToText, data)
    records = tarvo.records(text)
    back = tarvo.translate(tarvo.Mode.textToDrawing, text)
    assert b"".join(r.bytes for r in records) == back
    assert records.fromtext and records.kind == "drawing"


def test_values_are_the_bytes_of_their_fields(generated):
    """Each value against the record's own bytes at the place that the layout gives."""
    for kind, path in generated.items():
        count = 0
        for record in tarvo.records(path):
            for key, index, classpart, offset, size, kind_ in record.layout:
                part = record.classfields if classpart else record.fields
                value = part[key]
                # A key of several values holds their list; a level set is
                # a list of its own, and alone on its key.
                if isinstance(value, list) and kind_ != "levels":
                    value = value[index]
                raw = record.bytes[offset:offset + size]
                if kind_ == "real":
                    assert struct.pack("<d", value) == raw, (record.number, key)
                elif kind_ == "single":
                    assert struct.pack("<f", value) == raw, (record.number, key)
                elif kind_ == "text":
                    assert value == raw.split(b"\0")[0].decode("cp437"), (record.number, key)
                elif kind_ == "integer" and size == 2:
                    assert struct.pack("<h", value) == raw or struct.pack("<H", value) == raw, (record.number, key)
                count += 1
        assert count > 300, kind


def test_dos_texts_become_utf8(samples):
    data = bytearray((samples / "sample.2d").read_bytes())
    every = bytes(range(128, 256))
    # The text of record 7 holds 125 bytes: every byte from 128 up, in two goes.
    for half in (every[:64], every[64:]):
        data[7 * 128 + 2:7 * 128 + 2 + 64] = half
        data[7 * 128 + 66] = 0
        record = list(tarvo.records(bytes(data)))[7]
        assert record.fields["NT"] == half.decode("cp437")


DAMAGED = [
    ("cut", lambda d: d[:-40], 20, "short-record"),
    ("status", lambda d: d[:7 * 128 + 1] + bytes([20 << 3]) + d[7 * 128 + 2:], 7, "unknown-status"),
    ("class", lambda d: d[:12 * 128 + 78] + bytes([12]) + d[12 * 128 + 79:], 12, "unknown-class"),
    ("level", lambda d: d[:12 * 128 + 2] + bytes([0]) + d[12 * 128 + 3:], 12, "out-of-range"),
]


@pytest.mark.parametrize("name,spoil,number,kind", DAMAGED, ids=[c[0] for c in DAMAGED])
def test_damage_is_data(samples, name, spoil, number, kind):
    records = list(tarvo.records(spoil((samples / "sample.2d").read_bytes()), kind="drawing"))
    hurt = [(r.number, d["kind"]) for r in records for d in r.damage]
    assert hurt == [(number, kind)]


def test_a_shade_file_that_ends_early(samples):
    records = tarvo.records((samples / "sample.shd").read_bytes()[:-8], kind="shade")
    assert [r.kind for r in records][-1] == "point"
    assert [d["kind"] for d in records.filedamage] == ["ends-early"]


def test_reading_errors_are_exceptions(tmp_path):
    with pytest.raises(tarvo.Error, match="No such file or directory"):
        tarvo.records(tmp_path / "none.2d")
    with pytest.raises(tarvo.Error, match="Is a directory"):
        tarvo.records(tmp_path)
    with pytest.raises(tarvo.Error, match="bad first label"):
        tarvo.records(b"XX: no section\n", kind="text")
    with pytest.raises(ValueError):
        tarvo.records(b"", kind="picture")


def test_layout_keys_are_those_of_the_records(samples):
    keys = {(kind, cls): names for file, kind, cls, names in tarvo.layoutkeys() if file == "drawing"}
    for record in tarvo.records(samples / "sample.2d"):
        assert list(record.fields) == keys[(record.kind, "")]
        if record.pictureclass:
            assert list(record.classfields) == keys[(record.kind, record.pictureclass)]


def test_shapes_of_picture_objects_and_shade_polygons(samples):
    drawing = list(tarvo.records(samples / "sample.2d"))
    kinds = [(r.pictureclass, r.shapes[0]["kind"]) for r in drawing if r.shapes]
    assert kinds == [("LINEO", "line"), ("RECTANGLE", "polyline"), ("ELLIPSE", "arc"), ("ELLIPSE", "arc"), ("WORDS", "text"),
                     ("LINDIM", "marker"), ("BEZIER", "cubic"), ("POINT", "point"), ("SYMB", "marker"),
                     ("ANGDIM", "marker")]
    line = drawing[11].shapes[0]
    x, y = drawing[11].fields["IN"]
    dx, dy = drawing[11].classfields["DL"]
    assert line["points"] == [(x, y), (x + dx, y + dy)]
    assert line["pen"] == drawing[11].fields["PN"] and line["record"] == 11
    assert drawing[15].shapes[0]["text"] == "Sample drawing"
    arc = drawing[14].shapes[0]
    assert arc["centre"] == tuple(drawing[14].fields["IN"]) and arc["axes"] == tuple(drawing[14].classfields["AX"])
    shade = list(tarvo.records(samples / "sample.shd"))
    polygons = [s for r in shade for s in r.shapes]
    assert len(polygons) == 5 and all(p["kind"] == "polygon" for p in polygons)
    first = polygons[0]
    assert len(first["points"]) == shade[first["record"]].fields["PY"][0]
    assert first["points"][0] == tuple(shade[first["record"] + 1].fields["PT"])
