// Fonts: loading font definition files, code lookups, metrics, widths,
// kerning, the outline dump, and files that are cut short or inconsistent;
// font characters, the DefineFont2 tags that embed a font's glyphs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fontfixtures.hpp"
#include "testutil.hpp"

extern "C" {
#include "blocks/font.h"
}

using namespace tulotest;

namespace {

struct FontDeleter { void operator()(SWFFont f) const { destroySWFFont(f); } };
using FontPtr = std::unique_ptr<SWFFont_s, FontDeleter>;

// Glyph 'A': fill and line index widths 1 and 0 (10), then
//   000101 00101 00000 10110 1   style change: fill 1, move; width 5,
//                                x 0, y -10; fill 1 index 1
//   11 0011 00 01010             straight, width 5, horizontal, dx 10
//   10 0011 00000 01010 10110 00000
//                                curve, width 5, control (0, 10), anchor (-10, 0)
//   000000                       end record
const char *kGlyphA = "10 14 A0 B7 31 51 81 56 00 00";
const char *kGlyphADump = "moveto 0,-10\nlineto 10,-10\ncurveto 10,0 0,0\n";
// An empty glyph: the widths, then the end record as first record.
const char *kGlyphEmpty = "10 00";

// Two glyphs with 8-bit codes and the layout section.
const char *kNarrowFont =
    "00 00 00 00"                      // not interpreted
    "82"                               // file flags: has layout, bold
    "00"                               // not interpreted
    "02 54 31"                         // name "T1"
    "02 00"                            // 2 glyphs
    "06 00 10 00 12 00"                // offsets: the table's size 6, 16, the end 18
    "10 14 A0 B7 31 51 81 56 00 00"    // glyph 0, kGlyphA
    "10 00"                            // glyph 1, empty
    "41 42"                            // codes 'A', 'B'
    "20 03 C8 00 18 00"                // ascent 800, descent 200, leading 24
    "F4 01 FA 00"                      // advances 500, 250
    "28 15 60 00"                      // bounds 0: 00101 00000 01010 10110 00000, (0, 10, -10, 0)
    "00"                               // bounds 1: width 0
    "03 00"                            // 3 kerning pairs
    "00 01 F6 FF"                      // (0, 1, -10)
    "00 01 E2 FF"                      // (0, 1, -30): the later pair wins
    "01 00 05 00";                     // (1, 0, 5)

// Where each table of kNarrowFont starts, for the truncation rows.
struct Section { size_t start; const char *table; };
const Section kNarrowSections[] = {
  // from byte  a cut up to the next start ends inside its
  {  0, "header"             },  // 4 skipped, flags, 1 skipped, name length
  {  7, "name"               },
  {  9, "glyph count"        },
  { 11, "offset table"       },
  { 17, "glyph outlines"     },
  { 29, "code table"         },
  { 31, "layout metrics"     },
  { 37, "advance table"      },
  { 41, "bounds table"       },
  { 46, "kerning pair count" },
  { 48, "kerning table"      },
};

// Codes 0x4E00 and 0x4E01: 16-bit codes and 32-bit offsets, with layout.
const char *kWideFont =
    "00 00 00 00"                      // not interpreted
    "8C"                               // file flags: has layout, wide offsets, wide codes
    "00"                               // not interpreted
    "01 57"                            // name "W"
    "02 00"                            // 2 glyphs
    "0C 00 00 00 0E 00 00 00 10 00 00 00"  // offsets: 12, 14, 16
    "10 00"                            // glyph 0, empty
    "10 00"                            // glyph 1, empty
    "00 4E 01 4E"                      // codes 0x4E00, 0x4E01
    "01 00 02 00 03 00"                // ascent 1, descent 2, leading 3
    "64 00 C8 00"                      // advances 100, 200
    "30 0F C0 08"                      // bounds 0: 00110 000000 011111 100000 000001, (0, 31, -32, 1)
    "00"                               // bounds 1
    "01 00"                            // 1 kerning pair
    "00 00 01 00 F6 FF";               // (0, 1, -10) in 16-bit glyph indices

// A font of 8-bit codes 'A', 'B', ... without layout, whose outlines are the
// given hex strings: the file's head, built here, is plain.
Bytes plainFont(const std::vector<std::string> &outlines, byte fileFlags = 0) {
  std::vector<Bytes> glyphs;
  for (const std::string &o : outlines) glyphs.push_back(fromHex(o));
  const size_t n = glyphs.size();
  Bytes f = {0, 0, 0, 0, fileFlags, 0, 0, uint8_t(n), uint8_t(n >> 8)};
  size_t offset = (n + 1) * 2;
  for (size_t i = 0; i <= n; ++i) {
    f.push_back(uint8_t(offset));
    f.push_back(uint8_t(offset >> 8));
    if (i < n) offset += glyphs[i].size();
  }
  for (const Bytes &g : glyphs) f.insert(f.end(), g.begin(), g.end());
  for (size_t i = 0; i < n; ++i) f.push_back(uint8_t('A' + i));
  return f;
}

SWFFont loadBytes(const Bytes &bytes) {
  InputPtr in(newSWFInput_buffer(const_cast<uint8_t *>(bytes.data()), int(bytes.size())));
  return loadSWFFontFromInput(in.get());
}

// A stream input over the bytes: read strictly forwards, as from a pipe.
SWFFont loadStreamed(const Bytes &bytes) {
  FILE *f = fmemopen(const_cast<uint8_t *>(bytes.data()), bytes.size(), "rb");
  if (!f) return nullptr;
  SWFInput in = newSWFInput_stream(f);
  SWFFont font = loadSWFFontFromInput(in);
  destroySWFInput(in);
  fclose(f);
  return font;
}

std::string shapeText(SWFFont font, int code) {
  char *text = SWFFont_getShape(font, code);
  std::string s = text ? text : "(null)";
  free(text);
  return s;
}

std::string boundsOf(SWFRect r) {
  return std::to_string(r->minX) + " " + std::to_string(r->maxX) + " " + std::to_string(r->minY) +
         " " + std::to_string(r->maxY);
}

}  // namespace

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override { resetLibrary(); }
};

