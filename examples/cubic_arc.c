/* cubic_arc.c -- a cubic S-curve drawn as quadratic pieces, and a
 * three-quarter arc.  Writes cubic_arc.swf into the current directory. */
#include <stdio.h>

#include "libtulo.h"

int main(void) {
  SWFMovie movie = newSWFMovie();
  SWFMovie_setDimension(movie, 400, 200);

  SWFShape curve = newSWFShape();
  SWFShape_setLine(curve, 3, 0, 96, 192, 255);
  SWFShape_movePenTo(curve, 20, 150);
  int pieces = SWFShape_drawCubicTo(curve, 80, -50, 120, 250, 180, 50);
  printf("cubic: %d quadratic pieces\n", pieces);

  SWFShape arc = newSWFShape();
  SWFShape_setLine(arc, 3, 192, 64, 0, 255);
  SWFShape_movePenTo(arc, 300, 100);  /* the centre */
  SWFShape_drawArc(arc, 70, 45, 315);

  SWFMovie_add(movie, SWFBLOCK(curve));
  SWFMovie_add(movie, SWFBLOCK(arc));
  SWFMovie_nextFrame(movie);

  int size = SWFMovie_save(movie, "cubic_arc.swf", -1);
  printf("cubic_arc.swf: %d bytes\n", size);

  destroySWFMovie(movie);
  destroySWFShape(curve);
  destroySWFShape(arc);
  return size > 0 ? 0 : 1;
}
