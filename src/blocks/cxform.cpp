// cxform.cpp -- SWFCXform, the colour transform of a placement, and its
// CXFORM record (three channels) or CXFORMWITHALPHA (four: PlaceObject2 and
// the button records of DefineButton2).
#include "blocks/cxform.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "tulo.h"

namespace {

constexpr int kCXformWidthBits = 4;  // size of the record's width field
constexpr int kCXformMaxWidth = (1 << kCXformWidthBits) - 1;
constexpr int kFixed8One = 256;      // 1.0 in 8.8 fixed point

// floor(mult * 256).  Beyond the int range (or NaN) the value is pinned to
// the range's end, which the record writer reports as out of scale.
int toFixed8(float mult) {
  const double v = std::floor(static_cast<double>(mult * static_cast<float>(kFixed8One)));
  if (!(v >= static_cast<double>(INT_MIN))) return v < 0 ? INT_MIN : INT_MAX;
  if (v > static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(v);
}

}  // namespace

extern "C" {

SWFCXform newSWFCXform(int rAdd, int gAdd, int bAdd, int aAdd, float rMult, float gMult, float bMult,
                       float aMult) {
  SWFCXform cx = tulo::newRecord<SWFCXform_s>();
  SWFCXform_setColorAdd(cx, rAdd, gAdd, bAdd, aAdd);
  // Identity multipliers stay when the ones given are refused.
  cx->rMult = cx->gMult = cx->bMult = cx->aMult = kFixed8One;
  SWFCXform_setColorMult(cx, rMult, gMult, bMult, aMult);
  return cx;
}

SWFCXform newSWFAddCXform(int rAdd, int gAdd, int bAdd, int aAdd) {
  return newSWFCXform(rAdd, gAdd, bAdd, aAdd, 1.0f, 1.0f, 1.0f, 1.0f);
}

SWFCXform newSWFMultCXform(float rMult, float gMult, float bMult, float aMult) {
  return newSWFCXform(0, 0, 0, 0, rMult, gMult, bMult, aMult);
}

void SWFCXform_setColorAdd(SWFCXform cXform, int rAdd, int gAdd, int bAdd, int aAdd) {
  cXform->rAdd = rAdd;
  cXform->gAdd = gAdd;
  cXform->bAdd = bAdd;
  cXform->aAdd = aAdd;
}

void SWFCXform_setColorMult(SWFCXform cXform, float rMult, float gMult, float bMult, float aMult) {
  if (!tulo::allFinite(__func__, {rMult, gMult, bMult, aMult})) return;
  cXform->rMult = toFixed8(rMult);
  cXform->gMult = toFixed8(gMult);
  cXform->bMult = toFixed8(bMult);
  cXform->aMult = toFixed8(aMult);
}

void destroySWFCXform(SWFCXform cXform) { free(cXform); }

void SWFOutput_writeCXform(SWFOutput out, SWFCXform cx, SWFBlocktype type) {
  // PlaceObject2 and the records of DefineButton2 carry alpha.
  const int channels = (type == SWF_PLACEOBJECT2 || type == SWF_DEFINEBUTTON2) ? 4 : 3;
  const int mult[4] = {cx->rMult, cx->gMult, cx->bMult, cx->aMult};
  const int add[4] = {cx->rAdd, cx->gAdd, cx->bAdd, cx->aAdd};
  // All four channels set the flags, even when alpha is not written: the
  // three-channel form of an alpha-only offset is 84 00, not 00.
  const bool hasAdd = std::any_of(add, add + 4, [](int v) { return v != 0; });
  const bool hasMult = std::any_of(mult, mult + 4, [](int v) { return v != kFixed8One; });
  int width = 0;
  for (int c = 0; c < channels; ++c) {
    if (hasAdd) width = std::max(width, SWFOutput_numSBits(add[c]));
    if (hasMult) width = std::max(width, SWFOutput_numSBits(mult[c]));
  }
  SWFOutput_byteAlign(out);
  if (width > kCXformMaxWidth) {
    SWF_error("color transform data out of scale");
    // The handler may return: leave the empty transform (no flags, width
    // 0), one zero byte, instead of a record the player would misread.
    SWFOutput_writeBits(out, 0, 2 + kCXformWidthBits);
    return;
  }
  SWFOutput_writeBits(out, hasAdd, 1);  // order: add flag, then mult flag
  SWFOutput_writeBits(out, hasMult, 1);
  SWFOutput_writeBits(out, width, kCXformWidthBits);
  for (int c = 0; hasMult && c < channels; ++c) SWFOutput_writeSBits(out, mult[c], width);
  for (int c = 0; hasAdd && c < channels; ++c) SWFOutput_writeSBits(out, add[c], width);
}

}  // extern "C"