TEST_F(FontTest, LoadsEveryTableOfANarrowFont) {
  MessageCapture capture;
  FontPtr font(loadBytes(fromHex(kNarrowFont)));
  ASSERT_NE(font, nullptr);
  EXPECT_STREQ(SWFFont_getName(font.get()), "T1");
  EXPECT_EQ(SWFFont_getFlags(font.get()), 0x81);  // has layout, bold
  EXPECT_EQ(font->nGlyphs, 2);
  EXPECT_EQ(font->glyphToCode[0], 0x41);
  EXPECT_EQ(font->glyphToCode[1], 0x42);
  EXPECT_EQ(hex(font->glyphOffset[0], size_t(font->glyphOffset[1] - font->glyphOffset[0])), kGlyphA);
  EXPECT_EQ(hex(font->glyphOffset[1], size_t(font->glyphOffset[2] - font->glyphOffset[1])), kGlyphEmpty);
  EXPECT_EQ(SWFFont_getScaledAscent(font.get()), 800);
  EXPECT_EQ(SWFFont_getScaledDescent(font.get()), 200);
  EXPECT_EQ(SWFFont_getScaledLeading(font.get()), 24);
  EXPECT_EQ(SWFFont_getCharacterAdvance(font.get(), 0), 500);
  EXPECT_EQ(SWFFont_getCharacterAdvance(font.get(), 1), 250);
  EXPECT_EQ(boundsOf(SWFFont_getGlyphBounds(font.get(), 0)), "0 10 -10 0");
  EXPECT_EQ(boundsOf(SWFFont_getGlyphBounds(font.get(), 1)), "0 0 0 0");
  EXPECT_EQ(font->kernCount, 3);
  EXPECT_EQ(SWFFont_getCharacterKern(font.get(), 0, 1), -30);
  EXPECT_EQ(SWFFont_getCharacterKern(font.get(), 1, 0), 5);
  EXPECT_EQ(SWFFont_getCharacterKern(font.get(), 1, 1), 0);
  EXPECT_EQ(shapeText(font.get(), 'A'), kGlyphADump);
  EXPECT_EQ(shapeText(font.get(), 'B'), "");
  EXPECT_TRUE(capture.errors().empty());
  EXPECT_TRUE(capture.warnings().empty());
}

TEST_F(FontTest, LoadsEveryTableOfAWideFont) {
  MessageCapture capture;
  FontPtr font(loadBytes(fromHex(kWideFont)));
  ASSERT_NE(font, nullptr);
  EXPECT_STREQ(SWFFont_getName(font.get()), "W");
  EXPECT_EQ(SWFFont_getFlags(font.get()), 0x84);  // the wide-offsets bit stays behind
  EXPECT_EQ(font->glyphToCode[1], 0x4E01);
  EXPECT_EQ(SWFFont_getScaledAscent(font.get()), 1);
  EXPECT_EQ(SWFFont_getScaledDescent(font.get()), 2);
  EXPECT_EQ(SWFFont_getScaledLeading(font.get()), 3);
  EXPECT_EQ(SWFFont_getCharacterAdvance(font.get(), 1), 200);
  EXPECT_EQ(boundsOf(SWFFont_getGlyphBounds(font.get(), 0)), "0 31 -32 1");
  EXPECT_EQ(SWFFont_getCharacterKern(font.get(), 0, 1), -10);
  const unsigned short both[] = {0x4E00, 0x4E01};
  EXPECT_EQ(SWFFont_getScaledWideStringWidth(font.get(), both, 2), 100 - 10 + 200);
  EXPECT_TRUE(capture.errors().empty());
}

TEST_F(FontTest, FileFlagBitsMapToTheDefineFont2Layout) {
  // Has layout, wide offsets and wide codes change the file's tables: the
  // two fonts above show them.
  struct Row { byte file; byte font; };
  const Row rows[] = {
    // file  font: the file swaps shift-JIS with small text and bold with italic
    {  0x40, 0x20 },  // small text
    {  0x20, 0x40 },  // shift-JIS
    {  0x10, 0x10 },  // ANSI
    {  0x02, 0x01 },  // bold
    {  0x01, 0x02 },  // italic
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(int(row.file));
    FontPtr font(loadBytes(plainFont({kGlyphEmpty}, row.file)));
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(SWFFont_getFlags(font.get()), row.font);
  }
}

