"""The movies of some C player tests, built through the Python package: the
files must be the C interface's byte for byte (tests/python/c_movies.cpp
builds those, each as the player test it names)."""

import os
import unittest

from support import c_file, c_movies, first_difference, tulo

WHITE = (255, 255, 255)


def shapes_movie():
    """The movie of the PlayerShapes fixture."""
    return tulo.Movie(width=320, height=240, rate=12, background=WHITE)


def square(side, colour, line_width=0, fills=None):
    shape = tulo.Shape()
    if line_width:
        shape.set_line(line_width, 0, 0, 0)
    fill = shape.add_solid_fill(*colour)
    shape.set_right_fill(fill)
    draw_square(shape, side)
    return shape


def draw_square(shape, side, x=0, y=0):
    shape.move_pen_to(x, y).draw_line(side, 0).draw_line(0, side)
    shape.draw_line(-side, 0).draw_line(0, -side)


class SameBytesAsC(unittest.TestCase):
    def setUp(self):
        tulo.init()

    def tearDown(self):
        tulo.init()

    def assertSameFile(self, movie, name, level=-1):
        ours = movie.to_bytes(level)
        theirs = c_file(name + ".swf")
        if ours != theirs:
            self.fail("%s: %d bytes against the C interface's %d, first difference at offset %d"
                      % (name, len(ours), len(theirs), first_difference(ours, theirs)))

    def test_square_moves_between_frames(self):
        movie = shapes_movie()
        item = movie.add(square(60, (255, 0, 0), line_width=4)).move_to(40, 40)
        movie.next_frame()
        item.move_to(200, 120)
        movie.next_frame()
        self.assertSameFile(movie, "square_moves")

    def test_radial_gradient_circle(self):
        movie = shapes_movie()
        gradient = tulo.Gradient([(0.0, 255, 0, 0), (1.0, 0, 0, 255)])
        shape = tulo.Shape()
        fill = shape.add_gradient_fill(gradient, tulo.FILL_RADIAL).scale_to(1000 / 16384)
        shape.set_right_fill(fill).move_pen_to(0, 0).draw_circle(50)
        movie.add(shape).move_to(160, 120)
        movie.next_frame()
        self.assertSameFile(movie, "radial_gradient")

    def test_linear_gradient_turned_through_its_handle(self):
        movie = shapes_movie()
        gradient = tulo.Gradient().add_entry(0.0, 255, 0, 0).add_entry(1.0, 0, 0, 255)
        shape = tulo.Shape()
        fill = shape.add_gradient_fill(gradient, tulo.FILL_LINEAR)
        fill.scale_to(2000 / 32768, 2000 / 32768).rotate_to(90).move_to(50, 50)
        shape.set_right_fill(fill)
        draw_square(shape, 100)
        movie.add(shape).move_to(110, 70)
        movie.next_frame()
        self.assertSameFile(movie, "linear_gradient_turned")

    def test_morph_follows_its_ratio(self):
        movie = shapes_movie()
        morph = tulo.Morph()
        start, end = morph.shape1, morph.shape2
        start.set_right_fill(start.add_solid_fill(255, 0, 0))
        draw_square(start, 40)
        end.set_right_fill(end.add_solid_fill(0, 0, 255))
        draw_square(end, 40, 100, 0)
        for row, ratio in enumerate([0.0, 0.5, 1.0]):
            movie.add(morph).move_to(20, 20 + 70 * row).set_ratio(ratio)
        movie.next_frame()
        self.assertSameFile(movie, "morph_ratios")

    def test_movie_clip_frames_show_in_both_instances(self):
        movie = shapes_movie()
        red, green = square(40, (255, 0, 0)), square(40, (0, 160, 0))
        clip = tulo.MovieClip()
        first = clip.add(red)
        clip.next_frame()
        clip.remove(first)
        clip.add(green)
        clip.next_frame()
        movie.add(clip).move_to(40, 60)
        movie.add(clip).move_to(200, 140)
        movie.next_frame()
        self.assertSameFile(movie, "clip_two_instances")

    def test_placements_move_recolour_and_remove(self):
        movie = tulo.Movie(background=(0x20, 0x60, 0xA0))
        item = movie.add(square(40, (255, 0, 0))).move_to(100, 100)
        item.set_color_mult(0, 1, 1, 1).set_color_add(0, 0, 255, 0)
        movie.next_frame()
        item.move_to(200, 100).scale_to(2, 2)
        movie.next_frame()
        movie.remove(item)
        movie.next_frame()
        self.assertSameFile(movie, "placements")

    def test_labelled_frames_compressed(self):
        movie = tulo.Movie(width=400, height=300, rate=8, background=(0x20, 0x60, 0xA0))
        movie.label_frame("start")
        for _ in range(3):
            movie.next_frame()
        self.assertSameFile(movie, "labelled_frames", level=9)

    def test_clip_actions(self):
        tulo.set_version(6)
        movie = tulo.Movie()
        clip = tulo.MovieClip().next_frame()
        item = movie.add(clip)
        item.add_action(tulo.Action("trace('key');"), 0x20000)
        item.add_action(tulo.Action("trace('loaded');"), tulo.CLIP_LOAD)
        item.add_action(tulo.Action("trace('enter');"), tulo.CLIP_ENTER_FRAME)
        movie.next_frame().next_frame()
        self.assertSameFile(movie, "clip_actions")

    def test_png_bitmap_direct_and_as_rotated_fill(self):
        bitmap = tulo.Bitmap(os.path.join(c_movies(), "halves.png"))
        self.assertEqual((bitmap.width, bitmap.height), (32, 32))
        movie = tulo.Movie(width=200, height=100, background=(0, 0, 255))
        movie.add(bitmap).move_to(20, 20)
        shape = tulo.Shape()
        shape.set_right_fill(shape.add_bitmap_fill(bitmap, tulo.FILL_TILED).rotate_to(90))
        draw_square(shape, 64)
        movie.add(shape).move_to(100, 20)
        movie.next_frame()
        self.assertSameFile(movie, "png_bitmap")

    def test_button_states_and_actions(self):
        red = square(100, (255, 0, 0))
        button = tulo.Button()
        button.add(red, tulo.BUTTON_UP).move_to(100, 100)
        over = button.add(red, tulo.BUTTON_OVER).move_to(100, 100)
        over.set_color_mult(0, 1, 1, 1).set_color_add(0, 255, 0, 0)
        down = button.add(red, tulo.BUTTON_DOWN).set_matrix(0.5, 0, 0, 0.5, 125, 125)
        down.set_color_mult(0, 1, 1, 1).set_color_add(0, 0, 255, 0)
        button.add(red, tulo.BUTTON_HIT).set_matrix(0.5, 0, 0, 0.5, 125, 125)
        for conditions, text in [(tulo.ROLL_OVER, "over"), (tulo.PRESS, "press"),
                                 (tulo.RELEASE, "release"), (tulo.ROLL_OUT, "out"),
                                 (tulo.key_press("a"), "key a"), (tulo.key_press(13), "key enter")]:
            button.add_action(tulo.Action('trace("%s");' % text), conditions)
        movie = tulo.Movie()
        movie.add(button)
        movie.add(tulo.Action("stop();"))
        movie.next_frame()
        self.assertSameFile(movie, "button")

    def test_define_text_and_define_text2(self):
        font = tulo.Font(os.path.join(c_movies(), "dejavu.font"))
        movie = tulo.Movie(width=320, height=240, background=WHITE)
        texts = [tulo.Text(font), tulo.Text(font, alpha=True)]
        for text, x in zip(texts, [40, 180]):
            text.set_height(160).set_color(0, 0, 255, 128).move_to(x, 200).add_string("I")
            movie.add(text)
        movie.next_frame()
        self.assertSameFile(movie, "text")

    def test_text_fields_in_embedded_and_device_fonts(self):
        tulo.set_version(6)
        font = tulo.Font(os.path.join(c_movies(), "dejavu.font"))
        sans = tulo.BrowserFont("_sans")
        embedded = tulo.TextField().set_font(font).add_chars("HIO").set_height(40)
        embedded.set_bounds(140, 60).add_string("HIH").set_variable_name("left")
        device = tulo.TextField().set_font(sans).set_height(40)
        device.set_bounds(140, 60).set_color(0, 0, 0).add_string("HOH").set_variable_name("right")
        movie = tulo.Movie(width=320, height=240, background=WHITE)
        movie.add(embedded).move_to(10, 20).set_name("embeddedField")
        movie.add(device).move_to(170, 20).set_name("deviceField")
        movie.add(tulo.Action("trace(left); trace(right); trace(embeddedField.text); "
                              "trace(deviceField.text);"))
        movie.next_frame()
        movie.add(tulo.Action("left = 'I'; right = 'O';"))
        movie.next_frame()
        movie.add(tulo.Action("trace(embeddedField.text); trace(deviceField.text);"))
        movie.next_frame()
        self.assertSameFile(movie, "text_fields")

    def test_event_sound_started_and_stopped(self):
        tulo.set_version(6)
        movie = tulo.Movie(version=6)
        sound = tulo.Sound(os.path.join(c_movies(), "tone.mp3"),
                           tulo.SOUND_MP3 | tulo.SOUND_44KHZ | tulo.SOUND_16BITS | tulo.SOUND_STEREO)
        start = movie.start_sound(sound).set_loop_count(3)
        start.add_envelope(0, 32768, 0).add_envelope(44100, 0, 32768)
        for frame in range(1, 7):
            if frame == 5:
                movie.stop_sound(sound)
            movie.add(tulo.Action("trace('frame %d');" % frame))
            movie.next_frame()
        self.assertSameFile(movie, "event_sound")


if __name__ == "__main__":
    unittest.main()
