// Fill handles: transforms reach the style's matrix in the shape's output.
#include <gtest/gtest.h>

#include <string>

#include "blocks/fillstyle.h"
#include "blocks/matrix.h"
#include "fill.h"
#include "refusals.hpp"
#include "shapes.hpp"

using tulotest::OutputPtr;
using tulotest::outputHex;
using tulotest::ShapePtr;

namespace {

// Checks that a transform made through a fill handle ends up in the matrix of the style inside the
// shape. The tests add a fill to a shape and read that matrix back, either field by field or as
// the bytes from matrixHex. The handle keeps a position of its own and a transform rebuilds the
// matrix from it, so two handles on one style overwrite each other. The kFillOperations table
// drives two tests: one with values that must be refused, one with a valid value on a shape
// already written.
class FillTest : public ::testing::Test {
 protected:
  // The reset runs before as well as after, because the expected translations count on 20 units
  // per user unit (1.5 gives 30) and the bitmap test sets other scales.
  void SetUp() override { tulotest::resetLibrary(); }
  void TearDown() override { tulotest::resetLibrary(); }
};

// Writes the matrix into a fresh output, so the hex holds the matrix record alone, and an identity
// matrix comes out as "00".
std::string matrixHex(SWFMatrix m) {
  OutputPtr out(newSWFOutput());
  SWFOutput_writeMatrix(out.get(), m);
  return outputHex(out.get());
}

TEST_F(FillTest, GradientTransforms) {
  SWFGradient gradient = newSWFGradient();
  struct Case { const char *name; void (*apply)(SWFFill); const char *matrix; };
  const Case cases[] = {
      {"untouched", [](SWFFill) {}, "00"},
      // translation (100, -100): 0 0 01000 01100100 10011100
      {"moveTo 5, -5", [](SWFFill f) { SWFFill_moveTo(f, 5, -5); }, "10 C9 38"},
      {"move twice", [](SWFFill f) { SWFFill_move(f, 2, -2); SWFFill_move(f, 3, -3); }, "10 C9 38"},
      // scale 2.0 = 131072, width 19: 1 10011 ... then 0 00000
      {"scaleXYTo 2", [](SWFFill f) { SWFFill_scaleXYTo(f, 2, 2); }, "CD 00 00 20 00 00 00"},
      {"scaleX then scaleY", [](SWFFill f) { SWFFill_scaleXTo(f, 2); SWFFill_scaleYTo(f, 2); },
       "CD 00 00 20 00 00 00"},
      {"scale relative", [](SWFFill f) { SWFFill_scaleXY(f, 2, 1); SWFFill_scaleY(f, 2); },
       "CD 00 00 20 00 00 00"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A new shape for each case: the same gradient and flags on one shape give back the same
    // style, and the matrix of the case before would still be in it.
    ShapePtr shape(newSWFShape());
    SWFFill fill = SWFShape_addGradientFill(shape.get(), gradient, 0x12);
    EXPECT_EQ(SWFFill_getFillStyle(fill)->type, FILLSTYLE_RADIAL_GRADIENT);
    c.apply(fill);
    EXPECT_EQ(matrixHex(SWFFillStyle_getMatrix(SWFFill_getFillStyle(fill))), c.matrix);
    destroySWFFill(fill);
  }
  destroySWFGradient(gradient);
}

TEST_F(FillTest, RotateAndSkewReachTheMatrix) {
  SWFGradient gradient = newSWFGradient();
  ShapePtr shape(newSWFShape());
  SWFFill fill = SWFShape_addGradientFill(shape.get(), gradient, 0x10);
  // The pointer is fetched once and read after each later step, which works because the transforms
  // rewrite this matrix in place.
  SWFMatrix m = SWFFillStyle_getMatrix(SWFFill_getFillStyle(fill));
  SWFFill_rotateTo(fill, 90);
  EXPECT_NEAR(m->rotate0, -1, 1e-6);
  EXPECT_NEAR(m->rotate1, 1, 1e-6);
  // Relative, so it takes the angle from 90 back to 0. Without it the skews below would be mixed
  // with a rotation.
  SWFFill_rotate(fill, -90);
  SWFFill_skewXTo(fill, 1);
  EXPECT_NEAR(m->rotate1, 1, 1e-6);
  EXPECT_NEAR(m->scaleY, 1, 1e-6);
  // Relative again: skew x goes from 1 to 0, then skew y from 0.5 to 1, which is the final
  // rotate0.
  SWFFill_skewX(fill, -1);
  SWFFill_skewYTo(fill, 0.5f);
  SWFFill_skewY(fill, 0.5f);
  EXPECT_NEAR(m->rotate0, 1, 1e-6);
  destroySWFFill(fill);
  destroySWFGradient(gradient);
}

TEST_F(FillTest, SetMatrixUntilTheNextTransform) {
  SWFGradient gradient = newSWFGradient();
  ShapePtr shape(newSWFShape());
  SWFFill fill = SWFShape_addGradientFill(shape.get(), gradient, 0x10);
  SWFMatrix m = SWFFillStyle_getMatrix(SWFFill_getFillStyle(fill));
  // The first four values go to scaleX, rotate0, rotate1 and scaleY as they are; the last two are
  // scaled, 1.5 * 20 = 30 and -1 * 20 = -20.
  SWFFill_setMatrix(fill, 0.5f, 0.25f, -0.25f, 2, 1.5f, -1);
  EXPECT_FLOAT_EQ(m->scaleX, 0.5f);
  EXPECT_FLOAT_EQ(m->rotate0, 0.25f);
  EXPECT_FLOAT_EQ(m->rotate1, -0.25f);
  EXPECT_FLOAT_EQ(m->scaleY, 2);
  EXPECT_EQ(m->translateX, 30);
  EXPECT_EQ(m->translateY, -20);
  // The handle's position never took in the values of setMatrix, so moving by 1 gives 0 + 20 = 20,
  // not 30 + 20 = 50, and the scale returns to 1.
  SWFFill_move(fill, 1, 0);  // rebuilt from the handle's own position
  EXPECT_FLOAT_EQ(m->scaleX, 1);
  EXPECT_EQ(m->translateX, 20);
  EXPECT_EQ(m->translateY, 0);
  destroySWFFill(fill);
  destroySWFGradient(gradient);
}

TEST_F(FillTest, SharedStyleLastTransformWins) {
  SWFGradient gradient = newSWFGradient();
  ShapePtr shape(newSWFShape());
  SWFFill a = SWFShape_addGradientFill(shape.get(), gradient, 0x10);
  SWFFill b = SWFShape_addGradientFill(shape.get(), gradient, 0x10);
  EXPECT_EQ(SWFFill_getFillStyle(a), SWFFill_getFillStyle(b));
  SWFFill_moveTo(a, 5, -5);
  // This handle was never moved, so its rebuild also wipes out the translation (100, -100) set
  // through the other one: the expected bytes end with an empty translation.
  SWFFill_scaleXYTo(b, 2, 2);
  EXPECT_EQ(matrixHex(SWFFillStyle_getMatrix(SWFFill_getFillStyle(a))), "CD 00 00 20 00 00 00");
  destroySWFFill(a);
  destroySWFFill(b);
  destroySWFGradient(gradient);
}

TEST_F(FillTest, SolidFillIgnoresTransforms) {
  ShapePtr shape(newSWFShape());
  SWFFill fill = SWFShape_addSolidFill(shape.get(), 1, 2, 3, 4);
  SWFFill_moveTo(fill, 5, 5);
  SWFFill_rotate(fill, 30);
  SWFFill_scaleXY(fill, 2, 2);
  SWFFill_setMatrix(fill, 1, 0, 0, 1, 3, 3);
  // A solid style has no matrix at all, so callers of SWFFillStyle_getMatrix must expect null
  // here.
  EXPECT_EQ(SWFFillStyle_getMatrix(SWFFill_getFillStyle(fill)), nullptr);
  SWFShape_setRightFill(shape.get(), fill);
  // The length is already in output units: 1 gives a bounding box 1 wide, not 20.
  SWFShape_drawScaledLine(shape.get(), 1, 0);
  SWFShape_end(shape.get());
  // id, RECT (0, 1, 0, 0): 00010 00 01 00 00, the plain solid style, no
  // lines, index widths 10
  EXPECT_EQ(tulotest::outputHex(SWFShape_getOutput(shape.get())).substr(0, 35),
            "01 00 10 80 01 00 01 02 03 04 00 10");
  destroySWFFill(fill);
}

// One transform reduced to a single float, so that the same loop can run them all. The name is
// also compared as part of the message, so it must match the called function exactly.
struct FillOperation {
  const char *name;
  void (*apply)(SWFFill, float);
  const char *beyondRange;  // what a value of 1e30 is refused for
};

// These texts must match the library's wording exactly, since the whole message is compared.
constexpr char kBeyondMatrix[] = "the transform does not fit the matrix record";
constexpr char kBeyondAngle[] = "an angle is beyond 16777216 degrees";

// Each row puts the value into one argument and keeps the others valid. SWFFill_setMatrix has two
// rows because its matrix terms and its translation are refused for different reasons.
const FillOperation kFillOperations[] = {
    {"SWFFill_moveTo", [](SWFFill f, float v) { SWFFill_moveTo(f, v, 1); }, tulotest::kBeyondTwips},
    {"SWFFill_move", [](SWFFill f, float v) { SWFFill_move(f, 1, v); }, tulotest::kBeyondTwips},
    {"SWFFill_rotate", [](SWFFill f, float v) { SWFFill_rotate(f, v); }, kBeyondAngle},
    {"SWFFill_rotateTo", [](SWFFill f, float v) { SWFFill_rotateTo(f, v); }, kBeyondAngle},
    {"SWFFill_scaleXY", [](SWFFill f, float v) { SWFFill_scaleXY(f, v, 1); }, kBeyondMatrix},
    {"SWFFill_scaleXYTo", [](SWFFill f, float v) { SWFFill_scaleXYTo(f, 1, v); }, kBeyondMatrix},
    {"SWFFill_scaleX", [](SWFFill f, float v) { SWFFill_scaleX(f, v); }, kBeyondMatrix},
    {"SWFFill_scaleXTo", [](SWFFill f, float v) { SWFFill_scaleXTo(f, v); }, kBeyondMatrix},
    {"SWFFill_scaleY", [](SWFFill f, float v) { SWFFill_scaleY(f, v); }, kBeyondMatrix},
    {"SWFFill_scaleYTo", [](SWFFill f, float v) { SWFFill_scaleYTo(f, v); }, kBeyondMatrix},
    {"SWFFill_skewX", [](SWFFill f, float v) { SWFFill_skewX(f, v); }, kBeyondMatrix},
    {"SWFFill_skewXTo", [](SWFFill f, float v) { SWFFill_skewXTo(f, v); }, kBeyondMatrix},
    {"SWFFill_skewY", [](SWFFill f, float v) { SWFFill_skewY(f, v); }, kBeyondMatrix},
    {"SWFFill_skewYTo", [](SWFFill f, float v) { SWFFill_skewYTo(f, v); }, kBeyondMatrix},
    {"SWFFill_setMatrix", [](SWFFill f, float v) { SWFFill_setMatrix(f, 1, v, 0, 1, 0, 0); }, kBeyondMatrix},
    {"SWFFill_setMatrix", [](SWFFill f, float v) { SWFFill_setMatrix(f, 1, 0, 0, 1, v, 0); },
     tulotest::kBeyondTwips},
};

// A transform that leaves a value without a matrix field is reported and
// leaves the matrix as it was.
TEST_F(FillTest, TransformsWithoutAMatrixAreRefused) {
  SWFGradient gradient = newSWFGradient();
  for (const FillOperation &op : kFillOperations) {
    for (const tulotest::BadValue &v : tulotest::kBadValues) {
      SCOPED_TRACE(std::string(op.name) + " with " + v.name);
      ShapePtr shape(newSWFShape());
      SWFFill fill = SWFShape_addGradientFill(shape.get(), gradient, 0x10);
      // Starts away from the identity, so that a refused call that reset the matrix would show as
      // "00".
      SWFFill_moveTo(fill, 5, -5);
      tulotest::MessageCapture capture;
      op.apply(fill, v.value);
      // Must be an ASSERT: the next line indexes the first error.
      ASSERT_EQ(capture.errors().size(), 1u);
      EXPECT_EQ(capture.errors()[0], tulotest::refusal(op.name, v, op.beyondRange));
      EXPECT_EQ(matrixHex(SWFFillStyle_getMatrix(SWFFill_getFillStyle(fill))), "10 C9 38");
      // Moving by zero forces a rebuild from the handle's position. A refused value that had been
      // stored there would only now reach the matrix.
      SWFFill_move(fill, 0, 0);  // the position's own values are unchanged too
      EXPECT_EQ(matrixHex(SWFFillStyle_getMatrix(SWFFill_getFillStyle(fill))), "10 C9 38");
      destroySWFFill(fill);
    }
  }
  destroySWFGradient(gradient);
}

// The matrix is in the shape's header once the shape is written (or the
// morph that holds it): a transform through a handle after that is warned
// about and changes nothing, not even the matrix the handle shares with the
// written header.
TEST_F(FillTest, TransformsAfterTheShapeIsWrittenWarn) {
  SWFGradient gradient = newSWFGradient();
  for (const FillOperation &op : kFillOperations) {
    for (bool inMorph : {false, true}) {
      SCOPED_TRACE(std::string(op.name) + (inMorph ? " in a morph" : ""));
      SWFMorph morph = newSWFMorphShape();
      ShapePtr own(newSWFShape());
      // The first shape is borrowed from the morph and goes with it, so it must not be put into a
      // ShapePtr.
      SWFShape shape = inMorph ? SWFMorph_getShape1(morph) : own.get();
      SWFFill fill = SWFShape_addGradientFill(shape, gradient, 0x10);
      SWFFill_moveTo(fill, 5, -5);
      SWFShape_setRightFill(shape, fill);
      SWFShape_drawScaledLine(shape, 100, 0);
      if (inMorph) {
        // The end shape gets one fill and one line like the start shape. It is added as a style
        // without a handle, so there is nothing more to destroy.
        SWFShape_addGradientFillStyle(SWFMorph_getShape2(morph), gradient, 0x10);
        SWFShape_drawScaledLine(SWFMorph_getShape2(morph), 100, 0);
      }
      // The block to complete is the one that gets written: the morph itself, not the shape inside
      // it. The cast relies on the block being at the start of both structs.
      SWFBlock written = inMorph ? reinterpret_cast<SWFBlock>(morph) : reinterpret_cast<SWFBlock>(shape);
      completeSWFBlock(written);
      // Taken after completion, so a later difference can only come from the transform.
      const std::string before = tulotest::blockHex(written);
      tulotest::MessageCapture capture;
      // 2 is a valid value for each row, so the one message expected is about the written shape
      // and not about the value.
      op.apply(fill, 2);
      EXPECT_TRUE(capture.errors().empty());
      ASSERT_EQ(capture.warnings().size(), 1u);
      EXPECT_EQ(capture.warnings()[0], tulotest::frozenWarning(op.name));
      EXPECT_EQ(matrixHex(SWFFillStyle_getMatrix(SWFFill_getFillStyle(fill))), "10 C9 38");
      EXPECT_EQ(tulotest::blockHex(written), before);
      // The handle goes before the morph, which may own the shape its style belongs to.
      destroySWFFill(fill);
      destroySWFMorph(morph);
    }
  }
  destroySWFGradient(gradient);
}

TEST_F(FillTest, BitmapFillComesScaledToTheUserUnit) {
  SWFBitmap bitmap = tulotest::makeBitmap(8, 8);
  struct Case { float scale; const char *matrix; };
  const Case cases[] = {
      // 20.0 = 1310720, width 22: the same as the default matrix
      {20.0f, "D9 40 00 05 00 00 00"},
      // 1.0 both ways: no scale part at all
      {1.0f, "00"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.scale);
    // Set before the fill is made. No transform follows, so the scale part checked below comes
    // with the new fill itself.
    Tulo_setScale(c.scale);
    ShapePtr shape(newSWFShape());
    SWFFill fill = SWFShape_addBitmapFill(shape.get(), bitmap, 0x41);
    EXPECT_EQ(SWFFill_getFillStyle(fill)->type, FILLSTYLE_CLIPPED_BITMAP);
    EXPECT_EQ(matrixHex(SWFFillStyle_getMatrix(SWFFill_getFillStyle(fill))), c.matrix);
    destroySWFFill(fill);
  }
  destroySWFBitmap(bitmap);
}

}  // namespace
