// Font metrics and string widths in user units.
#include <gtest/gtest.h>

#include <memory>

#include "testutil.hpp"

using namespace tulotest;

namespace {

// Two glyphs 'A' and 'B', both empty, with layout: ascent 800, descent 200,
// leading 30, advances 500 and 250, one pair (0, 1, -30).
const char *kFont =
    "00 00 00 00 80 00"  // not interpreted, file flags: has layout, not interpreted
    "00"                 // no name
    "02 00"              // 2 glyphs
    "06 00 08 00 0A 00"  // offsets
    "10 00 10 00"        // two empty outlines
    "41 42"              // codes
    "20 03 C8 00 1E 00"  // ascent, descent, leading
    "F4 01 FA 00"        // advances
    "00 00"              // bounds: two empty RECTs
    "01 00 00 01 E2 FF"; // one kerning pair

struct FontDeleter { void operator()(SWFFont f) const { destroySWFFont(f); } };

}  // namespace

TEST(TextUtil, DividesByTheScale) {
  resetLibrary();
  Bytes bytes = fromHex(kFont);
  SWFInput in = newSWFInput_buffer(bytes.data(), int(bytes.size()));
  std::unique_ptr<SWFFont_s, FontDeleter> font(loadSWFFontFromInput(in));
  destroySWFInput(in);
  ASSERT_NE(font, nullptr);
  const unsigned short wide[] = {'A', 'B'};
  for (float scale : {20.0f, 1.0f}) {
    SCOPED_TRACE(scale);
    Tulo_setScale(scale);
    EXPECT_FLOAT_EQ(SWFFont_getStringWidth(font.get(), reinterpret_cast<const unsigned char *>("AB")), 720 / scale);
    EXPECT_FLOAT_EQ(SWFFont_getUTF8StringWidth(font.get(), reinterpret_cast<const unsigned char *>("BA")), 750 / scale);
    EXPECT_FLOAT_EQ(SWFFont_getWideStringWidth(font.get(), wide, 2), 720 / scale);
    EXPECT_FLOAT_EQ(SWFFont_getAscent(font.get()), 800 / scale);
    EXPECT_FLOAT_EQ(SWFFont_getDescent(font.get()), 200 / scale);
    EXPECT_FLOAT_EQ(SWFFont_getLeading(font.get()), 30 / scale);
  }
  resetLibrary();
}
