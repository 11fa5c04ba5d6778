// Matrices: composition and the MATRIX record.
#include <gtest/gtest.h>

#include "blocks/matrix.h"
#include "blocks/output.h"
#include "refusals.hpp"
#include "testutil.hpp"

using tulotest::OutputPtr;
using tulotest::outputHex;

namespace {

// Checks matrix arithmetic through the struct's fields and the encoded record through exact bytes
// and bit counts. Most encoding tests build a matrix, write it to a new output and compare the
// size that SWFMatrix_numBits predicts with the bits that arrived. Terms are floats in memory and
// 16.16 integers in the record, while translations are ints throughout. Values the record or an
// int cannot hold must be reported through the message capture.
struct MatrixDeleter { void operator()(SWFMatrix m) const { destroySWFMatrix(m); } };
using MatrixPtr = std::unique_ptr<SWFMatrix_s, MatrixDeleter>;

// Counts the bits without the padding that fills the last byte: an identity record gives 7,
// although its hex shows a whole byte.
int bitsWritten(SWFOutput out) { return static_cast<int>(out->pos - out->buffer) * 8 + out->bitpos; }

struct MatrixCase {
  const char *name;
  // In the argument order of newSWFMatrix, which fills scaleX, rotate0, rotate1 and scaleY.
  float a, b, c, d;
  int x, y;
  const char *hex;
};

// The bits in the notes run: scale flag, then a 5-bit width and two terms if it is set; the same
// for rotation; then a 5-bit translate width and two values. The scale part is left out when both
// scales are 1, and also when both are 0, so the first two rows give the same byte.
const MatrixCase kMatrixCases[] = {
    {"identity", 1, 0, 0, 1, 0, 0, "00"},
    {"all zero", 0, 0, 0, 0, 0, 0, "00"},
    // 0 | 0 | 01000 | 01100100 | 10011100 | pad
    {"translate 100 -100", 1, 0, 0, 1, 100, -100, "10 C9 38"},
    // 1 10011 | 131072 in 19 bits, twice | 0 | 00000 : 50 bits
    {"scale 2", 2, 0, 0, 2, 0, 0, "CD 00 00 20 00 00 00"},
    // 1 00010 | 11 11 (the 16.16 values -1, -1) | 1 10010 | 65536 and -65536 in
    // 18 bits | 00000 : 57 bits
    {"rotated 90 as built", -6.3e-8f, 1, -1, -6.3e-8f, 0, 0, "8B F2 40 00 30 00 00 00"},
    // -0.1 -> floor(-6553.6) = -6554, numSBits 14:
    // 0 | 1 01110 | 10011001100110 00000000000000 | 00000
    {"rotate terms -0.1 and 0", 1, -0.1f, 0, 1, 0, 0, "5D 33 30 00 00"},
    // scale 1 and 0 is a present scale part: 1 10010 | 65536 in 18 | 0 in 18 | 0 | 00000
    {"scale x only", 1, 0, 0, 0, 0, 0, "C9 00 00 00 00 00"},
    // translate width from 1: numSBits(1) = 2: 0 0 00010 | 01 00 | pad
    {"translate 1 0", 1, 0, 0, 1, 1, 0, "04 80"},
};

TEST(Matrix, Encodes) {
  for (const MatrixCase &c : kMatrixCases) {
    SCOPED_TRACE(c.name);
    MatrixPtr m(newSWFMatrix(c.a, c.b, c.c, c.d, c.x, c.y));
    OutputPtr out(newSWFOutput());
    SWFOutput_writeMatrix(out.get(), m.get());
    // The prediction leaves out padding: translating by 100 and -100 takes 1 + 1 + 5 + 2 * 8 = 23
    // bits, stored in 3 bytes.
    EXPECT_EQ(SWFMatrix_numBits(m.get()), bitsWritten(out.get()));
    EXPECT_EQ(outputHex(out.get()), c.hex);
  }
}

TEST(Matrix, RecordStartsOnAByte) {
  MatrixPtr m(newSWFMatrix(1, 0, 0, 1, 0, 0));
  OutputPtr out(newSWFOutput());
  SWFOutput_writeBits(out.get(), 1, 1);
  // The single 1 bit is padded to 80 first, so the record begins in the second byte.
  SWFOutput_writeMatrix(out.get(), m.get());
  EXPECT_EQ(outputHex(out.get()), "80 00");
}

TEST(Matrix, RotateMatrixOf90) {
  MatrixPtr m(newSWFRotateMatrix(90));
  EXPECT_LT(m->scaleX, 0.0f);  // the float angle is just above pi/2
  EXPECT_GT(m->scaleX, -1e-6f);
  EXPECT_FLOAT_EQ(m->rotate0, 1.0f);
  EXPECT_FLOAT_EQ(m->rotate1, -1.0f);
  EXPECT_EQ(m->scaleY, m->scaleX);
  OutputPtr out(newSWFOutput());
  SWFOutput_writeMatrix(out.get(), m.get());
  // Same bytes as the "rotated 90 as built" row, though the residue differs: flooring turns any
  // term from -1/65536 up to just below 0 into the 16.16 value -1.
  EXPECT_EQ(outputHex(out.get()), "8B F2 40 00 30 00 00 00");
}

TEST(Matrix, NumBitsMatchesWriter) {
  const float terms[] = {0, 1, -1, 0.5f, -0.1f, 3.75f, 1000.25f};
  const int shifts[] = {0, 1, -1, 255, -256, 100000};
  for (float a : terms)
    for (float b : terms)
      for (int x : shifts) {
        // The largest term is 2000.5, or 131104768 in 16.16, which is below 2^30. No combination
        // therefore falls back to the identity, and real field widths are compared throughout.
        MatrixPtr m(newSWFMatrix(a, b, -b, a * 2, x, -x / 2));
        OutputPtr out(newSWFOutput());
        SWFOutput_writeMatrix(out.get(), m.get());
        ASSERT_EQ(SWFMatrix_numBits(m.get()), bitsWritten(out.get())) << a << " " << b << " " << x;
      }
}

TEST(Matrix, Setters) {
  MatrixPtr m(newSWFMatrix(2, 3, 4, 5, 6, 7));
  MatrixPtr copy(SWFMatrix_dup(m.get()));
  // The calls from here on build on each other, so each expected value depends on the ones before
  // it.
  SWFMatrix_translate(m.get(), 10, -10);
  EXPECT_EQ(m->translateX, 16);
  EXPECT_EQ(m->translateY, -3);
  SWFMatrix_scale(m.get(), 2);
  EXPECT_EQ(m->scaleX, 4);
  EXPECT_EQ(m->rotate0, 6);
  EXPECT_EQ(m->rotate1, 8);
  EXPECT_EQ(m->scaleY, 10);
  EXPECT_EQ(m->translateX, 16);
  // The first factor applies to scaleX and rotate0, the second to rotate1 and scaleY: 4 and 6
  // become 2 and 3, 8 and 10 become 24 and 30.
  SWFMatrix_scaleXY(m.get(), 0.5f, 3);
  EXPECT_EQ(m->scaleX, 2);
  EXPECT_EQ(m->rotate0, 3);
  EXPECT_EQ(m->rotate1, 24);
  EXPECT_EQ(m->scaleY, 30);
  SWFMatrix_clearTransform(m.get());
  EXPECT_EQ(m->scaleX, 1);
  EXPECT_EQ(m->rotate0, 0);
  EXPECT_EQ(m->rotate1, 0);
  EXPECT_EQ(m->scaleY, 1);
  EXPECT_EQ(m->translateX, 16);
  SWFMatrix_moveTo(m.get(), 1, 2);
  EXPECT_EQ(m->translateX, 1);
  SWFMatrix_clearTranslate(m.get());
  EXPECT_EQ(m->translateY, 0);
  SWFMatrix_set(m.get(), 9, 8, 7, 6, 5, 4);
  EXPECT_EQ(m->rotate1, 7);
  EXPECT_EQ(m->translateY, 4);
  // The copy kept the original values.
  EXPECT_EQ(copy->scaleX, 2);
  EXPECT_EQ(copy->translateY, 7);
}

TEST(Matrix, RotateIsAppliedBeforeTheTransform) {
  // diag(2, 3) rotated by 90: R * S = [[0, 1], [-1, 0]] * [[2, 0], [0, 3]]
  // = [[0, 3], [-2, 0]] (terms near 0 are the float angle's residue).
  MatrixPtr m(newSWFMatrix(2, 0, 0, 3, 5, 6));
  SWFMatrix_rotate(m.get(), 90);
  EXPECT_NEAR(m->scaleX, 0, 1e-6);
  EXPECT_NEAR(m->rotate0, 3, 1e-6);
  EXPECT_NEAR(m->rotate1, -2, 1e-6);
  EXPECT_NEAR(m->scaleY, 0, 1e-6);
  EXPECT_EQ(m->translateX, 5);
  EXPECT_EQ(m->translateY, 6);
}

TEST(Matrix, Products) {
  // [[1, 2], [3, 4]] * [[5, 6], [7, 8]] = [[19, 22], [43, 50]]
  MatrixPtr a(newSWFMatrix(1, 2, 3, 4, 10, 20));
  MatrixPtr b(newSWFMatrix(5, 6, 7, 8, 1, 2));
  // The result goes into the second argument, whereas SWFMatrix_multiply stores into its first.
  // The factors do not commute: b * a would give [[23, 34], [31, 46]].
  SWFMatrix_leftMultiply(a.get(), b.get());
  EXPECT_EQ(b->scaleX, 19);
  EXPECT_EQ(b->rotate0, 22);
  EXPECT_EQ(b->rotate1, 43);
  EXPECT_EQ(b->scaleY, 50);
  EXPECT_EQ(b->translateX, 1);  // translations untouched
  EXPECT_EQ(a->scaleX, 1);

  // ma = ma * mb with translation (10*2 + 20*0.5 + 5, 10*0 + 20*3 + 7)
  MatrixPtr ma(newSWFMatrix(1, 0, 0, 1, 10, 20));
  MatrixPtr mb(newSWFMatrix(2, 0, 0.5f, 3, 5, 7));
  SWFMatrix_multiply(ma.get(), mb.get());
  EXPECT_EQ(ma->scaleX, 2);
  EXPECT_EQ(ma->rotate1, 0.5f);
  EXPECT_EQ(ma->scaleY, 3);
  EXPECT_EQ(ma->translateX, 35);
  EXPECT_EQ(ma->translateY, 67);

  // Truncation toward zero: -3 * 0.5 = -1.5 -> -1
  MatrixPtr mc(newSWFMatrix(1, 0, 0, 1, -3, 0));
  MatrixPtr md(newSWFMatrix(0.5f, 0, 0, 1, 0, 0));
  // Flooring would give -2 here. Only the 16.16 terms of the record are floored.
  SWFMatrix_multiply(mc.get(), md.get());
  EXPECT_EQ(mc->translateX, -1);
}

TEST(Matrix, Apply) {
  MatrixPtr m(newSWFMatrix(1, 2, 3, 4, 10, 20));
  double x = 1, y = 1.5;
  // Both results come from the old coordinates: ny computed with the new x of 4 would be 18
  // instead of 9. The last argument 0 leaves the translation out.
  SWFMatrix_apply(m.get(), &x, &y, 0);  // nx = 1 + 2*1.5 = 4, ny = 3 + 4*1.5 = 9
  EXPECT_EQ(x, 4);
  EXPECT_EQ(y, 9);
  x = 1;
  y = 1.6;  // 1 + 3.2 = 4.2 -> 4; 3 + 6.4 = 9.4 -> 9; then translated
  SWFMatrix_apply(m.get(), &x, &y, 1);
  EXPECT_EQ(x, 14);
  EXPECT_EQ(y, 29);
  // A null matrix leaves the coordinates as they are.
  SWFMatrix_apply(nullptr, &x, &y, 1);
  EXPECT_EQ(x, 14);
}

// Products without an int value are reported and change nothing.
TEST(Matrix, ApplyAndMultiplyRefuseProductsWithoutAnInt) {
  for (const tulotest::BadValue &v : tulotest::kBadValues) {
    SCOPED_TRACE(v.name);
    MatrixPtr m(newSWFMatrix(1, 0, 0, 1, 10, 20));
    // Only x is bad. With a finite x an accepted call would turn y into 1 + 20 = 21, so y staying
    // 1 shows that neither coordinate is stored.
    double x = v.value, y = 1;
    tulotest::MessageCapture capture;
    SWFMatrix_apply(m.get(), &x, &y, 1);
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(capture.errors()[0], tulotest::refusal("SWFMatrix_apply", v, tulotest::kBeyondTwips));
    EXPECT_EQ(y, 1);
    capture.clear();
    // The bad scale meets the translation of 10 in the product; the terms alone, being floats,
    // would not need an int.
    MatrixPtr big(newSWFMatrix(v.value, 0, 0, 1, 0, 0));
    SWFMatrix_multiply(m.get(), big.get());
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(capture.errors()[0], tulotest::refusal("SWFMatrix_multiply", v, tulotest::kBeyondTwips));
    EXPECT_EQ(m->scaleX, 1);
    EXPECT_EQ(m->translateX, 10);
  }
}

}  // namespace

