/* host_symbols.c -- a host that defines functions of its own under names
 * the library also exports (readPNG, readGif, chkctx), linked with the
 * shared library.  The library's own calls must still reach the library's
 * definitions: a PNG and a GIF load and a script with "break" work, and the
 * host's functions are never called.  Returns non-zero on failure. */
#include <stdio.h>
#include <string.h>

#include "libtulo.h"

static int gHostCalls;
static int gReports;

/* The host's own functions; each would make the library's work fail. */
int readPNG(void *png, void *result) {
  (void)png;
  (void)result;
  ++gHostCalls;
  return 0;
}

int readGif(void *file, void *result) {
  (void)file;
  (void)result;
  ++gHostCalls;
  return 0;
}

int chkctx(int kind) {
  (void)kind;
  ++gHostCalls;
  return -1; /* "outside any loop" */
}

static void report(const char *msg, ...) {
  ++gReports;
  printf("host_symbols: report: %s\n", msg);
}

/* 3 x 2 red RGB and 5 x 4 green two-colour images, made by ImageMagick. */
static unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
    0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0x12,
    0x16, 0xf1, 0x4d, 0x00, 0x00, 0x00, 0x10, 0x49, 0x44, 0x41, 0x54, 0x08, 0xd7, 0x63, 0xfc,
    0xcf, 0x00, 0x05, 0x4c, 0x30, 0x06, 0x03, 0x00, 0x13, 0x29, 0x01, 0x03, 0x3b, 0xb1, 0x69,
    0x1e, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
static unsigned char kGif[] = {
    0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x05, 0x00, 0x04, 0x00, 0xf0, 0x00, 0x00, 0x00, 0xff,
    0x00, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
    0x00, 0x00, 0x05, 0x00, 0x04, 0x00, 0x00, 0x02, 0x04, 0x84, 0x8f, 0x99, 0x05, 0x00, 0x3b};

/* Loads an image through the dispatch; 0 when it has the given size. */
static int load(const char *name, unsigned char *data, int size, int width, int height) {
  SWFInput input = newSWFInput_buffer(data, size);
  SWFBitmap bitmap = newSWFBitmap_fromInput(input);
  int failed = 1;
  if (!bitmap) {
    printf("host_symbols: the %s did not load\n", name);
  } else if (SWFBitmap_getWidth(bitmap) != width || SWFBitmap_getHeight(bitmap) != height) {
    printf("host_symbols: the %s is %dx%d, not %dx%d\n", name, SWFBitmap_getWidth(bitmap),
           SWFBitmap_getHeight(bitmap), width, height);
  } else {
    failed = 0;
  }
  if (bitmap) destroySWFBitmap(bitmap);
  destroySWFInput(input);
  return failed;
}

int main(void) {
  SWFAction action;
  int failed = 0;

  Tulo_init();
  Tulo_setErrorFunction(report);
  Tulo_setWarnFunction(report);
  failed |= load("PNG", kPng, (int)sizeof kPng, 3, 2);
  failed |= load("GIF", kGif, (int)sizeof kGif, 5, 4);
  action = compileSWFActionCode("while (true) { break; }");
  if (!action) {
    printf("host_symbols: the script with break did not compile\n");
    failed = 1;
  } else {
    destroySWFAction(action);
  }
  if (gHostCalls || gReports) {
    printf("host_symbols: %d calls of the host's functions, %d reports\n", gHostCalls, gReports);
    failed = 1;
  }
  if (!failed) printf("host_symbols: the library called its own functions\n");
  return failed;
}