TEST_F(FontTest, CodeLookups) {
  FontPtr narrow(loadBytes(fromHex(kNarrowFont)));
  FontPtr wide(loadBytes(fromHex(kWideFont)));
  FontPtr empty(newSWFFont());
  ASSERT_NE(narrow, nullptr);
  ASSERT_NE(wide, nullptr);
  struct Row { const char *name; SWFFont font; int code; int glyph; };
  const Row rows[] = {
    // name                                 font          code     glyph
    {"narrow, a code it has",               narrow.get(), 'B',     1},
    {"narrow, a code below 256 it lacks",   narrow.get(), 'C',     0},
    {"narrow, code 300",                    narrow.get(), 300,     -1},
    {"narrow, only the low 16 bits count",  narrow.get(), 0x10042, 1},
    {"wide, 0x4E01",                        wide.get(),   0x4E01,  1},
    {"wide, 0x4E02: its block exists",      wide.get(),   0x4E02,  0},
    {"wide, 0x4F00: no block",              wide.get(),   0x4F00,  -1},
    {"wide, 'A': no block",                 wide.get(),   'A',     -1},
    {"empty font",                          empty.get(),  'A',     -1},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SWFFont_findGlyphCode(row.font, row.code), row.glyph);
    byte *outline = SWFFont_findGlyph(row.font, row.code);
    if (row.glyph < 0) EXPECT_EQ(outline, nullptr);
    else EXPECT_EQ(outline, row.font->glyphOffset[row.glyph]);
  }
}

TEST_F(FontTest, LaterGlyphWinsACode) {
  Bytes file = plainFont({kGlyphEmpty, kGlyphEmpty});
  file.back() = 'A';  // both glyphs carry 'A'
  FontPtr font(loadBytes(file));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(SWFFont_findGlyphCode(font.get(), 'A'), 1);
}

TEST_F(FontTest, AFontWithoutGlyphsMapsNoCode) {
  // The byte map reads glyph 0 for every code below 256; there is none.
  FontPtr font(loadBytes(fromHex("00 00 00 00 00 00 00 00 00 02 00")));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(SWFFont_findGlyphCode(font.get(), 'A'), -1);
  EXPECT_EQ(SWFFont_getScaledStringWidth(font.get(), "AB"), 0);
}

TEST_F(FontTest, StringWidths) {
  FontPtr font(loadBytes(fromHex(kNarrowFont)));
  ASSERT_NE(font, nullptr);
  struct Row { const char *name; std::vector<unsigned short> codes; int width; };
  const Row rows[] = {
    // name                                     codes               width
    {"empty",                                   {},                 0},
    {"one code: its advance, no kerning",       {'A'},              500},
    {"A B: the last of the two (0, 1) pairs",   {'A', 'B'},         500 - 30 + 250},
    {"B A",                                     {'B', 'A'},         250 + 5 + 500},
    {"a lacking code below 256 is glyph 0",     {'C', 'B'},         500 - 30 + 250},
    {"code 300 is skipped with its kerning",    {'A', 300, 'B'},    500 + 250},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(SWFFont_getScaledWideStringWidth(font.get(), row.codes.data(), int(row.codes.size())), row.width);
  }
  EXPECT_EQ(SWFFont_getScaledStringWidth(font.get(), "AB"), 720);
  EXPECT_EQ(SWFFont_getScaledStringWidth(font.get(), ""), 0);
  // Bytes are codes 0..255: 0xC3 is glyph 0, not half of a character.
  EXPECT_EQ(SWFFont_getScaledStringWidth(font.get(), "\xC3" "B"), 720);
  // The UTF-8 form decodes C3 81 (U+00C1) first: one code, glyph 0.
  EXPECT_EQ(SWFFont_getScaledUTF8StringWidth(font.get(), "\xC3\x81" "B"), 720);
  EXPECT_EQ(SWFFont_getScaledUTF8StringWidth(font.get(), ""), 0);
}

TEST_F(FontTest, WithoutLayoutEverythingIsZero) {
  MessageCapture capture;
  FontPtr font(loadBytes(plainFont({kGlyphA, kGlyphEmpty})));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(SWFFont_getFlags(font.get()), 0);
  EXPECT_EQ(SWFFont_getCharacterAdvance(font.get(), 0), 0);
  EXPECT_EQ(boundsOf(SWFFont_getGlyphBounds(font.get(), 0)), "0 0 0 0");
  EXPECT_EQ(SWFFont_getScaledAscent(font.get()), 0);
  EXPECT_EQ(SWFFont_getScaledDescent(font.get()), 0);
  EXPECT_EQ(SWFFont_getScaledLeading(font.get()), 0);
  EXPECT_EQ(font->kernTable.k, nullptr);
  EXPECT_EQ(SWFFont_getCharacterKern(font.get(), 0, 1), 0);
  EXPECT_EQ(SWFFont_getCharacterKern(font.get(), 7, 9), 0);  // no pairs: no range check
  EXPECT_EQ(SWFFont_getScaledStringWidth(font.get(), "AB"), 0);
  EXPECT_EQ(shapeText(font.get(), 'A'), kGlyphADump);
  EXPECT_TRUE(capture.errors().empty());
}

