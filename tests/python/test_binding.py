"""The package itself: the library's errors as exceptions carrying the
library's message, its warnings as Python warnings, and ownership that
never releases what the library still uses, nor anything twice."""

import gc
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
import warnings

from support import tulo


def red_square(side=40):
    shape = tulo.Shape()
    shape.set_right_fill(shape.add_solid_fill(255, 0, 0))
    shape.move_pen_to(0, 0).draw_line(side, 0).draw_line(0, side)
    return shape.draw_line(-side, 0).draw_line(0, -side)


def mp3_frames(count):
    """MPEG-1 Layer III frames, 128 kbit/s at 44.1 kHz, 417 bytes each."""
    return (bytes([0xFF, 0xFB, 0x90, 0x64]) + bytes(413)) * count


MP3 = tulo.SOUND_MP3 | tulo.SOUND_44KHZ | tulo.SOUND_16BITS | tulo.SOUND_STEREO


class Reports(unittest.TestCase):
    def tearDown(self):
        tulo.init()

    # Each row: what the call is, the call, the message raised, and what the
    # library state is afterwards (the library went on as its contract says).
    def test_errors_raise_the_library_message(self):
        rows = [
            ("version out of range", lambda: tulo.set_version(9),
             "Only SWF versions 4, 5 and 6 are currently supported!",
             lambda: self.assertEqual(tulo.get_version(), 9)),
            ("scale refused", lambda: tulo.set_scale(0),
             "Tulo_setScale: the scale must be above 0; 0 is ignored",
             lambda: self.assertEqual(tulo.get_scale(), 20.0)),
            ("drawing refused", lambda: tulo.Shape().draw_line(float("nan"), 0),
             "SWFShape_drawLine: a value is not a finite number; the call is ignored", None),
        ]
        for name, call, message, after in rows:
            with self.subTest(name):
                with self.assertRaises(tulo.Error) as caught:
                    call()
                self.assertEqual(str(caught.exception), message)
                self.assertEqual(caught.exception.messages, [message])
                if after:
                    after()
                tulo.init()

    def test_a_script_that_does_not_compile_raises_with_line_and_caret(self):
        with self.assertRaises(tulo.Error) as caught:
            tulo.Action("x = ;")
        self.assertIn("syntax error", caught.exception.message)
        self.assertIn("x = ;\n    ^", caught.exception.message)
        # The interpreter and the library go on.
        tulo.Action("x = 1;")

    def test_warnings_go_through_the_warnings_module(self):
        shape = red_square()
        movie = tulo.Movie()
        movie.add(shape)
        movie.next_frame()
        movie.to_bytes()
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            shape.draw_line(1, 1)
        self.assertEqual([str(w.message) for w in caught],
                         ["SWFShape_drawLine: the block was already written; the change is ignored"])
        self.assertIs(caught[0].category, tulo.TuloWarning)
        self.assertEqual(caught[0].filename, __file__)   # the caller's line, not the package's

    def test_a_warning_made_an_error_by_the_filter_is_raised(self):
        shape = red_square()
        shape.end()
        with warnings.catch_warnings():
            warnings.simplefilter("error", tulo.TuloWarning)
            with self.assertRaises(tulo.TuloWarning):
                shape.draw_line(1, 1)

    def test_library_version(self):
        self.assertRegex(tulo.library_version(), r"^\d+\.\d+\.\d+$")


class FindsTheLibrary(unittest.TestCase):
    """Without TULO_LIBRARY the package takes the library of the build tree
    beside it, or else the one the dynamic loader finds (installed)."""

    def test_build_tree_and_installed(self):
        library = tulo._lib.lib._name
        with tempfile.TemporaryDirectory(dir=os.environ.get("TULO_SCRATCH")) as tree:
            shutil.copytree(os.path.dirname(tulo.__file__), os.path.join(tree, "python", "tulo"))
            installed = os.path.join(tree, "installed")
            os.makedirs(os.path.join(tree, "build"))
            os.makedirs(installed)
            os.symlink(os.path.realpath(library), os.path.join(tree, "build", "libtulo.so.0"))
            os.symlink(os.path.realpath(library), os.path.join(installed, "libtulo.so.0"))
            environment = {k: v for k, v in os.environ.items() if k != "TULO_LIBRARY"}
            environment["PYTHONPATH"] = os.path.join(tree, "python")
            show = "import tulo; print(tulo._lib.lib._name)"
            found = subprocess.run([sys.executable, "-c", show], env=environment, check=True,
                                   capture_output=True, text=True).stdout.strip()
            self.assertEqual(found, os.path.join(tree, "build", "libtulo.so.0"))
            shutil.rmtree(os.path.join(tree, "build"))
            environment["LD_LIBRARY_PATH"] = installed
            found = subprocess.run([sys.executable, "-c", show], env=environment, check=True,
                                   capture_output=True, text=True).stdout.strip()
            self.assertEqual(found, "libtulo.so.0")