namespace {

// Terms or translations that need 32 bits cannot be written: the width
// field holds 31 at most.  They are reported and the identity is written.
TEST(Matrix, TooLargeIsReportedAndWrittenAsIdentity) {
  struct Case { const char *name; float a, b; int x; };
  const Case cases[] = {
      {"scale 16384", 16384.0f, 0, 0},   // 16.16 value 2^30
      {"rotate -20000", 1, -20000.0f, 0},
      {"scale 1e30", 1e30f, 0, 0},
      {"translate 2^30", 1, 0, 1 << 30},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tulotest::MessageCapture capture;
    MatrixPtr m(newSWFMatrix(c.a, c.b, 0, 1, c.x, 0));
    OutputPtr out(newSWFOutput());
    SWFOutput_writeMatrix(out.get(), m.get());
    ASSERT_EQ(capture.errors().size(), 1u);
    EXPECT_EQ(capture.errors()[0], "SWFMatrix too large for file format");
    EXPECT_EQ(outputHex(out.get()), "00");
    // The predicted size follows the fallback too: two clear flags and a 5-bit translate width of
    // 0.
    EXPECT_EQ(SWFMatrix_numBits(m.get()), 7);
  }
  // The largest that fits: 16383.99 and 2^30 - 1 take 31 bits, no report.
  tulotest::MessageCapture capture;
  MatrixPtr m(newSWFMatrix(16383.99f, 0, 0, 1, (1 << 30) - 1, 0));
  OutputPtr out(newSWFOutput());
  SWFOutput_writeMatrix(out.get(), m.get());
  EXPECT_TRUE(capture.errors().empty());
  // 7 covers both flags and the translate width, 5 the scale width. The values of a pair share one
  // width, so scaleY 1 and translateY 0 take 31 bits as well, 136 in all.
  EXPECT_EQ(SWFMatrix_numBits(m.get()), 7 + 5 + 2 * 31 + 2 * 31);
  EXPECT_EQ(bitsWritten(out.get()), SWFMatrix_numBits(m.get()));
}

}  // namespace
