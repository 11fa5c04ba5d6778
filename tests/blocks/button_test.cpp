// Buttons: DefineButton2 and DefineButtonSound tags byte for byte, the
// refusals of a placed or written button, and buttons in whole movies.
//
// Tag bodies: UI16 id, UI8 menu, UI16 action offset, records (UI8 states,
// UI16 id, UI16 layer, MATRIX, CXFORMWITHALPHA), 00, then per condition
// action UI16 size, UI16 conditions and the code.  In the tables the state
// character is a fake one with id 1 and the button has id 2.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "blocks/button.h"
#include "blocks/outputblock.h"
#include "fakecharacter.hpp"
#include "fontfixtures.hpp"
#include "shapes.hpp"
#include "soundfixtures.hpp"
#include "swfcheck.hpp"
#include "testutil.hpp"

using tulotest::Bytes;
using tulotest::hex;
using tulotest::MessageCapture;
using tulotest::MoviePtr;
using tulotest::movieBytes;

namespace {

constexpr char kCantAlter[] = "Can't alter a button after it's been added to another character";

// An action whose code is n bytes 0x10, 0x11, ...
SWFAction newCode(int n) {
  SWFOutput out = newSWFOutput();
  for (int i = 0; i < n; ++i) SWFOutput_writeUInt8(out, 0x10 + i);
  return newSWFOutputBlock(out, SWF_DOACTION);
}

SWFBlock asBlock(SWFButton b) { return &b->character.block; }

// The body of a tag with the short header, after checking its code.
std::string bodyHex(SWFBlock block, int code) {
  const Bytes tag = tulotest::blockBytes(block);
  EXPECT_GE(tag.size(), 2u);
  if (tag.size() < 2) return "";
  EXPECT_EQ((tag[0] | tag[1] << 8) >> 6, code);
  return hex(Bytes(tag.begin() + 2, tag.end()));
}

class ButtonTest : public testing::Test {
 protected:
  void SetUp() override { tulotest::resetLibrary(); }
  void TearDown() override {
    for (SWFButton b : buttons_) destroySWFButton(b);
    for (SWFCharacter c : characters_) destroySWFBlock(&c->block);
    for (SWFShape s : shapes_) destroySWFShape(s);
    Tulo_init();
  }
  // A real (empty) shape, for whole movies that tulo-dump reads.
  SWFCharacter shape() {
    shapes_.push_back(newSWFShape());
    return SWFCHARACTER(shapes_.back());
  }
  SWFCharacter character() {
    characters_.push_back(tulotest::newFakeCharacter());
    return characters_.back();
  }
  SWFButton button() {
    buttons_.push_back(newSWFButton());
    return buttons_.back();
  }
  std::vector<SWFCharacter> characters_;
  std::vector<SWFButton> buttons_;
  std::vector<SWFShape> shapes_;
};

// ---- records --------------------------------------------------------------

TEST_F(ButtonTest, OneRecordInEveryStateIsTheWholeTag) {
  // 34 << 6 | 13.  Version 5 numbers the layer: 01 00.
  SWFCharacter shape = character();
  SWFButton b = button();
  SWFButton_addShape(b, shape, 0x0F);
  EXPECT_EQ(tulotest::blockHex(asBlock(b)), "8D 08 02 00 00 00 00 0F 01 00 01 00 00 00 00");
}

struct RecordCase {
  const char *name;
  std::function<void(SWFButton, SWFCharacter)> build;
  const char *body;
  int version = 5;
};

TEST_F(ButtonTest, Records) {
  const RecordCase cases[] = {
      {"up", [](SWFButton b, SWFCharacter c) { SWFButton_addShape(b, c, SWFBUTTON_UP); },
       "02 00 00 00 00 01 01 00 01 00 00 00 00"},
      {"over", [](SWFButton b, SWFCharacter c) { SWFButton_addShape(b, c, SWFBUTTON_OVER); },
       "02 00 00 00 00 02 01 00 01 00 00 00 00"},
      {"down", [](SWFButton b, SWFCharacter c) { SWFButton_addShape(b, c, SWFBUTTON_DOWN); },
       "02 00 00 00 00 04 01 00 01 00 00 00 00"},
      {"hit", [](SWFButton b, SWFCharacter c) { SWFButton_addShape(b, c, SWFBUTTON_HIT); },
       "02 00 00 00 00 08 01 00 01 00 00 00 00"},
      {"version 4 leaves the layer 0", [](SWFButton b, SWFCharacter c) { SWFButton_addShape(b, c, 0x0F); },
       "02 00 00 00 00 0F 01 00 00 00 00 00 00", 4},
      {"no records", [](SWFButton, SWFCharacter) {}, "02 00 00 00 00 00"},
      {"layers by position",
       [](SWFButton b, SWFCharacter c) {
         SWFButton_addShape(b, c, SWFBUTTON_UP);
         SWFButton_addShape(b, c, SWFBUTTON_OVER | SWFBUTTON_DOWN);
         SWFButton_addShape(b, c, SWFBUTTON_HIT);
       },
       "02 00 00 00 00 01 01 00 01 00 00 00 06 01 00 02 00 00 00 08 01 00 03 00 00 00 00"},
      {"depth set",
       [](SWFButton b, SWFCharacter c) { SWFButtonRecord_setDepth(SWFButton_addCharacter(b, c, 1), 0x1234); },
       "02 00 00 00 00 01 01 00 34 12 00 00 00"},
      {"depth set, version 4",
       [](SWFButton b, SWFCharacter c) { SWFButtonRecord_setDepth(SWFButton_addCharacter(b, c, 1), 3); },
       "02 00 00 00 00 01 01 00 03 00 00 00 00", 4},
      {"depth set back to 0 is numbered again",
       [](SWFButton b, SWFCharacter c) {
         SWFButtonRecord r = SWFButton_addCharacter(b, c, 1);
         SWFButtonRecord_setDepth(r, 9);
         SWFButtonRecord_setDepth(r, 0);
       },
       "02 00 00 00 00 01 01 00 01 00 00 00 00"},
      // 0 0 00111 0010100 0101000: no scale, no rotate, 20 and 40 twips
      {"moved",
       [](SWFButton b, SWFCharacter c) { SWFButtonRecord_moveTo(SWFButton_addCharacter(b, c, 1), 1, 2); },
       "02 00 00 00 00 01 01 00 01 00 0E 51 40 00 00"},
      // 1 10001 32768 32768 | 1 10000 16384 -16384 | 01001 200 -100
      {"matrix",
       [](SWFButton b, SWFCharacter c) {
         SWFButtonRecord_setMatrix(SWFButton_addCharacter(b, c, 1), 0.5f, 0.25f, -0.25f, 0.5f, 10, -5);
       },
       "02 00 00 00 00 01 01 00 01 00 C5 00 00 80 00 C1 00 03 00 01 2C 8C E0 00 00"},
      {"moved after the matrix keeps its terms",
       [](SWFButton b, SWFCharacter c) {
         SWFButtonRecord r = SWFButton_addCharacter(b, c, 1);
         SWFButtonRecord_setMatrix(r, 0.5f, 0.25f, -0.25f, 0.5f, 0, 0);
         SWFButtonRecord_moveTo(r, 10, -5);
       },
       "02 00 00 00 00 01 01 00 01 00 C5 00 00 80 00 C1 00 03 00 01 2C 8C E0 00 00"},
      // 1 0 1001 255 0 0 0: the four channels of the alpha form
      {"colour offset",
       [](SWFButton b, SWFCharacter c) {
         SWFButtonRecord_setColorAdd(SWFButton_addCharacter(b, c, 1), 255, 0, 0, 0);
       },
       "02 00 00 00 00 01 01 00 01 00 00 A5 FE 00 00 00 00 00"},
      // 1 0 0101 0 0 0 -10: an alpha offset alone
      {"alpha offset",
       [](SWFButton b, SWFCharacter c) {
         SWFButtonRecord_setColorAdd(SWFButton_addCharacter(b, c, 1), 0, 0, 0, -10);
       },
       "02 00 00 00 00 01 01 00 01 00 00 94 00 05 80 00"},
      // 0 1 1010 128 256 256 256
      {"colour multiplier",
       [](SWFButton b, SWFCharacter c) {
         SWFButtonRecord_setColorMult(SWFButton_addCharacter(b, c, 1), 0.5f, 1, 1, 1);
       },
       "02 00 00 00 00 01 01 00 01 00 00 68 80 40 10 04 00 00"},
      {"menu", [](SWFButton b, SWFCharacter) { SWFButton_setMenu(b, 1); }, "02 00 01 00 00 00"},
      {"menu from any true value", [](SWFButton b, SWFCharacter) { SWFButton_setMenu(b, 6); }, "02 00 01 00 00 00"},
      {"menu off again",
       [](SWFButton b, SWFCharacter) {
         SWFButton_setMenu(b, 1);
         SWFButton_setMenu(b, 0);
       },
       "02 00 00 00 00 00"},
  };
  for (const RecordCase &c : cases) {
    SCOPED_TRACE(c.name);
    tulotest::resetLibrary();
    Tulo_useSWFVersion(c.version);
    SWFCharacter shape = tulotest::newFakeCharacter();  // id 1
    SWFButton b = newSWFButton();                       // id 2
    c.build(b, shape);
    EXPECT_EQ(bodyHex(asBlock(b), SWF_DEFINEBUTTON2), c.body);
    destroySWFButton(b);
    destroySWFBlock(&shape->block);
  }
}

// ---- condition actions ------------------------------------------------------

TEST_F(ButtonTest, EachConditionAlone) {
  struct Case { const char *name; int flags; const char *field; };
  const Case cases[] = {
      {"idle to over-up", SWFBUTTON_IDLE_TO_OVERUP, "01 00"},
      {"over-up to idle", SWFBUTTON_OVERUP_TO_IDLE, "02 00"},
      {"over-up to over-down", SWFBUTTON_OVERUP_TO_OVERDOWN, "04 00"},
      {"over-down to over-up", SWFBUTTON_OVERDOWN_TO_OVERUP, "08 00"},
      {"over-down to out-down", SWFBUTTON_OVERDOWN_TO_OUTDOWN, "10 00"},
      {"out-down to over-down", SWFBUTTON_OUTDOWN_TO_OVERDOWN, "20 00"},
      {"out-down to idle", SWFBUTTON_OUTDOWN_TO_IDLE, "40 00"},
      {"idle to over-down", SWFBUTTON_IDLE_TO_OVERDOWN, "80 00"},
      {"over-down to idle", SWFBUTTON_OVERDOWN_TO_IDLE, "00 01"},
      // 'a' is 97, 1100001, in bits 9 to 15
      {"key a", SWFBUTTON_KEYPRESS('a'), "00 C2"},
      {"key left", SWFBUTTON_KEYPRESS(1), "00 02"},
      {"key 127", SWFBUTTON_KEYPRESS(127), "00 FE"},
      {"no condition", 0, "00 00"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tulotest::resetLibrary();
    SWFCharacter shape = tulotest::newFakeCharacter();
    SWFButton b = newSWFButton();
    SWFButton_addShape(b, shape, 0x0F);
    SWFAction code = newCode(1);
    SWFButton_addAction(b, code, c.flags);
    destroySWFAction(code);
    // offset 10: the offset field, the 7-byte record and the end byte;
    // the last action's size is 0
    EXPECT_EQ(bodyHex(asBlock(b), SWF_DEFINEBUTTON2),
              std::string("02 00 00 0A 00 0F 01 00 01 00 00 00 00 00 00 ") + c.field + " 10");
    destroySWFButton(b);
    destroySWFBlock(&shape->block);
  }
}

// Two actions of 5 and 7 code bytes: the offset is the record part's length
// minus 3, the first size 5 + 4, the last 0; the body adds 9 and 11 bytes.
TEST_F(ButtonTest, ActionOffsetAndSizes) {
  SWFCharacter shape = character();
  SWFButton b = button();
  SWFButton_addShape(b, shape, SWFBUTTON_HIT);
  SWFButton_addShape(b, shape, SWFBUTTON_UP);
  SWFAction press = newCode(5), release = newCode(7);
  SWFButton_addAction(b, press, SWFBUTTON_OVERUP_TO_OVERDOWN);
  SWFButton_addAction(b, release, SWFBUTTON_OVERDOWN_TO_OVERUP | SWFBUTTON_KEYPRESS(13));
  destroySWFAction(press);
  destroySWFAction(release);
  // fixed part 2 + 1 + 2 + 2 * 7 + 1 = 20: offset 17 (0x11); 20 + 9 + 11 = 40
  EXPECT_EQ(tulotest::blockHex(asBlock(b)),
            "A8 08 02 00 00 11 00 08 01 00 01 00 00 00 01 01 00 02 00 00 00 00 "
            "09 00 04 00 10 11 12 13 14 "
            "00 00 08 1A 10 11 12 13 14 15 16");
}

// The button keeps a copy of the code: the action may be destroyed at once,
// added to a second button and to a movie, or changed, and every tag keeps
// the bytes it had when it was added.
TEST_F(ButtonTest, ActionsAreCopied) {
  SWFCharacter shape = character();
  SWFButton first = button(), second = button();
  SWFButton_addShape(first, shape, 1);
  SWFButton_addShape(second, shape, 1);
  SWFAction action = newCode(2);
  SWFButton_addAction(first, action, 1);
  SWFButton_addAction(second, action, 2);
  MoviePtr movie(newSWFMovie());
  SWFMovie_add(movie.get(), SWFBLOCK(action));  // the movie owns it now
  SWFOutput_writeUInt8(SWFOutputBlock_getOutput(action), 0x77);
  movie.reset();
  EXPECT_EQ(bodyHex(asBlock(first), SWF_DEFINEBUTTON2),
            "02 00 00 0A 00 01 01 00 01 00 00 00 00 00 00 01 00 10 11");
  EXPECT_EQ(bodyHex(asBlock(second), SWF_DEFINEBUTTON2),
            "03 00 00 0A 00 01 01 00 01 00 00 00 00 00 00 02 00 10 11");
}

// ---- refusals -----------------------------------------------------------------

struct RefusalCase {
  const char *name;
  std::function<void(SWFButton, SWFCharacter)> change;
  std::vector<std::string> errors;
  std::vector<std::string> warnings;
};

// Each call is refused: the body stays that of an empty button.
TEST_F(ButtonTest, RefusedArguments) {
  const RefusalCase cases[] = {
      {"record in no state", [](SWFButton b, SWFCharacter c) { SWFButton_addShape(b, c, 0x30); }, {},
       {"SWFButton_addShape: a record in no state would read as the end of the records; it is left out"}},
      {"null character", [](SWFButton b, SWFCharacter) { SWFButton_addShape(b, nullptr, 1); }, {},
       {"SWFButton_addShape: no character; nothing is added"}},
      {"not a character",
       [](SWFButton b, SWFCharacter) {
         SWFBlock action = newEmptySWFBlock(SWF_DOACTION);
         EXPECT_EQ(SWFButton_addCharacter(b, reinterpret_cast<SWFCharacter>(action), 1), nullptr);
         destroySWFBlock(action);
       },
       {"SWFButton_addCharacter: the block is not a character; it is not added"}, {}},
      {"character without an id",
       [](SWFButton b, SWFCharacter c) {
         SWFCharacter_setID(c, 0);
         SWFButton_addShape(b, c, 1);
       },
       {"SWFButton_addShape: the character has no id; it is not added"}, {}},
      {"the button itself",
       [](SWFButton b, SWFCharacter) { SWFButton_addShape(b, SWFCHARACTER(b), 1); },
       {"SWFButton_addShape: the button would contain itself; the character is not added"}, {}},
      {"null action", [](SWFButton b, SWFCharacter) { SWFButton_addAction(b, nullptr, 1); }, {},
       {"SWFButton_addAction: no action; nothing is added"}},
      {"a block that is not an action",
       [](SWFButton b, SWFCharacter) {
         SWFBlock frame = newSWFShowFrameBlock();
         SWFButton_addAction(b, reinterpret_cast<SWFAction>(frame), 1);
         destroySWFBlock(frame);
       },
       {}, {"SWFButton_addAction: the block is not an action; nothing is added"}},
      {"conditions beyond 16 bits",
       [](SWFButton b, SWFCharacter) {
         SWFAction code = newCode(1);
         SWFButton_addAction(b, code, 0x10001);
         destroySWFAction(code);
       },
       {},
       {"SWFButton_addAction: the conditions 0x10001 do not fit the 16-bit condition field; the action "
        "is left out"}},
  };
  for (const RefusalCase &c : cases) {
    SCOPED_TRACE(c.name);
    tulotest::resetLibrary();
    SWFCharacter shape = tulotest::newFakeCharacter();
    SWFButton b = newSWFButton();
    MessageCapture capture;
    c.change(b, shape);
    EXPECT_EQ(capture.errors(), c.errors);
    EXPECT_EQ(capture.warnings(), c.warnings);
    EXPECT_EQ(bodyHex(asBlock(b), SWF_DEFINEBUTTON2), "02 00 00 00 00 00");
    EXPECT_FALSE(SWFCharacter_isFinished(shape));
    destroySWFButton(b);
    destroySWFBlock(&shape->block);
  }
}

TEST_F(ButtonTest, ReservedRecordBitsAreLeftOut) {
  SWFCharacter shape = character();
  SWFButton b = button();
  MessageCapture capture;
  SWFButton_addShape(b, shape, 0x1F1);
  EXPECT_EQ(capture.warnings(), std::vector<std::string>{"SWFButton_addShape: the flags 0x1f0 hold bits that "
                                                         "are no button state; they are left out"});
  EXPECT_EQ(bodyHex(asBlock(b), SWF_DEFINEBUTTON2), "02 00 00 00 00 01 01 00 01 00 00 00 00");
}

TEST_F(ButtonTest, RefusedTransforms) {
  SWFCharacter shape = character();
  SWFButton b = button();
  SWFButtonRecord r = SWFButton_addCharacter(b, shape, 1);
  MessageCapture capture;
  SWFButtonRecord_setMatrix(r, NAN, 0, 0, 1, 0, 0);
  SWFButtonRecord_setMatrix(r, 20000, 0, 0, 1, 0, 0);
  SWFButtonRecord_moveTo(r, 1e30f, 0);
  SWFButtonRecord_setColorMult(r, INFINITY, 1, 1, 1);
  EXPECT_EQ(capture.errors().size(), 4u);
  EXPECT_EQ(capture.errors()[1],
            "SWFButtonRecord_setMatrix: the transform does not fit the matrix record; the call is ignored");
  EXPECT_EQ(bodyHex(asBlock(b), SWF_DEFINEBUTTON2), "02 00 00 00 00 01 01 00 01 00 00 00 00");
}

// Once placed (in a movie, a clip or another button) a button takes no more
// records, settings of records, actions or sounds: each call is an error
// and the tag stays as it was.  The menu flag may still change.
TEST_F(ButtonTest, PlacedButtonRefusesChanges) {
  struct Place { const char *name; std::function<void(SWFButton)> place; };
  std::vector<SWFMovie> movies;
  std::vector<SWFMovieClip> clips;
  std::vector<SWFButton> outer;
  const Place places[] = {
      {"in a movie", [&](SWFButton b) { movies.push_back(newSWFMovie()); SWFMovie_add(movies.back(), SWFBLOCK(b)); }},
      {"in a clip",
       [&](SWFButton b) { clips.push_back(newSWFMovieClip()); SWFMovieClip_add(clips.back(), SWFBLOCK(b)); }},
      {"in another button",
       [&](SWFButton b) { outer.push_back(newSWFButton()); SWFButton_addShape(outer.back(), SWFCHARACTER(b), 1); }},
  };
  for (const Place &p : places) {
    SCOPED_TRACE(p.name);
    SWFCharacter shape = character();
    SWFButton b = button();
    SWFButtonRecord r = SWFButton_addCharacter(b, shape, 1);
    p.place(b);
    MessageCapture capture;
    SWFAction code = newCode(1);
    SWFButton_addShape(b, shape, 2);
    EXPECT_EQ(SWFButton_addCharacter(b, shape, 2), nullptr);
    SWFButton_addAction(b, code, 1);
    SWFButtonRecord_setDepth(r, 5);
    SWFButtonRecord_setMatrix(r, 2, 0, 0, 2, 0, 0);
    SWFButtonRecord_moveTo(r, 1, 1);
    SWFButtonRecord_setColorAdd(r, 1, 1, 1, 1);
    SWFButtonRecord_setColorMult(r, 0.5f, 1, 1, 1);
    destroySWFAction(code);
    EXPECT_EQ(capture.errors(), std::vector<std::string>(8, kCantAlter));
    EXPECT_TRUE(capture.warnings().empty());
    SWFButton_setMenu(b, 1);
    const Bytes ids{uint8_t(SWFCharacter_getID(SWFCHARACTER(b))), 0, uint8_t(SWFCharacter_getID(shape)), 0};
    EXPECT_EQ(bodyHex(asBlock(b), SWF_DEFINEBUTTON2),
              hex(Bytes(ids.begin(), ids.begin() + 2)) + " 01 00 00 01 " + hex(Bytes(ids.begin() + 2, ids.end())) +
                  " 01 00 00 00 00");
  }
  for (SWFMovie m : movies) destroySWFMovie(m);
  for (SWFMovieClip c : clips) destroySWFMovieClip(c);
  for (SWFButton o : outer) destroySWFButton(o);
}

// A written button (here completed directly, never placed) keeps its bytes:
// every change warns and does nothing, the menu flag too.
TEST_F(ButtonTest, WrittenButtonIsFrozen) {
  SWFCharacter shape = character();
  SWFButton b = button();
  SWFButtonRecord r = SWFButton_addCharacter(b, shape, 1);
  const std::string before = tulotest::blockHex(asBlock(b));
  MessageCapture capture;
  SWFAction code = newCode(1);
  SWFButton_addShape(b, shape, 2);
  SWFButton_addAction(b, code, 1);
  SWFButton_setMenu(b, 1);
  SWFButtonRecord_setDepth(r, 5);
  destroySWFAction(code);
  EXPECT_TRUE(capture.errors().empty());
  EXPECT_EQ(capture.warnings(),
            (std::vector<std::string>{"SWFButton_addShape: the block was already written; the change is ignored",
                                      "SWFButton_addAction: the block was already written; the change is ignored",
                                      "SWFButton_setMenu: the block was already written; the change is ignored",
                                      "SWFButtonRecord_setDepth: the block was already written; the change is "
                                      "ignored"}));
  EXPECT_EQ(tulotest::blockHex(asBlock(b)), before);
}

// An action before the last whose size field cannot hold it is left out;
// the last one has no size to hold and keeps any length.
TEST_F(ButtonTest, ActionTooLongForItsSizeField) {
  SWFCharacter shape = character();
  SWFButton b = button();
  SWFButton_addShape(b, shape, 1);
  SWFAction big = newCode(65532), small = newCode(1);
  SWFButton_addAction(b, big, 1);
  SWFButton_addAction(b, small, 2);
  SWFButton_addAction(b, big, 4);
  destroySWFAction(big);
  destroySWFAction(small);
  MessageCapture capture;
  const Bytes tag = tulotest::blockBytes(asBlock(b));
  EXPECT_EQ(capture.errors(),
            std::vector<std::string>{"completeSWFButton: the action for conditions 0x1 takes 65536 bytes, beyond "
                                     "the 65535 the size of an action before the last holds; it is left out"});
  // long header 34 << 6 | 63, length 13 + 5 + 4 + 65532 = 0x10012
  ASSERT_EQ(tag.size(), 6u + 13 + 5 + 4 + 65532);
  EXPECT_EQ(hex(Bytes(tag.begin(), tag.begin() + 32)),
            "BF 08 12 00 01 00 02 00 00 0A 00 01 01 00 01 00 00 00 00 05 00 02 00 10 00 00 04 00 10 11 12 13");
}

// Records beyond the reach of the 16-bit action offset leave no room for
// the actions: they are left out and the offset is 0.
TEST_F(ButtonTest, RecordsBeyondTheActionOffset) {
  SWFCharacter shape = character();
  SWFButton b = button();
  const int records = 65535 / 7 + 1;  // 7 bytes each
  for (int i = 0; i < records; ++i) SWFButton_addShape(b, shape, 1);
  SWFAction code = newCode(1);
  SWFButton_addAction(b, code, 1);
  destroySWFAction(code);
  MessageCapture capture;
  const Bytes tag = tulotest::blockBytes(asBlock(b));
  EXPECT_EQ(capture.errors(),
            std::vector<std::string>{"completeSWFButton: the actions would start 65544 bytes after the action "
                                     "offset, beyond the 65535 it holds; the actions are left out"});
  ASSERT_EQ(tag.size(), 6u + 5 + 7 * records + 1);
  EXPECT_EQ(hex(Bytes(tag.begin() + 6, tag.begin() + 11)), "02 00 00 00 00");
  EXPECT_EQ(tag.back(), 0);
}

// ---- buttons in movies -----------------------------------------------------

// A shape with a bitmap fill in a button: the bitmap, then the shape, then
// the button, then its placement.
TEST_F(ButtonTest, DependenciesComeBeforeTheButton) {
  SWFBitmap bitmap = tulotest::makeSolidBitmap(2, 2, 0xFFFF0000);  // id 1
  SWFShape shape = newSWFShape();                                   // id 2
  SWFShape_addBitmapFillStyle(shape, bitmap, 0x40);
  SWFButton b = button();  // id 3
  SWFButton_addShape(b, SWFCHARACTER(shape), 0x0F);
  for (int version : {5, 6}) {
    SCOPED_TRACE(version);
    MoviePtr movie(newSWFMovieWithVersion(version));
    SWFMovie_add(movie.get(), SWFBLOCK(b));
    SWFMovie_nextFrame(movie.get());
    const Bytes file = movieBytes(movie.get());
    EXPECT_TRUE(tulotest::wellFormedMovie(file));
    EXPECT_EQ(tulotest::codesOf(tulotest::fileTags(file)),
              (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_DEFINELOSSLESS, SWF_DEFINESHAPE3, SWF_DEFINEBUTTON2,
                                SWF_PLACEOBJECT2, SWF_SHOWFRAME, SWF_END}));
  }
  destroySWFButton(b);
  buttons_.clear();
  destroySWFShape(shape);
  destroySWFBitmap(bitmap);
}

// A button in a clip: the movie defines the shape and the button before
// the clip, whose frame places the button.
TEST_F(ButtonTest, ButtonInAClip) {
  SWFCharacter shape = this->shape();  // id 1
  SWFButton b = button();            // id 2
  SWFButton_addShape(b, shape, 0x0F);
  SWFMovieClip clip = newSWFMovieClip();  // id 3
  SWFMovieClip_add(clip, SWFBLOCK(b));
  SWFMovieClip_nextFrame(clip);
  MoviePtr movie(newSWFMovie());
  SWFMovie_add(movie.get(), SWFBLOCK(clip));
  SWFMovie_nextFrame(movie.get());
  const Bytes file = movieBytes(movie.get());
  EXPECT_TRUE(tulotest::wellFormedMovie(file));
  EXPECT_EQ(tulotest::codesOf(tulotest::fileTags(file)),
            (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_DEFINESHAPE3, SWF_DEFINEBUTTON2, SWF_DEFINESPRITE,
                              SWF_PLACEOBJECT2, SWF_SHOWFRAME, SWF_END}));
  movie.reset();
  destroySWFMovieClip(clip);
}

