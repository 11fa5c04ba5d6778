// The named font list: Tulo_loadFont, Tulo_getFont, Tulo_cleanupFonts.
#include <gtest/gtest.h>

#include <string>

#include "testutil.hpp"

using namespace tulotest;

namespace {

// A font of one empty glyph with the code 'A', without layout, named "N".
const char *kOneGlyph =
    "00 00 00 00"  // not interpreted
    "00 00"        // file flags, not interpreted
    "01 4E"        // name "N"
    "01 00"        // 1 glyph
    "04 00 06 00"  // offsets: the table's size 4, the end 6
    "10 00"        // widths 1 and 0, the end record
    "41";          // code 'A'

class FontListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tulo_cleanupFonts();
    dir_ = scratchDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override { Tulo_cleanupFonts(); }

  std::string fontFile(const std::string &name, const Bytes &bytes) {
    const std::string path = dir_ + "/" + name;
    writeFile(path, bytes);
    return path;
  }

  std::string dir_;
};

}  // namespace

TEST_F(FontListTest, LoadsAndFindsByName) {
  const std::string path = fontFile("one.fdb", fromHex(kOneGlyph));
  SWFFont a = Tulo_loadFont(path.c_str(), "first");
  SWFFont b = Tulo_loadFont(path.c_str(), "second");
  SWFFont c = Tulo_loadFont(path.c_str(), "first");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_NE(a, c);
  EXPECT_EQ(Tulo_numFonts, 3);
  EXPECT_STREQ(Tulo_fontList[1].name, "second");
  EXPECT_EQ(Tulo_fontList[1].font, b);
  EXPECT_EQ(Tulo_getFont("first"), a);  // the first of two under one name
  EXPECT_EQ(Tulo_getFont("second"), b);
  EXPECT_EQ(Tulo_getFont("First"), nullptr);
  EXPECT_EQ(Tulo_getFont("N"), nullptr);  // the list's name, not the font's
  EXPECT_EQ(SWFFont_findGlyphCode(a, 'A'), 0);
}

TEST_F(FontListTest, FailuresLeaveTheListAlone) {
  const std::string good = fontFile("one.fdb", fromHex(kOneGlyph));
  Bytes cut = fromHex(kOneGlyph);
  cut.pop_back();
  const std::string bad = fontFile("cut.fdb", cut);
  ASSERT_NE(Tulo_loadFont(good.c_str(), "good"), nullptr);
  MessageCapture capture;
  EXPECT_EQ(Tulo_loadFont((dir_ + "/missing.fdb").c_str(), "missing"), nullptr);
  EXPECT_TRUE(capture.errors().empty());
  EXPECT_EQ(Tulo_loadFont(bad.c_str(), "cut"), nullptr);
  EXPECT_EQ(capture.errors(), std::vector<std::string>{"loadSWFFont: the font file ends inside its code table"});
  EXPECT_EQ(Tulo_numFonts, 1);
  EXPECT_EQ(Tulo_getFont("cut"), nullptr);
}

TEST_F(FontListTest, CleanupEmptiesTheList) {
  const std::string path = fontFile("one.fdb", fromHex(kOneGlyph));
  ASSERT_NE(Tulo_loadFont(path.c_str(), "a"), nullptr);
  ASSERT_NE(Tulo_loadFont(path.c_str(), "b"), nullptr);
  Tulo_cleanup();  // releases the list through Tulo_cleanupFonts
  EXPECT_EQ(Tulo_numFonts, 0);
  EXPECT_EQ(Tulo_fontList, nullptr);
  EXPECT_EQ(Tulo_getFont("a"), nullptr);
  ASSERT_NE(Tulo_loadFont(path.c_str(), "a"), nullptr);  // usable again
  EXPECT_EQ(Tulo_numFonts, 1);
}
