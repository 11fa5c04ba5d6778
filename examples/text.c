/* text.c -- static text in an embedded font: a title, a line of two runs in
 * other sizes and colours, and a half-transparent line (DefineText2).
 * Writes text.swf into the current directory.
 *
 * It needs a font definition file: "dejavu.font" in the current directory
 * (scripts/demo.sh makes it from DejaVu Sans), or the file given as the
 * first argument.  To make one:
 *
 *   tulo-font --chars U+0020-007E DejaVuSans.ttf dejavu.font
 *
 * Each part of the movie is one function below; the movie embeds only the
 * glyphs its texts use. */
#include <stdio.h>

#include "libtulo.h"

/* A line in one run, its baseline starting at (x, y). */
static SWFText line(SWFFont font, float x, float y, float height, int r, int g, int b,
                    const char *string) {
  SWFText text = newSWFText();
  SWFText_setFont(text, font);
  SWFText_setHeight(text, height);
  SWFText_setColor(text, r, g, b, 255);
  SWFText_moveTo(text, x, y);
  SWFText_addString(text, string, NULL);
  return text;
}

/* Two runs in one text: the second goes on where the first ends. */
static SWFText twoRuns(SWFFont font) {
  SWFText text = newSWFText();
  SWFText_setFont(text, font);
  SWFText_setHeight(text, 20);
  SWFText_setColor(text, 200, 0, 0, 255);
  SWFText_moveTo(text, 20, 110);
  SWFText_addString(text, "Kerned: AVATAR ", NULL);
  SWFText_setHeight(text, 14);
  SWFText_setColor(text, 0, 120, 0, 255);
  SWFText_setSpacing(text, 2);
  SWFText_addUTF8String(text, "and spaced out", NULL);
  return text;
}

/* DefineText2: colours with alpha, over a grey bar. */
static SWFText translucent(SWFFont font) {
  SWFText text = newSWFText2();
  SWFText_setFont(text, font);
  SWFText_setHeight(text, 28);
  SWFText_setColor(text, 0, 0, 160, 128);
  SWFText_moveTo(text, 20, 180);
  SWFText_addString(text, "Half transparent", NULL);
  return text;
}

static SWFShape bar(void) {
  SWFShape shape = newSWFShape();
  SWFShape_setRightFill(shape, SWFShape_addSolidFill(shape, 200, 200, 200, 255));
  SWFShape_movePenTo(shape, 0, 150);
  SWFShape_drawLine(shape, 320, 0);
  SWFShape_drawLine(shape, 0, 40);
  SWFShape_drawLine(shape, -320, 0);
  SWFShape_drawLine(shape, 0, -40);
  return shape;
}

int main(int argc, char **argv) {
  const char *path = argc > 1 ? argv[1] : "dejavu.font";
  FILE *file = fopen(path, "rb");
  if (!file) {
    fprintf(stderr, "text: cannot open the font file %s (make it with tulo-font)\n", path);
    return 1;
  }
  SWFFont font = loadSWFFontFromFile(file);
  fclose(file);
  if (!font) return 1;

  SWFMovie movie = newSWFMovie();
  SWFMovie_setDimension(movie, 320, 240);
  SWFMovie_setBackground(movie, 255, 255, 240);

  SWFShape background = bar();
  SWFText title = line(font, 20, 60, 36, 0, 0, 120, "libtulo text");
  SWFText runs = twoRuns(font);
  SWFText faded = translucent(font);
  SWFMovie_add(movie, SWFBLOCK(background));
  SWFMovie_add(movie, SWFBLOCK(title));
  SWFMovie_add(movie, SWFBLOCK(runs));
  SWFMovie_add(movie, SWFBLOCK(faded));
  SWFMovie_nextFrame(movie);

  const int bytes = SWFMovie_save(movie, "text.swf", -1);
  destroySWFMovie(movie);  /* also the movie's font character */
  destroySWFText(title);
  destroySWFText(runs);
  destroySWFText(faded);
  destroySWFShape(background);
  destroySWFFont(font);
  return bytes < 0;
}
