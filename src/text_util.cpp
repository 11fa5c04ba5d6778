// text_util.cpp -- the user-unit forms of the font metrics and of the static
// text and text field operations: queries divide by Tulo_scale, setters
// multiply by it and round to the nearest twip, halves up.
#include "text_util.h"

#include "tulo.h"

// Converts between user units and twips around the scaled font, static text and text field
// functions. Getters divide by Tulo_scale as it stands at the call, so a later change of scale
// changes what they return: at the default 20, 240 twips read as 12. Setters check their floats
// first and reach the scaled setter only with whole twips; a refused value is reported through
// SWF_error. The two groups of setters differ on finite values too large for an int: static text
// pins them, text fields refuse them.
float SWFFont_getStringWidth(SWFFont font, const unsigned char *string) {
  return SWFFont_getScaledStringWidth(font, reinterpret_cast<const char *>(string)) / Tulo_scale;
}

float SWFFont_getUTF8StringWidth(SWFFont font, const unsigned char *string) {
  return SWFFont_getScaledUTF8StringWidth(font, reinterpret_cast<const char *>(string)) / Tulo_scale;
}

// The caller gives the length, which is passed on unchanged; the SWFText form takes none.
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

// The finite check has to come before toTwips, which would turn NaN into INT_MAX instead of
// refusing it. A finite height that is too large still goes through, pinned: 2e8 at scale 20
// becomes INT_MAX.
void SWFText_setHeight(SWFText text, float height) {
  if (!tulo::allFinite(__func__, {height})) return;
  SWFText_setScaledHeight(text, tulo::toTwips(height));
}

void SWFText_setSpacing(SWFText text, float spacing) {
  if (!tulo::allFinite(__func__, {spacing})) return;
  SWFText_setScaledSpacing(text, tulo::toTwips(spacing));
}

// Both coordinates are checked before the move, so a bad y does not let x through alone.
void SWFText_moveTo(SWFText text, float x, float y) {
  if (!tulo::allFinite(__func__, {x, y})) return;
  SWFText_scaledMoveTo(text, tulo::toTwips(x), tulo::toTwips(y));
}

// ---- text fields -------------------------------------------------------------
//
// The twips of a value that has none (NaN, infinite, beyond the int range)
// are refused: the call changes nothing.

void SWFTextField_setBounds(SWFTextField field, float width, float height) {
  // Filled in argument order, width then height. A height out of range can be refused after
  // twips[0] is written, but the setter is then not called.
  int twips[2];
  if (!tulo::checkedTwips(__func__, {width, height}, twips)) return;
  SWFTextField_setScaledBounds(field, twips[0], twips[1]);
}

// Sets the font height; the height of the field itself goes through SWFTextField_setFieldHeight.
void SWFTextField_setHeight(SWFTextField field, float height) {
  // Left uninitialised on purpose of the check: it holds a value only when checkedTwips returns
  // true.
  int twips;
  if (tulo::checkedTwips(__func__, {height}, &twips)) SWFTextField_setScaledFontHeight(field, twips);
}

void SWFTextField_setFieldHeight(SWFTextField field, float height) {
  int twips;
  if (tulo::checkedTwips(__func__, {height}, &twips)) SWFTextField_setScaledFieldHeight(field, twips);
}

void SWFTextField_setLeftMargin(SWFTextField field, float leftMargin) {
  int twips;
  if (tulo::checkedTwips(__func__, {leftMargin}, &twips)) SWFTextField_setScaledLeftMargin(field, twips);
}

void SWFTextField_setRightMargin(SWFTextField field, float rightMargin) {
  int twips;
  if (tulo::checkedTwips(__func__, {rightMargin}, &twips)) SWFTextField_setScaledRightMargin(field, twips);
}

// The sign is not checked at this level: -1.5 at scale 20 is passed on as -30.
void SWFTextField_setIndentation(SWFTextField field, float indentation) {
  int twips;
  if (tulo::checkedTwips(__func__, {indentation}, &twips)) SWFTextField_setScaledIndentation(field, twips);
}

void SWFTextField_setLineSpacing(SWFTextField field, float lineSpacing) {
  int twips;
  if (tulo::checkedTwips(__func__, {lineSpacing}, &twips)) SWFTextField_setScaledLineSpacing(field, twips);
}

void SWFTextField_setPadding(SWFTextField field, float padding) {
  int twips;
  if (tulo::checkedTwips(__func__, {padding}, &twips)) SWFTextField_setScaledPadding(field, twips);
}
