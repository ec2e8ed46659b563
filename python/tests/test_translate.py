"""tarvo.translate and tarvo.translatefile give tarvo's bytes; a failure is
a tarvo.TranslationError with the console text."""
import os
import subprocess

import pytest

import tarvo


def test_translate_gives_the_programs_bytes(samples, tmp_path):
    subprocess.run([os.environ["TARVO_EXE"], str(samples / "sample.2d"), str(tmp_path / "program.twg"), "/t"],
                   check=True, stdout=subprocess.DEVNULL)
    text = tarvo.translate(tarvo.Mode.drawingToText, (samples / "sample.2d").read_bytes())
    assert text == (tmp_path / "program.twg").read_bytes()
    longer = tarvo.translate(tarvo.Mode.drawingToText, (samples / "sample.2d").read_bytes(), long_format=True)
    assert len(longer) > len(text)
    scene = (samples / "sample.3d").read_bytes()
    assert tarvo.translate(tarvo.Mode.textToScene, tarvo.translate(tarvo.Mode.sceneToText, scene)) == scene


def test_translatefile_and_its_failures(samples, tmp_path):
    out = tmp_path / "shade.twg"
    tarvo.translatefile(tarvo.Mode.shadeToText, samples / "sample.shd", out)
    assert out.read_bytes() == tarvo.translate(tarvo.Mode.shadeToText, (samples / "sample.shd").read_bytes())
    with pytest.raises(tarvo.TranslationError) as missing:
        tarvo.translatefile(tarvo.Mode.drawingToText, tmp_path / "none.2d", tmp_path / "none.twg")
    assert "No such file or directory" in str(missing.value)
    assert not (tmp_path / "none.twg").exists()
    with pytest.raises(tarvo.TranslationError) as bad:
        tarvo.translate(tarvo.Mode.textToDrawing, b"XX: not a section\r\n")
    assert str(bad.value).startswith("invalid file, bad first label: 'XX:'")
    assert "\r" not in bad.value.console and "bad first label" in bad.value.console
    assert isinstance(bad.value, tarvo.Error)


def test_roundtrip_names_the_demo_drawings_reals(samples):
    trip = tarvo.roundtrip((samples / "sample.2d").read_bytes(), "drawing")
    assert not trip["survives"] and trip["bytes"] == 3
    assert [(d["record"], d["key"]) for d in trip["differences"]] == [(3, "LW 2"), (5, "IS")]
    assert tarvo.roundtrip((samples / "sample.3d").read_bytes(), "scene")["survives"]


def test_removetemporariesonsignal_takes_the_signals():
    """Python's own SIGINT handling raises KeyboardInterrupt; once the
    library's handler is installed the signal ends the process instead."""
    script = ("import os, signal, time, tarvo\n"
              "{}\n"
              "os.kill(os.getpid(), signal.SIGINT)\n"
              "time.sleep(5)\n")
    own = subprocess.run(["/usr/bin/python3", "-c", script.format("")], capture_output=True, timeout=30)
    assert b"KeyboardInterrupt" in own.stderr
    library = subprocess.run(["/usr/bin/python3", "-c", script.format("tarvo.removetemporariesonsignal()")],
                             capture_output=True, timeout=30)
    assert library.returncode == -2 and b"KeyboardInterrupt" not in library.stderr, library.stderr
