"""Files for the tests of the tarvo module: the samples and generated files,
made by the project's own tools, which the build names in the environment."""
import os
import subprocess

import pytest


def tool(name):
    return os.environ[name]


@pytest.fixture(scope="session")
def samples(tmp_path_factory):
    folder = tmp_path_factory.mktemp("samples")
    subprocess.run([tool("MAKESAMPLES_EXE"), str(folder)], check=True, stdout=subprocess.DEVNULL)
    return folder


@pytest.fixture(scope="session")
def generated(tmp_path_factory):
    """A generated drawing, scene and shade file, by kind."""
    folder = tmp_path_factory.mktemp("generated")
    made = {
        "drawing": (tool("GEN2D_EXE"), "plan.2d", "400"),
        "scene": (tool("GEN3D_EXE"), "scene.3d", "400"),
        "shade": (tool("GENSHADE_EXE"), "picture.shd", "300"),
    }
    files = {}
    for kind, (exe, name, records) in made.items():
        path = folder / name
        subprocess.run([exe, records, str(path), "7"], check=True)
        files[kind] = path
    return files
