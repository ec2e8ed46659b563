#!/usr/bin/python3
"""Reads a DXF file with ezdxf and prints what the tests of tarvodxf check,
one item a line: the audit, the header, the tables, and every entity of the
model space with its layer, colours and geometry (reals in repr form, texts
as JSON strings)."""
import json
import sys

import ezdxf
from ezdxf.colors import aci2rgb

# Strings keep the escapes \U+XXXX of characters outside the file's code
# page; the reader's own decoder turns them into the characters.
decode = ezdxf.decode_dxf_unicode


def distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b))


def rgb(value):
    return (value >> 16 & 255, value >> 8 & 255, value & 255)


def main(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    print("audit", len(auditor.errors), len(auditor.fixes))
    for item in auditor.errors + auditor.fixes:
        print("problem", json.dumps(str(item.message)))
    print("version", doc.dxfversion)
    print("codepage", doc.header.get("$DWGCODEPAGE"))
    low, high = doc.header.get("$EXTMIN"), doc.header.get("$EXTMAX")
    print("extents", repr(low[0]), repr(low[1]), repr(high[0]), repr(high[1]))
    print("layers", *sorted(layer.dxf.name for layer in doc.layers))
    print("appids", *sorted(app.dxf.name for app in doc.appids))
    for e in doc.modelspace():
        kind = e.dxftype()
        true = e.dxf.get("true_color", -1)
        # Our colour index, and the nearest of all the standard indices by
        # ezdxf's table of their colours.
        ours = distance(aci2rgb(e.dxf.color), rgb(true))
        best = min(distance(aci2rgb(i), rgb(true)) for i in range(1, 256) if i != 7)
        values = []
        if kind == "LINE":
            values = [e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y]
        elif kind == "LWPOLYLINE":
            values = [1 if e.closed else 0] + [v for p in e.get_points("xy") for v in p]
        elif kind == "POINT":
            values = [e.dxf.location.x, e.dxf.location.y]
        elif kind == "TEXT":
            values = [e.dxf.insert.x, e.dxf.insert.y, e.dxf.height, e.dxf.rotation]
        elif kind == "ELLIPSE":
            s, t = e.start_point, e.end_point
            values = [e.dxf.center.x, e.dxf.center.y, e.dxf.major_axis.magnitude, e.dxf.ratio,
                      s.x, s.y, t.x, t.y, e.dxf.end_param - e.dxf.start_param]
        elif kind == "SPLINE":
            values = [e.dxf.degree] + [v for p in e.control_points for v in (p[0], p[1])]
        elif kind == "HATCH":
            values = [1 if e.dxf.solid_fill else 0]
            for path in e.paths:
                values += [v for p in path.vertices for v in (p[0], p[1])]
        print("entity", kind, e.dxf.layer, e.dxf.color, true, ours, best, *(repr(float(v)) for v in values))
        if kind == "TEXT":
            print("text", json.dumps(decode(e.dxf.text)))
        if e.has_xdata("TARVO"):
            for code, value in e.get_xdata("TARVO"):
                print("xdata", code, json.dumps(decode(value) if isinstance(value, str) else value))


if __name__ == "__main__":
    main(sys.argv[1])