// A text in a button: the movie defines its font character, then the text,
// then the button, in each movie that shows it (tulo-dump checks that the
// text's font stands before it).
TEST_F(ButtonTest, TextInAButton) {
  tulotest::FontSpec glyphs;
  glyphs.name = "F";
  glyphs.glyphs.push_back({unsigned('A'), "10 00", 500});
  tulotest::OwnedFont font(tulotest::loadFontBytes(tulotest::fontFile(glyphs)));
  ASSERT_NE(font, nullptr);
  SWFText text = newSWFText();
  SWFText_setFont(text, font.get());
  SWFText_addString(text, "A", nullptr);
  SWFButton b = button();
  SWFButton_addShape(b, SWFCHARACTER(text), 0x0F);
  for (int i = 0; i < 2; ++i) {
    MoviePtr movie(newSWFMovie());
    SWFMovie_add(movie.get(), SWFBLOCK(b));
    const Bytes file = movieBytes(movie.get());
    EXPECT_TRUE(tulotest::wellFormedMovie(file));
    EXPECT_EQ(tulotest::codesOf(tulotest::fileTags(file)),
              (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_DEFINEFONT2, SWF_DEFINETEXT, SWF_DEFINEBUTTON2,
                                SWF_PLACEOBJECT2, SWF_SHOWFRAME, SWF_END}));
  }
  destroySWFText(text);
}

