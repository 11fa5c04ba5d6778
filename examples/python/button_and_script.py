"""A button that counts the presses in a text field in the player's sans
serif font, and a script that stops the movie.  Writes
button_and_script_py.swf (version 6)."""

import tulo

tulo.set_version(6)
movie = tulo.Movie(width=320, height=240, rate=12)


def square(r, g, b, side=80):
    shape = tulo.Shape()
    shape.set_right_fill(shape.add_solid_fill(r, g, b))
    shape.move_pen_to(0, 0).draw_line(side, 0).draw_line(0, side)
    return shape.draw_line(-side, 0).draw_line(0, -side)


up, over = square(200, 0, 0), square(255, 80, 80)
button = tulo.Button()
button.add(up, tulo.BUTTON_UP | tulo.BUTTON_HIT)
button.add(over, tulo.BUTTON_OVER)
button.add(over, tulo.BUTTON_DOWN).move_to(0, 2)
button.add_action(tulo.Action("presses = presses + 1;"), tulo.PRESS)
movie.add(button).move_to(120, 40)

field = tulo.TextField(tulo.TEXTFIELD_READONLY | tulo.TEXTFIELD_NOSELECT)
field.set_font(tulo.BrowserFont("_sans")).set_height(20).set_bounds(200, 30)
field.set_variable_name("presses").add_string("0")
movie.add(field).move_to(120, 150)

movie.add(tulo.Action("presses = 0; stop();"))
movie.next_frame()
print("button_and_script_py.swf: %d bytes" % movie.save("button_and_script_py.swf"))
