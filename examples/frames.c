/* frames.c -- a background colour, a frame label and three frames, written
 * as "frames.swf" and, with a zlib-compressed body, "frames_compressed.swf". */
#include <stdio.h>

#include "libtulo.h"

static SWFMovie makeMovie(void) {
  SWFMovie movie = newSWFMovie();
  SWFMovie_setDimension(movie, 400, 300);
  SWFMovie_setRate(movie, 8);
  SWFMovie_setBackground(movie, 0x20, 0x60, 0xA0);
  SWFMovie_labelFrame(movie, "start");
  SWFMovie_nextFrame(movie);
  SWFMovie_nextFrame(movie);
  SWFMovie_nextFrame(movie);
  return movie;
}

static int save(const char *name, int level) {
  SWFMovie movie = makeMovie();
  int size = SWFMovie_save(movie, name, level);
  destroySWFMovie(movie);
  if (size < 0) {
    fprintf(stderr, "frames: cannot write %s\n", name);
    return 1;
  }
  printf("%s: %d bytes\n", name, size);
  return 0;
}

int main(void) {
  int failed = save("frames.swf", -1);
  failed |= save("frames_compressed.swf", 9);
  return failed;
}
