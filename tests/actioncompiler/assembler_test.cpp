// The label table of the inline assembler.
#include <gtest/gtest.h>

#include "actioncompiler/assembler.h"
#include "testutil.hpp"

using tulotest::hex;

namespace {

// The label table is part of the compiler's working state, which only a
// compilation or compilerResetState empties, so the names here are unique
// to this file.
TEST(Assembler, LabelsAreAddedOnceAndMoved) {
  const int before = assemblerLabelCount();
  EXPECT_EQ(findLabel("asm_test_a"), -1);
  assemblerSetPosition(7);
  addLabel("asm_test_a");
  const int a = findLabel("asm_test_a");
  EXPECT_EQ(a, before);
  assemblerSetPosition(9);
  addLabel("asm_test_a");
  EXPECT_EQ(findLabel("asm_test_a"), a);
  EXPECT_EQ(assemblerLabelCount(), before + 1);
}

TEST(Assembler, BranchTargetsArePatchedToDistances) {
  Buffer b = newBuffer();
  assemblerSetPosition(0);
  addLabel("asm_test_start");  // position 0
  bufferWriteOp(b, SWFACTION_POP);
  bufferWriteOp(b, SWFACTION_BRANCHIFTRUE);
  bufferWriteS16(b, 2);
  const int index = findLabel("asm_test_start");
  EXPECT_EQ(bufferBranchTarget(b, "asm_test_start"), 2);
  ASSERT_LT(index, 256);
  EXPECT_EQ(b->buffer[4], index);
  assemblerSetPosition(bufferLength(b));
  addLabel("asm_test_end");  // position 6
  bufferWriteOp(b, SWFACTION_BRANCHALWAYS);
  bufferWriteS16(b, 2);
  bufferBranchTarget(b, "asm_test_end");
  assemblerSetPosition(bufferLength(b));
  bufferPatchTargets(b);
  // the If at 1 (ends at 6) goes back to 0: -6; the Jump at 6 (ends at 11)
  // goes to 6: -5
  EXPECT_EQ(hex(b->buffer, static_cast<size_t>(bufferLength(b))),
            "17 9D 02 00 FA FF 99 02 00 FB FF");
  destroyBuffer(b);
}

// A branch whose label was never defined is reported and falls through:
// its offset is 0, not the label's index.
TEST(Assembler, UndefinedLabelIsReportedAndFallsThrough) {
  tulotest::MessageCapture capture;
  compilerResetState();
  addLabel("asm_test_defined");
  Buffer b = newBuffer();
  bufferWriteOp(b, SWFACTION_BRANCHALWAYS);
  bufferWriteS16(b, 2);
  bufferBranchTarget(b, "asm_test_undefined");  // index 1
  assemblerSetPosition(bufferLength(b));
  bufferPatchTargets(b);
  EXPECT_EQ(hex(b->buffer, static_cast<size_t>(bufferLength(b))), "99 02 00 00 00");
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "undefined assembler label: asm_test_undefined");
  destroyBuffer(b);
  compilerResetState();
}

TEST(Assembler, TableFullIsReported) {
  tulotest::MessageCapture capture;
  char name[32];
  for (int i = assemblerLabelCount(); i < MAX_LABELS; ++i) {
    snprintf(name, sizeof name, "asm_fill_%d", i);
    addLabel(name);
  }
  EXPECT_EQ(assemblerLabelCount(), MAX_LABELS);
  EXPECT_TRUE(capture.errors().empty());
  addLabel("asm_one_too_many");
  EXPECT_EQ(assemblerLabelCount(), MAX_LABELS);
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "too many assembler labels: asm_one_too_many");
  EXPECT_EQ(findLabel("asm_one_too_many"), -1);
}

}  // namespace
