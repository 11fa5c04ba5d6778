// linestyle.cpp -- line styles and the LINESTYLEARRAY / MORPHLINESTYLEARRAY
// records.
#include "blocks/linestyle.h"

#include "blocks/fillstyle.h"
#include "tulo.h"

namespace {

// Writes three bytes in the order red, green, blue, and a fourth for alpha only on request, so the
// flag fixes the size of the record.
void writeColour(SWFOutput out, SWFLineStyle line, bool withAlpha) {
  SWFOutput_writeUInt8(out, line->r);
  SWFOutput_writeUInt8(out, line->g);
  SWFOutput_writeUInt8(out, line->b);
  if (withAlpha) SWFOutput_writeUInt8(out, line->a);
}

}  // namespace

// Values are narrowed, not clamped: a width of 65537 is stored as 1, a colour value of 256 as 0.
SWFLineStyle newSWFLineStyle(int width, int r, int g, int b, int a) {
  SWFLineStyle line = tulo::newRecord<SWFLineStyle_s>();
  line->width = static_cast<unsigned short>(width);
  line->r = static_cast<byte>(r);
  line->g = static_cast<byte>(g);
  line->b = static_cast<byte>(b);
  line->a = static_cast<byte>(a);
  return line;
}

void destroySWFLineStyle(SWFLineStyle line) { free(line); }

// Narrows its arguments just as newSWFLineStyle does, so the values a style was made from still
// match it: 65537 compares equal to the stored 1.
byte SWFLineStyle_equals(SWFLineStyle line, int width, int r, int g, int b, int a) {
  return line->width == static_cast<unsigned short>(width) &&
         line->r == static_cast<byte>(r) && line->g == static_cast<byte>(g) &&
         line->b == static_cast<byte>(b) && line->a == static_cast<byte>(a);
}

unsigned short SWFLineStyle_getWidth(SWFLineStyle line) { return line->width; }

void SWFOutput_writeLineStyles(SWFOutput out, SWFLineStyle *lines, int nLines,
                               SWFBlocktype shapeType) {
  // For any other shape type the alpha is dropped, and an entry takes 5 bytes instead of 6.
  const bool withAlpha = (shapeType == SWF_DEFINESHAPE3);
  SWFOutput_writeStyleCount(out, nLines);
  for (int i = 0; i < nLines; ++i) {
    SWFOutput_writeUInt16(out, lines[i]->width);
    writeColour(out, lines[i], withAlpha);
  }
}

void SWFOutput_writeMorphLineStyles(SWFOutput out, SWFLineStyle *lines1, int nLines1,
                                    SWFLineStyle *lines2, int nLines2) {
  SWF_assert(nLines1 == nLines2);
  // One count serves both lists, so entries of lines2 beyond nLines1 are not written.
  SWFOutput_writeStyleCount(out, nLines1);
  for (int i = 0; i < nLines1; ++i) {
    // Without a partner (the failed assertion above) the start style stands
    // for both ends: the count and the start shape's indices stay valid.
    SWFLineStyle start = lines1[i];
    SWFLineStyle end = (i < nLines2) ? lines2[i] : start;
    // Both widths come before both colours, and alpha is unconditional here: 2 + 2 + 4 + 4 = 12
    // bytes per pair.
    SWFOutput_writeUInt16(out, start->width);
    SWFOutput_writeUInt16(out, end->width);
    writeColour(out, start, true);
    writeColour(out, end, true);
  }
}
