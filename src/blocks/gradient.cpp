// gradient.cpp -- colour stops of gradient fills and their two records:
// GRADIENT (DefineShape/2/3, alpha only in DefineShape3) and MORPHGRADIENT
// (DefineMorphShape, always with alpha).  A gradient owns nothing.
#include "blocks/gradient.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "tulo.h"

namespace {

constexpr double kRatioScale = 255.0;  // ratio 1.0 is the last position, 255

// floor(ratio * 255) as an int, cut to its low 8 bits: 1.01 gives 257 and
// stores 1, -0.1 gives -26 and stores 230.  False when the product has no
// int value.
bool ratioByte(float ratio, byte *stored) {
  const double v = std::floor(static_cast<double>(ratio) * kRatioScale);
  if (!(v >= INT_MIN && v <= INT_MAX)) return false;
  *stored = static_cast<byte>(static_cast<int>(v) & 0xFF);
  return true;
}

void writeEntry(SWFOutput out, const gradientEntry &e, bool withAlpha) {
  SWFOutput_writeUInt8(out, e.ratio);
  SWFOutput_writeUInt8(out, e.r);
  SWFOutput_writeUInt8(out, e.g);
  SWFOutput_writeUInt8(out, e.b);
  if (withAlpha) SWFOutput_writeUInt8(out, e.a);
}

int usedEntries(SWFGradient g) {
  return std::max(0, std::min(g->nGrads, SWF_GRADIENT_MAX_ENTRIES));
}

}  // namespace

SWFGradient newSWFGradient(void) { return tulo::newRecord<SWFGradient_s>(); }

void destroySWFGradient(SWFGradient gradient) { free(gradient); }

void SWFGradient_addEntry(SWFGradient gradient, float ratio, int r, int g, int b, int a) {
  if (gradient->nGrads >= SWF_GRADIENT_MAX_ENTRIES) return;
  byte stored;
  if (!tulo::allFinite(__func__, {ratio})) return;
  if (!ratioByte(ratio, &stored)) {
    SWF_error("%s: a ratio is beyond the int range; the call is ignored", __func__);
    return;
  }
  gradientEntry &e = gradient->entries[gradient->nGrads++];
  e.ratio = stored;
  e.r = static_cast<byte>(r);
  e.g = static_cast<byte>(g);
  e.b = static_cast<byte>(b);
  e.a = static_cast<byte>(a);
}

void SWFOutput_writeGradient(SWFOutput out, SWFGradient gradient, SWFBlocktype shapeType) {
  const int n = usedEntries(gradient);
  const bool withAlpha = (shapeType == SWF_DEFINESHAPE3);
  SWFOutput_writeUInt8(out, n);
  for (int i = 0; i < n; ++i) writeEntry(out, gradient->entries[i], withAlpha);
}

void SWFOutput_writeMorphGradient(SWFOutput out, SWFGradient gradient1, SWFGradient gradient2) {
  // Stops pair up by position; the longer gradient's extra stops are dropped.
  const int n = std::min(usedEntries(gradient1), usedEntries(gradient2));
  SWFOutput_writeUInt8(out, n);
  for (int i = 0; i < n; ++i) {
    writeEntry(out, gradient1->entries[i], true);
    writeEntry(out, gradient2->entries[i], true);
  }
}
