// text_util.cpp -- the user-unit forms of the font metrics and of the static
// text operations: queries divide by Tulo_scale, setters multiply by it and
// round to the nearest twip, halves up.
#include "text_util.h"

#include "tulo.h"

float SWFFont_getStringWidth(SWFFont font, const unsigned char *string) {
  return SWFFont_getScaledStringWidth(font, reinterpret_cast<const char *>(string)) / Tulo_scale;
}

float SWFFont_getUTF8StringWidth(SWFFont font, const unsigned char *string) {
  return SWFFont_getScaledUTF8StringWidth(font, reinterpret_cast<const char *>(string)) / Tulo_scale;
}

float SWFFont_getWideStringWidth(SWFFont font, const unsigned short *string, int len) {
  return SWFFont_getScaledWideStringWidth(font, string, len) / Tulo_scale;
}

float SWFFont_getAscent(SWFFont font) { return SWFFont_getScaledAscent(font) / Tulo_scale; }

float SWFFont_getDescent(SWFFont font) { return SWFFont_getScaledDescent(font) / Tulo_scale; }

float SWFFont_getLeading(SWFFont font) { return SWFFont_getScaledLeading(font) / Tulo_scale; }

// ---- static text -------------------------------------------------------------

float SWFText_getStringWidth(SWFText text, const unsigned char *string) {
  return SWFText_getScaledStringWidth(text, reinterpret_cast<const char *>(string)) / Tulo_scale;
}

float SWFText_getUTF8StringWidth(SWFText text, const unsigned char *string) {
  return SWFText_getScaledUTF8StringWidth(text, reinterpret_cast<const char *>(string)) / Tulo_scale;
}

float SWFText_getWideStringWidth(SWFText text, const unsigned short *string) {
  return SWFText_getScaledWideStringWidth(text, string) / Tulo_scale;
}

float SWFText_getAscent(SWFText text) { return SWFText_getScaledAscent(text) / Tulo_scale; }

float SWFText_getDescent(SWFText text) { return SWFText_getScaledDescent(text) / Tulo_scale; }

float SWFText_getLeading(SWFText text) { return SWFText_getScaledLeading(text) / Tulo_scale; }

void SWFText_setHeight(SWFText text, float height) {
  if (!tulo::allFinite(__func__, {height})) return;
  SWFText_setScaledHeight(text, tulo::toTwips(height));
}

void SWFText_setSpacing(SWFText text, float spacing) {
  if (!tulo::allFinite(__func__, {spacing})) return;
  SWFText_setScaledSpacing(text, tulo::toTwips(spacing));
}

void SWFText_moveTo(SWFText text, float x, float y) {
  if (!tulo::allFinite(__func__, {x, y})) return;
  SWFText_scaledMoveTo(text, tulo::toTwips(x), tulo::toTwips(y));
}
