// gradient.cpp -- colour stops of gradient fills and their two records:
// GRADIENT (DefineShape/2/3, alpha only in DefineShape3) and MORPHGRADIENT
// (DefineMorphShape, always with alpha).  A gradient owns nothing.
#include "blocks/gradient.h"

#include <algorithm>
#include <cmath>

#include "tulo.h"

namespace {

constexpr double kRatioScale = 255.0;  // ratio 1.0 is the last position, 255

// floor(ratio * 255) cut to its low 8 bits: 1.01 gives 257 and stores 1,
// -0.1 gives -26 and stores 230.  Computed modulo 256 in double so that a
// value beyond the int range has a defined result too.
byte ratioByte(float ratio) {
  double v = std::floor(static_cast<double>(ratio) * kRatioScale);
  if (!std::isfinite(v)) return 0;
  double low = std::fmod(v, 256.0);
  if (low < 0) low += 256.0;
  return static_cast<byte>(low);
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
  gradientEntry &e = gradient->entries[gradient->nGrads++];
  e.ratio = ratioByte(ratio);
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
