"""The examples of examples/python run, warning-free, and write movies."""

import glob
import os
import subprocess
import sys
import tempfile
import unittest

from support import SOURCE


class Examples(unittest.TestCase):
    def test_every_example_writes_its_movie(self):
        examples = sorted(glob.glob(os.path.join(SOURCE, "examples", "python", "*.py")))
        self.assertTrue(examples)
        for example in examples:
            with self.subTest(os.path.basename(example)), \
                    tempfile.TemporaryDirectory(dir=os.environ.get("TULO_SCRATCH")) as work:
                subprocess.run([sys.executable, "-W", "error", example], cwd=work, check=True,
                               stdout=subprocess.DEVNULL)
                movies = glob.glob(os.path.join(work, "*.swf"))
                self.assertEqual(len(movies), 1)
                with open(movies[0], "rb") as f:
                    self.assertIn(f.read(3), (b"FWS", b"CWS"))


if __name__ == "__main__":
    unittest.main()
