// Browser fonts: the DefineFont2 tag without glyphs, 9 bytes plus the name:
//   UI16 id, UI8 flags (0x04, 16-bit codes, for version 6), UI8 language 0,
//   UI8 name length, the name, UI16 glyph count 0, UI16 code table offset 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testutil.hpp"
#include "tulo.h"

extern "C" {
#include "blocks/browserfont.h"
}

using namespace tulotest;

namespace {

struct BrowserFontFree { void operator()(SWFBrowserFont f) const { destroySWFBrowserFont(f); } };
using BrowserFontPtr = std::unique_ptr<SWFBrowserFont_s, BrowserFontFree>;

TEST(BrowserFont, TheBodyFollowsTheVersion) {
  struct Row { const char *name; int created; int completed; const char *body; };
  const Row rows[] = {
    // id  flags lang len  _  s  a  n  s    glyphs offset
    {"version 5",                   5, 5, "01 00 00 00 05 5F 73 61 6E 73 00 00 02 00"},
    {"version 6",                   6, 6, "01 00 04 00 05 5F 73 61 6E 73 00 00 02 00"},
    // Completion follows the version of the movie being written.
    {"made at 5, written into a 6", 5, 6, "01 00 04 00 05 5F 73 61 6E 73 00 00 02 00"},
    {"made at 6, written into a 5", 6, 5, "01 00 00 00 05 5F 73 61 6E 73 00 00 02 00"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    resetLibrary();
    Tulo_useSWFVersion(row.created);
    BrowserFontPtr font(newSWFBrowserFont("_sans"));
    const std::string atCreation = outputHex(SWFBrowserFont_getOutput(font.get()));
    EXPECT_EQ(atCreation.substr(0, 5), "01 00");
    EXPECT_EQ(atCreation.substr(6, 2), row.created >= 6 ? "04" : "00");
    EXPECT_EQ(SWFBlock_getType(SWFBLOCK(font.get())), SWF_DEFINEEDITTEXT);
    std::string written;
    {
      tulo::LayoutVersionScope movie(row.completed);
      EXPECT_EQ(completeSWFBlock(SWFBLOCK(font.get())), 16);  // the short header and 14 bytes
      written = blockHex(SWFBLOCK(font.get()));
    }
    // code 48 << 6 | 14
    EXPECT_EQ(written, std::string("0E 0C ") + row.body);
    EXPECT_EQ(SWFBlock_getType(SWFBLOCK(font.get())), SWF_DEFINEFONT2);
    EXPECT_TRUE(SWFBlock_isBrowserFont(SWFBLOCK(font.get())));  // also with its new code
  }
}

TEST(BrowserFont, Names) {
  resetLibrary();
  BrowserFontPtr none(newSWFBrowserFont(nullptr));
  EXPECT_EQ(blockHex(SWFBLOCK(none.get())), "09 0C 01 00 00 00 00 00 00 02 00");
  // The name length is one byte: a longer name is cut to 255 bytes.
  const std::string longName(300, 'x');
  MessageCapture capture;
  BrowserFontPtr cut(newSWFBrowserFont(longName.c_str()));
  EXPECT_EQ(capture.warnings(),
            std::vector<std::string>{"newSWFBrowserFont: a font name holds at most 255 bytes; the name is cut to that"});
  const Bytes tag = blockBytes(SWFBLOCK(cut.get()));
  // The long header: code 48 << 6 | 63, then the UI32 length 264.
  ASSERT_EQ(tag.size(), 6u + 264u);
  EXPECT_EQ(hex(Bytes(tag.begin(), tag.begin() + 11)), "3F 0C 08 01 00 00 02 00 00 00 FF");
  EXPECT_EQ(hex(Bytes(tag.end() - 5, tag.end())), "78 00 00 02 00");
  // A version-6 reader takes the name as UTF-8.
  capture.clear();
  Tulo_useSWFVersion(6);
  BrowserFontPtr latin(newSWFBrowserFont("caf\xE9"));
  completeSWFBlock(SWFBLOCK(latin.get()));
  EXPECT_EQ(capture.warnings(), std::vector<std::string>{
                                    "newSWFBrowserFont: the font name \"caf\xE9\" is not UTF-8, which version-6 "
                                    "players expect; it is written as given"});
}

}  // namespace
