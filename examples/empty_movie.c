/* empty_movie.c -- the smallest movie: one white frame of 320x240 pixels at
 * 12 frames per second, written to "empty.swf" in the current directory. */
#include <stdio.h>

#include "libtulo.h"

int main(void) {
  SWFMovie movie = newSWFMovie();
  int size = SWFMovie_save(movie, "empty.swf", -1);
  destroySWFMovie(movie);
  if (size < 0) {
    fprintf(stderr, "empty_movie: cannot write empty.swf\n");
    return 1;
  }
  printf("empty.swf: %d bytes\n", size);
  return 0;
}
