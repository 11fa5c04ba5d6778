// Characters: ids, bounds, dependencies, the character test.
#include <gtest/gtest.h>

#include <cstdlib>

#include "blocks/character.h"
#include "testutil.hpp"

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
