// Static text: the DefineText and DefineText2 tags a movie writes for a text,
// compared with bodies computed by hand from a small font; the records'
// style inheritance; measurement; the failures and the freeze.
//
// The font "T" (layout, 8-bit codes):
//   glyph 0 'A'  advance  512  bounds (0, 10, -10, 0)
//   glyph 1 'B'  advance  256  bounds (0, 20, 0, 30)
//   glyph 2 'C'  advance -513  bounds (0, 0, 0, 0)
//   kerning A then B: -64
// Every text below is made first (id 1); the movie's font character for T
// gets id 2.  The first record written always names its colour, opaque
// black unless set (a player draws text without one transparent).  Heights are 240 twips unless a row sets another, so a font
// unit is 240/1024 twips: A advances 120, B 60, C -120 (truncated toward
// zero), and A before B 105.  Glyph bounds scale the same way: A (0, 2, -2,
// 0), B (0, 4, 0, 7).  Bodies: UI16 id, RECT, the identity matrix 00, UI8
// glyph bits, UI8 advance bits, the records, 00; the bit fields are given as
// bit strings with their breakdown.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fontfixtures.hpp"
#include "shapes.hpp"
#include "swfcheck.hpp"
#include "testutil.hpp"

extern "C" {
#include "blocks/text.h"
}

using namespace tulotest;

namespace {

const char *kGlyphA = "10 14 A0 B7 31 51 81 56 00 00";  // see the font tests
const char *kGlyphB = "10 14 4B 00";

Bytes textFont() {
  FontSpec spec;
  spec.name = "T";
  spec.ascent = 800;
  spec.descent = 200;
  spec.leading = 24;
  spec.glyphs = {
    // code  outline  advance  bounds
    {'A', kGlyphA,    512, "28 15 60 00"},  // 00101 00000 01010 10110 00000
    {'B', kGlyphB,    256, "30 0A 00 F0"},  // 00110 000000 010100 000000 011110
    {'C', "10 00",   -513, "00"},
  };
  spec.kerning = {{0, 1, -64}};
  return fontFile(spec);
}

// The tag a movie writes for the text (its only text tag).
Tag writtenText(SWFText text) {
  MoviePtr movie(newSWFMovie());
  SWFMovie_add(movie.get(), reinterpret_cast<SWFBlock>(text));
  SWFMovie_nextFrame(movie.get());
  const Bytes file = movieBytes(movie.get());
  EXPECT_TRUE(wellFormedMovie(file));
  for (const Tag &tag : fileTags(file))
    if (tag.code == SWF_DEFINETEXT || tag.code == SWF_DEFINETEXT2) return tag;
  ADD_FAILURE() << "no text tag";
  return {};
}

int *advances(std::initializer_list<int> values) {
  int *a = static_cast<int *>(malloc(sizeof(int) * values.size()));  // the text takes it
  int i = 0;
  for (int v : values) a[i++] = v;
  return a;
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetLibrary();
    font_.reset(loadFontBytes(textFont()));
    ASSERT_NE(font_, nullptr);
  }
  SWFFont font() const { return font_.get(); }

 private:
  OwnedFont font_;
};

const char *kNoWarning = nullptr;
SWFBlock gBrowserFont = nullptr;