// The layer numbering follows the movie being written, not the process-wide
// version; a movie of the other numbering that writes the button later gets
// the same bytes and a warning.
TEST_F(ButtonTest, LayersFollowTheMovieVersion) {
  SWFCharacter shape = character();
  SWFButton b = button();
  SWFButton_addShape(b, shape, 0x0F);
  Tulo_useSWFVersion(5);
  MoviePtr four(newSWFMovieWithVersion(4));
  MoviePtr six(newSWFMovieWithVersion(6));
  SWFMovie_add(four.get(), SWFBLOCK(b));
  SWFMovie_add(six.get(), SWFBLOCK(b));
  MessageCapture capture;
  const auto fourTags = tulotest::fileTags(movieBytes(four.get()));
  EXPECT_TRUE(capture.warnings().empty());
  ASSERT_EQ(fourTags.size(), 6u);  // background, shape, button, placement, frame, end
  EXPECT_EQ(hex(fourTags[2].body), "02 00 00 00 00 0F 01 00 00 00 00 00 00");
  const auto sixTags = tulotest::fileTags(movieBytes(six.get()));
  EXPECT_EQ(capture.warnings(),
            std::vector<std::string>{"SWFMovie_output: the button with id 2 was written for version 4 and keeps "
                                     "its layer numbers in this version-6 movie"});
  ASSERT_EQ(sixTags.size(), 6u);
  EXPECT_EQ(hex(sixTags[2].body), hex(fourTags[2].body));
}

