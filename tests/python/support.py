"""What the Python tests share: the package of this tree and the movies the
C interface builds (python_c_movies, run once per process)."""

import atexit
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(SOURCE, "python"))

import tulo  # noqa: E402

_c_movies = None


def c_movies():
    """The directory of the C movies and their inputs."""
    global _c_movies
    if _c_movies is None:
        program = os.environ.get("TULO_C_MOVIES")
        if not program:
            raise RuntimeError("TULO_C_MOVIES names the python_c_movies program of the build")
        _c_movies = tempfile.mkdtemp(prefix="tulo-c-movies-",
                                     dir=os.environ.get("TULO_SCRATCH"))
        atexit.register(shutil.rmtree, _c_movies, True)
        subprocess.run([program, _c_movies], check=True)
    return _c_movies


def c_file(name):
    with open(os.path.join(c_movies(), name), "rb") as f:
        return f.read()


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b))