class Ownership(unittest.TestCase):
    """Objects dropped in every order: the C side of each goes once, after
    whatever needs it.  (Run under AddressSanitizer in the sanitizer build.)"""

    def setUp(self):
        tulo.init()

    def tearDown(self):
        gc.collect()
        # Nothing waits for ever: what was dropped has been released.
        self.assertEqual(tulo._pending, {})
        tulo.init()

    def test_an_item_keeps_its_movie(self):
        item = tulo.Movie().add(red_square())
        gc.collect()
        item.move_to(10, 20).rotate_to(45)
        self.assertEqual(item.x, 10)

    def test_a_fill_keeps_its_shape_and_the_shape_its_gradient(self):
        shape = tulo.Shape()
        fill = shape.add_gradient_fill(tulo.Gradient([(0, 255, 0, 0), (1, 0, 0, 255)]))
        del shape
        gc.collect()
        fill.rotate_to(30).scale_to(0.5)

    def test_the_shapes_of_a_morph_keep_the_morph(self):
        start = tulo.Morph().shape1
        gc.collect()
        start.move_pen_to(0, 0).draw_line(10, 0)
        with self.assertRaises(TypeError):
            tulo.Movie().add(start)

    def test_an_action_in_two_movies_outlives_the_first(self):
        action = tulo.Action("trace('hi');")
        first, second = tulo.Movie(), tulo.Movie()
        first.add(action)
        second.add(action)
        del first
        gc.collect()
        second.next_frame()
        self.assertIn(b"hi", second.to_bytes())

    def test_a_sound_keeps_the_movies_that_took_it(self):
        sound = tulo.Sound(mp3_frames(4), MP3)
        first = tulo.Movie(version=6)
        first.start_sound(sound).set_loop_count(2)
        first.next_frame()
        del first
        gc.collect()
        second = tulo.Movie(version=6)
        second.start_sound(sound)
        second.next_frame()
        self.assertGreater(len(second.to_bytes()), 4 * 417)

    def test_a_sound_no_movie_took_is_the_hosts(self):
        clip = tulo.MovieClip()
        clip.start_sound(tulo.Sound(mp3_frames(2), MP3))
        clip.next_frame()
        del clip
        tulo.Sound(mp3_frames(1), MP3)

    def test_sounds_of_clips_and_buttons_come_with_them(self):
        sound = tulo.Sound(mp3_frames(2), MP3)
        clip = tulo.MovieClip()
        movie = tulo.Movie(version=6)
        movie.add(clip)
        # Started after the clip was shown: the movie defines it with the clip.
        clip.start_sound(sound)
        clip.next_frame()
        button = tulo.Button()
        button.add(red_square(), tulo.BUTTON_UP | tulo.BUTTON_HIT)
        button.add_sound(sound, tulo.PRESS)
        movie.add(button)
        movie.next_frame()
        movie.to_bytes()
        del movie, clip, button
        gc.collect()
        # The movie that defined the sound released it with itself, or holds
        # it still: either way the sound goes on working.
        again = tulo.Movie(version=6)
        again.start_sound(sound)
        again.next_frame()
        self.assertIn(mp3_frames(2), again.to_bytes())

    def test_cycles_the_host_makes_are_collected(self):
        movie = tulo.Movie()
        shape = red_square()
        shape.movie = movie          # a cycle through Python attributes
        movie.shape = shape
        movie.add(shape).move_to(5, 5)
        movie.next_frame()
        del movie, shape
        gc.collect()

    def test_close_releases_early_and_refuses_later_use(self):
        movie = tulo.Movie()
        item = movie.add(red_square())
        movie.close()
        with self.assertRaises(ValueError):
            movie.next_frame()
        item.move_to(3, 3)           # the item still holds the movie's C side
        with tulo.Movie() as other:
            other.add(red_square())
        with self.assertRaises(ValueError):
            other.to_bytes()

    def test_wrong_arguments_raise_type_error(self):
        movie = tulo.Movie()
        with self.assertRaises(TypeError):
            movie.add("not a character")
        with self.assertRaises(TypeError):
            tulo.Shape().set_right_fill(tulo.Gradient())


if __name__ == "__main__":
    unittest.main()