TEST_F(FontTest, EmptyFont) {
  MessageCapture capture;
  FontPtr font(newSWFFont());
  EXPECT_STREQ(SWFFont_getName(font.get()), "");
  EXPECT_EQ(SWFFont_getFlags(font.get()), 0);
  EXPECT_EQ(SWFFont_getCharacterAdvance(font.get(), 3), 0);  // no advance table: no range check
  EXPECT_EQ(SWFFont_getCharacterKern(font.get(), 3, 4), 0);
  EXPECT_EQ(SWFFont_getScaledStringWidth(font.get(), "AB"), 0);
  EXPECT_EQ(SWFBlock_getType(SWFBLOCK(font.get())), SWF_UNUSEDBLOCK);
  EXPECT_EQ(completeSWFBlock(SWFBLOCK(font.get())), 0);
  EXPECT_TRUE(capture.errors().empty());
}

TEST_F(FontTest, DestroyingTheBlockDestroysTheFont) {
  SWFFont font = loadBytes(fromHex(kWideFont));
  ASSERT_NE(font, nullptr);
  destroySWFBlock(SWFBLOCK(font));  // the sanitizer sees anything left behind
}

TEST_F(FontTest, GlyphIndicesOutOfRangeReportAndAnswerNeutrally) {
  FontPtr font(loadBytes(fromHex(kNarrowFont)));
  ASSERT_NE(font, nullptr);
  struct Row { const char *name; int (*query)(SWFFont); int value; const char *message; };
  const Row rows[] = {
    {"advance of glyph 2", [](SWFFont f) { return SWFFont_getCharacterAdvance(f, 2); }, 0,
     "SWFFont_getCharacterAdvance: glyphcode >= nGlyphs"},
    {"advance of glyph -1 (0xFFFF)", [](SWFFont f) { return SWFFont_getCharacterAdvance(f, -1); }, 0,
     "SWFFont_getCharacterAdvance: glyphcode >= nGlyphs"},
    {"kerning, left glyph 2", [](SWFFont f) { return SWFFont_getCharacterKern(f, 2, 1); }, 0,
     "SWFFont_getCharacterKern: glyphcode >= nGlyphs"},
    {"kerning, right glyph 2", [](SWFFont f) { return SWFFont_getCharacterKern(f, 0, 2); }, 0,
     "SWFFont_getCharacterKern: glyphcode >= nGlyphs"},
    {"bounds of glyph 2", [](SWFFont f) { return SWFRect_getWidth(SWFFont_getGlyphBounds(f, 2)); }, 0,
     "SWFFont_getGlyphBounds: glyphcode >= nGlyphs"},
    {"glyph 0x10001 is glyph 1", [](SWFFont f) { return SWFFont_getCharacterAdvance(f, 0x10001); }, 250,
     nullptr},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    MessageCapture capture;
    EXPECT_EQ(row.query(font.get()), row.value);
    if (row.message) EXPECT_EQ(capture.errors(), std::vector<std::string>{row.message});
    else EXPECT_TRUE(capture.errors().empty());
  }
  MessageCapture capture;
  EXPECT_EQ(boundsOf(SWFFont_getGlyphBounds(font.get(), 5)), "0 0 0 0");
}

// Outline dumps of single glyphs; bit breakdowns after the widths byte 10.
struct ShapeCase {
  const char *name;
  const char *outline;
  const char *text;
  std::vector<std::string> errors;
};
const ShapeCase kShapeCases[] = {
  {"move, line, curve", kGlyphA, kGlyphADump, {}},
  {"first record is the end record", kGlyphEmpty, "", {}},
  // 000100 1: fill 1 without a move, index 1 | 11 0011 00 01010: dx 10 | end
  {"no first move: from the origin", "10 13 98 A0 00", "lineto 10,0\n", {}},
  // 000101 00011 001 111 1: move (1, -1) | 11 0000 01 11: vertical dy -1 |
  // 11 0000 1 01 11: general (1, -1) | 0 00001 00010 01 00: a move to (1, 0) | end
  {"vertical, general and a later move", "10 14 67 F0 7C 2E 08 90 00",
   "moveto 1,-1\nlineto 1,-2\nlineto 2,-3\nmoveto 1,0\n", {}},
  // widths 0 and 0; 000001: a move alone, to (0, -10) | end
  {"fill index width 0", "00 04 A0 B0 00", "moveto 0,-10\n",
   {"SWFFont_getShape: bad file format (was expecting fill bits = 1)"}},
  // widths 1 and 1; 001101: line, fill 1, move; move (0, -10); fill 1 = 1,
  // line = 0 | end
  {"line index width 1 is accepted", "11 34 A0 B4 00", "moveto 0,-10\n", {}},
  // widths 1 and 2; 001101 as above; fill 1 = 1, line (2 bits) = 00 | end
  {"line index width 2", "12 34 A0 B4 00", "moveto 0,-10\n",
   {"SWFFont_getShape: bad file format (was expecting line bits = 0)"}},
  // 000011: fill 0, move; move (0, -10); fill 0 = 1 | end
  {"fill 0 index 1", "10 0C A0 B4 00", "moveto 0,-10\n",
   {"SWFFont_getShape: bad file format (was expecting fill0 = 0)"}},
  // 000101; move (0, -10); fill 1 = 0 | end
  {"fill 1 index 0", "10 14 A0 B0 00", "moveto 0,-10\n",
   {"SWFFont_getShape: bad file format (was expecting fill1 = 1)"}},
  // widths 1 and 1; 001101; move (0, -10); fill 1 = 1; line = 1 | end
  {"line index 1", "11 34 A0 B6 00", "moveto 0,-10\n",
   {"SWFFont_getShape: bad file format (was expecting line = 0)"}},
  // kGlyphA up to its line, then five zero bits: no room for an end record
  {"no end record", "10 14 A0 B7 31 40", "moveto 0,-10\nlineto 10,-10\n",
   {"SWFFont_getShape: the outline of the glyph for code 65 ends without an end record"}},
  // cut inside the first move
  {"cut inside the first move", "10 14", "",
   {"SWFFont_getShape: the outline of the glyph for code 65 ends without an end record"}},
  {"only the widths", "10", "",
   {"SWFFont_getShape: the outline of the glyph for code 65 ends without an end record"}},
};

