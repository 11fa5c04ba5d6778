// PlaceObject2 and PlaceObject tags.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "blocks/character.h"
#include "blocks/outputblock.h"
#include "blocks/placeobject.h"
#include "testutil.hpp"

using tulotest::blockHex;

namespace {

SWFBlock asBlock(SWFPlaceObject2Block p) { return &p->block; }

// An action whose code output is n bytes 0x10, 0x11, ...
SWFAction newCode(int n) {
  SWFOutput out = newSWFOutput();
  for (int i = 0; i < n; ++i) SWFOutput_writeUInt8(out, 0x10 + i);
  return newSWFOutputBlock(out, SWF_DOACTION);
}

constexpr char kTenCodeBytes[] = "10 11 12 13 14 15 16 17 18 19";

class PlaceObject2Test : public testing::Test {
 protected:
  void SetUp() override {
    SWFCharacterInit(&character_);
    character_.block.type = SWF_DEFINESHAPE;
    character_.id = 5;
  }
  void TearDown() override { Tulo_init(); }
  SWFCharacter_s character_;
};

// The UI16 fields take what they can carry; a value beyond is pinned to the
// nearer end with a warning, never wrapped onto another depth.  -1 still
// means "no ratio" and "no clip depth".
TEST_F(PlaceObject2Test, FieldsBeyondTheirUI16ArePinned) {
  struct Case { const char *name; std::function<void(SWFPlaceObject2Block)> set; const char *hex; const char *warning; };
  const Case cases[] = {
      {"depth 65536", [](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setDepth(p, 65536); }, "83 06 00 FF FF",
       "SWFPlaceObject2Block_setDepth: depth 65536 is outside 0 to 65535; 65535 is used"},
      {"depth -2", [](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setDepth(p, -2); }, "83 06 00 00 00",
       "SWFPlaceObject2Block_setDepth: depth -2 is outside 0 to 65535; 0 is used"},
      {"ratio 70000", [](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setRatio(p, 70000); },
       "85 06 10 01 00 FF FF", "SWFPlaceObject2Block_setRatio: ratio 70000 is outside 0 to 65535; 65535 is used"},
      {"clip depth 65537", [](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setMaskLevel(p, 65537); },
       "85 06 40 01 00 FF FF",
       "SWFPlaceObject2Block_setMaskLevel: clip depth 65537 is outside 0 to 65535; 65535 is used"},
      {"ratio -1 is none", [](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setRatio(p, -1); }, "83 06 00 01 00",
       nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tulotest::MessageCapture capture;
    SWFPlaceObject2Block place = newSWFPlaceObject2Block(1);
    c.set(place);
    EXPECT_EQ(blockHex(asBlock(place)), c.hex);
    if (c.warning) {
      ASSERT_EQ(capture.warnings().size(), 1u);
      EXPECT_EQ(capture.warnings()[0], c.warning);
    } else {
      EXPECT_TRUE(capture.warnings().empty());
    }
    destroySWFPlaceObject2Block(asBlock(place));
  }
  tulotest::MessageCapture capture;
  SWFBlock remove = reinterpret_cast<SWFBlock>(newSWFRemoveObject2Block(70000));
  EXPECT_EQ(blockHex(remove), "02 07 FF FF");  // 28 << 6 | 2
  ASSERT_EQ(capture.warnings().size(), 1u);
  EXPECT_EQ(capture.warnings()[0], "newSWFRemoveObject2Block: depth 70000 is outside 0 to 65535; 65535 is used");
  destroySWFBlock(remove);
}

TEST_F(PlaceObject2Test, EachFieldAlone) {
  struct Case { const char *name; std::function<void(SWFPlaceObject2Block)> set; const char *hex; };
  SWFCharacter character = &character_;
  const Case cases[] = {
      // 26 << 6 = 0x680 + length
      {"nothing", [](SWFPlaceObject2Block) {}, "83 06 00 01 00"},
      {"character 5", [&](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setCharacter(p, character); },
       "85 06 02 01 00 05 00"},
      {"move", [](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setMove(p); }, "83 06 01 01 00"},
      {"identity matrix",
       [](SWFPlaceObject2Block p) {
         SWFMatrix m = newSWFMatrix(1, 0, 0, 1, 0, 0);
         SWFPlaceObject2Block_setMatrix(p, m);
         destroySWFMatrix(m);
       },
       "84 06 04 01 00 00"},
      {"colour transform, red offset",
       [](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setCXform(p, newSWFAddCXform(255, 0, 0, 0)); },
       "89 06 08 01 00 A5 FE 00 00 00 00"},
      {"ratio 32768", [](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setRatio(p, 32768); },
       "85 06 10 01 00 00 80"},
      {"ratio 0", [](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setRatio(p, 0); }, "85 06 10 01 00 00 00"},
      {"name ab", [](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setName(p, "ab"); },
       "86 06 20 01 00 61 62 00"},
      {"clip depth 5", [](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setMaskLevel(p, 5); },
       "85 06 40 01 00 05 00"},
      // the name string comes before the clip depth
      {"name and clip depth",
       [](SWFPlaceObject2Block p) {
         SWFPlaceObject2Block_setMaskLevel(p, 7);
         SWFPlaceObject2Block_setName(p, "a");
       },
       "87 06 60 01 00 61 00 07 00"},
      {"depth changed", [](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setDepth(p, 0x1234); }, "83 06 00 34 12"},
      // character and identity matrix: flags 0x06
      {"character and matrix",
       [&](SWFPlaceObject2Block p) {
         SWFPlaceObject2Block_setCharacter(p, character);
         SWFMatrix m = newSWFMatrix(0, 0, 0, 0, 0, 0);
         SWFPlaceObject2Block_setMatrix(p, m);
         destroySWFMatrix(m);
       },
       "86 06 06 01 00 05 00 00"},
      // offsets then multipliers end up in one transform:
      // 1 1 1010 | 128 256 256 256 | 10 0 0 0, all in 10 bits
      {"colour add then mult",
       [](SWFPlaceObject2Block p) {
         SWFPlaceObject2Block_setColorAdd(p, 10, 0, 0, 0);
         SWFPlaceObject2Block_setColorMult(p, 0.5f, 1, 1, 1);
       },
       "8E 06 08 01 00 E8 80 40 10 04 00 0A 00 00 00 00"},
      {"colour mult then add",
       [](SWFPlaceObject2Block p) {
         SWFPlaceObject2Block_setColorMult(p, 0.5f, 1, 1, 1);
         SWFPlaceObject2Block_setColorAdd(p, 10, 0, 0, 0);
       },
       "8E 06 08 01 00 E8 80 40 10 04 00 0A 00 00 00 00"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SWFPlaceObject2Block p = newSWFPlaceObject2Block(1);
    c.set(p);
    EXPECT_EQ(blockHex(asBlock(p)), c.hex);
    destroySWFBlock(asBlock(p));
  }
}

TEST_F(PlaceObject2Test, ModificationWithMoveAndMatrix) {
  SWFPlaceObject2Block p = newSWFPlaceObject2Block(3);
  SWFPlaceObject2Block_setMove(p);
  SWFMatrix m = newSWFMatrix(1, 0, 0, 1, 100, -100);
  SWFPlaceObject2Block_setMatrix(p, m);
  // the block holds a copy: later changes of the caller's matrix stay out
  SWFMatrix_moveTo(m, 5, 5);
  destroySWFMatrix(m);
  EXPECT_EQ(blockHex(asBlock(p)), "86 06 05 03 00 10 C9 38");
  destroySWFBlock(asBlock(p));
}

struct ClipActionCase {
  const char *name;
  int version;
  int flags[2];
  int nActions;
  const char *hex;  // the body after the flags byte and the depth
};

const ClipActionCase kClipActionCases[] = {
    // reserved, all events, events, size, code, end
    {"one action, version 5", 5, {0x0001}, 1, "00 00 01 00 01 00 0A 00 00 00 {code} 00 00"},
    {"one action, version 6", 6, {0x0001}, 1, "00 00 01 00 00 00 01 00 00 00 0A 00 00 00 {code} 00 00 00 00"},
    // the key code sits between the size and the code, and the size, the
    // offset to the next record, counts it
    {"key press, version 6", 6, {0x20000}, 1,
     "00 00 00 00 02 00 00 00 02 00 0B 00 00 00 00 {code} 00 00 00 00"},
    // below version 6 the events are 16 bits: no key code
    {"key press, version 5", 5, {0x20001}, 1, "00 00 01 00 01 00 0A 00 00 00 {code} 00 00"},
    {"two actions, version 5", 5, {0x01, 0x04}, 2,
     "00 00 05 00 01 00 0A 00 00 00 {code} 04 00 0A 00 00 00 {code} 00 00"},
};

TEST_F(PlaceObject2Test, ClipActions) {
  for (const ClipActionCase &c : kClipActionCases) {
    SCOPED_TRACE(c.name);
    Tulo_useSWFVersion(c.version);
    SWFAction actions[2] = {newCode(10), newCode(10)};
    SWFPlaceObject2Block p = newSWFPlaceObject2Block(1);
    for (int i = 0; i < c.nActions; ++i) SWFPlaceObject2Block_addAction(p, actions[i], c.flags[i]);
    std::string body = c.hex;
    for (size_t at; (at = body.find("{code}")) != std::string::npos;) body.replace(at, 6, kTenCodeBytes);
    const tulotest::Bytes expectedBody = tulotest::fromHex("80 01 00 " + body);
    const int total = completeSWFBlock(asBlock(p));
    EXPECT_EQ(total, static_cast<int>(expectedBody.size()) + 2);
    // short header: 26 << 6 = 0x680 plus the body length
    char header[8];
    std::snprintf(header, sizeof header, "%02X 06 ", static_cast<unsigned>(0x80 + expectedBody.size()));
    EXPECT_EQ(blockHex(asBlock(p)), header + tulotest::hex(expectedBody));
    destroySWFBlock(asBlock(p));  // not the actions
    destroySWFBlock(&actions[0]->block);
    destroySWFBlock(&actions[1]->block);
  }
}

TEST_F(PlaceObject2Test, ClipActionLayoutFollowsVersionAtCompletion) {
  Tulo_useSWFVersion(6);
  SWFAction action = newCode(10);
  SWFPlaceObject2Block p = newSWFPlaceObject2Block(1);
  SWFPlaceObject2Block_addAction(p, action, 1);
  EXPECT_EQ(completeSWFBlock(asBlock(p)), 2 + 3 + 28);
  Tulo_useSWFVersion(5);  // too late: the tag keeps the layout it was measured with
  EXPECT_EQ(tulotest::blockBytes(asBlock(p)).size(), 2u + 3 + 28);
  destroySWFBlock(asBlock(p));
  destroySWFBlock(&action->block);
}

// Completion froze the tag: every setter afterwards is reported and
// ignored, and the tag writes the bytes its length was computed for.
TEST_F(PlaceObject2Test, CompletionFreezesTheTag) {
  struct Case { const char *operation; std::function<void(SWFPlaceObject2Block)> change; };
  SWFCharacter character = &character_;
  const Case cases[] = {
      {"SWFPlaceObject2Block_setCharacter", [&](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setCharacter(p, character); }},
      {"SWFPlaceObject2Block_setDepth", [](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setDepth(p, 9); }},
      {"SWFPlaceObject2Block_setMatrix",
       [](SWFPlaceObject2Block p) {
         SWFMatrix m = newSWFMatrix(2, 0, 0, 2, 0, 0);
         SWFPlaceObject2Block_setMatrix(p, m);
         destroySWFMatrix(m);
       }},
      // handed over: the refused transform is released (the sanitizer build sees no leak)
      {"SWFPlaceObject2Block_setCXform",
       [](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setCXform(p, newSWFAddCXform(1, 2, 3, 4)); }},
      {"SWFPlaceObject2Block_setColorAdd", [](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setColorAdd(p, 1, 2, 3, 4); }},
      {"SWFPlaceObject2Block_setColorMult",
       [](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setColorMult(p, 0.5f, 1, 1, 1); }},
      {"SWFPlaceObject2Block_setRatio", [](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setRatio(p, 7); }},
      {"SWFPlaceObject2Block_setMaskLevel", [](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setMaskLevel(p, 7); }},
      {"SWFPlaceObject2Block_setName", [](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setName(p, "late"); }},
      {"SWFPlaceObject2Block_setMove", [](SWFPlaceObject2Block p) { SWFPlaceObject2Block_setMove(p); }},
      {"SWFPlaceObject2Block_addAction",
       [](SWFPlaceObject2Block p) {
         SWFAction action = newCode(3);
         SWFPlaceObject2Block_addAction(p, action, 1);
         destroySWFBlock(&action->block);
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.operation);
    SWFPlaceObject2Block p = newSWFPlaceObject2Block(1);
    SWFPlaceObject2Block_setCharacter(p, &character_);
    EXPECT_EQ(completeSWFBlock(asBlock(p)), 7);
    tulotest::MessageCapture capture;
    c.change(p);
    ASSERT_EQ(capture.warnings().size(), 1u);
    EXPECT_EQ(capture.warnings()[0], std::string(c.operation) + ": the block was already written; the change is ignored");
    EXPECT_EQ(blockHex(asBlock(p)), "85 06 02 01 00 05 00");
    destroySWFBlock(asBlock(p));
  }
}

// The placement keeps its own copy of each clip action's code: the host may
// release the action at once, and later changes to it stay out of the tag.
TEST_F(PlaceObject2Test, ClipActionCodeIsCopied) {
  SWFAction action = newCode(2);
  SWFPlaceObject2Block p = newSWFPlaceObject2Block(1);
  SWFPlaceObject2Block_addAction(p, action, 0x01);
  SWFOutput_writeUInt8(SWFOutputBlock_getOutput(action), 0x7F);  // too late for the tag
  destroySWFBlock(&action->block);
  // 26 << 6 | 17: flags 80, depth 1; reserved, events 01 00, 01 00, size 2,
  // the code, end
  EXPECT_EQ(blockHex(asBlock(p)), "91 06 80 01 00 00 00 01 00 01 00 02 00 00 00 10 11 00 00");
  destroySWFBlock(asBlock(p));
}

// Event flags of 0 are the end marker.  Below version 6 only the low 16 bits
// are written, so an action for events above bit 15 alone (key press) is
// left out, and with it the clip-action part when nothing is left.
TEST_F(PlaceObject2Test, ClipActionsWithoutWritableEventsAreLeftOut) {
  struct Case {
    const char *name;
    int version;
    std::vector<int> flags;
    const char *hex;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"key press alone, version 5", 5, {0x20000}, "83 06 00 01 00",
       {"SWFPlaceObject2Block_addAction: a clip action for events 0x20000 has no event a version-5 movie can "
        "hold; it is left out"}},
      {"key press and load, version 5", 5, {0x20000, 0x01},
       "91 06 80 01 00 00 00 01 00 01 00 02 00 00 00 10 11 00 00",
       {"SWFPlaceObject2Block_addAction: a clip action for events 0x20000 has no event a version-5 movie can "
        "hold; it is left out"}},
      {"drag out alone, version 4", 4, {0x10000}, "83 06 00 01 00",
       {"SWFPlaceObject2Block_addAction: a clip action for events 0x10000 has no event a version-4 movie can "
        "hold; it is left out"}},
      // kept from version 6: 32-bit events, and the key code byte
      {"key press alone, version 6", 6, {0x20000},
       "98 06 80 01 00 00 00 00 00 02 00 00 00 02 00 03 00 00 00 00 10 11 00 00 00 00", {}},
      {"no events", 6, {0}, "83 06 00 01 00",
       {"SWFPlaceObject2Block_addAction: a clip action without events would end the list; it is left out"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Tulo_useSWFVersion(c.version);
    tulotest::MessageCapture capture;
    SWFPlaceObject2Block p = newSWFPlaceObject2Block(1);
    for (int flags : c.flags) {
      SWFAction action = newCode(2);
      SWFPlaceObject2Block_addAction(p, action, flags);
      destroySWFBlock(&action->block);
    }
    EXPECT_EQ(blockHex(asBlock(p)), c.hex);
    EXPECT_EQ(capture.warnings(), c.warnings);
    destroySWFBlock(asBlock(p));
  }
}

// Instance names a version-6 player reads as UTF-8: other bytes are written
// as given, with a warning when the tag is completed for version 6.
TEST_F(PlaceObject2Test, NameThatIsNotUtf8) {
  struct Case { int version; const char *name; const char *hex; bool warns; };
  const Case cases[] = {
      {6, "\xE9", "85 06 20 01 00 E9 00", true},
      {5, "\xE9", "85 06 20 01 00 E9 00", false},
      {6, "\xC3\xA9", "86 06 20 01 00 C3 A9 00", false},
      {6, "\xED\xA0\x80", "87 06 20 01 00 ED A0 80 00", true},  // a surrogate
      {6, "\xF4\x90\x80\x80", "88 06 20 01 00 F4 90 80 80 00", true},  // above U+10FFFF
      {6, "\xF0\x9F\x98\x80", "88 06 20 01 00 F0 9F 98 80 00", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.hex);
    Tulo_useSWFVersion(c.version);
    tulotest::MessageCapture capture;
    SWFPlaceObject2Block p = newSWFPlaceObject2Block(1);
    SWFPlaceObject2Block_setName(p, c.name);
    EXPECT_EQ(blockHex(asBlock(p)), c.hex);
    EXPECT_EQ(capture.warnings().size(), c.warns ? 1u : 0u);
    destroySWFBlock(asBlock(p));
  }
}

TEST_F(PlaceObject2Test, VersionOnePlaceObject) {
  SWFMatrix identity = newSWFMatrix(1, 0, 0, 1, 0, 0);
  SWFOutputBlock plain = newSWFPlaceObjectBlock(&character_, 1, identity, nullptr);
  // 4 << 6 = 0x100 + 5: id, depth, matrix
  EXPECT_EQ(blockHex(&plain->block), "05 01 05 00 01 00 00");
  SWFCXform cx = newSWFAddCXform(255, 0, 0, 0);
  SWFOutputBlock coloured = newSWFPlaceObjectBlock(&character_, 2, identity, cx);
  // the colour transform without alpha
  EXPECT_EQ(blockHex(&coloured->block), "0A 01 05 00 02 00 00 A5 FE 00 00 00");
  destroySWFCXform(cx);
  destroySWFMatrix(identity);
  destroySWFBlock(&plain->block);
  destroySWFBlock(&coloured->block);
}

}  // namespace
