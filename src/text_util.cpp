// text_util.cpp -- the user-unit forms of the font metrics: each divides the
// font-unit query by Tulo_scale.
#include "text_util.h"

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