TEST_F(FontTest, OutlineDump) {
  for (const ShapeCase &c : kShapeCases) {
    SCOPED_TRACE(c.name);
    // A second glyph follows, whose bytes a reader running past the first
    // outline would take for more records.
    FontPtr font(loadBytes(plainFont({c.outline, "10 14 A0 B7 31 51 81 56 00 00"})));
    ASSERT_NE(font, nullptr);
    MessageCapture capture;
    EXPECT_EQ(shapeText(font.get(), 'A'), c.text);
    EXPECT_EQ(capture.errors(), c.errors);
  }
}

TEST_F(FontTest, OutlineDumpOfACodeWithoutGlyph) {
  FontPtr font(loadBytes(fromHex(kWideFont)));
  ASSERT_NE(font, nullptr);
  MessageCapture capture;
  EXPECT_EQ(shapeText(font.get(), 'A'), "");
  EXPECT_EQ(capture.warnings(), std::vector<std::string>{"SWFFont_getShape: the font has no glyph for code 65"});
  EXPECT_TRUE(capture.errors().empty());
}

TEST_F(FontTest, InconsistentFilesAreRejected) {
  struct Row { const char *name; Bytes file; const char *message; };
  // The head of a two-glyph 8-bit-code font without layout, up to its
  // glyph count; the rows add the offsets and what follows.
  const std::string head = "00 00 00 00 00 00 00 02 00";
  Bytes narrow257 = fromHex("00 00 00 00 00 00 00 01 01");  // 257 glyphs, 8-bit codes
  const Row rows[] = {
    {"first offset is not the table's size", fromHex(head + "08 00 0A 00 0C 00 10 00 10 00 41 42"),
     "loadSWFFont: the offset table starts at 8, not at its own size 6"},
    {"offsets decrease", fromHex(head + "06 00 08 00 07 00 10 00 10 00 41 42"),
     "loadSWFFont: the offsets do not increase at glyph 1"},
    {"an empty glyph", fromHex(head + "06 00 06 00 08 00 10 00 41 42"),
     "loadSWFFont: the offsets do not increase at glyph 0"},
    {"257 glyphs with 8-bit codes", narrow257,
     "loadSWFFont: a font with 8-bit codes has at most 256 glyphs, not 257"},
    // one glyph, 32-bit offsets: 8, then an end near 4 GiB
    {"outlines beyond 2 GiB", fromHex("00 00 00 00 08 00 00 01 00 08 00 00 00 F0 FF FF FF"),
     "loadSWFFont: the glyph outlines are too large (4294967272 bytes)"},
    // one glyph of nearly 2 GiB in a file of a few bytes: read, not allocated
    {"outlines longer than the file", fromHex("00 00 00 00 08 00 00 01 00 08 00 00 00 00 00 00 7F 10 00"),
     "loadSWFFont: the font file ends inside its glyph outlines"},
    // 65535 glyphs with 16-bit codes and no offset table to speak of
    {"65535 glyphs announced", fromHex("00 00 00 00 04 00 00 FF FF 00 00 02 00"),
     "loadSWFFont: the font file ends inside its offset table"},
    // the layout of one empty glyph, then 65535 kerning pairs announced
    {"65535 kerning pairs announced",
     fromHex("00 00 00 00 80 00 00 01 00 04 00 06 00 10 00 41 00 00 00 00 00 00 00 00 00 FF FF 00 01"),
     "loadSWFFont: the font file ends inside its kerning table"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    MessageCapture capture;
    EXPECT_EQ(loadBytes(row.file), nullptr);
    EXPECT_EQ(capture.errors(), std::vector<std::string>{row.message});
  }
}

TEST_F(FontTest, EveryTruncationIsReported) {
  const Bytes whole = fromHex(kNarrowFont);
  ASSERT_EQ(whole.size(), 60u);
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    const char *table = nullptr;
    for (const Section &s : kNarrowSections)
      if (cut >= s.start) table = s.table;
    const std::vector<std::string> expected = {std::string("loadSWFFont: the font file ends inside its ") + table};
    const Bytes part(whole.begin(), whole.begin() + long(cut));
    MessageCapture capture;
    EXPECT_EQ(loadBytes(part), nullptr);
    EXPECT_EQ(capture.errors(), expected);
    capture.clear();
    EXPECT_EQ(loadStreamed(part), nullptr);
    EXPECT_EQ(capture.errors(), expected);
  }
}

