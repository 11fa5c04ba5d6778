// fillstyle.cpp -- fill styles and the FILLSTYLEARRAY / MORPHFILLSTYLEARRAY
// records.  A fill style owns its matrix; the gradient or bitmap it shows
// stays its owner's.
#include "blocks/fillstyle.h"

#include <algorithm>

#include "blocks/character.h"
#include "blocks/gradient.h"
#include "tulo.h"

namespace {

// Fill kinds are tested by bits, as players do: 0 solid, 0x10 gradient,
// 0x40 bitmap.
constexpr int kGradientBit = 0x10;
constexpr int kBitmapBit = 0x40;
// A bitmap fill's default matrix maps one pixel to 20 twips, whatever the
// user scale.
constexpr float kTwipsPerPixel = 20.0f;
// Style counts above this are written as 0xFF and a UI16.
constexpr int kMaxShortCount = 254;
constexpr int kCountEscape = 0xFF;

bool isSolid(int type) { return type == FILLSTYLE_SOLID; }
bool isGradient(int type) { return (type & kGradientBit) != 0; }
bool isBitmap(int type) { return (type & kBitmapBit) != 0; }
bool isKnownKind(int type) { return isSolid(type) || isGradient(type) || isBitmap(type); }

SWFFillStyle newFillStyle(byte type, SWFMatrix matrix) {
  SWFFillStyle fill = tulo::newRecord<SWFFillStyle_s>();
  fill->type = type;
  fill->matrix = matrix;
  return fill;
}

int bitmapID(SWFFillStyle fill) {
  return SWFCharacter_getID(reinterpret_cast<SWFCharacter>(fill->data.bitmap));
}

// An empty solid fill in place of a style the writer cannot encode, so that
// the array still holds as many entries as its count says.
void writeTransparent(SWFOutput out, bool withAlpha) {
  SWFOutput_writeUInt8(out, FILLSTYLE_SOLID);
  for (int i = 0; i < (withAlpha ? 4 : 3); ++i) SWFOutput_writeUInt8(out, 0);
}

void writeSolid(SWFOutput out, SWFFillStyle fill, bool withAlpha) {
  SWFOutput_writeUInt8(out, fill->data.solid.r);
  SWFOutput_writeUInt8(out, fill->data.solid.g);
  SWFOutput_writeUInt8(out, fill->data.solid.b);
  if (withAlpha) SWFOutput_writeUInt8(out, fill->data.solid.a);
}

// The end style paired with start style i.  The pair must agree in kind (and
// bitmap); when it does not, or the end shape has fewer styles, the failed
// assertion is reported and the start style stands for both ends, so the
// record stays complete and every index the start shape uses is defined.
SWFFillStyle morphPartner(SWFFillStyle start, SWFFillStyle *fills2, int nFills2, int i) {
  if (i >= nFills2) return start;
  SWFFillStyle end = fills2[i];
  SWF_assert(start->type == end->type);
  if (start->type != end->type) return start;
  if (isBitmap(start->type)) {
    const bool sameBitmap = bitmapID(start) == bitmapID(end);
    SWF_assert(sameBitmap);
    if (!sameBitmap) return start;
  }
  return end;
}

}  // namespace

// ---------------------------------------------------------------- construction

SWFFillStyle newSWFSolidFillStyle(int r, int g, int b, int a) {
  SWFFillStyle fill = newFillStyle(FILLSTYLE_SOLID, nullptr);
  fill->data.solid.r = static_cast<byte>(r);
  fill->data.solid.g = static_cast<byte>(g);
  fill->data.solid.b = static_cast<byte>(b);
  fill->data.solid.a = static_cast<byte>(a);
  return fill;
}

SWFFillStyle newSWFGradientFillStyle(SWFGradient gradient, int flags) {
  const byte type = ((flags & 0xFF) == FILLSTYLE_RADIAL_GRADIENT) ? FILLSTYLE_RADIAL_GRADIENT
                                                                  : FILLSTYLE_LINEAR_GRADIENT;
  SWFFillStyle fill = newFillStyle(type, newSWFMatrix(1.0f, 0, 0, 1.0f, 0, 0));
  fill->data.gradient = gradient;
  return fill;
}

