// Characters: ids, bounds, dependencies, the character test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "blocks/character.h"
#include "fakecharacter.hpp"
#include "testutil.hpp"

using tulotest::blockHex;
using tulotest::MessageCapture;

namespace {

SWFCharacter makeCharacter(SWFBlocktype type) {
  auto c = static_cast<SWFCharacter>(std::calloc(1, sizeof(SWFCharacter_s)));
  SWFCharacterInit(c);
  c->block.type = type;
  c->id = SWFCharacter_nextID();
  return c;
}

TEST(Character, IdsRestartAfterInit) {
  tulotest::resetLibrary();
  SWFCharacter a = makeCharacter(SWF_DEFINESHAPE);
  SWFCharacter b = makeCharacter(SWF_DEFINESHAPE);
  EXPECT_EQ(SWFCharacter_getID(a), 1);
  EXPECT_EQ(SWFCharacter_getID(b), 2);
  EXPECT_EQ(SWF_gNumCharacters, 2);
  Tulo_init();
  SWFCharacter c = makeCharacter(SWF_DEFINESHAPE);
  EXPECT_EQ(SWFCharacter_getID(c), 1);
  SWFCharacter_setID(c, 9);
  EXPECT_EQ(SWFCharacter_getID(c), 9);
  destroySWFCharacter(a);
  destroySWFCharacter(b);
  destroySWFCharacter(c);
}

constexpr char kNoIdLeft[] =
    "No character id is left (ids run from 1 to 65535 until Tulo_init); "
    "the new character has none and is never written";

// Ids are UI16 in the tags: the last one is 65535, and a character made
// after it gets none (0) instead of a wrapped id that another one has.  A
// fake character's tag is "83 00 <id> AB".
TEST(Character, IdsEndAt65535) {
  struct Case { int counter; int id; int counterAfter; const char *tag; bool reported; };
  const Case cases[] = {
      /* counter  id     after   tag                 reported */
      {0,         1,     1,      "83 00 01 00 AB",   false},
      {65533,     65534, 65534,  "83 00 FE FF AB",   false},
      {65534,     65535, 65535,  "83 00 FF FF AB",   false},
      {65535,     0,     65535,  "",                 true},
      {70000,     0,     70000,  "",                 true},
      {-1,        0,     -1,     "",                 true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.counter);
    MessageCapture capture;
    SWF_gNumCharacters = c.counter;
    SWFCharacter character = tulotest::newFakeCharacter();
    EXPECT_EQ(SWFCharacter_getID(character), c.id);
    EXPECT_EQ(SWF_gNumCharacters, c.counterAfter);
    EXPECT_EQ(completeSWFBlock(&character->block), c.reported ? 0 : 5);
    EXPECT_EQ(blockHex(&character->block), c.tag);
    if (c.reported) {
      ASSERT_EQ(capture.errors().size(), 1u);
      EXPECT_EQ(capture.errors()[0], kNoIdLeft);
    } else {
      EXPECT_TRUE(capture.errors().empty());
    }
    destroySWFBlock(&character->block);
  }
  Tulo_init();
}

TEST(Character, BoundsAndSize) {
  SWFCharacter c = makeCharacter(SWF_DEFINESHAPE);
  EXPECT_EQ(SWFCharacter_getBounds(c), nullptr);
  EXPECT_EQ(SWFCharacter_getScaledWidth(c), 0);
  EXPECT_EQ(SWFCharacter_getScaledHeight(c), 0);
  c->bounds = newSWFRect(-10, 30, 5, 12);
  EXPECT_EQ(SWFCharacter_getBounds(c), c->bounds);
  EXPECT_EQ(SWFCharacter_getScaledWidth(c), 40);
  EXPECT_EQ(SWFCharacter_getScaledHeight(c), 7);
  destroySWFCharacter(c);  // frees the bounds as well
}

TEST(Character, FinishedFlag) {
  SWFCharacter c = makeCharacter(SWF_DEFINEBUTTON2);
  EXPECT_FALSE(SWFCharacter_isFinished(c));
  SWFCharacter_setFinished(c);
  EXPECT_TRUE(SWFCharacter_isFinished(c));
  destroySWFCharacter(c);
}

TEST(Character, DependenciesAreUniqueAndOnlyUndefinedAreCollected) {
  SWFCharacter shape = makeCharacter(SWF_DEFINESHAPE);
  SWFCharacter bitmapA = makeCharacter(SWF_DEFINELOSSLESS);
  SWFCharacter bitmapB = makeCharacter(SWF_DEFINEBITSJPEG2);
  SWFCharacter_addDependency(shape, bitmapA);
  SWFCharacter_addDependency(shape, bitmapB);
  SWFCharacter_addDependency(shape, bitmapA);
  EXPECT_EQ(shape->nDependencies, 2);

  SWFCharacter *deps = nullptr;
  int n = 0;
  EXPECT_TRUE(SWFCharacter_getDependencies(shape, &deps, &n));
  ASSERT_EQ(n, 2);
  EXPECT_EQ(deps[0], bitmapA);
  EXPECT_EQ(deps[1], bitmapB);

  // Appends behind what the caller already has.
  SWFBlock_setDefined(&bitmapA->block);
  EXPECT_TRUE(SWFCharacter_getDependencies(shape, &deps, &n));
  ASSERT_EQ(n, 3);
  EXPECT_EQ(deps[2], bitmapB);

  // All defined: false, array and count untouched.
  SWFBlock_setDefined(&bitmapB->block);
  SWFCharacter *before = deps;
  EXPECT_FALSE(SWFCharacter_getDependencies(shape, &deps, &n));
  EXPECT_EQ(deps, before);
  EXPECT_EQ(n, 3);
  std::free(deps);

  SWFCharacter *none = nullptr;
  int zero = 0;
  EXPECT_FALSE(SWFCharacter_getDependencies(bitmapA, &none, &zero));
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(zero, 0);

  destroySWFCharacter(shape);  // not its dependencies
  destroySWFCharacter(bitmapA);
  destroySWFCharacter(bitmapB);
}

TEST(Character, CharacterTagCodes) {
  const int characters[] = {2, 6, 7, 10, 11, 20, 21, 22, 32, 33, 34, 35, 36, 37, 39, 46, 48};
  for (int code = -1; code <= 1023; ++code) {
    SWFBlock_s b;
    SWFBlockInit(&b);
    b.type = static_cast<SWFBlocktype>(code);
    bool expected = false;
    for (int c : characters) expected |= (c == code);
    EXPECT_EQ(SWFBlock_isCharacter(&b) != 0, expected) << "code " << code;
  }
}

}  // namespace