TEST_F(FontTest, LoadsFromAStreamInput) {
  FontPtr font(loadStreamed(fromHex(kNarrowFont)));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(SWFFont_getScaledStringWidth(font.get(), "AB"), 720);
}

TEST_F(FontTest, LoadsFromAFileAtItsPosition) {
  EXPECT_EQ(loadSWFFontFromFile(nullptr), nullptr);
  const std::string path = scratchDir("font-file") + "/t1.fdb";
  Bytes bytes = fromHex("AA BB CC");  // something before the font
  const Bytes font = fromHex(kNarrowFont);
  bytes.insert(bytes.end(), font.begin(), font.end());
  writeFile(path, bytes);
  FILE *f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(fseek(f, 3, SEEK_SET), 0);
  FontPtr loaded(loadSWFFontFromFile(f));
  ASSERT_NE(loaded, nullptr);
  EXPECT_STREQ(SWFFont_getName(loaded.get()), "T1");
  EXPECT_EQ(SWFFont_getCharacterKern(loaded.get(), 0, 1), -30);
  fclose(f);  // the loader leaves the file open
}

TEST_F(FontTest, LoadsFromAPipe) {
  const Bytes bytes = fromHex(kNarrowFont);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
  close(fds[1]);
  FILE *f = fdopen(fds[0], "rb");
  ASSERT_NE(f, nullptr);
  FontPtr font(loadSWFFontFromFile(f));
  fclose(f);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(SWFFont_getScaledStringWidth(font.get(), "BA"), 755);
}

// ---- font characters: the DefineFont2 subsets of a movie's fonts -------------

namespace {

struct FontCharacterFree { void operator()(SWFFontCharacter fc) const { destroySWFFontCharacter(fc); } };
using FontCharacterPtr = std::unique_ptr<SWFFontCharacter_s, FontCharacterFree>;

// Glyph 'B' below: a move, then the end record.
//   0001 0000                  fill and line index widths 1 and 0
//   000101 00010 01 01 1       style change: fill 1, move; width 2, x 1, y 1;
//                              fill 1 index 1
//   000000                     end record
const char *kGlyphB = "10 14 4B 00";

// Twelve glyphs without layout: ten empty ones for 'a' .. 'j', then 'A'
// (glyph 10) and 'B' (glyph 11).
Bytes twelveGlyphFont() {
  FontSpec spec;
  spec.name = "F";
  spec.layout = false;
  for (char c = 'a'; c <= 'j'; ++c) spec.glyphs.push_back({unsigned(c), kGlyphEmpty});
  spec.glyphs.push_back({'A', kGlyphA});
  spec.glyphs.push_back({'B', kGlyphB});
  return fontFile(spec);
}

Bytes wideCodeFont() {
  FontSpec spec;
  spec.name = "W";
  spec.layout = false;
  spec.wideCodes = true;
  spec.glyphs.push_back({0x4E01, kGlyphEmpty});
  return fontFile(spec);
}

// A text whose one record holds the string and is registered with fc.
void registerString(SWFFontCharacter fc, SWFText text, const char *string) {
  SWFText_setFont(text, SWFFontCharacter_getFont(fc));
  SWFText_addString(text, string, nullptr);
  SWFTextRecord_setFontCharacter(SWFText_getInitialRecord(text), fc);
}

}  // namespace

TEST_F(FontTest, FontCharacterTableIsSortedWithoutDuplicates) {
  FontPtr font(loadBytes(fromHex(kNarrowFont)));
  FontCharacterPtr fc(newSWFFontCharacter(font.get()));
  for (int c : {66, 65, 66, 67}) SWFFontCharacter_addCharToTable(fc.get(), c);
  EXPECT_EQ(SWFFontCharacter_getNGlyphs(fc.get()), 3);
  SWFFontCharacter_addChars(fc.get(), "DA");
  SWFFontCharacter_addUTF8Chars(fc.get(), "\xC3\xA9");  // U+00E9
  const unsigned short wide[] = {0x100, 0x10};
  SWFFontCharacter_addWideChars(fc.get(), wide, 2);
  std::vector<int> table;
  for (int i = 0; i < SWFFontCharacter_getNGlyphs(fc.get()); ++i)
    table.push_back(SWFFontCharacter_getGlyphCode(fc.get(), i));
  EXPECT_EQ(table, (std::vector<int>{0x10, 'A', 'B', 'C', 'D', 0xE9, 0x100}));
  SWFFontCharacter_exportCharacterRange(fc.get(), 0, 0xFFFF);  // no effect
  EXPECT_EQ(SWFFontCharacter_getNGlyphs(fc.get()), 7);
}

