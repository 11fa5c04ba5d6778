/* red_square.c -- a red square with a black outline, moved between two
 * frames.  Writes red_square.swf into the current directory. */
#include <stdio.h>

#include "libtulo.h"

/* One shape is added to the movie once, and its display item is repositioned between the two
   frames. The exit status is 0 only when the save reports a positive size. */
int main(void) {
  SWFMovie movie = newSWFMovie();
  SWFMovie_setDimension(movie, 320, 240);
  SWFMovie_setRate(movie, 12);

  SWFShape square = newSWFShape();
  SWFShape_setLine(square, 2, 0, 0, 0, 255);
  SWFFill red = SWFShape_addSolidFill(square, 255, 0, 0, 255);
  SWFShape_setRightFill(square, red);
  SWFShape_movePenTo(square, 0, 0);
  /* The four offsets sum to zero, closing the outline at (0, 0); drawn clockwise with y downwards,
     it keeps the interior on the right, the filled side. */
  SWFShape_drawLine(square, 100, 0);
  SWFShape_drawLine(square, 0, 100);
  SWFShape_drawLine(square, -100, 0);
  SWFShape_drawLine(square, 0, -100);

  SWFDisplayItem item = SWFMovie_add(movie, SWFBLOCK(square));
  SWFDisplayItem_moveTo(item, 40, 60);
  SWFMovie_nextFrame(movie);
  /* Absolute position: x goes from 40 to 180. */
  SWFDisplayItem_moveTo(item, 180, 60);
  SWFMovie_nextFrame(movie);

  int size = SWFMovie_save(movie, "red_square.swf", -1);
  printf("red_square.swf: %d bytes\n", size);

  destroySWFMovie(movie);
  destroySWFFill(red);
  destroySWFShape(square);
  return size > 0 ? 0 : 1;
}
