// tulo-dump on the font and text tags: files built from hand-made bytes.
//
// Every file: the 8-byte prefix, the frame (0,6400,0,4800) as
// 70 00 0C 80 00 00 96 00, rate 12 (00 0C), 0 frames, then the tags of the
// case and End.  The first tag starts at offset 0x0014, its body (short
// header) at 0x0016.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "testutil.hpp"

namespace {

using tulotest::Bytes;
using tulotest::fromHex;

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A tag with the 2-byte header: code << 6 | length.
Bytes tag(int code, const Bytes &body) {
  EXPECT_LT(body.size(), 63u);
  const unsigned header = unsigned(code) << 6 | unsigned(body.size());
  return cat({Bytes{uint8_t(header), uint8_t(header >> 8)}, body});
}

Bytes movie(const Bytes &tags) {
  Bytes file = cat({fromHex("46 57 53 06 00 00 00 00 70 00 0C 80 00 00 96 00 00 0C 00 00"), tags,
                    fromHex("00 00")});
  for (int i = 0; i < 4; ++i) file[4 + i] = uint8_t(file.size() >> (8 * i));
  return file;
}

struct DumpRun {
  int status = -1;
  std::string out, err;
};

std::string slurp(const std::string &path) {
  const Bytes b = tulotest::readFile(path);
  return std::string(b.begin(), b.end());
}

// The listing after the "frames" header line.
DumpRun dumpFile(const Bytes &file) {
  const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string dir = tulotest::scratchDir(std::string("dump_text_") + info->name());
  tulotest::writeFile(dir + "/case.swf", file);
  const std::string command = std::string("'") + TULO_BINARY_DIR + "/tulo-dump' '" + dir +
                              "/case.swf' >'" + dir + "/out.txt' 2>'" + dir + "/err.txt'";
  const int rc = std::system(command.c_str());
  DumpRun run;
  run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  const std::string out = slurp(dir + "/out.txt");
  const size_t frames = out.find("frames 0\n");
  run.out = frames == std::string::npos ? out : out.substr(frames + 9);
  run.err = slurp(dir + "/err.txt");
  return run;
}

// DefineFont2, 41 bytes: id 1, flags 0x81 (layout, bold), language 0, name
// "T", 1 glyph; offsets 4 and 14; the outline of 'A' (the font tests' glyph:
// moveto, lineto, curveto, end); code 'A'; ascent 800, descent 200, leading
// 24; advance 500; bounds (0, 10, -10, 0); 1 kerning pair (A, A, -10).
const char *kFont =
    "01 00 81 00 01 54 01 00 04 00 0E 00 10 14 A0 B7 31 51 81 56 00 00 41"
    " 20 03 C8 00 18 00 F4 01 28 15 60 00 01 00 41 41 F6 FF";
const char *kFontListing =
    "0x0014 tag 48 DefineFont2 length 41\n"
    "  id 1\n"
    "  flags 0x81 (layout,bold)\n"
    "  language 0\n"
    "  name \"T\"\n"
    "  glyphs 1\n"
    "  offsets 16-bit codetable 14\n"
    "  glyph 0 code 65 offset 4 size 10 advance 500 bounds (0,10,-10,0)\n"
    "  ascent 800 descent 200 leading 24\n"
    "  kerning 1\n"
    "  kern 65 65 -10\n";

TEST(DumpText, ListsAFontAndAText) {
  // DefineText: id 2, the empty RECT (00), the identity matrix (00), glyph
  // bits 0, advance bits 8; one record: font 1, height 240, 1 glyph, index
  // 0 (no bits) advance 120 (78); the end byte.
  const DumpRun run = dumpFile(movie(cat({tag(48, fromHex(kFont)),
                                          tag(11, fromHex("02 00 00 00 00 08 88 01 00 F0 00 01 78 00"))})));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, std::string(kFontListing) +
                         "0x003f tag 11 DefineText length 14\n"
                         "  id 2\n"
                         "  bounds (0,0,0,0)\n"
                         "  matrix [scale 1 1 rotate 0 0 translate 0 0]\n"
                         "  bits glyph 0 advance 8\n"
                         "  record font 1 height 240 glyphs 1\n"
                         "    entries 0:120\n"
                         "  end\n"
                         "0x004f tag 0 End length 0\n");
}

