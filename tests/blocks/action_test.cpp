// The DoAction block.
#include <gtest/gtest.h>

#include "testutil.hpp"

namespace {

TEST(Action, EmptyBlock) {
  SWFAction action = newSWFAction();
  EXPECT_EQ(SWFBlock_getType(SWFBLOCK(action)), SWF_DOACTION);
  // tag 12, length 0: (12 << 6) | 0
  EXPECT_EQ(tulotest::blockHex(SWFBLOCK(action)), "00 03");
  destroySWFAction(action);
}

TEST(Action, TakesOverTheOutput) {
  SWFOutput out = newSWFOutput();
  // 0x07 is stop and 0x00 ends the actions. The two bytes become the body, and the header is (12
  // << 6) | 2 = 0x0302, stored low byte first as 02 03.
  SWFOutput_writeUInt8(out, 0x07);
  SWFOutput_writeUInt8(out, 0x00);
  SWFAction action = newSWFAction_fromOutput(out);
  EXPECT_EQ(tulotest::blockHex(SWFBLOCK(action)), "02 03 07 00");
  destroySWFAction(action);  // frees the output too
}

TEST(Action, BelongsToTheMovieOnceAdded) {
  tulotest::resetLibrary();
  SWFMovie movie = newSWFMovie();
  // No pointer is kept: the movie owns the compiled action from here, and destroying the movie
  // frees it.
  SWFMovie_add(movie, SWFBLOCK(compileSWFActionCode("stop();")));
  SWFMovie_nextFrame(movie);
  const tulotest::Bytes file = tulotest::movieBytes(movie);
  // the DoAction tag (stop, end) before the show-frame tag
  EXPECT_NE(tulotest::hex(file).find("02 03 07 00 40 00"), std::string::npos);
  destroySWFMovie(movie);
}

}  // namespace
