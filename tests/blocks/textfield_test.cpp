// Text fields: DefineEditText tags compared with bodies computed by hand,
// every flag alone, the fonts a field can name, the failures, the pinned
// values, the freeze and the strings a version-6 or older reader expects.
//
// Every field is made first (id 1) and its font second (id 2): the browser
// font "_sans" unless a row says otherwise.  The body of a new field with
// that font, 28 bytes:
//   01 00                 id 1
//   57 B0 14 7B 08 C0     RECT (-40, 40, -40, 280):
//                         01010 | 1111011000 | 0000101000 | 1111011000 | 0100011000
//   2D 30                 flags 0x302D, low byte first: HasLayout, NoSelect,
//                         Multiline, ReadOnly, HasTextColor, HasFont
//   02 00 F0 00           font 2, height 240
//   00 00 00 FF           colour, opaque black
//   00 00 00 00 00 00 00  alignment left, left and right margin, indentation 0
//   28 00                 leading 40
//   00                    no variable name
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "fontfixtures.hpp"
#include "testutil.hpp"

extern "C" {
#include "blocks/font.h"
#include "blocks/textfield.h"
}

using namespace tulotest;

namespace {

// SWFTextField is itself a pointer type, so the unique_ptr below is declared over the struct it
// points to. The deleter hands the block back to the library's own destroy call; a plain delete
// would be wrong for an object the C library allocated.
struct FieldFree { void operator()(SWFTextField f) const { destroySWFTextField(f); } };
using FieldPtr = std::unique_ptr<SWFTextField_s, FieldFree>;
// The same arrangement for the browser font: the library's destroy function takes the place of
// delete.
struct BrowserFontFree { void operator()(SWFBrowserFont f) const { destroySWFBrowserFont(f); } };
using BrowserFontPtr = std::unique_ptr<SWFBrowserFont_s, BrowserFontFree>;

// Joins the parts in the order given. It puts a tag header before its body and a terminating zero
// after a string.
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The body is kept in pieces because some rows replace one piece or insert bytes between two. A
// maximum length, for example, goes between kColour and kLayout: a length of 10 adds 0A 00 there,
// after the colour and before the alignment byte.
const std::string kRect = "57 B0 14 7B 08 C0";
const std::string kFont = "02 00 F0 00";
const std::string kColour = "00 00 00 FF";
const std::string kLayout = "00 00 00 00 00 00 00 28 00";

// The tag with the short header: code 37 << 6 | the body's length.
std::string tag(const std::string &body) {
  // Decoding the body first gives the header its length, so a row need not state it.
  const Bytes b = fromHex(body);
  // The short header has six bits for the length, and the value 63 in them announces a separate
  // 32-bit length. A body of 63 bytes or more would therefore need another header than the one
  // built here.
  EXPECT_LT(b.size(), 63u);
  // The shift binds tighter than the |. For the default body of 28 bytes this is 0x940 | 0x1C =
  // 0x95C.
  const unsigned header = 37u << 6 | unsigned(b.size());
  // The header is stored low byte first, so 0x95C becomes 5C 09. The cast to uint8_t drops the
  // upper bits of the first byte.
  return hex(cat({Bytes{uint8_t(header), uint8_t(header >> 8)}, b}));
}

// Puts id 1, the RECT, the flags and the remaining bytes in tag order. The defaults describe a new
// field with the browser font, so a row that changes flags without adding or removing optional
// fields passes the flags alone. Bytes that a flag brings in, such as the maximum length, must be
// given in rest by the caller.
std::string body(const std::string &flags, const std::string &rest = kFont + " " + kColour + " " + kLayout + " 00",
                 const std::string &rect = kRect) {
  return "01 00 " + rect + " " + flags + " " + rest;
}

// Computed while the file's constants are initialised, which happens in the order of their
// definitions. It has to stay below kRect, kFont, kColour and kLayout, since body() reads all four
// here.
const std::string kDefaultTag = tag(body("2D 30"));

// A font "T" with layout, or "N" without, and the glyph 'A'.
Bytes oneGlyphFont(bool layout) {
  // The two variants differ in name and in layout but share the same glyph, so a difference in a
  // field's outlines flag can be put down to the layout.
  FontSpec spec;
  spec.name = layout ? "T" : "N";
  spec.layout = layout;
  spec.glyphs = {{'A', "10 00", 500}};
  return fontFile(spec);
}

// Supplies a field and the browser font it names, both owned by the fixture. Tests with a table
// call SetUp() themselves for a new pair in each row, because writing a field closes it to further
// changes.
class TextFieldTest : public ::testing::Test {
 protected:
  // The library is reset first so that the ids start again; the field then takes id 1 and the font
  // id 2, the ids in the expected bytes. Swapping the two creations would swap the ids. On a
  // repeated call, reset() frees the previous field and font once their successors exist.
  void SetUp() override {
    resetLibrary();
    field_.reset(newSWFTextField());       // id 1
    font_.reset(newSWFBrowserFont("_sans"));  // id 2
    SWFTextField_setFont(field(), SWFBLOCK(font_.get()));
  }
  // The fixture keeps ownership; callers must not destroy the field, and the pointer is stale
  // after the next SetUp().
  SWFTextField field() const { return field_.get(); }
  // Writing completes the field, so changes have to come before this call. Calling it again is
  // allowed and gives the same bytes, which the freeze test relies on.
  std::string written() { return blockHex(SWFBLOCK(field())); }

