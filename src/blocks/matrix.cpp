// matrix.cpp -- SWFMatrix, the 2x3 transform of placements, fills and text,
// and the MATRIX record: optional scale and rotate parts with 16.16 terms,
// then the twip translation, each part with its own 5-bit width.
//
// The 2x2 part is [[scaleX, rotate0], [rotate1, scaleY]] acting on row
// vectors, so a product A*B applies A first and B second.
#include "blocks/matrix.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "tulo.h"

namespace {

constexpr int kMatrixWidthBits = 5;
constexpr float kFixed16One = 65536.0f;  // 1.0 in 16.16 fixed point
constexpr double kPi = 3.14159265358979323846;

constexpr int kMatrixMaxWidth = (1 << kMatrixWidthBits) - 1;
constexpr double kFieldLimit = 1073741824.0;  // 2^30: the first magnitude needing 32 bits

// Both scale terms 0 counts as "no scale": the all-zero starting matrix of
// display items and texts is written as the identity.
bool hasScale(const SWFMatrix_s *m) {
  return !((m->scaleX == 0 && m->scaleY == 0) || (m->scaleX == 1 && m->scaleY == 1));
}

bool hasRotate(const SWFMatrix_s *m) { return !(m->rotate0 == 0 && m->rotate1 == 0); }

int pairWidth(int a, int b) { return std::max(SWFOutput_numSBits(a), SWFOutput_numSBits(b)); }

// The record's fields, computed once for the writer and for numBits.
struct Fields {
  bool fits = true;  // every field within the 31 bits the width field allows
  bool scale = false, rotate = false;
  int sx = 0, sy = 0, scaleWidth = 0;
  int r0 = 0, r1 = 0, rotateWidth = 0;
  int translateWidth = 0;
};

// floor(term * 65536) as 16.16, or false when it needs 32 bits or more (a
// NaN never fits).
bool toFixed16(float term, int *fixed) {
  const double v = std::floor(static_cast<double>(term * kFixed16One));
  if (!(v > -kFieldLimit && v < kFieldLimit)) return false;
  *fixed = static_cast<int>(v);
  return true;
}

Fields fieldsOf(const SWFMatrix_s *m) {
  Fields f;
  if (hasScale(m)) {
    f.scale = true;
    f.fits &= toFixed16(m->scaleX, &f.sx) && toFixed16(m->scaleY, &f.sy);
    f.scaleWidth = pairWidth(f.sx, f.sy);
  }
  if (hasRotate(m)) {
    f.rotate = true;
    f.fits &= toFixed16(m->rotate0, &f.r0) && toFixed16(m->rotate1, &f.r1);
    f.rotateWidth = pairWidth(f.r0, f.r1);
  }
  if (m->translateX != 0 || m->translateY != 0) f.translateWidth = pairWidth(m->translateX, m->translateY);
  f.fits &= f.translateWidth <= kMatrixMaxWidth;
  return f;
}

// The truncation toward zero of each value is an int: otherwise reported,
// naming the operation, and false; the caller changes nothing.
bool truncatesToInt(const char *operation, std::initializer_list<double> values) {
  if (!tulo::allFinite(operation, values)) return false;
  for (double v : values) {
    if (!(std::trunc(v) >= INT_MIN && std::trunc(v) <= INT_MAX)) {
      tulo::reportBeyondTwips(operation);
      return false;
    }
  }
  return true;
}

struct Product {
  float scaleX, rotate0, rotate1, scaleY;
};

// The 2x2 part of a*b.
Product product2x2(SWFMatrix a, SWFMatrix b) {
  return {a->scaleX * b->scaleX + a->rotate0 * b->rotate1,
          a->scaleX * b->rotate0 + a->rotate0 * b->scaleY,
          a->rotate1 * b->scaleX + a->scaleY * b->rotate1,
          a->rotate1 * b->rotate0 + a->scaleY * b->scaleY};
}

void store2x2(SWFMatrix m, const Product &p) {
  m->scaleX = p.scaleX;
  m->rotate0 = p.rotate0;
  m->rotate1 = p.rotate1;
  m->scaleY = p.scaleY;
}

}  // namespace

namespace tulo {

bool matrixFits(const SWFMatrix_s &matrix) { return fieldsOf(&matrix).fits; }

}  // namespace tulo

