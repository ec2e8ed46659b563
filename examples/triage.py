#!/usr/bin/python3
"""Walks an archive of drawings, scenes and shade files and prints, for each
file, its kind, its damage and its texts.

    examples/triage.py ARCHIVE

Every file under ARCHIVE whose name ends in .2d, .3d, .shd or .twg (in any
letter case) is read through the tarvo module; a file that cannot be read is
reported and the walk goes on. The exit status is 1 when any file was
damaged or unreadable, else 0.
"""
import os
import sys

import tarvo

EXTENSIONS = (".2d", ".3d", ".shd", ".twg")


def triage(path):
    """Prints the report of one file; returns True when it is whole."""
    records = tarvo.records(path)
    damage = []
    texts = []
    for record in records:
        for hurt in record.damage:
            damage.append("record %d: %s: %s" % (record.number, hurt["kind"], hurt["what"]))
        for part in (record.fields, record.classfields):
            for key, value in part.items():
                if isinstance(value, str) and value:
                    texts.append("record %d %s: %s" % (record.number, key, value))
    damage += ["file: %s: %s" % (hurt["kind"], hurt["what"]) for hurt in records.filedamage]
    kind = records.kind + (" (from its text)" if records.fromtext else "")
    if records.version:
        kind += ", version %d" % records.version
    print("%s: %s, %s" % (path, kind, "damaged" if damage else "whole"))
    for line in damage + texts:
        print("  " + line)
    return not damage


def main(argv):
    if len(argv) != 2:
        print("usage: triage.py ARCHIVE", file=sys.stderr)
        return 2
    status = 0
    for folder, dirs, files in sorted(os.walk(argv[1])):
        dirs.sort()
        for name in sorted(files):
            if not name.lower().endswith(EXTENSIONS):
                continue
            path = os.path.join(folder, name)
            try:
                if not triage(path):
                    status = 1
            except tarvo.Error as error:
                print("%s: cannot be read: %s" % (path, error))
                status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
