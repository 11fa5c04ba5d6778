/* button.c -- a push button in the middle of the stage: grey when up, light
 * blue with the pointer over it, dark blue and a little lower while
 * pressed.  It traces "press" and "release", clicks (a short tick computed
 * here as raw 8-bit samples) when pressed, and traces "space" when the
 * space bar is pressed anywhere.  Writes button.swf into the current
 * directory. */
#include <stdio.h>

#include "libtulo.h"

#define TICK_SAMPLES 600 /* about 0.05 s at 11025 Hz */

/* A rounded-looking box of 120 x 48 pixels whose corner is the origin. */
static SWFShape box(int r, int g, int b) {
  SWFShape shape = newSWFShape();
  SWFFill fill = SWFShape_addSolidFill(shape, r, g, b, 255);
  SWFShape_setRightFill(shape, fill);
  destroySWFFill(fill);
  SWFShape_setLine(shape, 2, 40, 40, 40, 255);
  SWFShape_movePenTo(shape, 8, 0);
  SWFShape_drawLine(shape, 104, 0);
  SWFShape_drawCurve(shape, 8, 0, 0, 8);
  SWFShape_drawLine(shape, 0, 32);
  SWFShape_drawCurve(shape, 0, 8, -8, 0);
  SWFShape_drawLine(shape, -104, 0);
  SWFShape_drawCurve(shape, -8, 0, 0, -8);
  SWFShape_drawLine(shape, 0, -32);
  SWFShape_drawCurve(shape, 0, -8, 8, 0);
  return shape;
}

static void addScript(SWFButton button, int conditions, const char *script) {
  SWFAction action = compileSWFActionCode(script);
  SWFButton_addAction(button, action, conditions);
  destroySWFAction(action); /* the button keeps its own copy */
}

int main(void) {
  SWFMovie movie = newSWFMovie();
  SWFMovie_setDimension(movie, 320, 240);
  SWFMovie_setRate(movie, 12);
  SWFMovie_setBackground(movie, 0xF0, 0xF0, 0xF0);

  SWFShape up = box(0xC0, 0xC0, 0xC0);
  SWFShape over = box(0x80, 0xC0, 0xFF);
  SWFShape down = box(0x20, 0x50, 0xA0);

  SWFButton button = newSWFButton();
  SWFButton_addShape(button, SWFCHARACTER(up), SWFBUTTON_UP);
  /* The over shape is also the area that reacts to the pointer. */
  SWFButton_addShape(button, SWFCHARACTER(over), SWFBUTTON_OVER | SWFBUTTON_HIT);
  SWFButtonRecord pressed = SWFButton_addCharacter(button, SWFCHARACTER(down), SWFBUTTON_DOWN);
  SWFButtonRecord_moveTo(pressed, 0, 2);
  addScript(button, SWFBUTTON_OVERUP_TO_OVERDOWN, "trace(\"press\");");
  addScript(button, SWFBUTTON_OVERDOWN_TO_OVERUP, "trace(\"release\");");
  addScript(button, SWFBUTTON_KEYPRESS(' '), "trace(\"space\");");

  /* A decaying square wave, unsigned 8-bit samples around 128. */
  static unsigned char tick[TICK_SAMPLES];
  for (int i = 0; i < TICK_SAMPLES; ++i) {
    int amplitude = 100 * (TICK_SAMPLES - i) / TICK_SAMPLES;
    tick[i] = (unsigned char)(128 + ((i / 6) % 2 ? amplitude : -amplitude));
  }
  SWFInput tickInput = newSWFInput_buffer(tick, (int)sizeof tick);
  SWFSound sound = newSWFSound_fromInput(tickInput, SWF_SOUND_NOT_COMPRESSED_LE | SWF_SOUND_11KHZ |
                                                        SWF_SOUND_8BITS | SWF_SOUND_MONO);
  SWFButton_addSound(button, sound, SWFBUTTON_OVERUP_TO_OVERDOWN);

  SWFDisplayItem item = SWFMovie_add(movie, SWFBLOCK(button));
  SWFDisplayItem_moveTo(item, 100, 96);
  SWFMovie_add(movie, SWFBLOCK(compileSWFActionCode("stop();")));
  SWFMovie_nextFrame(movie);

  int size = SWFMovie_save(movie, "button.swf", -1);
  printf("button.swf: %d bytes\n", size);

  destroySWFMovie(movie); /* with the sound, which the movie defined */
  destroySWFButton(button);
  destroySWFShape(up);
  destroySWFShape(over);
  destroySWFShape(down);
  destroySWFInput(tickInput);
  return size > 0 ? 0 : 1;
}
