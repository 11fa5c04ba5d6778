"""A radial gradient in a circle, a morph from a red square to a blue one,
and a clip that spins in two places.  Writes gradients_and_clips_py.swf."""

import tulo

movie = tulo.Movie(width=400, height=300, rate=12, background=(240, 240, 240))

# The gradient square spans -16384..16384 twips: scaled to the circle's
# radius of 50 pixels (1000 twips).
glow = tulo.Gradient([(0.0, 255, 255, 0), (1.0, 255, 0, 0)])
disc = tulo.Shape()
disc.set_right_fill(disc.add_gradient_fill(glow, tulo.FILL_RADIAL).scale_to(1000 / 16384))
disc.move_pen_to(0, 0).draw_circle(50)
movie.add(disc).move_to(80, 80)


def square(shape, side, x=0, y=0):
    shape.move_pen_to(x, y).draw_line(side, 0).draw_line(0, side)
    return shape.draw_line(-side, 0).draw_line(0, -side)


morph = tulo.Morph()
start, end = morph.shape1, morph.shape2
start.set_right_fill(start.add_solid_fill(255, 0, 0))
square(start, 40)
end.set_right_fill(end.add_solid_fill(0, 0, 255))
square(end, 60, 100, 20)
morphing = movie.add(morph).move_to(180, 40)

blade = tulo.Shape()
blade.set_right_fill(blade.add_solid_fill(0, 128, 0))
square(blade, 30, -15, -15)
spinner = tulo.MovieClip()
turning = spinner.add(blade)
for step in range(8):
    turning.rotate_to(step * 45 / 4)
    spinner.next_frame()
movie.add(spinner).move_to(100, 220)
movie.add(spinner).move_to(300, 220).scale_to(2)

for frame in range(24):
    morphing.set_ratio(frame / 23)
    movie.next_frame()
print("gradients_and_clips_py.swf: %d bytes" % movie.save("gradients_and_clips_py.swf", level=9))
