// tulo-dump on DefineEditText: files built from hand-made bytes.
//
// Every file: the 8-byte prefix, the frame (0,6400,0,4800) as
// 70 00 0C 80 00 00 96 00, rate 12 (00 0C), 0 frames, then the tags of the
// case and End.  The first tag starts at offset 0x0014, its body (short
// header) at 0x0016.
#include <gtest/gtest.h>

#include <string>

#include "testutil.hpp"
#include "toolrun.hpp"

namespace {

using tulotest::Bytes;
using tulotest::fromHex;

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A tag with the 2-byte header: code << 6 | length.
Bytes tag(int code, const std::string &body) {
  const Bytes b = fromHex(body);
  EXPECT_LT(b.size(), 63u);
  const unsigned header = unsigned(code) << 6 | unsigned(b.size());
  return cat({Bytes{uint8_t(header), uint8_t(header >> 8)}, b});
}

Bytes movie(const Bytes &tags) {
  Bytes file = cat({fromHex("46 57 53 06 00 00 00 00 70 00 0C 80 00 00 96 00 00 0C 00 00"), tags,
                    fromHex("00 00")});
  for (int i = 0; i < 4; ++i) file[4 + i] = uint8_t(file.size() >> (8 * i));
  return file;
}

// The listing after the "frames" header line, standard error after it.
tulotest::ToolResult dump(const Bytes &file) {
  const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string dir = tulotest::scratchDir(std::string("dump_textfield_") + info->name());
  tulotest::writeFile(dir + "/case.swf", file);
  tulotest::ToolResult r = tulotest::runTool("tulo-dump", {dir + "/case.swf"});
  const size_t frames = r.output.find("frames 0\n");
  if (frames != std::string::npos) r.output = r.output.substr(frames + 9);
  return r;
}

// A browser font "_sans", id 2, 14 bytes: the tag takes offsets 0x0014 to
// 0x0024.
const char *kBrowserFont = "02 00 00 00 05 5F 73 61 6E 73 00 00 02 00";
const char *kBrowserFontListing =
    "0x0014 tag 48 DefineFont2 length 14\n"
    "  id 2\n"
    "  flags 0x00 ()\n"
    "  language 0\n"
    "  name \"_sans\"\n"
    "  glyphs 0\n"
    "  offsets 16-bit codetable 2\n";

TEST(DumpTextField, ListsEveryField) {
  // id 1, RECT (-40, 1240, -40, 560), flags 0x3BFF (every flag the library
  // writes, with text, length and outlines), font 2 height 240, colour
  // 01 02 03 04, maximum length 10, centred, margins 1 and 2, indentation
  // 3, leading -1, variable "v", text "a\nb".
  const Bytes field = tag(37, "01 00 67 EC 26 C7 EC 11 80 FF 3B 02 00 F0 00 01 02 03 04 0A 00"
                              " 02 01 00 02 00 03 00 FF FF 76 00 61 0A 62 00");
  const auto r = dump(movie(cat({tag(48, kBrowserFont), field})));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output, std::string(kBrowserFontListing) +
                          "0x0024 tag 37 DefineEditText length 36\n"
                          "  id 1\n"
                          "  bounds (-40,1240,-40,560)\n"
                          "  flags 0x3bff (text,wordwrap,multiline,password,readonly,color,maxlength,font,"
                          "layout,noselect,border,html,outlines)\n"
                          "  font 2 height 240\n"
                          "  color #01020304\n"
                          "  maxlength 10\n"
                          "  align center leftmargin 1 rightmargin 2 indent 3 leading -1\n"
                          "  variable \"v\"\n"
                          "  text \"a\\x0ab\"\n"
                          "0x004a tag 0 End length 0\n");
}

TEST(DumpTextField, AFieldWithoutOptionalFields) {
  // id 1, the empty RECT, flags 0 (nothing but the variable name), "".
  const auto r = dump(movie(tag(37, "01 00 00 00 00 00")));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.output,
            "0x0014 tag 37 DefineEditText length 6\n"
            "  id 1\n"
            "  bounds (0,0,0,0)\n"
            "  flags 0x0000 ()\n"
            "  variable \"\"\n"
            "0x001c tag 0 End length 0\n");
}

TEST(DumpTextField, AnImportedFont) {
  // ImportAssets "lib.swf", one asset: id 2 "f".
  const Bytes import = tag(57, "6C 69 62 2E 73 77 66 00 01 00 02 00 66 00");
  const auto r = dump(movie(cat({import, tag(37, "01 00 00 01 00 02 00 F0 00 00")})));
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_TRUE(tulotest::containsLines(r.output, {"flags 0x0001 (font)", "font 2 height 240", "variable \"\""}))
      << r.output;
}

TEST(DumpTextField, MalformedFields) {
  struct Row { const char *name; Bytes tags; const char *error; };
  const Row rows[] = {
    {"a font that is not defined", tag(37, "01 00 00 01 00 02 00 F0 00 00"),
     "tulo-dump: error at offset 0x001b: DefineEditText tag at offset 0x0014: the field names font 2, which is not defined before it"},
    {"a font defined after the field", cat({tag(37, "01 00 00 01 00 02 00 F0 00 00"), tag(48, kBrowserFont)}),
     "tulo-dump: error at offset 0x001b: DefineEditText tag at offset 0x0014: the field names font 2, which is not defined before it"},
    {"a text flag without a text", tag(37, "01 00 00 80 00 00"),
     "tulo-dump: error at offset 0x001c: DefineEditText tag at offset 0x0014: unterminated string"},
    {"a length flag without a length", tag(37, "01 00 00 02 00 00"),
     "tulo-dump: error at offset 0x001c: DefineEditText tag at offset 0x0014: record runs past the end of the tag"},
    {"an unterminated variable name", tag(37, "01 00 00 00 00 76"),
     "tulo-dump: error at offset 0x001b: DefineEditText tag at offset 0x0014: unterminated string"},
    {"reserved flags", tag(37, "01 00 00 00 80 00"),
     "tulo-dump: error at offset 0x0019: DefineEditText tag at offset 0x0014: reserved flag bits 0x8000 () are set"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    const auto r = dump(movie(row.tags));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find(row.error), std::string::npos) << r.output;
  }
}

TEST(DumpTextField, AnAlignmentBeyondJustifyIsNoted) {
  const auto r = dump(movie(tag(37, "01 00 00 00 20 07 00 00 00 00 00 00 00 00 00")));
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(tulotest::containsLines(r.output, {"align 7 leftmargin 0 rightmargin 0 indent 0 leading 0"}))
      << r.output;
  EXPECT_NE(r.output.find("tulo-dump: warning at offset 0x001b: alignment 7 is not one of 0 to 3"),
            std::string::npos);
}

}  // namespace