TEST_F(FontTest, FontCharacterTags) {
  struct Row {
    const char *name;
    Bytes font;
    void (*fill)(SWFFontCharacter fc, SWFText text);
    const char *tag;
    std::vector<std::string> warnings;
  };
  const Row rows[] = {
    {"nothing used: no glyphs, the offset table's one entry, the metrics",
     fromHex(kNarrowFont), [](SWFFontCharacter, SWFText) {},
     // header 48 << 6 | 19; id 1, flags 0x81 (layout, bold), language 0,
     // "T1", 0 glyphs, offset 2; ascent 800, descent 200, leading 24; 0 pairs
     "13 0C 01 00 81 00 02 54 31 00 00 02 00 20 03 C8 00 18 00 00 00", {}},
    {"B A B: two glyphs, the font's 10 and 11, in code order",
     twelveGlyphFont(), [](SWFFontCharacter fc, SWFText text) { registerString(fc, text, "BAB"); },
     // header 48 << 6 | 30; id 1, flags 0, "F", 2 glyphs; offsets 6, 16,
     // 20; glyph 10 (A), glyph 11 (B); codes 'A' 'B'
     "1E 0C 01 00 00 00 01 46 02 00 06 00 10 00 14 00"
     " 10 14 A0 B7 31 51 81 56 00 00 10 14 4B 00 41 42", {}},
    {"layout: advances and bounds of the glyphs kept, no kerning pairs",
     fromHex(kNarrowFont), [](SWFFontCharacter fc, SWFText text) { registerString(fc, text, "BA"); },
     // header 48 << 6 | 47; id 1, flags 0x81, "T1", 2 glyphs; offsets 6,
     // 16, 18; A, B; codes; ascent, descent, leading; advances 500, 250;
     // bounds (0, 10, -10, 0), then (0, 0, 0, 0) as 00001 0 0 0 0 (a
     // zero takes one bit, as in every RECT written); 0 pairs
     "2F 0C 01 00 81 00 02 54 31 02 00 06 00 10 00 12 00"
     " 10 14 A0 B7 31 51 81 56 00 00 10 00 41 42 20 03 C8 00 18 00"
     " F4 01 FA 00 28 15 60 00 08 00 00 00", {}},
    {"16-bit codes",
     wideCodeFont(), [](SWFFontCharacter fc, SWFText) {
       const unsigned short code = 0x4E01;
       SWFFontCharacter_addWideChars(fc, &code, 1);
     },
     // header 48 << 6 | 16; id 1, flags 0x04, "W", 1 glyph; offsets 4, 6;
     // the glyph; code 0x4E01
     "10 0C 01 00 04 00 01 57 01 00 04 00 06 00 10 00 01 4E", {}},
    {"a code the font has no glyph for is left out",
     fromHex(kNarrowFont), [](SWFFontCharacter fc, SWFText) {
       const unsigned short codes[] = {300, 'A'};  // 300 is beyond an 8-bit-code font
       SWFFontCharacter_addWideChars(fc, codes, 2);
     },
     // header 48 << 6 | 38; 1 glyph: offsets 4, 14; A; 'A'; metrics;
     // advance 500; bounds; 0 pairs
     "26 0C 01 00 81 00 02 54 31 01 00 04 00 0E 00 10 14 A0 B7 31 51 81 56 00 00"
     " 41 20 03 C8 00 18 00 F4 01 28 15 60 00 00 00",
     {"completeSWFFontCharacter: the font \"T1\" has no glyph for code 300; it is left out of the "
      "text"}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    resetLibrary();
    MessageCapture capture;
    FontPtr font(loadBytes(row.font));
    ASSERT_NE(font, nullptr);
    FontCharacterPtr fc(newSWFFontCharacter(font.get()));  // id 1
    TextPtr text(newSWFText());
    row.fill(fc.get(), text.get());
    EXPECT_EQ(blockHex(reinterpret_cast<SWFBlock>(fc.get())), row.tag);
    EXPECT_EQ(capture.warnings(), row.warnings);
    EXPECT_TRUE(capture.errors().empty());
  }
}

TEST_F(FontTest, FontCharacterTableHoldsGlyphIndicesOnceWritten) {
  FontPtr font(loadBytes(twelveGlyphFont()));
  FontCharacterPtr fc(newSWFFontCharacter(font.get()));
  TextPtr text(newSWFText());
  registerString(fc.get(), text.get(), "BAB");
  completeSWFBlock(reinterpret_cast<SWFBlock>(fc.get()));
  EXPECT_EQ(SWFFontCharacter_getNGlyphs(fc.get()), 2);
  EXPECT_EQ(SWFFontCharacter_getGlyphCode(fc.get(), 0), 10);
  EXPECT_EQ(SWFFontCharacter_getGlyphCode(fc.get(), 1), 11);
  EXPECT_EQ(SWFFontCharacter_getGlyphCode(fc.get(), 2), 0);  // no such position
  // the record keeps its codes
  unsigned short *codes = nullptr;
  ASSERT_EQ(SWFTextRecord_getString(SWFText_getInitialRecord(text.get()), &codes), 3);
  EXPECT_EQ(std::vector<unsigned short>(codes, codes + 3), (std::vector<unsigned short>{'B', 'A', 'B'}));
}

TEST_F(FontTest, FontCharacterOffsetsWidenAbove65500Bytes) {
  // One glyph 'A' of S bytes, no layout, no name: the body without layout is
  // 2 + 1 + 1 + 1 + 2 + 2 * 2 (offsets) + S + 1 (code) = S + 12 bytes.
  struct Row { size_t outline; const char *head; size_t body; };
  const Row rows[] = {
    // S      tag header, id, flags, language, name length, count, offsets     body
    {65488, "3F 0C DC FF 00 00 01 00 00 00 00 01 00 04 00 D4 FF",             65500},
    // 32-bit offsets: flag 0x08, entries 8 and 8 + S, and 4 more bytes
    {65489, "3F 0C E1 FF 00 00 01 00 08 00 00 01 00 08 00 00 00 D9 FF 00 00", 65505},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.outline);
    resetLibrary();
    FontSpec spec;
    spec.layout = false;
    std::string outline = "10 00";
    for (size_t i = 2; i < row.outline; ++i) outline += " 00";
    spec.glyphs.push_back({'A', outline});
    FontPtr font(loadBytes(fontFile(spec)));
    ASSERT_NE(font, nullptr);
    FontCharacterPtr fc(newSWFFontCharacter(font.get()));
    SWFFontCharacter_addChars(fc.get(), "A");
    const Bytes tag = blockBytes(reinterpret_cast<SWFBlock>(fc.get()));
    const Bytes head = fromHex(row.head);
    ASSERT_GE(tag.size(), head.size());
    EXPECT_EQ(hex(tag.data(), head.size()), row.head);
    EXPECT_EQ(tag.size(), 6 + row.body);
    EXPECT_EQ(tag.back(), 'A');
  }
}

