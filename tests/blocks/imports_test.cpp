// The ImportAssets tag and the placeholders of imported assets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks/imports.h"
#include "testutil.hpp"

using tulotest::BlockPtr;
using tulotest::blockHex;

namespace {

struct Item { int id; const char *name; };

SWFBlock asBlock(SWFImportBlock b) { return reinterpret_cast<SWFBlock>(b); }

TEST(Imports, TagBytes) {
  const std::string name59(59, 'x');
  const std::string name60(60, 'x');
  const std::string x59 = tulotest::hex(reinterpret_cast<const uint8_t *>(name59.data()), name59.size());
  struct Case { const char *name; const char *filename; std::vector<Item> items; std::string hex; };
  const Case cases[] = {
      // 57 << 6 = 0xE40, + 8: "a.swf", count 0
      {"no items", "a.swf", {}, "48 0E 61 2E 73 77 66 00 00 00"},
      // + 18: "lib.swf", count 2, id 3 "a", id 4 "b", in order of registration
      {"two items", "lib.swf", {{3, "a"}, {4, "b"}},
       "52 0E 6C 69 62 2E 73 77 66 00 02 00 03 00 61 00 04 00 62 00"},
      {"null file name and name", nullptr, {{0x1234, nullptr}}, "46 0E 00 01 00 34 12 00"},
      // 59 + 1 + 2 = 62 bytes still fit the short header; 63 do not
      {"62-byte body", name59.c_str(), {}, "7E 0E " + x59 + " 00 00 00"},
      {"63-byte body", name60.c_str(), {}, "7F 0E 3F 00 00 00 " + x59 + " 78 00 00 00"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    SWFImportBlock tag = newSWFImportBlock(c.filename);
    for (const Item &item : c.items) SWFImportBlock_addItem(tag, item.id, item.name);
    BlockPtr block(asBlock(tag));
    const int size = completeSWFBlock(block.get());
    EXPECT_EQ(blockHex(block.get()), c.hex);
    EXPECT_EQ(size, int(tulotest::fromHex(c.hex).size()));
  }
}

// Completion fixes the tag: the movie starts a new one for later assets.
TEST(Imports, CompletedTagTakesNoItems) {
  BlockPtr block(asBlock(newSWFImportBlock("a")));
  SWFImportBlock tag = reinterpret_cast<SWFImportBlock>(block.get());
  SWFImportBlock_addItem(tag, 1, "x");
  completeSWFBlock(block.get());
  SWFImportBlock_addItem(tag, 2, "y");
  EXPECT_EQ(blockHex(block.get()), "48 0E 61 00 01 00 01 00 78 00");
  EXPECT_EQ(SWFImportBlock_getName(tag, 2), nullptr);
}

// A placeholder counts 0 bytes, writes nothing and is still a character.
TEST(Imports, PlaceholderWritesNothing) {
  tulotest::resetLibrary();
  BlockPtr placeholder(&newSWFImportCharacter()->block);
  EXPECT_EQ(SWFCharacter_getID(reinterpret_cast<SWFCharacter>(placeholder.get())), 1);
  EXPECT_EQ(SWFBlock_getType(placeholder.get()), SWF_DEFINESPRITE);
  EXPECT_EQ(completeSWFBlock(placeholder.get()), 0);
  EXPECT_EQ(blockHex(placeholder.get()), "");
  EXPECT_EQ(SWFBlock_getType(placeholder.get()), SWF_UNUSEDBLOCK);
  EXPECT_TRUE(SWFBlock_isImportPlaceholder(placeholder.get()));
  EXPECT_TRUE(SWFBlock_isCharacter(placeholder.get()));
  Tulo_init();
}

}  // namespace