TEST(DumpText, ListsTheRecordsOfADefineText2) {
  // Glyph bits 1, advance bits 8.  Record 1, flags 0x8F: font 1, colour
  // 01 02 03 04, x -1, y 100, height 240, 2 glyphs:
  //   0 01111000  0 10001000      index 0 advance 120, index 0 advance -120
  // Record 2, flags 0x80 (no style), 1 glyph:  0 00000001   index 0 advance 1
  const Bytes text = fromHex(
      "02 00 00 00 01 08 8F 01 00 01 02 03 04 FF FF 64 00 F0 00 02 3C 22 00 80 01 00 80 00");
  const DumpRun run = dumpFile(movie(cat({tag(48, fromHex(kFont)), tag(33, text)})));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, std::string(kFontListing) +
                         "0x003f tag 33 DefineText2 length 28\n"
                         "  id 2\n"
                         "  bounds (0,0,0,0)\n"
                         "  matrix [scale 1 1 rotate 0 0 translate 0 0]\n"
                         "  bits glyph 1 advance 8\n"
                         "  record font 1 color #01020304 x -1 y 100 height 240 glyphs 2\n"
                         "    entries 0:120 0:-120\n"
                         "  record glyphs 1\n"
                         "    entries 0:1\n"
                         "  end\n"
                         "0x005d tag 0 End length 0\n");
}

TEST(DumpText, ReportsMalformedTags) {
  const Bytes font = tag(48, fromHex(kFont));
  struct Row { const char *name; Bytes tags; const char *error; };
  const Row rows[] = {
    {"a first offset that is not the table's size",
     tag(48, fromHex("01 00 00 00 01 54 01 00 06 00 0E 00 10 14 A0 B7 31 51 81 56 00 00 41")),
     "tulo-dump: error at offset 0x001e: DefineFont2 tag at offset 0x0014: the first offset is 6, "
     "not the offset table's size 4"},
    {"a glyph without outline bytes",
     tag(48, fromHex("01 00 00 00 01 54 02 00 06 00 06 00 08 00 10 00 41 42")),
     "tulo-dump: error at offset 0x0020: DefineFont2 tag at offset 0x0014: glyph 0 has no outline "
     "bytes (offset 6 after 6)"},
    {"an outline without its end record",
     // 0001 0000, then a style change with a move whose fields are cut off
     tag(48, fromHex("01 00 00 00 01 54 01 00 04 00 06 00 10 15 41")),
     "tulo-dump: error at offset 0x0024: DefineFont2 tag at offset 0x0014: glyph 0: the outline "
     "runs past its 2 bytes"},
    {"field widths above 32 bits",
     tag(11, fromHex("02 00 00 00 21 08 00")),
     "tulo-dump: error at offset 0x001a: DefineText tag at offset 0x0014: glyph or advance fields "
     "wider than 32 bits"},
    {"a font that is not defined before the text",
     tag(11, fromHex("02 00 00 00 00 08 88 01 00 F0 00 01 78 00")),
     "tulo-dump: error at offset 0x001c: DefineText tag at offset 0x0014: text record names font 1, "
     "which is not defined before the text"},
    {"reserved bits in the record flags",
     tag(11, fromHex("02 00 00 00 00 08 C8 01 00 F0 00 01 78 00")),
     "tulo-dump: error at offset 0x001c: DefineText tag at offset 0x0014: text record flags 0xc8 "
     "(the record type bit clear or reserved bits set)"},
    {"glyphs before any font",
     tag(11, fromHex("02 00 00 00 00 08 80 01 78 00")),
     "tulo-dump: error at offset 0x001c: DefineText tag at offset 0x0014: text record has glyphs but "
     "no font has been named"},
    {"a glyph index the font does not have",
     // glyph bits 1: 1 01111000, index 1 of a font of one glyph; the entry
     // follows the record at 0x0047 and its 6 bytes of fields
     cat({font, tag(11, fromHex("02 00 00 00 01 08 88 01 00 F0 00 01 BC 00 00"))}),
     "tulo-dump: error at offset 0x004d: DefineText tag at offset 0x003f: glyph index 1 is not below "
     "the glyph count 1 of font 1"},
    {"records without the end byte",
     cat({font, tag(11, fromHex("02 00 00 00 00 08 88 01 00 F0 00 01 78"))}),
     "tulo-dump: error at offset 0x004e: DefineText tag at offset 0x003f: record runs past the end of "
     "the tag"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    const DumpRun run = dumpFile(movie(row.tags));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, std::string(row.error) + "\n");
  }
}

}  // namespace