SWFFillStyle newSWFBitmapFillStyle(SWFBitmap bitmap, int flags) {
  const byte type = ((flags & 0xFF) == FILLSTYLE_CLIPPED_BITMAP) ? FILLSTYLE_CLIPPED_BITMAP
                                                                 : FILLSTYLE_TILED_BITMAP;
  SWFFillStyle fill =
      newFillStyle(type, newSWFMatrix(kTwipsPerPixel, 0, 0, kTwipsPerPixel, 0, 0));
  fill->data.bitmap = bitmap;
  return fill;
}

void destroySWFFillStyle(SWFFillStyle fill) {
  if (!fill) return;
  if (fill->matrix) destroySWFMatrix(fill->matrix);
  free(fill);
}

void SWFFill_setIdx(SWFFillStyle fill, int idx) { fill->idx = idx; }

int SWFFill_getIdx(SWFFillStyle fill) { return fill->idx; }

SWFMatrix SWFFillStyle_getMatrix(SWFFillStyle fill) { return fill->matrix; }

int SWFFillStyle_equals(SWFFillStyle fill1, SWFFillStyle fill2) {
  if (fill1->type != fill2->type) return 0;
  switch (fill1->type) {
    case FILLSTYLE_SOLID:
      return fill1->data.solid.r == fill2->data.solid.r &&
             fill1->data.solid.g == fill2->data.solid.g &&
             fill1->data.solid.b == fill2->data.solid.b &&
             fill1->data.solid.a == fill2->data.solid.a;
    case FILLSTYLE_LINEAR_GRADIENT:
    case FILLSTYLE_RADIAL_GRADIENT:
      return fill1->data.gradient == fill2->data.gradient;
    case FILLSTYLE_TILED_BITMAP:
    case FILLSTYLE_CLIPPED_BITMAP:
      return fill1->data.bitmap == fill2->data.bitmap;
    default:
      SWF_error("Unknown fill type");
      return 0;
  }
}

// ---------------------------------------------------------------- records

void SWFOutput_writeStyleCount(SWFOutput out, int count) {
  if (count > kMaxShortCount) {
    SWFOutput_writeUInt8(out, kCountEscape);
    SWFOutput_writeUInt16(out, count);
  } else {
    SWFOutput_writeUInt8(out, count);
  }
}

void SWFOutput_writeFillStyles(SWFOutput out, SWFFillStyle *fills, int nFills,
                               SWFBlocktype shapeType) {
  const bool withAlpha = (shapeType == SWF_DEFINESHAPE3);
  SWFOutput_writeStyleCount(out, nFills);
  for (int i = 0; i < nFills; ++i) {
    SWFFillStyle fill = fills[i];
    if (!isKnownKind(fill->type)) {
      SWF_error("Unknown fill type: %i", fill->type);
      writeTransparent(out, withAlpha);
      continue;
    }
    SWFOutput_writeUInt8(out, fill->type);
    if (isSolid(fill->type)) {
      writeSolid(out, fill, withAlpha);
    } else if (isGradient(fill->type)) {
      SWFOutput_writeMatrix(out, fill->matrix);
      SWFOutput_writeGradient(out, fill->data.gradient, shapeType);
    } else {
      SWFOutput_writeUInt16(out, bitmapID(fill));
      SWFOutput_writeMatrix(out, fill->matrix);
    }
  }
}

void SWFOutput_writeMorphFillStyles(SWFOutput out, SWFFillStyle *fills1, int nFills1,
                                    SWFFillStyle *fills2, int nFills2) {
  SWF_assert(nFills1 == nFills2);
  SWFOutput_writeStyleCount(out, nFills1);
  for (int i = 0; i < nFills1; ++i) {
    SWFFillStyle start = fills1[i];
    if (!isKnownKind(start->type)) {
      SWF_assert(0);
      writeTransparent(out, true);
      for (int c = 0; c < 4; ++c) SWFOutput_writeUInt8(out, 0);  // the end colour
      continue;
    }
    SWFFillStyle end = morphPartner(start, fills2, nFills2, i);
    SWFOutput_writeUInt8(out, start->type);
    if (isSolid(start->type)) {
      writeSolid(out, start, true);
      writeSolid(out, end, true);
    } else if (isGradient(start->type)) {
      SWFOutput_writeMatrix(out, start->matrix);
      SWFOutput_writeMatrix(out, end->matrix);
      SWFOutput_writeMorphGradient(out, start->data.gradient, end->data.gradient);
    } else {
      SWFOutput_writeUInt16(out, bitmapID(start));
      SWFOutput_writeMatrix(out, start->matrix);
      SWFOutput_writeMatrix(out, end->matrix);
    }
  }
}