// ---- sounds ------------------------------------------------------------------
//
// DefineButtonSound bodies: UI16 button id, then per slot UI16 sound id and
// SOUNDINFO (flags and the fields they announce), or 00 00 when empty.  In
// the tables the sound has id 1 and the button id 2.

class ButtonSoundTest : public testing::Test {
 protected:
  void SetUp() override { tulotest::resetLibrary(); }
  void TearDown() override { Tulo_init(); }
  // An 8-bit mono raw sound of four bytes, which outlive it.
  SWFSound rawSound() {
    inputs_.push_back(tulotest::bufferInput(raw_));
    return newSWFSound_fromInput(inputs_.back().get(), 0x30);
  }
  Bytes raw_ = {1, 2, 3, 4};
  std::vector<tulotest::InputPtr> inputs_;
};

SWFBlock soundBlock(SWFButton b) { return &getButtonSound(b)->character; }

TEST_F(ButtonSoundTest, OnlySlotOneSet) {
  // 17 << 6 | 11: id, slot 0 empty, sound 1 with no info flags, two empty
  SWFSound sound = rawSound();
  SWFButton b = newSWFButton();
  EXPECT_NE(SWFButton_addSound(b, sound, SWFBUTTON_IDLE_TO_OVERUP), nullptr);
  EXPECT_EQ(tulotest::blockHex(soundBlock(b)), "4B 04 02 00 00 00 01 00 00 00 00 00 00");
  destroySWFButton(b);
  destroySWFSound(sound);
}