namespace {

// A clip or button that starts a sound holds it: the movie that defined the
// sound first (and so owns it) may be destroyed before the clip or button
// is shown in a second movie, which then defines the same sound again.
// Every order of destruction releases the sound exactly once (the sanitizer
// build sees a use after release or a leak).
TEST(Character, ClipsAndButtonsHoldTheSoundsTheyStart) {
  struct Row {
    const char *name;
    SWFCharacter (*make)(SWFSound sound, SWFShape shape);
    void (*destroy)(SWFCharacter container);
  };
  const Row rows[] = {
    {"clip",
     [](SWFSound sound, SWFShape) {
       SWFMovieClip clip = newSWFMovieClip();
       SWFMovieClip_startSound(clip, sound);
       SWFMovieClip_nextFrame(clip);
       return SWFCHARACTER(clip);
     },
     [](SWFCharacter c) { destroySWFMovieClip(reinterpret_cast<SWFMovieClip>(c)); }},
    {"button",
     [](SWFSound sound, SWFShape shape) {
       SWFButton button = newSWFButton();
       SWFButton_addShape(button, SWFCHARACTER(shape), SWFBUTTON_UP | SWFBUTTON_HIT);
       SWFButton_addSound(button, sound, SWFBUTTON_OVERUP_TO_OVERDOWN);
       return SWFCHARACTER(button);
     },
     [](SWFCharacter c) { destroySWFButton(reinterpret_cast<SWFButton>(c)); }},
  };
  // Four MPEG-1 Layer III frames, 417 bytes each.
  tulotest::Bytes mp3;
  for (int i = 0; i < 4; ++i) {
    const tulotest::Bytes frame = tulotest::fromHex("FF FB 90 64");
    mp3.insert(mp3.end(), frame.begin(), frame.end());
    mp3.insert(mp3.end(), 413, uint8_t(i));
  }
  for (const Row &row : rows) {
    for (bool containerFirst : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (containerFirst ? ", destroyed before the movie" : ""));
      tulotest::resetLibrary();
      SWFInput input = newSWFInput_buffer(mp3.data(), int(mp3.size()));
      SWFSound sound = newSWFSound_fromInput(input, SWF_SOUND_MP3_COMPRESSED | SWF_SOUND_44KHZ |
                                                        SWF_SOUND_16BITS | SWF_SOUND_STEREO);
      SWFShape shape = newSWFShape();
      SWFCharacter container = row.make(sound, shape);
      SWFMovie first = newSWFMovieWithVersion(6);
      SWFMovie_add(first, SWFBLOCK(container));
      SWFMovie_nextFrame(first);
      const tulotest::Bytes one = tulotest::movieBytes(first);
      destroySWFMovie(first);
      SWFMovie second = newSWFMovieWithVersion(6);
      SWFMovie_add(second, SWFBLOCK(container));
      SWFMovie_nextFrame(second);
      const tulotest::Bytes two = tulotest::movieBytes(second);
      // Both files define the sound, with its data.
      for (const tulotest::Bytes *file : {&one, &two})
        EXPECT_NE(std::search(file->begin(), file->end(), mp3.begin(), mp3.end()), file->end());
      if (containerFirst) {
        row.destroy(container);
        destroySWFMovie(second);
      } else {
        destroySWFMovie(second);
        row.destroy(container);
      }
      destroySWFShape(shape);
      destroySWFInput(input);
    }
  }
}

}  // namespace
