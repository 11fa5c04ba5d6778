/* api_test.c -- the public header used from C: build a small movie, send it
 * to a byte sink in memory and compare every byte.  Returns non-zero on
 * failure. */
#include <stdio.h>
#include <string.h>

#include "libtulo.h"

struct Sink {
  unsigned char bytes[256];
  int length;
  int overflow;
};

static void toMemory(int b, void *data) {
  struct Sink *sink = (struct Sink *)data;
  if (sink->length >= (int)sizeof sink->bytes) {
    sink->overflow = 1;
    return;
  }
  sink->bytes[sink->length++] = (unsigned char)b;
}

/* Prefix (length 0x29), RECT (0, 6400, 0, 4800), rate 12.0, 3 frames, the
 * background 33 66 99, the label "start" (43 << 6 = 0xAC0 + 6), three
 * show-frame tags and the end tag. */
static const unsigned char kExpected[] = {
    0x46, 0x57, 0x53, 0x05, 0x29, 0x00, 0x00, 0x00, 0x70, 0x00, 0x0C, 0x80, 0x00, 0x00,
    0x96, 0x00, 0x00, 0x0C, 0x03, 0x00, 0x43, 0x02, 0x33, 0x66, 0x99, 0xC6, 0x0A, 0x73,
    0x74, 0x61, 0x72, 0x74, 0x00, 0x40, 0x00, 0x40, 0x00, 0x40, 0x00, 0x00, 0x00};

int main(void) {
  struct Sink sink;
  SWFMovie movie;
  int sent, i;

  memset(&sink, 0, sizeof sink);
  Tulo_init();
  movie = newSWFMovie();
  SWFMovie_setBackground(movie, 0x33, 0x66, 0x99);
  SWFMovie_labelFrame(movie, "start");
  SWFMovie_nextFrame(movie);
  SWFMovie_nextFrame(movie);
  SWFMovie_nextFrame(movie);
  sent = SWFMovie_output(movie, toMemory, &sink, -1);
  destroySWFMovie(movie);

  if (sink.overflow || sent != sink.length || sent != (int)sizeof kExpected) {
    printf("api_test: %d bytes sent, %d received, %d expected\n", sent, sink.length, (int)sizeof kExpected);
    return 1;
  }
  for (i = 0; i < sent; ++i) {
    if (sink.bytes[i] != kExpected[i]) {
      printf("api_test: byte %d is %02X, expected %02X\n", i, sink.bytes[i], kExpected[i]);
      return 1;
    }
  }
  printf("api_test: %d bytes as expected\n", sent);
  return 0;
}
