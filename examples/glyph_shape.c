/* glyph_shape.c -- letters of a font drawn as shapes: "Tulo" at two sizes,
 * each glyph an outline in one shape with a fill and a line of its own
 * colour, advanced by the font's advances.  Writes glyph_shape.swf into the
 * current directory.
 *
 * It needs a font definition file: "dejavu.font" in the current directory
 * (scripts/demo.sh makes it from DejaVu Sans), or the file given as the
 * first argument. */
#include <stdio.h>

#include "libtulo.h"

/* The word from the pen at (x, y), the baseline, with an em of size pixels. */
static void drawWord(SWFShape shape, SWFFont font, const char *word, float x, float y, int size) {
  for (const char *c = word; *c; ++c) {
    SWFShape_movePenTo(shape, x, y);
    SWFShape_drawSizedGlyph(shape, font, (unsigned char)*c, size);
    const int glyph = SWFFont_findGlyphCode(font, (unsigned char)*c);
    if (glyph >= 0) x += SWFFont_getCharacterAdvance(font, glyph) * (float)size / 1024;
  }
}

int main(int argc, char **argv) {
  const char *path = argc > 1 ? argv[1] : "dejavu.font";
  FILE *file = fopen(path, "rb");
  if (!file) {
    fprintf(stderr, "glyph_shape: cannot open %s\n", path);
    return 1;
  }
  SWFFont font = loadSWFFontFromFile(file);
  fclose(file);
  if (!font) return 1;

  SWFShape shape = newSWFShape();
  SWFShape_setLine(shape, 1, 0, 60, 120, 255);
  SWFFill fill = SWFShape_addSolidFill(shape, 120, 180, 255, 255);
  SWFShape_setRightFill(shape, fill);
  destroySWFFill(fill);
  drawWord(shape, font, "Tulo", 20, 100, 80);
  drawWord(shape, font, "Tulo", 20, 200, 48);

  SWFMovie movie = newSWFMovie();
  SWFMovie_add(movie, SWFBLOCK(shape));
  SWFMovie_nextFrame(movie);
  const int failed = SWFMovie_save(movie, "glyph_shape.swf", -1) < 0;
  destroySWFMovie(movie);
  destroySWFShape(shape);
  destroySWFFont(font);
  return failed;
}
