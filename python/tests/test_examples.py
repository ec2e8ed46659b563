"""The examples: the triage of an archive, and the translation of an archive
on a Dask cluster of a scheduler and two worker processes on 127.0.0.1,
which gives byte for byte what tarvo "*.2d" /t gives."""
import os
import shutil
import subprocess
import sys

import pytest

EXAMPLES = os.environ["EXAMPLES_DIR"]


def example(name, *args):
    return subprocess.run(["/usr/bin/python3", os.path.join(EXAMPLES, name), *map(str, args)], capture_output=True,
                          text=True, timeout=240)


def test_triage_reports_kind_damage_and_texts(samples, tmp_path):
    archive = tmp_path / "box"
    (archive / "old").mkdir(parents=True)
    shutil.copy(samples / "sample.2d", archive / "plan.2d")
    shutil.copy(samples / "sample.shd", archive / "old" / "PICTURE.SHD")
    (archive / "cut.2d").write_bytes((samples / "sample.2d").read_bytes()[:-40])
    (archive / "notes.txt").write_text("not a drawing")
    (archive / "empty.twg").write_bytes(b"")
    got = example("triage.py", archive)
    assert got.returncode == 1, got.stderr
    out = got.stdout
    assert f"{archive}/cut.2d: drawing, version 54, damaged\n" in out
    assert "  record 20: short-record: the file ends 88 bytes into this record of 128" in out
    assert f"{archive}/plan.2d: drawing, version 54, whole\n" in out
    assert "  record 15 NT: Sample drawing\n" in out
    assert f"{archive}/old/PICTURE.SHD: shade, whole\n" in out
    assert f"{archive}/empty.twg: cannot be read: not a readable interchange text" in out
    assert "notes.txt" not in out


def test_dask_cluster_gives_the_bytes_of_tarvo(samples, tmp_path):
    distributed = pytest.importorskip("distributed")
    generated = tmp_path / "generated"
    ours = tmp_path / "cluster"
    theirs = tmp_path / "tarvo"
    for folder in (ours, theirs):
        folder.mkdir()
        shutil.copy(samples / "sample.2d", folder / "sample.2d")
        for seed in range(1, 9):
            subprocess.run([os.environ["GEN2D_EXE"], "200", str(folder / f"plan{seed}.2d"), str(seed)], check=True)
    subprocess.run([os.environ["TARVO_EXE"], "*.2d", "/t"], cwd=theirs, stdout=subprocess.DEVNULL, check=True)
    # tarvo's batch ends at a file that fails; the cluster reports it and goes on.
    (ours / "broken.2d").write_bytes(b"\x00\x10" + bytes(126))
    with distributed.LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                                  dashboard_address=None) as cluster:
        assert len(cluster.workers) == 2
        assert cluster.scheduler_address.startswith("tcp://127.0.0.1:")
        got = example("dask_convert.py", "--scheduler", cluster.scheduler_address, ours)
    assert got.returncode == 1, got.stderr
    assert "9 of 10 drawings translated" in got.stdout
    assert "broken.2d: " in got.stderr and "BAD first Record" in got.stderr
    made = sorted(p.name for p in ours.glob("*.twg"))
    assert made == sorted(p.name for p in theirs.glob("*.twg")) and len(made) == 9
    for name in made:
        assert (ours / name).read_bytes() == (theirs / name).read_bytes(), name