TEST_F(TextTest, Tags) {
  struct Row {
    const char *name;
    SWFText (*make)(SWFFont);
    int code;
    Bytes body;
    const char *warning;
  };
  const Row rows[] = {
    {"a kerned pair",
     [](SWFFont f) {
       SWFText t = newSWFText();
       SWFText_setFont(t, f);
       SWFText_addString(t, "AB", nullptr);
       return t;
     },
     SWF_DEFINETEXT,
     concat({fromHex("01 00"),
             bits("01000 00000000 01101101 11111110 00000111"),  // width 8: (0, 109, -2, 7)
             fromHex("00 01 08"),                                 // glyph bits 1, advance bits 8
             fromHex("8C 02 00 00 00 00 F0 00 02"),                         // font 2, height 240, 2 glyphs
             bits("0 01101001  1 00111100"),                      // A 105, B 60
             fromHex("00")}),
     kNoWarning},
    {"advances truncate toward zero",
     [](SWFFont f) {
       SWFText t = newSWFText();
       SWFText_setFont(t, f);
       SWFText_addString(t, "AC", nullptr);
       return t;
     },
     SWF_DEFINETEXT,
     concat({fromHex("01 00"), bits("01000 00000000 01111000 11111110 00000000"),  // (0, 120, -2, 0)
             fromHex("00 01 08 8C 02 00 00 00 00 F0 00 02"),
             bits("0 01111000  1 10001000"),  // A 120, C -120
             fromHex("00")}),
     kNoWarning},
    {"a second string inherits the style and writes none",
     [](SWFFont f) {
       SWFText t = newSWFText();
       SWFText_setFont(t, f);
       SWFText_addString(t, "A", nullptr);
       SWFText_addString(t, "B", nullptr);
       return t;
     },
     SWF_DEFINETEXT,
     concat({fromHex("01 00"), bits("01000 00000000 01111100 11111110 00000111"),  // (0, 124, -2, 7)
             fromHex("00 01 08 8C 02 00 00 00 00 F0 00 01"), bits("0 01111000"),  // A 120: no kerning across records
             fromHex("80 01"), bits("1 00111100"),                       // flags 0: B 60
             fromHex("00")}),
     kNoWarning},
    {"setHeight to the height in effect starts no record",
     [](SWFFont f) {
       SWFText t = newSWFText();
       SWFText_setFont(t, f);
       SWFText_addString(t, "A", nullptr);
       SWFText_setHeight(t, 12);  // 240 twips
       SWFText_addString(t, "B", nullptr);
       return t;
     },
     SWF_DEFINETEXT,
     concat({fromHex("01 00"), bits("01000 00000000 01111100 11111110 00000111"),
             fromHex("00 01 08 8C 02 00 00 00 00 F0 00 01"), bits("0 01111000"), fromHex("80 01"),
             bits("1 00111100"), fromHex("00")}),
     kNoWarning},
    {"another height starts a record that names the font again",
     [](SWFFont f) {
       SWFText t = newSWFText();
       SWFText_setFont(t, f);
       SWFText_addString(t, "A", nullptr);
       SWFText_setHeight(t, 24);  // 480 twips: B advances 120, bounds (0, 9, 0, 14)
       SWFText_addString(t, "B", nullptr);
       return t;
     },
     SWF_DEFINETEXT,
     concat({fromHex("01 00"),
             bits("01001 000000000 010000001 111111110 000001110"),  // width 9: (0, 129, -2, 14)
             fromHex("00 01 08 8C 02 00 00 00 00 F0 00 01"), bits("0 01111000"),
             fromHex("88 02 00 E0 01 01"), bits("1 01111000"),  // font 2, height 480: B 120
             fromHex("00")}),
     kNoWarning},
    {"moveTo(0, 5) after a string writes only y",
     [](SWFFont f) {
       SWFText t = newSWFText();
       SWFText_setFont(t, f);
       SWFText_addString(t, "A", nullptr);
       SWFText_moveTo(t, 0, 5);  // 100 twips; x goes on from 120
       SWFText_addString(t, "B", nullptr);
       return t;
     },
     SWF_DEFINETEXT,
     concat({fromHex("01 00"), bits("01000 00000000 01111100 11111110 01101011"),  // (0, 124, -2, 107)
             fromHex("00 01 08 8C 02 00 00 00 00 F0 00 01"), bits("0 01111000"),
             fromHex("82 64 00 01"), bits("1 00111100"),  // y 100
             fromHex("00")}),
     kNoWarning},
    {"a trailing colour is dropped; one glyph takes no glyph bits",
     [](SWFFont f) {
       SWFText t = newSWFText();
       SWFText_setFont(t, f);
       SWFText_addString(t, "A", nullptr);
       SWFText_setColor(t, 255, 0, 0, 255);
       return t;
     },
     SWF_DEFINETEXT,
     concat({fromHex("01 00"), bits("00011 000 010 110 000"),  // width 3: (0, 2, -2, 0)
             fromHex("00 00 08 8C 02 00 00 00 00 F0 00 01 78 00")}),     // glyph bits 0: A 120 alone
     kNoWarning},
    {"DefineText2: colour with alpha",
     [](SWFFont f) {
       SWFText t = newSWFText2();
       SWFText_setFont(t, f);
       SWFText_setColor(t, 1, 2, 3, 4);
       SWFText_addString(t, "A", nullptr);
       return t;
     },
     SWF_DEFINETEXT2,
     concat({fromHex("01 00"), bits("00011 000 010 110 000"),
             fromHex("00 00 08 8C 02 00 01 02 03 04 F0 00 01 78 00")}),
     kNoWarning},
    {"DefineText: colour without alpha",
     [](SWFFont f) {
       SWFText t = newSWFText();
       SWFText_setFont(t, f);
       SWFText_setColor(t, 1, 2, 3, 4);
       SWFText_addString(t, "A", nullptr);
       return t;
     },
     SWF_DEFINETEXT,
     concat({fromHex("01 00"), bits("00011 000 010 110 000"),
             fromHex("00 00 08 8C 02 00 01 02 03 F0 00 01 78 00")}),
     kNoWarning},
    {"glyphs at positive coordinates: the bounds keep the origin",
     [](SWFFont f) {
       SWFText t = newSWFText();
       SWFText_setFont(t, f);
       SWFText_moveTo(t, 5, 5);
       SWFText_addString(t, "B", nullptr);
       return t;
     },
     SWF_DEFINETEXT,
     concat({fromHex("01 00"), bits("01000 00000000 01101000 00000000 01101011"),  // (0, 104, 0, 107)
             fromHex("00 00 07"),                                 // advance bits 7: 60
             fromHex("8F 02 00 00 00 00 64 00 64 00 F0 00 01"), bits("0111100"), fromHex("00")}),
     kNoWarning},
    {"spacing and the caller's extra advance",
     [](SWFFont f) {
       SWFText t = newSWFText();
       SWFText_setFont(t, f);
       SWFText_setScaledSpacing(t, 64);
       SWFText_addString(t, "A", advances({100}));  // (512 + 64 + 100) * 240 / 1024
       return t;
     },
     SWF_DEFINETEXT,
     concat({fromHex("01 00"), bits("00011 000 010 110 000"), fromHex("00 00 09 8C 02 00 00 00 00 F0 00 01"),
             bits("010011110"),  // 158
             fromHex("00")}),
     kNoWarning},
    {"a code without glyph is left out, without kerning across it",
     [](SWFFont f) {
       SWFText t = newSWFText();
       SWFText_setFont(t, f);
       const unsigned short codes[] = {'A', 300, 'B'};  // 300: beyond 8-bit codes
       SWFText_addWideString(t, codes, 3, nullptr);
       return t;
     },
     SWF_DEFINETEXT,
     concat({fromHex("01 00"), bits("01000 00000000 01111100 11111110 00000111"),
             fromHex("00 01 08 8C 02 00 00 00 00 F0 00 02"), bits("0 01111000  1 00111100"),  // A 120, B 60
             fromHex("00")}),
     "completeSWFFontCharacter: the font \"T\" has no glyph for code 300; it is left out of the text"},
    {"the style of a record without string goes with the next record",
     [](SWFFont f) {
       SWFText t = newSWFText();
       SWFText_setFont(t, f);
       SWFText_setColor(t, 255, 0, 0, 255);
       SWFText_addTextRecord(t);  // the string lands in a record of its own
       SWFText_addString(t, "A", nullptr);
       return t;
     },
     SWF_DEFINETEXT,
     concat({fromHex("01 00"), bits("00011 000 010 110 000"),
             fromHex("00 00 08 8C 02 00 FF 00 00 F0 00 01 78 00")}),  // font and colour
     kNoWarning},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    resetLibrary();
    MessageCapture capture;
    TextPtr text(row.make(font()));
    const Tag tag = writtenText(text.get());
    EXPECT_EQ(tag.code, row.code);
    EXPECT_EQ(hex(tag.body), hex(row.body));
    if (row.warning)
      EXPECT_EQ(capture.warnings(), std::vector<std::string>{row.warning});
    else
      EXPECT_TRUE(capture.warnings().empty());
    EXPECT_TRUE(capture.errors().empty());
  }
}

