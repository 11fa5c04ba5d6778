// Sound instances: whole StartSound tags for each SOUNDINFO field (the stop
// form, no-multiple, in and out points, loops, envelopes), the null
// instance of a button's empty slot, and the limits of the 16-bit loop
// count and the 255-point envelope.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "soundfixtures.hpp"
#include "testutil.hpp"

using tulotest::MessageCapture;

namespace {

// Gives each test a sound of its own, which has id 1, so the tags in the tests carry 01 00 after
// their header. The sound's data appears in none of them: a StartSound tag refers to the sound by
// id alone.
class SoundInstanceTest : public testing::Test {
 protected:
  void SetUp() override {
    tulotest::resetLibrary();
    input_ = tulotest::bufferInput(data_);
    sound_ = newSWFSound_fromInput(input_.get(), 0x3A);  // id 1
  }
  void TearDown() override {
    // The sound goes first, while its input still exists: input_ is released only when the fixture
    // is destroyed, after TearDown.
    destroySWFSound(sound_);
    Tulo_init();
  }
  // Declared before input_, so it is destroyed after the input made from it.
  tulotest::Bytes data_ = {1, 2, 3, 4};
  tulotest::InputPtr input_;
  SWFSound sound_ = nullptr;
};

// One way to build an instance and the whole tag it must give. make is a std::function so that a
// plain constructor function and a lambda that goes on to call setters both fit.
struct InstanceCase {
  const char *name;
  std::function<SWFSoundInstance(SWFSound)> make;
  // The header is little-endian: a 3-byte body (id, flags) gives 0x3C0 | 3 = 0x3C3, written C3 03.
  const char *tag;  // code 15: header 0x3C0 | length
};

TEST_F(SoundInstanceTest, StartSoundTags) {
  const InstanceCase cases[] = {
    {"start", newSWFSoundInstance, "C3 03 01 00 00"},
    {"stop", newSWFSoundInstance_stop, "C3 03 01 00 20"},
    {"start unless playing", newSWFSoundInstance_startNoMultiple, "C3 03 01 00 10"},
    {"no-multiple set later", [](SWFSound s) {
       SWFSoundInstance i = newSWFSoundInstance(s);
       SWFSoundInstance_setNoMultiple(i);
       return i;
     }, "C3 03 01 00 10"},
    {"in point", [](SWFSound s) {
       SWFSoundInstance i = newSWFSoundInstance(s);
       SWFSoundInstance_setLoopInPoint(i, 100);
       return i;
     }, "C7 03 01 00 01 64 00 00 00"},
    {"out point", [](SWFSound s) {
       SWFSoundInstance i = newSWFSoundInstance(s);
       // Four different bytes, so a wrong byte order would show in the tag.
       SWFSoundInstance_setLoopOutPoint(i, 0x12345678);
       return i;
     }, "C7 03 01 00 02 78 56 34 12"},
    {"loops", [](SWFSound s) {
       SWFSoundInstance i = newSWFSoundInstance(s);
       // The largest count the 16-bit field holds, accepted as it is.
       SWFSoundInstance_setLoopCount(i, 65535);
       return i;
     }, "C5 03 01 00 04 FF FF"},
    // in 100, out 2000, 3 loops: flags 0x07, 13 bytes
    {"points and loops", [](SWFSound s) {
       SWFSoundInstance i = newSWFSoundInstance(s);
       SWFSoundInstance_setLoopInPoint(i, 100);
       SWFSoundInstance_setLoopOutPoint(i, 2000);
       SWFSoundInstance_setLoopCount(i, 3);
       return i;
     }, "CD 03 01 00 07 64 00 00 00 D0 07 00 00 03 00"},
    // a fade from the left to the right: count 2, then mark44, left, right
    {"envelope", [](SWFSound s) {
       SWFSoundInstance i = newSWFSoundInstance(s);
       // Each point takes 8 bytes, a 32-bit position and two 16-bit levels, so the body is 3 + 1 +
       // 2 * 8 = 20 bytes and the header D4 03.
       SWFSoundInstance_addEnvelope(i, 0, 32768, 0);
       SWFSoundInstance_addEnvelope(i, 44100, 0, 32768);
       return i;
     }, "D4 03 01 00 08 02 00 00 00 00 00 80 00 00 44 AC 00 00 00 00 00 80"},
    {"everything", [](SWFSound s) {
       // Sets all five flags, 0x10 | 0x08 | 0x04 | 0x02 | 0x01 = 0x1F, and so fixes the order of
       // the optional fields: in point, out point, loop count, envelope.
       SWFSoundInstance i = newSWFSoundInstance_startNoMultiple(s);
       SWFSoundInstance_setLoopInPoint(i, 1);
       SWFSoundInstance_setLoopOutPoint(i, 2);
       SWFSoundInstance_setLoopCount(i, 4);
       SWFSoundInstance_addEnvelope(i, 5, 6, 7);
       return i;
     }, "D6 03 01 00 1F 01 00 00 00 02 00 00 00 04 00 01 05 00 00 00 06 00 07 00"},
    {"no sound", [](SWFSound) { return newSWFSoundInstance(nullptr); }, "C3 03 00 00 00"},
  };
  for (const InstanceCase &c : cases) {
    SCOPED_TRACE(c.name);
    SWFSoundInstance inst = c.make(sound_);
    EXPECT_EQ(tulotest::blockHex(SWFBLOCK(inst)), c.tag);
    destroySWFSoundInstance(inst);
  }
}

// A button's empty slot is a null instance: sound id 0 and no flags.
TEST_F(SoundInstanceTest, NullInstance) {
  tulotest::Bytes bytes;
  // Writes the body without a tag header; the callback gets the byte vector back through its void
  // pointer.
  writeSWFSoundInstanceToMethod(nullptr, [](int b, void *d) { static_cast<tulotest::Bytes *>(d)->push_back(uint8_t(b)); }, &bytes);
  EXPECT_EQ(tulotest::hex(bytes), "00 00 00");
  // The length must agree with the three bytes written above.
  EXPECT_EQ(completeSWFSoundInstance(nullptr), 3);
  SWFSoundInstance_setLoopCount(nullptr, 2);  // ignored
}

// Cut to 16 bits, 65536 would become 0 and -1 would become 65535. The nearest limit is used
// instead, and the loop flag 0x04 stays set even when the count is pinned to 0.
TEST_F(SoundInstanceTest, LoopCountOutsideTheFieldIsPinned) {
  struct { int count; const char *tag; const char *warning; } cases[] = {
    {65536, "C5 03 01 00 04 FF FF", "SWFSoundInstance_setLoopCount: 65536 loops is outside 0 to 65535; 65535 is used"},
    {-1, "C5 03 01 00 04 00 00", "SWFSoundInstance_setLoopCount: -1 loops is outside 0 to 65535; 0 is used"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.count);
    // A new capture for each case, so each sees its own warning only.
    MessageCapture capture;
    SWFSoundInstance inst = newSWFSoundInstance(sound_);
    SWFSoundInstance_setLoopCount(inst, c.count);
    EXPECT_EQ(capture.warnings(), std::vector<std::string>{c.warning});
    EXPECT_EQ(tulotest::blockHex(SWFBLOCK(inst)), c.tag);
    destroySWFSoundInstance(inst);
  }
}

TEST_F(SoundInstanceTest, EnvelopeLimits) {
  MessageCapture capture;
  SWFSoundInstance inst = newSWFSoundInstance(sound_);
  // One level too high on the left, then one too low on the right: each is checked, and a refused
  // point leaves the envelope flag unset.
  SWFSoundInstance_addEnvelope(inst, 0, 65536, 0);
  SWFSoundInstance_addEnvelope(inst, 0, 0, -1);
  EXPECT_EQ(capture.errors(),
            (std::vector<std::string>(2, "SWFSoundInstance_addEnvelope: a level is outside 0 to 65535; the point is not added")));
  EXPECT_EQ(tulotest::blockHex(SWFBLOCK(inst)), "C3 03 01 00 00");
  destroySWFSoundInstance(inst);

  // Drops the two errors above, so that the next check sees only the one for the extra point.
  capture.clear();
  inst = newSWFSoundInstance(sound_);
  // Points 0 to 254 fill the envelope; the 256th call, with i = 255, is refused.
  for (unsigned i = 0; i < 256; ++i) SWFSoundInstance_addEnvelope(inst, i, 1, 1);
  EXPECT_EQ(capture.errors(), std::vector<std::string>{
      "SWFSoundInstance_addEnvelope: an envelope holds at most 255 points; the point is not added"});
  const tulotest::Bytes tag = tulotest::blockBytes(SWFBLOCK(inst));
  ASSERT_EQ(tag.size(), 6u + 4 + 255 * 8);  // long header, id, flags, count, points
  // The count is one byte, after the 6-byte header, the id (6 and 7) and the flags (8); 256 would
  // not fit in it.
  EXPECT_EQ(tag[9], 255);
  destroySWFSoundInstance(inst);
}

TEST_F(SoundInstanceTest, WrittenInstanceIsFrozen) {
  SWFSoundInstance inst = newSWFSoundInstance(sound_);
  // Writing the block is what freezes it, so this must come before the setters.
  EXPECT_EQ(tulotest::blockHex(SWFBLOCK(inst)), "C3 03 01 00 00");
  MessageCapture capture;
  SWFSoundInstance_setNoMultiple(inst);
  SWFSoundInstance_setLoopInPoint(inst, 1);
  SWFSoundInstance_setLoopOutPoint(inst, 1);
  SWFSoundInstance_setLoopCount(inst, 1);
  // The values are within range, so the warning can only come from the block having been written.
  SWFSoundInstance_addEnvelope(inst, 1, 1, 1);
  const std::string tail = ": the block was already written; the change is ignored";
  EXPECT_EQ(capture.warnings(),
            (std::vector<std::string>{"SWFSoundInstance_setNoMultiple" + tail, "SWFSoundInstance_setLoopInPoint" + tail,
                                      "SWFSoundInstance_setLoopOutPoint" + tail, "SWFSoundInstance_setLoopCount" + tail,
                                      "SWFSoundInstance_addEnvelope" + tail}));
  // A second write gives the same bytes, which shows that none of the five calls left a trace.
  EXPECT_EQ(tulotest::blockHex(SWFBLOCK(inst)), "C3 03 01 00 00");
  destroySWFSoundInstance(inst);
}

}  // namespace