TEST_F(FontTest, FontCharacterFrozenOnceWritten) {
  FontPtr font(loadBytes(fromHex(kNarrowFont)));
  FontCharacterPtr fc(newSWFFontCharacter(font.get()));
  SWFFontCharacter_addChars(fc.get(), "A");
  const std::string written = blockHex(reinterpret_cast<SWFBlock>(fc.get()));
  TextPtr text(newSWFText());
  SWFText_setFont(text.get(), font.get());
  SWFText_addString(text.get(), "B", nullptr);
  MessageCapture capture;
  const unsigned short wide = 'B';
  SWFFontCharacter_addCharToTable(fc.get(), 'B');
  SWFFontCharacter_addChars(fc.get(), "B");
  SWFFontCharacter_addUTF8Chars(fc.get(), "B");
  SWFFontCharacter_addWideChars(fc.get(), &wide, 1);
  SWFTextRecord_setFontCharacter(SWFText_getInitialRecord(text.get()), fc.get());
  EXPECT_EQ(capture.warnings(),
            (std::vector<std::string>{
                "SWFFontCharacter_addCharToTable: the block was already written; the change is ignored",
                "SWFFontCharacter_addChars: the block was already written; the change is ignored",
                "SWFFontCharacter_addUTF8Chars: the block was already written; the change is ignored",
                "SWFFontCharacter_addWideChars: the block was already written; the change is ignored",
                "SWFFontCharacter_addTextToList: the block was already written; the change is ignored"}));
  EXPECT_EQ(SWFFontCharacter_getNGlyphs(fc.get()), 1);
  EXPECT_EQ(blockHex(reinterpret_cast<SWFBlock>(fc.get())), written);
}

TEST_F(FontTest, ImportedFontPlaceholder) {
  MessageCapture capture;
  SWFFontCharacter fc = newSWFDummyFontCharacter();  // id 1
  SWFBlock block = reinterpret_cast<SWFBlock>(fc);
  EXPECT_EQ(SWFBlock_getType(block), SWF_DEFINEFONT);
  EXPECT_EQ(SWFCharacter_getID(reinterpret_cast<SWFCharacter>(fc)), 1);
  EXPECT_EQ(SWFFontCharacter_getNGlyphs(fc), 1);
  EXPECT_EQ(SWFFontCharacter_getFont(fc), nullptr);
  EXPECT_EQ(fc->flags, 0x80);
  SWFFontCharacter_addChars(fc, "A");
  EXPECT_EQ(capture.errors(),
            std::vector<std::string>{"SWFFontCharacter_addChars: an imported font has no glyphs to embed"});
  // written as nothing: its import tag defines the id
  EXPECT_EQ(completeSWFBlock(block), 0);
  EXPECT_EQ(SWFBlock_getType(block), SWF_UNUSEDBLOCK);
  EXPECT_EQ(blockBytes(block), Bytes{});
  // Its dependency array (the import tag) goes with it.
  SWFText dependency = newSWFText();
  SWFCharacter_addDependency(reinterpret_cast<SWFCharacter>(fc), reinterpret_cast<SWFCharacter>(dependency));
  destroySWFBlock(block);
  destroySWFText(dependency);
}

TEST_F(FontTest, FontCharacterNeedsAFont) {
  MessageCapture capture;
  EXPECT_EQ(newSWFFontCharacter(nullptr), nullptr);
  EXPECT_EQ(capture.errors(), std::vector<std::string>{"newSWFFontCharacter: no font"});
}