TEST_F(ButtonSoundTest, Slots) {
  struct Case { const char *name; std::function<void(SWFButton, SWFSound)> fill; const char *body; };
  const Case cases[] = {
      {"over-up to idle fills slot 0", [](SWFButton b, SWFSound s) { SWFButton_addSound(b, s, 2); },
       "02 00 01 00 00 00 00 00 00 00 00"},
      {"over-up to over-down fills slot 2", [](SWFButton b, SWFSound s) { SWFButton_addSound(b, s, 4); },
       "02 00 00 00 00 00 01 00 00 00 00"},
      {"over-down to over-up fills slot 3", [](SWFButton b, SWFSound s) { SWFButton_addSound(b, s, 8); },
       "02 00 00 00 00 00 00 00 01 00 00"},
      {"the low 8 bits name the slot", [](SWFButton b, SWFSound s) { SWFButton_addSound(b, s, 0x104); },
       "02 00 00 00 00 00 01 00 00 00 00"},
      {"every slot",
       [](SWFButton b, SWFSound s) {
         for (int flag : {8, 4, 2, 1}) SWFButton_addSound(b, s, flag);
       },
       "02 00 01 00 00 01 00 00 01 00 00 01 00 00"},
      // flags 0x04 (loops), loop count 3
      {"instance configured",
       [](SWFButton b, SWFSound s) { SWFSoundInstance_setLoopCount(SWFButton_addSound(b, s, 1), 3); },
       "02 00 00 00 01 00 04 03 00 00 00 00 00"},
      {"a slot set again holds the new instance",
       [](SWFButton b, SWFSound s) {
         SWFSoundInstance_setLoopCount(SWFButton_addSound(b, s, 1), 3);
         SWFButtonSound_setSound(getButtonSound(b), s, 1);
       },
       "02 00 00 00 01 00 00 00 00 00 00"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tulotest::resetLibrary();
    SWFSound sound = rawSound();
    SWFButton b = newSWFButton();
    c.fill(b, sound);
    EXPECT_EQ(bodyHex(soundBlock(b), SWF_DEFINEBUTTONSOUND), c.body);
    destroySWFButton(b);
    destroySWFSound(sound);
  }
}

// A refused sound changes nothing: no sound record, no dependency.
TEST_F(ButtonSoundTest, RefusedSounds) {
  struct Case { const char *name; std::function<SWFSoundInstance(SWFButton, SWFSound)> add; const char *error; };
  const Case cases[] = {
      {"flag 3", [](SWFButton b, SWFSound s) { return SWFButton_addSound(b, s, 3); },
       "SWFButtonSound_setSound: Invalid flags argument"},
      {"flag 0", [](SWFButton b, SWFSound s) { return SWFButton_addSound(b, s, 0); },
       "SWFButtonSound_setSound: Invalid flags argument"},
      {"flag 16", [](SWFButton b, SWFSound s) { return SWFButton_addSound(b, s, 16); },
       "SWFButtonSound_setSound: Invalid flags argument"},
      {"null sound", [](SWFButton b, SWFSound) { return SWFButton_addSound(b, nullptr, 1); },
       "SWFButton_addSound: no sound; the slot is left as it was"},
      {"sound without an id",
       [](SWFButton b, SWFSound s) {
         SWFCharacter_setID(SWFCHARACTER(s), 0);
         return SWFButton_addSound(b, s, 1);
       },
       "SWFButton_addSound: the sound has no id; the slot is left as it was"},
      {"not a sound",
       [](SWFButton b, SWFSound) {
         tulotest::ShapePtr shape(newSWFShape());
         return SWFButton_addSound(b, reinterpret_cast<SWFSound>(shape.get()), 1);
       },
       "SWFButton_addSound: the block is not a sound; the slot is left as it was"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tulotest::resetLibrary();
    SWFSound sound = rawSound();
    SWFButton b = newSWFButton();
    MessageCapture capture;
    EXPECT_EQ(c.add(b, sound), nullptr);
    EXPECT_EQ(capture.errors(), std::vector<std::string>{c.error});
    EXPECT_EQ(getButtonSound(b), nullptr);
    EXPECT_EQ(SWFCHARACTER(b)->nDependencies, 0);
    destroySWFButton(b);
    destroySWFSound(sound);
  }
  // The same checks on the record itself.
  tulotest::resetLibrary();
  SWFSound sound = rawSound();
  SWFButton b = newSWFButton();
  SWFButton_addSound(b, sound, 1);
  MessageCapture capture;
  EXPECT_EQ(SWFButtonSound_setSound(getButtonSound(b), sound, 5), nullptr);
  EXPECT_EQ(SWFButtonSound_setSound(getButtonSound(b), nullptr, 2), nullptr);
  EXPECT_EQ(capture.errors(), (std::vector<std::string>{"SWFButtonSound_setSound: Invalid flags argument",
                                                        "SWFButtonSound_setSound: no sound; the slot is left as "
                                                        "it was"}));
  EXPECT_EQ(bodyHex(soundBlock(b), SWF_DEFINEBUTTONSOUND), "02 00 00 00 01 00 00 00 00 00 00");
  destroySWFButton(b);
  destroySWFSound(sound);
}

// Once written the record and its instances keep their bytes; a placed
// button takes no more sounds.
TEST_F(ButtonSoundTest, WrittenRecordIsFrozen) {
  SWFSound sound = rawSound();
  SWFButton b = newSWFButton();
  SWFSoundInstance inst = SWFButton_addSound(b, sound, 1);
  const std::string before = tulotest::blockHex(soundBlock(b));
  MessageCapture capture;
  EXPECT_EQ(SWFButtonSound_setSound(getButtonSound(b), sound, 2), nullptr);
  SWFSoundInstance_setLoopCount(inst, 2);
  EXPECT_EQ(capture.warnings(),
            (std::vector<std::string>{
                "SWFButtonSound_setSound: the block was already written; the change is ignored",
                "SWFSoundInstance_setLoopCount: the block was already written; the change is ignored"}));
  EXPECT_EQ(tulotest::blockHex(soundBlock(b)), before);
  SWFCharacter_setFinished(SWFCHARACTER(b));
  EXPECT_EQ(SWFButton_addSound(b, sound, 4), nullptr);
  EXPECT_EQ(capture.errors(), std::vector<std::string>{kCantAlter});
  destroySWFButton(b);
  destroySWFSound(sound);
}

// The sound is defined before the button, the record follows the button's
// first placement, once, in every movie that shows the button.  Either
// movie may be destroyed first: the record is the button's.
TEST_F(ButtonSoundTest, RecordFollowsThePlacementInEachMovie) {
  tulotest::ShapePtr shape(newSWFShape());  // id 1
  SWFSound sound = rawSound();              // id 2
  SWFButton b = newSWFButton();             // id 3
  SWFButton_addShape(b, SWFCHARACTER(shape.get()), 0x0F);
  SWFButton_addSound(b, sound, SWFBUTTON_OVERUP_TO_OVERDOWN);
  MoviePtr first(newSWFMovie()), second(newSWFMovie());
  for (SWFMovie m : {first.get(), second.get()}) {
    SWFMovie_add(m, SWFBLOCK(b));
    SWFMovie_nextFrame(m);
    SWFMovie_add(m, SWFBLOCK(b));
    SWFMovie_nextFrame(m);
  }
  const Bytes firstFile = movieBytes(first.get());
  first.reset();
  const Bytes secondFile = movieBytes(second.get());
  for (const Bytes &file : {firstFile, secondFile}) {
    EXPECT_TRUE(tulotest::wellFormedMovie(file));
    const auto tags = tulotest::fileTags(file);
    EXPECT_EQ(tulotest::codesOf(tags),
              (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_DEFINESHAPE3, SWF_DEFINESOUND, SWF_DEFINEBUTTON2,
                                SWF_PLACEOBJECT2, SWF_DEFINEBUTTONSOUND, SWF_SHOWFRAME, SWF_PLACEOBJECT2,
                                SWF_SHOWFRAME, SWF_END}));
    ASSERT_EQ(tags.size(), 10u);
    EXPECT_EQ(hex(tags[5].body), "03 00 00 00 00 00 02 00 00 00 00");
  }
  second.reset();  // releases the sound
  destroySWFButton(b);
}

// Inside a clip the record cannot stand in the sprite: the movie defines it
// right after the button, before the clip.
TEST_F(ButtonSoundTest, ButtonInAClipHasItsRecordInTheMovie) {
  tulotest::ShapePtr shape(newSWFShape());
  SWFSound sound = rawSound();
  SWFButton b = newSWFButton();
  SWFButton_addShape(b, SWFCHARACTER(shape.get()), 0x0F);
  SWFButton_addSound(b, sound, SWFBUTTON_IDLE_TO_OVERUP);
  SWFMovieClip clip = newSWFMovieClip();
  SWFMovieClip_add(clip, SWFBLOCK(b));
  SWFMovieClip_nextFrame(clip);
  MoviePtr movie(newSWFMovie());
  SWFMovie_add(movie.get(), SWFBLOCK(clip));
  SWFMovie_nextFrame(movie.get());
  const Bytes file = movieBytes(movie.get());
  EXPECT_TRUE(tulotest::wellFormedMovie(file));
  EXPECT_EQ(tulotest::codesOf(tulotest::fileTags(file)),
            (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_DEFINESHAPE3, SWF_DEFINESOUND, SWF_DEFINEBUTTON2,
                              SWF_DEFINEBUTTONSOUND, SWF_DEFINESPRITE, SWF_PLACEOBJECT2, SWF_SHOWFRAME,
                              SWF_END}));
  movie.reset();
  destroySWFMovieClip(clip);
  destroySWFButton(b);
}

// An instance of a slot handed to a timeline stays the record's: the movie
// leaves it out, and nothing is released twice.
TEST_F(ButtonSoundTest, SlotInstanceHandedToAMovieIsLeftOut) {
  SWFSound sound = rawSound();
  SWFButton b = newSWFButton();
  SWFSoundInstance inst = SWFButton_addSound(b, sound, 1);
  MoviePtr movie(newSWFMovie());
  MessageCapture capture;
  SWFMovie_add(movie.get(), SWFBLOCK(inst));
  EXPECT_EQ(capture.warnings().size(), 1u);
  EXPECT_EQ(tulotest::codesOf(tulotest::fileTags(movieBytes(movie.get()))),
            (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_SHOWFRAME, SWF_END}));
  movie.reset();
  destroySWFButton(b);
  destroySWFSound(sound);
}

}  // namespace
