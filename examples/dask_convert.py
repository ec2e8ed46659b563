#!/usr/bin/python3
"""Translates every drawing of an archive folder to its interchange text on a
Dask distributed cluster, one task per file, through the tarvo module.

    examples/dask_convert.py [--scheduler ADDRESS] [--workers N] FOLDER

Each drawing FOLDER/NAME.2d (any letter case) gives FOLDER/NAME.twg, the same
bytes as `tarvo "FOLDER/*.2d" /t` writes. The workers must see FOLDER under
the same path (a shared file system) and have the tarvo module installed.
With --scheduler the tasks go to a running cluster (such as
tcp://10.0.0.5:8786); without it the script starts a local one of N worker
processes on 127.0.0.1. A file that does not translate is reported and the
others go on; the exit status is then 1.
"""
import argparse
import os
import sys

from dask.distributed import Client, LocalCluster

import tarvo


def convert(path):
    """Runs on a worker: translates one drawing; returns its message, or None."""
    output = os.path.splitext(path)[0] + ".twg"
    try:
        tarvo.translatefile(tarvo.Mode.drawingToText, path, output)
    except tarvo.TranslationError as error:
        return str(error)
    return None


def drawings(folder):
    names = [n for n in os.listdir(folder) if n.lower().endswith(".2d")]
    return [os.path.join(os.path.abspath(folder), n) for n in sorted(names)]


def run(client, folder):
    paths = drawings(folder)
    failures = 0
    # One task per file; the scheduler spreads them over the workers.
    for path, message in zip(paths, client.gather(client.map(convert, paths, pure=False))):
        if message is not None:
            print("%s: %s" % (path, message), file=sys.stderr)
            failures += 1
    print("%d of %d drawings translated" % (len(paths) - failures, len(paths)))
    return 1 if failures else 0


def main(argv):
    parser = argparse.ArgumentParser(description="Translate an archive's drawings on a Dask cluster.")
    parser.add_argument("folder")
    parser.add_argument("--scheduler", help="address of a running scheduler; by default a local cluster")
    parser.add_argument("--workers", type=int, default=2, help="worker processes of the local cluster")
    args = parser.parse_args(argv[1:])
    if args.scheduler:
        with Client(args.scheduler) as client:
            return run(client, args.folder)
    with LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True, host="127.0.0.1",
                      dashboard_address=None) as cluster, Client(cluster) as client:
        return run(client, args.folder)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
