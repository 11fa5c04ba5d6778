/* bitmaps.c -- a movie with three bitmaps, written as "bitmaps.swf".
 *
 * The example makes its own images in the current directory: a PNG with an
 * alpha gradient (libpng), a GIF with a transparent colour (giflib) and a
 * JPEG (cjpeg, when it is installed; otherwise the JPEG is left out).  Each
 * is added to the movie directly, and the PNG also fills a rotated square.
 */
#include <gif_lib.h>
#include <png.h>
#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "libtulo.h"

enum { SIDE = 64 };

/* A 64 x 64 RGBA image: red to the right, blue downwards, alpha fading
 * from opaque at the left edge to transparent at the right. */
static int writePng(const char *name) {
  FILE *f = fopen(name, "wb");
  png_structp png;
  png_infop info;
  static png_byte pixels[SIDE][SIDE * 4];
  png_bytep rows[SIDE];
  int x, y;
  if (!f) return 0;
  png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
  info = png ? png_create_info_struct(png) : NULL;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fclose(f);
    return 0;
  }
  for (y = 0; y < SIDE; ++y) {
    for (x = 0; x < SIDE; ++x) {
      png_bytep p = &pixels[y][x * 4];
      p[0] = (png_byte)(x * 4);
      p[1] = 0x40;
      p[2] = (png_byte)(y * 4);
      p[3] = (png_byte)(255 - x * 4);
    }
    rows[y] = pixels[y];
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, SIDE, SIDE, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return fclose(f) == 0;
}

/* A 48 x 48 GIF of four colours: a yellow ring on a transparent ground. */
static int writeGif(const char *name) {
  GifColorType colours[4] = {{0, 0, 0}, {255, 220, 0}, {200, 0, 0}, {0, 0, 0}};
  GifByteType gce[4] = {0x01, 0, 0, 0};  /* transparent index 0 */
  GifPixelType line[48];
  ColorMapObject *map = GifMakeMapObject(4, colours);
  int error = 0, x, y, ok = 1;
  GifFileType *gif = EGifOpenFileName(name, 0, &error);
  if (!gif || !map) {
    GifFreeMapObject(map);
    return 0;
  }
  EGifSetGifVersion(gif, 1);
  ok = EGifPutScreenDesc(gif, 48, 48, 2, 0, map) == GIF_OK &&
       EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, gce) == GIF_OK &&
       EGifPutImageDesc(gif, 0, 0, 48, 48, 0, NULL) == GIF_OK;
  for (y = 0; ok && y < 48; ++y) {
    for (x = 0; x < 48; ++x) {
      int dx = x - 24, dy = y - 24, d = dx * dx + dy * dy;
      line[x] = (GifPixelType)(d < 100 ? 2 : d < 400 ? 1 : 0);
    }
    ok = EGifPutLine(gif, line, 48) == GIF_OK;
  }
  if (EGifCloseFile(gif, &error) != GIF_OK) ok = 0;
  GifFreeMapObject(map);
  return ok;
}

/* A 64 x 48 green JPEG through cjpeg. */
static int writeJpeg(const char *name) {
  FILE *ppm;
  int i;
  char command[256];
  if (access("/usr/bin/cjpeg", X_OK) != 0) return 0;
  ppm = fopen("bitmaps-jpeg.ppm", "wb");
  if (!ppm) return 0;
  fprintf(ppm, "P6\n64 48\n255\n");
  for (i = 0; i < 64 * 48; ++i) fputc(0x20, ppm), fputc(0xA0, ppm), fputc(0x40, ppm);
  fclose(ppm);
  snprintf(command, sizeof command, "/usr/bin/cjpeg -quality 90 -outfile %s bitmaps-jpeg.ppm",
           name);
  i = system(command);
  remove("bitmaps-jpeg.ppm");
  return i == 0;
}

/* A bitmap from a file; the input stays open until the movie is written. */
static SWFBitmap loadBitmap(const char *name, FILE **file, SWFInput *input) {
  *file = fopen(name, "rb");
  if (!*file) return NULL;
  *input = newSWFInput_file(*file);
  return newSWFBitmap_fromInput(*input);
}

int main(void) {
  FILE *files[3] = {NULL, NULL, NULL};
  SWFInput inputs[3] = {NULL, NULL, NULL};
  SWFBitmap bitmaps[3] = {NULL, NULL, NULL};
  const char *names[3] = {"bitmaps.png", "bitmaps.gif", "bitmaps.jpg"};
  int made[3], i, size;
  SWFMovie movie;
  SWFShape square;
  SWFFill fill;
  SWFDisplayItem item;

  made[0] = writePng(names[0]);
  made[1] = writeGif(names[1]);
  made[2] = writeJpeg(names[2]);
  if (!made[0] || !made[1]) {
    fprintf(stderr, "bitmaps: cannot write the input images\n");
    return 1;
  }
  if (!made[2]) printf("bitmaps: cjpeg not found, no JPEG in the movie\n");

  movie = newSWFMovie();
  SWFMovie_setDimension(movie, 320, 240);
  SWFMovie_setRate(movie, 12);
  SWFMovie_setBackground(movie, 0x30, 0x60, 0x90);

  for (i = 0; i < 3; ++i) {
    if (!made[i]) continue;
    bitmaps[i] = loadBitmap(names[i], &files[i], &inputs[i]);
    if (!bitmaps[i]) {
      fprintf(stderr, "bitmaps: cannot read %s\n", names[i]);
      return 1;
    }
    item = SWFMovie_add(movie, (SWFBlock)bitmaps[i]);
    SWFDisplayItem_moveTo(item, 16 + i * 100, 16);
  }

  /* The PNG again, as the fill of a square turned by 30 degrees. */
  square = newSWFShape();
  fill = SWFShape_addBitmapFill(square, bitmaps[0], FILLSTYLE_TILED_BITMAP);
  SWFFill_rotateTo(fill, 30);
  SWFShape_setRightFill(square, fill);
  SWFShape_movePenTo(square, 0, 0);
  SWFShape_drawLine(square, 96, 0);
  SWFShape_drawLine(square, 0, 96);
  SWFShape_drawLine(square, -96, 0);
  SWFShape_drawLine(square, 0, -96);
  item = SWFMovie_add(movie, (SWFBlock)square);
  SWFDisplayItem_moveTo(item, 112, 120);
  SWFMovie_nextFrame(movie);

  size = SWFMovie_save(movie, "bitmaps.swf", -1);
  destroySWFMovie(movie);
  destroySWFFill(fill);
  destroySWFShape(square);
  for (i = 0; i < 3; ++i) {
    if (bitmaps[i]) destroySWFBitmap(bitmaps[i]);
    if (inputs[i]) destroySWFInput(inputs[i]);
    if (files[i]) fclose(files[i]);
  }
  if (size < 0) {
    fprintf(stderr, "bitmaps: cannot write bitmaps.swf\n");
    return 1;
  }
  printf("bitmaps.swf: %d bytes\n", size);
  return 0;
}
