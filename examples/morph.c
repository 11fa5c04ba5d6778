/* morph.c -- a blue square morphing into a larger orange one over eleven
 * frames.  Writes morph.swf into the current directory. */
#include <stdio.h>

#include "libtulo.h"

static void square(SWFShape shape, float x, float y, float side) {
  SWFShape_movePenTo(shape, x, y);
  SWFShape_drawLine(shape, side, 0);
  SWFShape_drawLine(shape, 0, side);
  SWFShape_drawLine(shape, -side, 0);
  SWFShape_drawLine(shape, 0, -side);
}

int main(void) {
  SWFMovie movie = newSWFMovie();
  SWFMovie_setDimension(movie, 320, 240);
  SWFMovie_setRate(movie, 10);

  /* The morph owns both shapes; every style of the start shape has its
   * partner at the same index in the end shape. */
  SWFMorph morph = newSWFMorphShape();
  SWFShape start = SWFMorph_getShape1(morph);
  SWFShape end = SWFMorph_getShape2(morph);

  SWFShape_setLine(start, 2, 0, 0, 0, 255);
  SWFFill blue = SWFShape_addSolidFill(start, 0, 64, 255, 255);
  SWFShape_setRightFill(start, blue);
  square(start, 20, 20, 60);

  SWFShape_setLine(end, 6, 128, 0, 0, 255);
  SWFFill orange = SWFShape_addSolidFill(end, 255, 128, 0, 160);
  SWFShape_setRightFill(end, orange);
  square(end, 120, 60, 160);

  SWFDisplayItem item = SWFMovie_add(movie, SWFBLOCK(morph));
  for (int frame = 0; frame <= 10; ++frame) {
    SWFDisplayItem_setRatio(item, frame / 10.0f);
    SWFMovie_nextFrame(movie);
  }

  int size = SWFMovie_save(movie, "morph.swf", -1);
  printf("morph.swf: %d bytes\n", size);

  destroySWFMovie(movie);
  destroySWFFill(blue);
  destroySWFFill(orange);
  destroySWFMorph(morph);
  return size > 0 ? 0 : 1;
}
