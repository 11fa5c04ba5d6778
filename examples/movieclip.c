/* movieclip.c -- a movie clip of two frames (a green bar that turns) placed
 * twice on the main timeline.  Writes movieclip.swf into the current
 * directory. */
#include <stdio.h>

#include "libtulo.h"

int main(void) {
  SWFMovie movie = newSWFMovie();
  SWFMovie_setDimension(movie, 320, 240);
  SWFMovie_setRate(movie, 4);

  SWFShape bar = newSWFShape();
  SWFFill green = SWFShape_addSolidFill(bar, 0, 160, 0, 255);
  SWFShape_setRightFill(bar, green);
  SWFShape_movePenTo(bar, -40, -10);
  SWFShape_drawLine(bar, 80, 0);
  SWFShape_drawLine(bar, 0, 20);
  SWFShape_drawLine(bar, -80, 0);
  SWFShape_drawLine(bar, 0, -20);

  /* The clip's timeline: the bar flat, then turned by 90 degrees. */
  SWFMovieClip clip = newSWFMovieClip();
  SWFDisplayItem inside = SWFMovieClip_add(clip, SWFBLOCK(bar));
  SWFMovieClip_labelFrame(clip, "flat");
  SWFMovieClip_nextFrame(clip);
  SWFDisplayItem_rotateTo(inside, 90);
  SWFMovieClip_labelFrame(clip, "turned");
  SWFMovieClip_nextFrame(clip);

  /* Placed twice: the movie defines the bar, then the clip. */
  SWFDisplayItem left = SWFMovie_add(movie, SWFBLOCK(clip));
  SWFDisplayItem_moveTo(left, 90, 120);
  SWFDisplayItem_setName(left, "left");
  SWFDisplayItem right = SWFMovie_add(movie, SWFBLOCK(clip));
  SWFDisplayItem_moveTo(right, 230, 120);
  SWFDisplayItem_scaleTo(right, 1.5f, 1.5f);
  SWFDisplayItem_setName(right, "right");
  SWFMovie_nextFrame(movie);
  SWFMovie_setNumberOfFrames(movie, 4);

  int size = SWFMovie_save(movie, "movieclip.swf", -1);
  printf("movieclip.swf: %d bytes\n", size);

  destroySWFMovie(movie);
  destroySWFMovieClip(clip);
  destroySWFFill(green);
  destroySWFShape(bar);
  return size > 0 ? 0 : 1;
}