extern "C" {

SWFMatrix newSWFMatrix(float a, float b, float c, float d, int x, int y) {
  SWFMatrix m = tulo::newRecord<SWFMatrix_s>();
  SWFMatrix_set(m, a, b, c, d, x, y);
  return m;
}

void SWFMatrix_set(SWFMatrix m, float a, float b, float c, float d, int x, int y) {
  m->scaleX = a;
  m->rotate0 = b;
  m->rotate1 = c;
  m->scaleY = d;
  m->translateX = x;
  m->translateY = y;
}

SWFMatrix SWFMatrix_dup(SWFMatrix matrix) {
  return newSWFMatrix(matrix->scaleX, matrix->rotate0, matrix->rotate1, matrix->scaleY,
                      matrix->translateX, matrix->translateY);
}

void destroySWFMatrix(SWFMatrix matrix) { free(matrix); }

void SWFMatrix_clearTranslate(SWFMatrix matrix) {
  matrix->translateX = 0;
  matrix->translateY = 0;
}

void SWFMatrix_clearTransform(SWFMatrix matrix) {
  matrix->scaleX = 1;
  matrix->rotate0 = 0;
  matrix->rotate1 = 0;
  matrix->scaleY = 1;
}

void SWFMatrix_translate(SWFMatrix matrix, int dx, int dy) {
  matrix->translateX += dx;
  matrix->translateY += dy;
}

void SWFMatrix_moveTo(SWFMatrix matrix, int x, int y) {
  matrix->translateX = x;
  matrix->translateY = y;
}

void SWFMatrix_scale(SWFMatrix matrix, float factor) {
  matrix->scaleX *= factor;
  matrix->rotate0 *= factor;
  matrix->rotate1 *= factor;
  matrix->scaleY *= factor;
}

void SWFMatrix_scaleXY(SWFMatrix matrix, float xScale, float yScale) {
  matrix->scaleX *= xScale;
  matrix->rotate0 *= xScale;
  matrix->rotate1 *= yScale;
  matrix->scaleY *= yScale;
}

SWFMatrix newSWFRotateMatrix(float degrees) {
  // The angle is rounded to float first: at 90 degrees it lands just above
  // pi/2 and the cosine comes out as a tiny negative number.
  const float r = static_cast<float>(degrees * kPi / 180.0);
  const float c = static_cast<float>(std::cos(static_cast<double>(r)));
  const float s = static_cast<float>(std::sin(static_cast<double>(r)));
  return newSWFMatrix(c, s, -s, c, 0, 0);
}

void SWFMatrix_rotate(SWFMatrix matrix, float degrees) {
  SWFMatrix rotation = newSWFRotateMatrix(degrees);
  SWFMatrix_leftMultiply(rotation, matrix);
  destroySWFMatrix(rotation);
}

void SWFMatrix_leftMultiply(SWFMatrix ma, SWFMatrix mb) { store2x2(mb, product2x2(ma, mb)); }

void SWFMatrix_multiply(SWFMatrix ma, SWFMatrix mb) {
  const float tx = static_cast<float>(ma->translateX);
  const float ty = static_cast<float>(ma->translateY);
  const double x = tx * mb->scaleX + ty * mb->rotate1 + mb->translateX;
  const double y = tx * mb->rotate0 + ty * mb->scaleY + mb->translateY;
  if (!truncatesToInt(__func__, {x, y})) return;
  store2x2(ma, product2x2(ma, mb));
  ma->translateX = static_cast<int>(x);
  ma->translateY = static_cast<int>(y);
}

// Note the transpose: here rotate0 weighs y in the new x.
void SWFMatrix_apply(SWFMatrix m, double *x, double *y, int xlate) {
  if (!m) return;
  const double nx = m->scaleX * *x + m->rotate0 * *y;
  const double ny = m->rotate1 * *x + m->scaleY * *y;
  if (!truncatesToInt(__func__, {nx, ny})) return;
  int64_t ix = static_cast<int>(nx), iy = static_cast<int>(ny);
  if (xlate) {
    ix += m->translateX;
    iy += m->translateY;
  }
  *x = static_cast<double>(ix);
  *y = static_cast<double>(iy);
}

// A matrix too large for the record is written, and measured, as the
// identity (see SWFOutput_writeMatrix).
int SWFMatrix_numBits(SWFMatrix matrix) {
  const Fields f = fieldsOf(matrix);
  int bits = 2 + kMatrixWidthBits;  // the two part flags and the translate width
  if (!f.fits) return bits;
  if (f.scale) bits += kMatrixWidthBits + 2 * f.scaleWidth;
  if (f.rotate) bits += kMatrixWidthBits + 2 * f.rotateWidth;
  return bits + 2 * f.translateWidth;
}

void SWFOutput_writeMatrix(SWFOutput out, SWFMatrix matrix) {
  SWFOutput_byteAlign(out);
  const Fields f = fieldsOf(matrix);
  if (!f.fits) {
    SWF_error("SWFMatrix too large for file format");
    // The handler may return: leave the identity (no scale, no rotate,
    // translate width 0) instead of a record the player would misread.
    SWFOutput_writeBits(out, 0, 2 + kMatrixWidthBits);
    return;
  }
  SWFOutput_writeBits(out, f.scale, 1);
  if (f.scale) {
    SWFOutput_writeBits(out, f.scaleWidth, kMatrixWidthBits);
    SWFOutput_writeSBits(out, f.sx, f.scaleWidth);
    SWFOutput_writeSBits(out, f.sy, f.scaleWidth);
  }
  SWFOutput_writeBits(out, f.rotate, 1);
  if (f.rotate) {
    SWFOutput_writeBits(out, f.rotateWidth, kMatrixWidthBits);
    SWFOutput_writeSBits(out, f.r0, f.rotateWidth);
    SWFOutput_writeSBits(out, f.r1, f.rotateWidth);
  }
  SWFOutput_writeBits(out, f.translateWidth, kMatrixWidthBits);
  if (f.translateWidth > 0) {
    SWFOutput_writeSBits(out, matrix->translateX, f.translateWidth);
    SWFOutput_writeSBits(out, matrix->translateY, f.translateWidth);
  }
}

}  // extern "C"
