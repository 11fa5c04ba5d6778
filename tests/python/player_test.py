"""A movie the Python package builds, played in Ruffle (the player tests'
harness, tests/player/harness.mjs, under node): the square of the library's
overview, red with a black line, moved between two frames, and a trace from
a compiled script."""

import json
import os
import shutil
import subprocess
import tempfile
import unittest

from support import tulo

PLAYER = os.environ.get("TULO_PLAYER_DIR") or os.path.join(
    os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "player")


class Harness:
    def __init__(self):
        self.process = subprocess.Popen(["node", os.path.join(PLAYER, "harness.mjs")],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        ready = json.loads(self.process.stdout.readline() or "{}")
        if not ready.get("ready"):
            self.close()
            raise RuntimeError("the player harness did not start: %r" % ready)

    def play(self, swf, frames, probes):
        request = {"swf": swf, "frames": frames, "probes": probes}
        self.process.stdin.write(json.dumps(request) + "\n")
        self.process.stdin.flush()
        return json.loads(self.process.stdout.readline())

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=60)


def near(pixel, colour, tolerance):
    return all(abs(p - c) <= tolerance for p, c in zip(pixel[:3], colour))


class PlayedInRuffle(unittest.TestCase):
    def test_square_moves_between_frames_and_the_script_traces(self):
        tulo.init()
        movie = tulo.Movie(width=320, height=240, rate=12, background=(255, 255, 255))
        square = tulo.Shape().set_line(4, 0, 0, 0)
        square.set_right_fill(square.add_solid_fill(255, 0, 0))
        square.move_pen_to(0, 0).draw_line(60, 0).draw_line(0, 60)
        square.draw_line(-60, 0).draw_line(0, -60)
        item = movie.add(square).move_to(40, 40)
        movie.add(tulo.Action('trace("from Python");'))
        movie.next_frame()
        item.move_to(200, 120)
        movie.next_frame()

        work = tempfile.mkdtemp(prefix="tulo-python-player-", dir=os.environ.get("TULO_SCRATCH"))
        harness = Harness()
        try:
            swf = os.path.join(work, "square.swf")
            movie.save(swf)
            probes = [[70, 70], [230, 150], [40, 70], [300, 20]]
            red, white, black = (255, 0, 0), (255, 255, 255), (0, 0, 0)
            for frames, expected in [(1, [red, white, black, white]),
                                     (2, [white, red, white, white])]:
                with self.subTest(frames=frames):
                    r = harness.play(swf, frames, probes)
                    self.assertTrue(r.get("ok"), r.get("problem"))
                    self.assertEqual(r["errors"], [])
                    self.assertEqual(r["traces"], ["from Python"])
                    for pixel, colour in zip(r["pixels"], expected):
                        self.assertTrue(near(pixel, colour, 2), "%r, not %r" % (pixel, colour))
        finally:
            harness.close()
        shutil.rmtree(work)


if __name__ == "__main__":
    unittest.main()