TEST_F(TextTest, ARecordOfMoreThan255GlyphsIsReportedAndSplit) {
  MessageCapture capture;
  TextPtr text(newSWFText());
  SWFText_setFont(text.get(), font());
  SWFText_addString(text.get(), std::string(300, 'A').c_str(), nullptr);
  const Tag tag = writtenText(text.get());
  EXPECT_EQ(capture.errors(), std::vector<std::string>{"Found text record >= 256 characters!"});
  // The last A stands at 299 * 120 = 35880: bounds (0, 35882, -2, 0), width
  // 17.  Glyph bits 0, advance bits 8: each glyph is the byte 78.  The pen
  // carries on into the second record, which has no style fields.
  const Bytes body =
      concat({fromHex("01 00"),
              bits("10001 00000000000000000 01000110000101010 11111111111111110 00000000000000000"),
              fromHex("00 00 08 8C 02 00 00 00 00 F0 00 FF"), Bytes(255, 0x78), fromHex("80 2D"), Bytes(45, 0x78),
              fromHex("00")});
  EXPECT_EQ(hex(tag.body), hex(body));
}

// Advances near their 2^30 - 1 limit carry the pen past the int range
// after a few glyphs: the bounds are then too large for the RECT, which is
// reported and written as the empty one; the tag stays well formed.
TEST_F(TextTest, APenBeyondTheIntRangeGivesBoundsTooLargeForTheRecord) {
  MessageCapture capture;
  TextPtr text(newSWFText());
  SWFText_setFont(text.get(), font());
  SWFText_setScaledHeight(text.get(), 65535);
  SWFText_setScaledSpacing(text.get(), 1 << 24);  // (512 + 2^24) * 65535 / 1024 > 2^30
  SWFText_addString(text.get(), "AAA", nullptr);
  const Tag tag = writtenText(text.get());
  ASSERT_GE(tag.body.size(), 3u);
  EXPECT_EQ(tag.body[2], 0x00) << "bounds: the empty RECT";
  EXPECT_EQ(capture.errors(), std::vector<std::string>{"SWFRect too large for file format"});
  EXPECT_EQ(capture.warnings(),
            std::vector<std::string>{"completeSWFText: an advance exceeds 1073741823 twips; 1073741823 is used"});
}