 private:
  FieldPtr field_;
  BrowserFontPtr font_;
};

// One case: setup changes a new field, and tag is the complete expected hex, header included. An
// empty setup stands for the untouched field.
struct BodyRow {
  const char *name;
  std::function<void(SWFTextField)> setup;
  std::string tag;
};

TEST_F(TextFieldTest, Bodies) {
  // A row lists the whole tag, so a change that disturbs a neighbouring field shows up as well.
  // Several rows reach the same bytes by different calls, which ties the scaled setters to those
  // in user units and the combined setters to the separate ones.
  const BodyRow rows[] = {
    {"a new field", [](SWFTextField) {}, kDefaultTag},
    // Two lines of 240 and one leading of 40; five bytes of 240 wide:
    // RECT (-40, 1240, -40, 560) 01100 | 111111011000 | 010011011000 | 111111011000 | 001000110000
    {"initial text a, b, newline, c, d",
     [](SWFTextField f) { SWFTextField_addString(f, "ab\ncd"); },
     tag(body("AD 30", kFont + " " + kColour + " " + kLayout + " 00 61 62 0A 63 64 00", "67 EC 26 C7 EC 11 80"))},
    {"initial text in two parts",
     [](SWFTextField f) { SWFTextField_addString(f, "ab\n"); SWFTextField_addString(f, "cd"); },
     tag(body("AD 30", kFont + " " + kColour + " " + kLayout + " 00 61 62 0A 63 64 00", "67 EC 26 C7 EC 11 80"))},
    {"an empty initial text", [](SWFTextField f) { SWFTextField_addString(f, ""); }, kDefaultTag},
    {"maximum length 10", [](SWFTextField f) { SWFTextField_setLength(f, 10); },
     tag(body("2F 30", kFont + " " + kColour + " 0A 00 " + kLayout + " 00"))},
    {"maximum length, then flags 0x40: the length goes",
     [](SWFTextField f) { SWFTextField_setLength(f, 10); SWFTextField_setFlags(f, 0x40); }, tag(body("45 20"))},
    {"colour", [](SWFTextField f) { SWFTextField_setColor(f, 0x101, 2, 3, 4); },
     tag(body("2D 30", kFont + " 01 02 03 04 " + kLayout + " 00"))},
    {"layout: centred, margins 1 and 2, indentation 3, leading -1",
     [](SWFTextField f) {
       // Alignment is one byte, here 02 for centred; the four values after it take two bytes, low
       // byte first. The leading is signed, so -1 is written as FF FF.
       SWFTextField_setAlignment(f, SWFTEXTFIELD_ALIGN_CENTER);
       SWFTextField_setScaledLeftMargin(f, 1);
       SWFTextField_setScaledRightMargin(f, 2);
       SWFTextField_setScaledIndentation(f, 3);
       SWFTextField_setScaledLineSpacing(f, -1);
     },
     tag(body("2D 30", kFont + " " + kColour + " 02 01 00 02 00 03 00 FF FF 00"))},
    {"the same in user units",
     [](SWFTextField f) {
       // One user unit is 20 twips: 0.05 gives 1, 0.1 gives 2, 0.15 gives 3 and -0.05 gives -1.
       // The expected bytes are therefore those of the scaled row above.
       SWFTextField_setAlignment(f, SWFTEXTFIELD_ALIGN_CENTER);
       SWFTextField_setLeftMargin(f, 0.05f);
       SWFTextField_setRightMargin(f, 0.1f);
       SWFTextField_setIndentation(f, 0.15f);
       SWFTextField_setLineSpacing(f, -0.05f);
     },
     tag(body("2D 30", kFont + " " + kColour + " 02 01 00 02 00 03 00 FF FF 00"))},
    {"variable name", [](SWFTextField f) { SWFTextField_setVariableName(f, "v"); },
     tag(body("2D 30", kFont + " " + kColour + " " + kLayout + " 76 00"))},
    // RECT (-40, 1040, -40, 540): 01100 | 111111011000 | 010000010000 | 111111011000 | 001000011100
    {"width 1000 and height 500", [](SWFTextField f) { SWFTextField_setScaledBounds(f, 1000, 500); },
     tag(body("2D 30", kFont + " " + kColour + " " + kLayout + " 00", "67 EC 20 87 EC 10 E0"))},
    {"the same, width and height apart",
     [](SWFTextField f) { SWFTextField_setScaledWidth(f, 1000); SWFTextField_setScaledFieldHeight(f, 500); },
     tag(body("2D 30", kFont + " " + kColour + " " + kLayout + " 00", "67 EC 20 87 EC 10 E0"))},
    {"the same in user units", [](SWFTextField f) { SWFTextField_setBounds(f, 50, 25); },
     tag(body("2D 30", kFont + " " + kColour + " " + kLayout + " 00", "67 EC 20 87 EC 10 E0"))},
    {"the same, the height alone in user units",
     [](SWFTextField f) { SWFTextField_setScaledWidth(f, 1000); SWFTextField_setFieldHeight(f, 25); },
     tag(body("2D 30", kFont + " " + kColour + " " + kLayout + " 00", "67 EC 20 87 EC 10 E0"))},
    // RECT (0, 0, 0, 100): 01000 | 00000000 | 00000000 | 00000000 | 01100100
    {"no padding, font height 100",
     [](SWFTextField f) { SWFTextField_setScaledPadding(f, 0); SWFTextField_setScaledFontHeight(f, 100); },
     tag(body("2D 30", "02 00 64 00 " + kColour + " " + kLayout + " 00", "40 00 00 03 20"))},
    {"the same in user units", [](SWFTextField f) { SWFTextField_setPadding(f, 0); SWFTextField_setHeight(f, 5); },
     tag(body("2D 30", "02 00 64 00 " + kColour + " " + kLayout + " 00", "40 00 00 03 20"))},
    // 0x3BFF less UseOutlines (a browser font) and HasText (no text)
    {"flags 0xFFFF", [](SWFTextField f) { SWFTextField_setFlags(f, 0xFFFF); },
     tag(body("7F 3A", kFont + " " + kColour + " 00 00 " + kLayout + " 00"))},
    {"flags 0", [](SWFTextField f) { SWFTextField_setFlags(f, 0); }, tag(body("05 20"))},
  };
  for (const BodyRow &row : rows) {
    SCOPED_TRACE(row.name);
    // Without a new field, the second row would meet one that the first row had already written,
    // and its setup would be ignored.
    SetUp();
    row.setup(field());
    // The comparison comes after setup because this call completes the field.
    EXPECT_EQ(written(), row.tag);
  }
}

TEST_F(TextFieldTest, EachFlagAlone) {
  struct Row { const char *name; int flag; const char *flags; };
  // setFlags replaces the flags instead of adding to them, so the defaults Multiline, ReadOnly and
  // NoSelect are gone unless named. What remains is the forced 0x2005 (HasLayout, HasTextColor,
  // HasFont) with the row's flag added: WordWrap gives 0x2005 | 0x0040 = 0x2045, written 45 20.
  const Row rows[] = {
    {"WordWrap",     SWFTEXTFIELD_WORDWRAP,     "45 20"},
    {"Multiline",    SWFTEXTFIELD_MULTILINE,    "25 20"},
    {"Password",     SWFTEXTFIELD_PASSWORD,     "15 20"},
    {"ReadOnly",     SWFTEXTFIELD_READONLY,     "0D 20"},
    {"NoSelect",     SWFTEXTFIELD_NOSELECT,     "05 30"},
    {"Border",       SWFTEXTFIELD_BORDER,       "05 28"},
    {"HTML",         SWFTEXTFIELD_HTML,         "05 22"},
    // forced on
    {"HasTextColor", SWFTEXTFIELD_HASTEXTCOLOR, "05 20"},
    {"HasFont",      SWFTEXTFIELD_HASFONT,      "05 20"},
    {"HasLayout",    SWFTEXTFIELD_HASLAYOUT,    "05 20"},
    // masked out
    {"AutoSize",     SWFTEXTFIELD_AUTOSIZE,     "05 20"},
    {"reserved 0x8000", 0x8000,                 "05 20"},
    {"reserved 0x0400", 0x0400,                 "05 20"},
    // HasText follows the text: without one a reader would take the next
    // bytes (or those past the tag) for it.
    {"HasText without a text", SWFTEXTFIELD_HASTEXT, "05 20"},
    // a browser font gives no outlines
    {"UseOutlines",  SWFTEXTFIELD_USEOUTLINES,  "05 20"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    SWFTextField_setFlags(field(), row.flag);
    // Changing the flags bytes is enough here, because none of these rows adds an optional field
    // to the body.
    EXPECT_EQ(written(), tag(body(row.flags)));
  }
  // This flag stands apart from the table because it lengthens the body: two bytes for the maximum
  // length follow the colour. The flags are 0x2005 | 0x0002 = 0x2007, written 07 20.
  SCOPED_TRACE("HasMaxLength: the length, 0, is written");
  SetUp();
  SWFTextField_setFlags(field(), SWFTEXTFIELD_HASMAXLENGTH);
  EXPECT_EQ(written(), tag(body("07 20", kFont + " " + kColour + " 00 00 " + kLayout + " 00")));
}

TEST_F(TextFieldTest, TheFontsAFieldNames) {
  // Both fonts are loaded once, ahead of the rows, and outlive the font characters made from them.
  // The reset at the start of a row comes after the loading, so the fonts do not shift the ids the
  // row expects.
  OwnedFont withLayout(loadFontBytes(oneGlyphFont(true)));
  OwnedFont withoutLayout(loadFontBytes(oneGlyphFont(false)));
  ASSERT_TRUE(withLayout && withoutLayout);
  // Asks for outlines on top of the default flags. A row that keeps the request is written as
  // 0x312D (2D 31), one that drops it as 0x302D (2D 30).
  const int outlines = SWF_TEXTFIELD_DEFAULT | SWFTEXTFIELD_USEOUTLINES;
  struct Row {
    const char *name;
    // A function and not a ready block, so that the font is created inside the loop, once the
    // library is reset and the field has taken id 1.
    std::function<SWFBlock()> font;  // made after the field: id 2
    std::function<void(SWFTextField, SWFBlock)> setup;
    const char *flags;
  };
  // The outlines flag survives for an imported font, and for a font character that has both layout
  // and a glyph. The last two rows each take away one of these conditions and ask for the flag
  // explicitly, to show that the request alone does not set it.
  const Row rows[] = {
    {"a browser font, outlines asked for", [] { return SWFBLOCK(newSWFBrowserFont("_serif")); },
     [&](SWFTextField f, SWFBlock b) { SWFTextField_setFont(f, b); SWFTextField_setFlags(f, outlines); }, "2D 30"},
    {"an imported font keeps the outlines", [] { return SWFBLOCK(newSWFDummyFontCharacter()); },
     [&](SWFTextField f, SWFBlock b) { SWFTextField_setFont(f, b); SWFTextField_setFlags(f, outlines); }, "2D 31"},
    {"an imported font given as font character", [] { return SWFBLOCK(newSWFDummyFontCharacter()); },
     [&](SWFTextField f, SWFBlock b) {
       // The cast passes an imported font through the setter for font characters. The result has
       // to match the row above, where the same kind of block goes through setFont.
       SWFTextField_setFontCharacter(f, reinterpret_cast<SWFFontCharacter>(b));
       SWFTextField_setFlags(f, outlines);
     },
     "2D 31"},
    {"a font character with layout and the glyph of an embedded character",
     [&] { return SWFBLOCK(newSWFFontCharacter(withLayout.get())); },
     [&](SWFTextField f, SWFBlock b) {
       // The character is added while the field holds the plain font, and the font character
       // follows. No flags are set in this row, yet 0x0100 is expected: the outlines flag comes
       // from the font character and its glyph, not from a request.
       SWFTextField_setFont(f, SWFBLOCK(withLayout.get()));
       SWFTextField_addChars(f, "A");
       SWFTextField_setFontCharacter(f, reinterpret_cast<SWFFontCharacter>(b));
     },
     "2D 31"},
    {"a font character with layout and no glyph", [&] { return SWFBLOCK(newSWFFontCharacter(withLayout.get())); },
     [&](SWFTextField f, SWFBlock b) {
       // The same font as in the row above, but nobody adds a character, so there is no glyph to
       // draw and the requested flag is dropped.
       SWFTextField_setFontCharacter(f, reinterpret_cast<SWFFontCharacter>(b));
       SWFTextField_setFlags(f, outlines);
     },
     "2D 30"},
    {"a font character without layout", [&] { return SWFBLOCK(newSWFFontCharacter(withoutLayout.get())); },
     [&](SWFTextField f, SWFBlock b) {
       SWFFontCharacter fc = reinterpret_cast<SWFFontCharacter>(b);
       // The glyph is put into the font character directly, which leaves the missing layout as the
       // reason for dropping the flag.
       SWFFontCharacter_addChars(fc, "A");
       SWFTextField_setFontCharacter(f, fc);
       SWFTextField_setFlags(f, outlines);
     },
     "2D 30"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    // SetUp() would not do here, since it creates a browser font that takes id 2. The field must
    // come before the font for the ids 1 and 2 to match the body.
    resetLibrary();
    FieldPtr f(newSWFTextField());
    BlockPtr font(row.font());
    row.setup(f.get(), font.get());
    EXPECT_EQ(blockHex(SWFBLOCK(f.get())), tag(body(row.flags)));
  }
}

// Without a font to name, the tag is written without HasFont, so without a
// font id and height: the player's default font.
TEST_F(TextFieldTest, AFieldWithoutAFont) {
  OwnedFont font(loadFontBytes(oneGlyphFont(true)));
  ASSERT_NE(font, nullptr);
  // The flags go from 0x302D to 0x302C, since HasFont is bit 0x0001, and the four bytes of kFont
  // disappear with it. The body shrinks from 28 to 24 bytes and the header becomes 58 09.
  const std::string noFont = tag(body("2C 30", kColour + " " + kLayout + " 00"));
  struct Row { const char *name; std::function<void(SWFTextField)> setup; const char *error; };
  const Row rows[] = {
    {"no font", [](SWFTextField) {}, "no font given for textfield\n"},
    {"the font taken away", [](SWFTextField f) { SWFTextField_setFont(f, nullptr); }, "no font given for textfield\n"},
    {"a font that no movie resolved", [&](SWFTextField f) { SWFTextField_setFont(f, SWFBLOCK(font.get())); },
     "completeSWFTextField: the field's font was not resolved by a movie; it is written without a font"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    // The fixture's SetUp() would give the field its browser font, so the row builds a bare field
    // instead.
    resetLibrary();
    FieldPtr f(newSWFTextField());
    row.setup(f.get());
    // Capturing starts after setup, so the error compared below is the one raised while the field
    // is written, not by the setter.
    MessageCapture capture;
    EXPECT_EQ(blockHex(SWFBLOCK(f.get())), noFont);
    // Comparing the whole vector also demands that there is exactly one error. The text must match
    // to the last character, including the newline that ends the first two messages.
    EXPECT_EQ(capture.errors(), std::vector<std::string>{row.error});
  }
}

TEST_F(TextFieldTest, WhatIsNotAFontIsRefused) {
  SWFShape shape = newSWFShape();
  MessageCapture capture;
  // A shape is a valid block of the wrong kind, so it is the type check that has to turn it away.
  // The shape is created after the fixture's blocks and leaves ids 1 and 2 alone.
  SWFTextField_setFont(field(), SWFBLOCK(shape));
  EXPECT_EQ(capture.errors(), std::vector<std::string>{
                                  "SWFTextField_setFont: the argument is not a font, a browser font or an "
                                  "imported font; the font is left unchanged"});
  EXPECT_EQ(written(), kDefaultTag);  // still the browser font
  destroySWFShape(shape);
}

TEST_F(TextFieldTest, ValuesThatDoNotFitArePinned) {
  struct Row {
    const char *name;
    std::function<void(SWFTextField)> call;
    const char *warning;
    // Reads the stored value straight from the field's struct, as these cases do not write a tag.
    // The conversions to int let members of different types share one column.
    std::function<int(SWFTextField)> value;
    int expected;
  };
  // The limits follow the stored width: 0 to 65535 for the unsigned 16-bit values, -32768 to 32767
  // for the line spacing, 0 to 2147483647 for width and padding. A value outside is replaced by
  // the nearer limit, so 70000 becomes 65535 and -20 becomes 0.
  const Row rows[] = {
    {"font height", [](SWFTextField f) { SWFTextField_setScaledFontHeight(f, 70000); },
     "SWFTextField_setScaledFontHeight: font height 70000 is outside 0 to 65535; 65535 is used",
     [](SWFTextField f) { return f->fontHeight; }, 65535},
    {"length", [](SWFTextField f) { SWFTextField_setLength(f, -1); },
     "SWFTextField_setLength: length -1 is outside 0 to 65535; 0 is used",
     [](SWFTextField f) { return int(f->length); }, 0},
    {"left margin", [](SWFTextField f) { SWFTextField_setScaledLeftMargin(f, -20); },
     "SWFTextField_setScaledLeftMargin: left margin -20 is outside 0 to 65535; 0 is used",
     [](SWFTextField f) { return int(f->leftMargin); }, 0},
    {"right margin", [](SWFTextField f) { SWFTextField_setScaledRightMargin(f, 65536); },
     "SWFTextField_setScaledRightMargin: right margin 65536 is outside 0 to 65535; 65535 is used",
     [](SWFTextField f) { return int(f->rightMargin); }, 65535},
    {"indentation", [](SWFTextField f) { SWFTextField_setScaledIndentation(f, 100000); },
     "SWFTextField_setScaledIndentation: indentation 100000 is outside 0 to 65535; 65535 is used",
     [](SWFTextField f) { return int(f->indentation); }, 65535},
    {"line spacing", [](SWFTextField f) { SWFTextField_setScaledLineSpacing(f, 40000); },
     "SWFTextField_setScaledLineSpacing: line spacing 40000 is outside -32768 to 32767; 32767 is used",
     [](SWFTextField f) { return int(f->lineSpacing); }, 32767},
    {"width", [](SWFTextField f) { SWFTextField_setScaledWidth(f, -1); },
     "SWFTextField_setScaledWidth: width -1 is outside 0 to 2147483647; 0 is used",
     [](SWFTextField f) { return f->width; }, 0},
    {"padding", [](SWFTextField f) { SWFTextField_setScaledPadding(f, -40); },
     "SWFTextField_setScaledPadding: padding -40 is outside 0 to 2147483647; 0 is used",
     [](SWFTextField f) { return f->padding; }, 0},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    // Started after SetUp(), so that the single expected warning belongs to the call under test.
    MessageCapture capture;
    row.call(field());
    EXPECT_EQ(capture.warnings(), std::vector<std::string>{row.warning});
    EXPECT_EQ(row.value(field()), row.expected);
  }
  SCOPED_TRACE("alignment");
  SetUp();
  // Set to right first, because left is the alignment of a new field: a setter that fell back to
  // the default would otherwise look like one that changed nothing.
  SWFTextField_setAlignment(field(), SWFTEXTFIELD_ALIGN_RIGHT);
  MessageCapture capture;
  // 4 is the first value past the last alignment. Unlike the numbers above it is not moved to the
  // nearest limit; the call is ignored and right stays in place.
  SWFTextField_setAlignment(field(), static_cast<SWFTextFieldAlignment>(4));
  EXPECT_EQ(capture.warnings(), std::vector<std::string>{
                                    "SWFTextField_setAlignment: alignment 4 is not one of 0 to 3; the "
                                    "alignment is left unchanged"});
  EXPECT_EQ(field()->alignment, SWFTEXTFIELD_ALIGN_RIGHT);
}

TEST_F(TextFieldTest, UserUnitsWithoutTwipsAreRefused) {
  struct Row { const char *name; std::function<void(SWFTextField)> call; const char *error; };
  // These values give no twip count to store: NaN and the infinities are not numbers to convert,
  // and 1e30 times 20 is far beyond 32 bits. The call is refused with an error, where the scaled
  // setters pin the value and warn. For the bounds one unusable value is enough to refuse both.
  const Row rows[] = {
    {"bounds", [](SWFTextField f) { SWFTextField_setBounds(f, 10, NAN); },
     "SWFTextField_setBounds: a value is not a finite number; the call is ignored"},
    {"font height", [](SWFTextField f) { SWFTextField_setHeight(f, INFINITY); },
     "SWFTextField_setHeight: a value is not a finite number; the call is ignored"},
    {"field height", [](SWFTextField f) { SWFTextField_setFieldHeight(f, 1e30f); },
     "SWFTextField_setFieldHeight: a value is beyond the twip range; the call is ignored"},
    {"left margin", [](SWFTextField f) { SWFTextField_setLeftMargin(f, NAN); },
     "SWFTextField_setLeftMargin: a value is not a finite number; the call is ignored"},
    {"right margin", [](SWFTextField f) { SWFTextField_setRightMargin(f, -INFINITY); },
     "SWFTextField_setRightMargin: a value is not a finite number; the call is ignored"},
    {"indentation", [](SWFTextField f) { SWFTextField_setIndentation(f, NAN); },
     "SWFTextField_setIndentation: a value is not a finite number; the call is ignored"},
    {"line spacing", [](SWFTextField f) { SWFTextField_setLineSpacing(f, NAN); },
     "SWFTextField_setLineSpacing: a value is not a finite number; the call is ignored"},
    {"padding", [](SWFTextField f) { SWFTextField_setPadding(f, NAN); },
     "SWFTextField_setPadding: a value is not a finite number; the call is ignored"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    MessageCapture capture;
    row.call(field());
    EXPECT_EQ(capture.errors(), std::vector<std::string>{row.error});
    // The unchanged default tag shows that the refused call left nothing behind, and that the
    // field can still be written.
    EXPECT_EQ(written(), kDefaultTag);
  }
}

TEST_F(TextFieldTest, CompletionFreezesTheField) {
  OwnedFont font(loadFontBytes(oneGlyphFont(true)));
  ASSERT_NE(font, nullptr);
  // Made before the field is written, so that the setter in the table gets a valid font character
  // and the freeze is the reason it is ignored.
  SWFFontCharacter fc = newSWFFontCharacter(font.get());
  // This first write is what freezes the field; the rows below depend on it.
  EXPECT_EQ(written(), kDefaultTag);
  // The operation name serves twice: as the trace label and as the start of the expected warning.
  // It must therefore be spelled as the library reports it.
  struct Row { const char *operation; std::function<void(SWFTextField)> call; };
  const Row rows[] = {
    {"SWFTextField_setFont", [&](SWFTextField f) { SWFTextField_setFont(f, SWFBLOCK(font.get())); }},
    {"SWFTextField_setFontCharacter", [&](SWFTextField f) { SWFTextField_setFontCharacter(f, fc); }},
    {"SWFTextField_addChars", [](SWFTextField f) { SWFTextField_addChars(f, "A"); }},
    {"SWFTextField_addUTF8Chars", [](SWFTextField f) { SWFTextField_addUTF8Chars(f, "A"); }},
    {"SWFTextField_addString", [](SWFTextField f) { SWFTextField_addString(f, "A"); }},
    {"SWFTextField_addUTF8String", [](SWFTextField f) { SWFTextField_addUTF8String(f, "A"); }},
    {"SWFTextField_setFlags", [](SWFTextField f) { SWFTextField_setFlags(f, 0); }},
    {"SWFTextField_setColor", [](SWFTextField f) { SWFTextField_setColor(f, 1, 2, 3, 4); }},
    {"SWFTextField_setVariableName", [](SWFTextField f) { SWFTextField_setVariableName(f, "v"); }},
    {"SWFTextField_setLength", [](SWFTextField f) { SWFTextField_setLength(f, 1); }},
    {"SWFTextField_setAlignment", [](SWFTextField f) { SWFTextField_setAlignment(f, SWFTEXTFIELD_ALIGN_RIGHT); }},
    {"SWFTextField_setScaledBounds", [](SWFTextField f) { SWFTextField_setScaledBounds(f, 1, 1); }},
    {"SWFTextField_setScaledWidth", [](SWFTextField f) { SWFTextField_setScaledWidth(f, 1); }},
    {"SWFTextField_setScaledFieldHeight", [](SWFTextField f) { SWFTextField_setScaledFieldHeight(f, 1); }},
    {"SWFTextField_setScaledFontHeight", [](SWFTextField f) { SWFTextField_setScaledFontHeight(f, 1); }},
    {"SWFTextField_setScaledPadding", [](SWFTextField f) { SWFTextField_setScaledPadding(f, 1); }},
    {"SWFTextField_setScaledLineSpacing", [](SWFTextField f) { SWFTextField_setScaledLineSpacing(f, 1); }},
    {"SWFTextField_setScaledLeftMargin", [](SWFTextField f) { SWFTextField_setScaledLeftMargin(f, 1); }},
    {"SWFTextField_setScaledRightMargin", [](SWFTextField f) { SWFTextField_setScaledRightMargin(f, 1); }},
    {"SWFTextField_setScaledIndentation", [](SWFTextField f) { SWFTextField_setScaledIndentation(f, 1); }},
  };
  // There is no SetUp() in this loop on purpose: a new field would accept the changes.
  for (const Row &row : rows) {
    SCOPED_TRACE(row.operation);
    MessageCapture capture;
    row.call(field());
    EXPECT_EQ(capture.warnings(),
              std::vector<std::string>{std::string(row.operation) + ": the block was already written; the change is ignored"});
    // Writing the field again after each attempt shows that the change was not stored despite the
    // warning.
    EXPECT_EQ(written(), kDefaultTag);
  }
  // The font character was made from font, so it is destroyed here, before font goes at the end of
  // the scope.
  destroySWFFontCharacter(fc);
}

TEST_F(TextFieldTest, StringsAVersion6OrAnOlderReaderExpects) {
  // "café" in UTF-8 and as the single byte 0xE9 of Windows-1252.
  const char *utf8 = "caf\xC3\xA9";
  // E9 opens a three-byte sequence in UTF-8, and here the string ends right after it. The bytes
  // are thus not valid UTF-8, which is what the version-6 check reports.
  const char *latin = "caf\xE9";
  // The warning quotes the string with its raw byte. In the literal, the backslash of the escaped
  // quote ends the \xE9 escape, so no following letter is taken as a hex digit.
  const std::string v6Text = "SWFTextField_addString: the initial text \"caf\xE9\" is not UTF-8, which version-6 "
                             "players expect; it is written as given";
  const std::string v6Name = "SWFTextField_setVariableName: the variable name \"caf\xE9\" is not UTF-8, which "
                             "version-6 players expect; it is written as given";
  const std::string v5Utf8 = "SWFTextField_addUTF8String: the initial text is UTF-8, which players before version "
                             "6 read as single bytes; it is written as given";
  struct Row {
    const char *name;
    int version;
    std::function<void(SWFTextField)> setup;
    std::string written;  // the bytes of the string, in the tag as given
    std::vector<std::string> warnings;
  };
  // A warning is due when version 6 gets bytes that are not UTF-8, or when version 5 gets text
  // declared as UTF-8 that has bytes beyond ASCII. "cafe" reads the same either way, and UTF-8
  // bytes given to addString count as plain bytes, so neither warns in version 5.
  const Row rows[] = {
    {"version 6, UTF-8 text", 6, [&](SWFTextField f) { SWFTextField_addUTF8String(f, utf8); }, utf8, {}},
    {"version 6, a byte string", 6, [&](SWFTextField f) { SWFTextField_addString(f, latin); }, latin, {v6Text}},
    {"version 6, a byte string as variable name", 6, [&](SWFTextField f) { SWFTextField_setVariableName(f, latin); },
     latin, {v6Name}},
    {"version 5, a byte string", 5, [&](SWFTextField f) { SWFTextField_addString(f, latin); }, latin, {}},
    {"version 5, UTF-8 text", 5, [&](SWFTextField f) { SWFTextField_addUTF8String(f, utf8); }, utf8, {v5Utf8}},
    {"version 5, ASCII as UTF-8", 5, [](SWFTextField f) { SWFTextField_addUTF8String(f, "cafe"); }, "cafe", {}},
    {"version 5, UTF-8 bytes as a byte string", 5, [&](SWFTextField f) { SWFTextField_addString(f, utf8); }, utf8,
     {}},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    SetUp();
    // Follows SetUp(), which resets the library, and precedes the write, where the strings are
    // judged against the version.
    Tulo_useSWFVersion(row.version);
    row.setup(field());
    // The capture begins after the setters have run, so the warnings are those given while the
    // field is written, although their text names the setter.
    MessageCapture capture;
    const Bytes tagBytes = blockBytes(SWFBLOCK(field()));
    EXPECT_EQ(capture.warnings(), row.warnings);
    // The appended zero makes the search cover the end of the string too: "caf\xE9" must appear as
    // 63 61 66 E9 00, with no byte added or converted.
    const Bytes string = cat({Bytes(row.written.begin(), row.written.end()), Bytes{0}});
    // Finding the string anywhere in the tag is enough here; its exact position is checked by the
    // Bodies test.
    EXPECT_NE(std::search(tagBytes.begin(), tagBytes.end(), string.begin(), string.end()), tagBytes.end());
  }
}

}  // namespace
