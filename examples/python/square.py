"""A red square with a black outline, moved between two frames: the C
example of the README, through the Python package.  Writes square_py.swf."""

import tulo

movie = tulo.Movie(width=320, height=240, rate=12)
square = tulo.Shape().set_line(2, 0, 0, 0)
square.set_right_fill(square.add_solid_fill(255, 0, 0))
square.move_pen_to(0, 0).draw_line(50, 0).draw_line(0, 50).draw_line(-50, 0).draw_line(0, -50)

item = movie.add(square).move_to(40, 40)
movie.next_frame()
item.move_to(200, 120)
movie.next_frame()
print("square_py.swf: %d bytes" % movie.save("square_py.swf"))
