/* gradient_circle.c -- a circle filled with a radial gradient from white
 * through yellow to red.  Writes gradient_circle.swf into the current
 * directory. */
#include <stdio.h>

#include "libtulo.h"

int main(void) {
  /* Players read zlib-compressed files from version 6 on. */
  SWFMovie movie = newSWFMovieWithVersion(6);
  SWFMovie_setDimension(movie, 240, 240);
  SWFMovie_setBackground(movie, 0, 0, 64);

  SWFGradient gradient = newSWFGradient();
  SWFGradient_addEntry(gradient, 0.0f, 255, 255, 255, 255);
  SWFGradient_addEntry(gradient, 0.5f, 255, 255, 0, 255);
  SWFGradient_addEntry(gradient, 1.0f, 255, 0, 0, 255);

  SWFShape circle = newSWFShape();
  SWFFill fill = SWFShape_addGradientFill(circle, gradient, FILLSTYLE_RADIAL_GRADIENT);
  /* Gradient space spans 1638.4 units; scale it to the circle's diameter
   * (200 units) and leave it centred on the shape's origin. */
  SWFFill_scaleXYTo(fill, 200.0f / 1638.4f, 200.0f / 1638.4f);
  SWFShape_setRightFill(circle, fill);
  SWFShape_setLine(circle, 1, 128, 0, 0, 255);
  SWFShape_drawCircle(circle, 100);  /* from the centre at the origin */

  SWFDisplayItem item = SWFMovie_add(movie, SWFBLOCK(circle));
  SWFDisplayItem_moveTo(item, 120, 120);
  SWFMovie_nextFrame(movie);

  int size = SWFMovie_save(movie, "gradient_circle.swf", 9);
  printf("gradient_circle.swf: %d bytes (compressed)\n", size);

  destroySWFMovie(movie);
  destroySWFFill(fill);
  destroySWFShape(circle);
  destroySWFGradient(gradient);
  return size > 0 ? 0 : 1;
}