TEST_F(TextTest, RecordsInheritTheStyle) {
  TextPtr text(newSWFText());
  SWFText_setFont(text.get(), font());
  SWFText_setScaledHeight(text.get(), 300);
  SWFText_setScaledSpacing(text.get(), 7);
  SWFText_setColor(text.get(), 1, 2, 3, 4);
  SWFText_addString(text.get(), "AB", nullptr);
  SWFTextRecord second = SWFText_addTextRecord(text.get());
  SWFTextRecord first = SWFText_getInitialRecord(text.get());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(SWFTextRecord_getNextRecord(first), second);
  EXPECT_EQ(SWFTextRecord_getNextRecord(second), nullptr);
  EXPECT_EQ(second->font, font());
  EXPECT_EQ(second->height, 300);
  EXPECT_EQ(second->spacing, 7);
  EXPECT_EQ((std::vector<int>{second->r, second->g, second->b, second->a}), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(second->flags, 0);
  unsigned short *codes = nullptr;
  EXPECT_EQ(SWFTextRecord_getString(second, &codes), 0);
  EXPECT_EQ(codes, nullptr);
  ASSERT_EQ(SWFTextRecord_getString(first, &codes), 2);
  EXPECT_EQ(codes[0], 'A');
  EXPECT_EQ(SWFTextRecord_getUnresolvedFont(first), font());
  // The first record of a text: height 240, opaque black.
  TextPtr fresh(newSWFText());
  SWFText_setFont(fresh.get(), font());
  SWFTextRecord r = SWFText_getInitialRecord(fresh.get());
  EXPECT_EQ(r->height, 240);
  EXPECT_EQ((std::vector<int>{r->r, r->g, r->b, r->a}), (std::vector<int>{0, 0, 0, 255}));
}

TEST_F(TextTest, Measurement) {
  TextPtr text(newSWFText());
  EXPECT_EQ(SWFText_getScaledStringWidth(text.get(), "AB"), 0);  // no record, no font
  SWFText_setFont(text.get(), font());
  const unsigned short wide[] = {'A', 'B', 0, 'C'};
  struct Row { const char *name; double value; double expected; };
  const Row rows[] = {
    // the font's value * 240 / 1024, truncated toward zero; user units / 20
    {"bytes: 512 + 256 - 64",  double(SWFText_getScaledStringWidth(text.get(), "AB")),     165},
    {"UTF-8",                  double(SWFText_getScaledUTF8StringWidth(text.get(), "AB")), 165},
    {"16-bit, up to the 0",    double(SWFText_getScaledWideStringWidth(text.get(), wide)), 165},
    {"negative advance",       double(SWFText_getScaledStringWidth(text.get(), "C")),      -120},
    {"ascent 800",             double(SWFText_getScaledAscent(text.get())),                187},
    {"descent 200",            double(SWFText_getScaledDescent(text.get())),               46},
    {"leading 24",             double(SWFText_getScaledLeading(text.get())),               5},
    {"user units",             double(SWFText_getStringWidth(text.get(),
                                      reinterpret_cast<const unsigned char *>("AB"))),     8.25},
    {"user units, UTF-8",      double(SWFText_getUTF8StringWidth(text.get(),
                                      reinterpret_cast<const unsigned char *>("AB"))),     8.25},
    {"user units, 16-bit",     double(SWFText_getWideStringWidth(text.get(), wide)),       8.25},
    {"ascent in user units",   double(SWFText_getAscent(text.get())),                      9.35},
    {"descent in user units",  double(SWFText_getDescent(text.get())),                     2.3},
    {"leading in user units",  double(SWFText_getLeading(text.get())),                     0.25},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_NEAR(row.value, row.expected, 1e-5);
  }
}

TEST_F(TextTest, Failures) {
  struct Row {
    const char *name;
    void (*steps)(SWFText text, SWFFont font);
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    Bytes body;  // what the movie writes afterwards
  };
  // A text without records: bounds (0, 0, 0, 0) as 00001 0 0 0 0.
  const Bytes empty = fromHex("01 00 08 00 00 00 00 00");
  // The string "A" at height 240 (see the table above).
  const Bytes justA = concat({fromHex("01 00"), bits("00011 000 010 110 000"), fromHex("00 00 08 8C 02 00 00 00 00 F0 00 01 78 00")});
  gBrowserFont = newEmptySWFBlock(SWF_DEFINEEDITTEXT);  // stands in for one
  const Row rows[] = {
    {"a string before any font",
     [](SWFText t, SWFFont) { SWFText_addString(t, "A", advances({1})); },
     {"font must be set before calling addString"}, {}, empty},
    {"a browser font",
     [](SWFText t, SWFFont) {
       SWFText_setFont(t, gBrowserFont);
       SWFText_addString(t, "A", nullptr);
     },
     {"cannot use browser font for SWFText", "font must be set before calling addString"}, {}, empty},
    {"something that is no font",
     [](SWFText t, SWFFont f) {
       SWFText_setFont(t, f);
       SWFText_setFont(t, SWFBLOCK(t));
       SWFText_addString(t, "A", nullptr);
     },
     {"SWFText_setFont: the argument is not a font (an imported font has no glyphs for static text)"},
     {}, justA},
    {"values that do not fit the fields are pinned",
     [](SWFText t, SWFFont f) {
       SWFText_setFont(t, f);
       SWFText_setScaledHeight(t, 70000);
       SWFText_scaledMoveTo(t, 40000, -40000);
       SWFText_setScaledHeight(t, 240);
       SWFText_scaledMoveTo(t, 0, 0);
     },
     {},
     {"SWFText_setScaledHeight: height 70000 is outside 0 to 65535; 65535 is used",
      "SWFText_scaledMoveTo: x 40000 is outside -32768 to 32767; 32767 is used",
      "SWFText_scaledMoveTo: y -40000 is outside -32768 to 32767; -32768 is used"},
     empty},  // no string: nothing written
    {"values without twips",
     [](SWFText t, SWFFont f) {
       SWFText_setFont(t, f);
       SWFText_setHeight(t, NAN);
       SWFText_setSpacing(t, INFINITY);
       SWFText_moveTo(t, 0, -INFINITY);
       SWFText_addString(t, "A", nullptr);
     },
     {"SWFText_setHeight: a value is not a finite number; the call is ignored",
      "SWFText_setSpacing: a value is not a finite number; the call is ignored",
      "SWFText_moveTo: a value is not a finite number; the call is ignored"},
     {}, justA},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    resetLibrary();
    TextPtr text(newSWFText());
    MessageCapture capture;
    row.steps(text.get(), font());
    const Tag tag = writtenText(text.get());
    EXPECT_EQ(capture.errors(), row.errors);
    EXPECT_EQ(capture.warnings(), row.warnings);
    EXPECT_EQ(hex(tag.body), hex(row.body));
  }
  destroySWFBlock(gBrowserFont);
}

TEST_F(TextTest, LaidOutWithoutAMovieItNeedsFontCharacters) {
  MessageCapture capture;
  TextPtr text(newSWFText());
  SWFText_setFont(text.get(), font());
  SWFText_addString(text.get(), "A", nullptr);
  // No movie has bound the record: reported, and the record left out.
  EXPECT_EQ(hex(blockBytes(SWFBLOCK(text.get()))), "C8 02 01 00 08 00 00 00 00 00");  // 11 << 6 | 8
  EXPECT_EQ(capture.errors(), std::vector<std::string>{"Couldn't find font"});
}

TEST_F(TextTest, LaidOutWithTheHostsFontCharacter) {
  // The host's own font character (id 1); the text completes it first.
  SWFFontCharacter fc = newSWFFontCharacter(font());
  TextPtr text(newSWFText());  // id 2
  SWFText_setFont(text.get(), font());
  SWFText_addString(text.get(), "BA", nullptr);
  SWFTextRecord_setFontCharacter(SWFText_getInitialRecord(text.get()), fc);
  EXPECT_EQ(SWFTextRecord_getUnresolvedFont(SWFText_getInitialRecord(text.get())), nullptr);
  // B at 0, A at 60 (no pair B, A): bounds (0, 62, -2, 7) in 7-bit fields;
  // the table A, B: B is 1, A 0.
  const Bytes tag = blockBytes(SWFBLOCK(text.get()));
  const Bytes body = concat({fromHex("02 00"), bits("00111 0000000 0111110 1111110 0000111"),
                             fromHex("00 01 08 8C 01 00 00 00 00 F0 00 02"), bits("1 00111100  0 01111000"),
                             fromHex("00")});
  EXPECT_EQ(hex(tag), hex(concat({fromHex("D7 02"), body})));  // 11 << 6 | 23
  EXPECT_EQ(SWFFontCharacter_getNGlyphs(fc), 2);
  destroySWFFontCharacter(fc);
}

TEST_F(TextTest, FrozenOnceWritten) {
  TextPtr text(newSWFText());
  SWFText_setFont(text.get(), font());
  SWFText_addString(text.get(), "A", nullptr);
  MoviePtr movie(newSWFMovie());
  SWFMovie_add(movie.get(), SWFBLOCK(text.get()));
  const Bytes first = movieBytes(movie.get());
  MessageCapture capture;
  SWFText_setFont(text.get(), font());
  SWFText_setScaledHeight(text.get(), 480);
  SWFText_setScaledSpacing(text.get(), 3);
  SWFText_setColor(text.get(), 1, 2, 3, 4);
  SWFText_scaledMoveTo(text.get(), 5, 5);
  SWFText_addString(text.get(), "B", advances({1}));
  SWFText_addUTF8String(text.get(), "B", nullptr);
  const unsigned short b = 'B';
  SWFText_addWideString(text.get(), &b, 1, nullptr);
  EXPECT_EQ(SWFText_addTextRecord(text.get()), nullptr);
  const char *operations[] = {"SWFText_setFont",       "SWFText_setScaledHeight", "SWFText_setScaledSpacing",
                              "SWFText_setColor",      "SWFText_scaledMoveTo",    "SWFText_addString",
                              "SWFText_addUTF8String", "SWFText_addWideString",   "SWFText_addTextRecord"};
  std::vector<std::string> expected;
  for (const char *op : operations)
    expected.push_back(std::string(op) + ": the block was already written; the change is ignored");
  EXPECT_EQ(capture.warnings(), expected);
  EXPECT_TRUE(capture.errors().empty());
  // The second file repeats the same tags, then a second end tag.
  const Bytes second = movieBytes(movie.get());
  const auto firstTags = fileTags(first), secondTags = fileTags(second);
  ASSERT_EQ(secondTags.size(), firstTags.size() + 1);
  EXPECT_EQ(secondTags.back().code, SWF_END);
  for (size_t i = 0; i < firstTags.size(); ++i) {
    EXPECT_EQ(secondTags[i].code, firstTags[i].code);
    EXPECT_EQ(hex(secondTags[i].body), hex(firstTags[i].body));
  }
}

}  // namespace
