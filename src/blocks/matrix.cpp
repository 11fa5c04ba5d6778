// matrix.cpp -- SWFMatrix, the 2x3 transform of placements, fills and text,
// and the MATRIX record: optional scale and rotate parts with 16.16 terms,
// then the twip translation, each part with its own 5-bit width.
//
// The 2x2 part is [[scaleX, rotate0], [rotate1, scaleY]] acting on row
// vectors, so a product A*B applies A first and B second.
#include "blocks/matrix.h"

#include <algorithm>
#include <cmath>

#include "tulo.h"

namespace {

constexpr int kMatrixWidthBits = 5;
constexpr float kFixed16One = 65536.0f;  // 1.0 in 16.16 fixed point
constexpr double kPi = 3.14159265358979323846;

int toFixed16(float term) { return static_cast<int>(std::floor(term * kFixed16One)); }

// Both scale terms 0 counts as "no scale": the all-zero starting matrix of
// display items and texts is written as the identity.
bool hasScale(SWFMatrix m) {
  return !((m->scaleX == 0 && m->scaleY == 0) || (m->scaleX == 1 && m->scaleY == 1));
}

bool hasRotate(SWFMatrix m) { return !(m->rotate0 == 0 && m->rotate1 == 0); }

int pairWidth(int a, int b) { return std::max(SWFOutput_numSBits(a), SWFOutput_numSBits(b)); }

int translateWidth(SWFMatrix m) {
  if (m->translateX == 0 && m->translateY == 0) return 0;
  return pairWidth(m->translateX, m->translateY);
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
  store2x2(ma, product2x2(ma, mb));
  ma->translateX = static_cast<int>(tx * mb->scaleX + ty * mb->rotate1 + mb->translateX);
  ma->translateY = static_cast<int>(tx * mb->rotate0 + ty * mb->scaleY + mb->translateY);
}

// Note the transpose: here rotate0 weighs y in the new x.
void SWFMatrix_apply(SWFMatrix m, double *x, double *y, int xlate) {
  if (!m) return;
  int nx = static_cast<int>(m->scaleX * *x + m->rotate0 * *y);
  int ny = static_cast<int>(m->rotate1 * *x + m->scaleY * *y);
  if (xlate) {
    nx += m->translateX;
    ny += m->translateY;
  }
  *x = nx;
  *y = ny;
}

int SWFMatrix_numBits(SWFMatrix matrix) {
  int bits = 2 + kMatrixWidthBits;  // the two part flags and the translate width
  if (hasScale(matrix)) bits += kMatrixWidthBits + 2 * pairWidth(toFixed16(matrix->scaleX), toFixed16(matrix->scaleY));
  if (hasRotate(matrix))
    bits += kMatrixWidthBits + 2 * pairWidth(toFixed16(matrix->rotate0), toFixed16(matrix->rotate1));
  return bits + 2 * translateWidth(matrix);
}

void SWFOutput_writeMatrix(SWFOutput out, SWFMatrix matrix) {
  SWFOutput_byteAlign(out);
  if (hasScale(matrix)) {
    const int sx = toFixed16(matrix->scaleX), sy = toFixed16(matrix->scaleY);
    const int width = pairWidth(sx, sy);
    SWFOutput_writeBits(out, 1, 1);
    SWFOutput_writeBits(out, width, kMatrixWidthBits);
    SWFOutput_writeSBits(out, sx, width);
    SWFOutput_writeSBits(out, sy, width);
  } else {
    SWFOutput_writeBits(out, 0, 1);
  }
  if (hasRotate(matrix)) {
    const int r0 = toFixed16(matrix->rotate0), r1 = toFixed16(matrix->rotate1);
    const int width = pairWidth(r0, r1);
    SWFOutput_writeBits(out, 1, 1);
    SWFOutput_writeBits(out, width, kMatrixWidthBits);
    SWFOutput_writeSBits(out, r0, width);
    SWFOutput_writeSBits(out, r1, width);
  } else {
    SWFOutput_writeBits(out, 0, 1);
  }
  const int width = translateWidth(matrix);
  SWFOutput_writeBits(out, width, kMatrixWidthBits);
  if (width > 0) {
    SWFOutput_writeSBits(out, matrix->translateX, width);
    SWFOutput_writeSBits(out, matrix->translateY, width);
  }
}

}  // extern "C"
