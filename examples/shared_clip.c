/* shared_clip.c -- a clip shared between two movies: library.swf exports a
 * spinning square under the name "square"; shared_clip.swf imports it and
 * shows it twice beside a square of its own.  Writes both files into the
 * current directory; play shared_clip.swf with library.swf beside it (the
 * player loads the library by the name the import gives). */
#include "libtulo.h"

static SWFShape square(int r, int g, int b) {
  SWFShape shape = newSWFShape();
  SWFFill fill = SWFShape_addSolidFill(shape, r, g, b, 255);
  SWFShape_setRightFill(shape, fill);
  destroySWFFill(fill);
  SWFShape_movePenTo(shape, -20, -20);
  SWFShape_drawLine(shape, 40, 0);
  SWFShape_drawLine(shape, 0, 40);
  SWFShape_drawLine(shape, -40, 0);
  SWFShape_drawLine(shape, 0, -40);
  return shape;
}

int main(void) {
  /* The library: a clip that turns its square a little every frame. */
  SWFShape red = square(220, 40, 40);
  SWFMovieClip clip = newSWFMovieClip();
  SWFDisplayItem turning = SWFMovieClip_add(clip, SWFBLOCK(red));
  for (int i = 0; i < 12; ++i) {
    SWFDisplayItem_rotateTo(turning, 7.5f * i);
    SWFMovieClip_nextFrame(clip);
  }
  SWFMovie library = newSWFMovie();
  SWFMovie_addExport(library, SWFBLOCK(clip), "square");
  int failed = SWFMovie_save(library, "library.swf", -1) < 0;

  /* The movie that imports it. */
  SWFMovie movie = newSWFMovie();
  SWFCharacter imported = SWFMovie_importCharacter(movie, "library.swf", "square");
  SWFDisplayItem_moveTo(SWFMovie_add(movie, SWFBLOCK(imported)), 80, 120);
  SWFDisplayItem_moveTo(SWFMovie_add(movie, SWFBLOCK(imported)), 160, 120);
  SWFShape blue = square(40, 40, 220);
  SWFDisplayItem_moveTo(SWFMovie_add(movie, SWFBLOCK(blue)), 240, 120);
  SWFMovie_nextFrame(movie);
  failed |= SWFMovie_save(movie, "shared_clip.swf", -1) < 0;

  destroySWFMovie(movie);
  destroySWFMovie(library);
  destroySWFBlock(SWFBLOCK(imported));  /* after the movie that imports it */
  destroySWFShape(blue);
  destroySWFMovieClip(clip);
  destroySWFShape(red);
  return failed;
}
