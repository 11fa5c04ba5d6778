/* text.c -- static text in an embedded font: a title, a line of two runs in
 * other sizes and colours, and a half-transparent line (DefineText2); and
 * two text fields, one in the embedded font that counts the frames through
 * its variable, one in the player's own sans-serif font that the viewer can
 * type into; and a letter of the font drawn as a shape with an outline.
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

/* A field in the embedded font showing the variable "counter", which the
 * movie's script counts up.  Only the outlines of the characters it may
 * show are embedded. */
static SWFTextField counterField(SWFFont font) {
  SWFTextField field = newSWFTextField();
  SWFTextField_setFont(field, SWFBLOCK(font));
  SWFTextField_addChars(field, "Frame 0123456789");
  SWFTextField_setHeight(field, 16);
  SWFTextField_setBounds(field, 140, 20);
  SWFTextField_setColor(field, 0, 0, 120, 255);
  SWFTextField_setVariableName(field, "counter");
  SWFTextField_addString(field, "Frame 0");
  return field;
}

/* An editable field with a border in a device font: the player draws it
 * with a sans-serif font of its own. */
static SWFTextField inputField(SWFBrowserFont sans) {
  SWFTextField field = newSWFTextField();
  SWFTextField_setFont(field, SWFBLOCK(sans));
  SWFTextField_setFlags(field, SWFTEXTFIELD_BORDER);  /* not read-only, selectable */
  SWFTextField_setLength(field, 20);
  SWFTextField_setHeight(field, 14);
  SWFTextField_setBounds(field, 130, 20);
  SWFTextField_addString(field, "Type here");
  return field;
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

/* The glyph for `code` as a shape of its own: filled, with an outline, the
 * pen at the baseline's start (x, y), an em of `size` pixels. */
static SWFShape glyphShape(SWFFont font, unsigned short code, float x, float y, int size) {
  SWFShape shape = newSWFShape();
  SWFShape_setLine(shape, 1, 120, 0, 0, 255);
  SWFFill fill = SWFShape_addSolidFill(shape, 255, 200, 80, 255);
  SWFShape_setRightFill(shape, fill);
  destroySWFFill(fill);
  SWFShape_movePenTo(shape, x, y);
  SWFShape_drawSizedGlyph(shape, font, code, size);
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
  SWFBrowserFont sans = newSWFBrowserFont("_sans");
  SWFTextField counter = counterField(font);
  SWFTextField input = inputField(sans);
  SWFShape letter = glyphShape(font, 'A', 250, 70, 64);
  SWFMovie_add(movie, SWFBLOCK(background));
  SWFMovie_add(movie, SWFBLOCK(title));
  SWFMovie_add(movie, SWFBLOCK(runs));
  SWFMovie_add(movie, SWFBLOCK(faded));
  SWFMovie_add(movie, SWFBLOCK(letter));
  SWFDisplayItem_moveTo(SWFMovie_add(movie, SWFBLOCK(counter)), 20, 205);
  SWFDisplayItem_moveTo(SWFMovie_add(movie, SWFBLOCK(input)), 170, 205);
  /* Frame 1 counts; frame 2 goes back to it, which runs its script again at
   * once: the count goes up with every frame shown. */
  SWFMovie_add(movie, SWFBLOCK(compileSWFActionCode("n = n + 1; counter = 'Frame ' + n;")));
  SWFMovie_nextFrame(movie);
  SWFMovie_add(movie, SWFBLOCK(compileSWFActionCode("gotoAndPlay(1);")));
  SWFMovie_nextFrame(movie);

  const int bytes = SWFMovie_save(movie, "text.swf", -1);
  destroySWFMovie(movie);  /* also the movie's font character */
  destroySWFText(title);
  destroySWFText(runs);
  destroySWFText(faded);
  destroySWFTextField(counter);
  destroySWFTextField(input);
  destroySWFBrowserFont(sans);
  destroySWFShape(background);
  destroySWFShape(letter);
  destroySWFFont(font);
  return bytes < 0;
}
