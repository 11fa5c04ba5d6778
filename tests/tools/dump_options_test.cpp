// tulo-dump's options (--brief, --header, --hex, --tag), LZMA-compressed
// files, the names of later tags and the check of character ids, on files
// written from hand-made bytes.
//
// The files: the 8-byte prefix, the RECT (0,6400,0,4800) as 70 00 0C 80 00
// 00 96 00, rate 12 as 00 0C, the frame count, then the tags; the first tag
// stands at 0x0014.
#include <gtest/gtest.h>
#include <lzma.h>

#include <string>
#include <vector>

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
Bytes tag(int code, const Bytes &body) {
  const unsigned header = unsigned(code) << 6 | unsigned(body.size());
  return cat({Bytes{uint8_t(header & 0xFF), uint8_t(header >> 8)}, body});
}

const Bytes kEnd = fromHex("00 00");
const Bytes kShowFrame = fromHex("40 00");

Bytes movie(const Bytes &tags, int frames = 1) {
  Bytes file = cat({fromHex("46 57 53 06 00 00 00 00 70 00 0C 80 00 00 96 00 00 0C"),
                    Bytes{uint8_t(frames), 0}, tags});
  for (int i = 0; i < 4; ++i) file[4 + size_t(i)] = uint8_t(file.size() >> (8 * i));
  return file;
}

// The same file with its body LZMA-compressed (ZWS): the prefix, the length
// of the LZMA data, the 5 property bytes, the data.  liblzma writes the
// ".lzma" layout: the properties, an 8-byte size, the data.
Bytes lzmaCompressed(const Bytes &plain) {
  lzma_options_lzma options;
  lzma_lzma_preset(&options, 6);
  lzma_stream zs = LZMA_STREAM_INIT;
  EXPECT_EQ(lzma_alone_encoder(&zs, &options), LZMA_OK);
  Bytes packed(plain.size() + 1024);
  zs.next_in = plain.data() + 8;
  zs.avail_in = plain.size() - 8;
  zs.next_out = packed.data();
  zs.avail_out = packed.size();
  EXPECT_EQ(lzma_code(&zs, LZMA_FINISH), LZMA_STREAM_END);
  packed.resize(packed.size() - zs.avail_out);
  lzma_end(&zs);
  const size_t dataSize = packed.size() - 13;
  Bytes file = {'Z', 'W', 'S', plain[3], plain[4], plain[5], plain[6], plain[7]};
  for (int i = 0; i < 4; ++i) file.push_back(uint8_t(dataSize >> (8 * i)));
  file.insert(file.end(), packed.begin(), packed.begin() + 5);
  file.insert(file.end(), packed.begin() + 13, packed.end());
  return file;
}

struct DumpResult {
  int status;
  std::string out;   // standard output and standard error
};

DumpResult dump(const Bytes &file, const std::vector<std::string> &options) {
  const std::string dir = tulotest::scratchDir(
      std::string("dump_options_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  tulotest::writeFile(dir + "/case.swf", file);
  std::vector<std::string> args = options;
  args.push_back("case.swf");
  const tulotest::ToolResult r = tulotest::runTool("tulo-dump", args, dir);
  EXPECT_FALSE(r.signalled) << r.output;
  return {r.status, r.output};
}

const std::string kHeaderLines =
    "signature FWS\n"
    "version 6\n"
    "length LENGTH\n"
    "frame (0,6400,0,4800) twips 320x240 pixels\n"
    "rate 12\n"
    "frames 1\n";

std::string header(const Bytes &file) {
  std::string h = kHeaderLines;
  return h.replace(h.find("LENGTH"), 6, std::to_string(file.size()));
}

// A shape (id 1), a sprite (id 2) that places it, the sprite placed.
// DefineShape3: id 1, bounds 00 (an empty RECT), no styles, bits 00, end.
// DefineSprite: id 2, 1 frame, then PlaceObject2 (flags 02, depth 1, id 1),
// ShowFrame, End.  PlaceObject2 of the sprite: flags 02, depth 1, id 2.
Bytes sample() {
  const Bytes sprite =
      cat({fromHex("02 00 01 00"), tag(26, fromHex("02 01 00 01 00")), kShowFrame, kEnd});
  return movie(cat({tag(9, fromHex("11 22 33")), tag(32, fromHex("01 00 00 00 00 00 00")),
                    tag(39, sprite), tag(26, fromHex("02 01 00 02 00")), kShowFrame, kEnd}));
}

TEST(DumpOptions, BriefListsOneLinePerTag) {
  const Bytes file = sample();
  const DumpResult r = dump(file, {"--brief"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, header(file) +
                       "0x0014 tag 9 SetBackgroundColor length 3\n"
                       "0x0019 tag 32 DefineShape3 length 7\n"
                       "0x0022 tag 39 DefineSprite length 15\n"
                       "  0x0028 tag 26 PlaceObject2 length 5\n"
                       "  0x002f tag 1 ShowFrame length 0\n"
                       "  0x0031 tag 0 End length 0\n"
                       "0x0033 tag 26 PlaceObject2 length 5\n"
                       "0x003a tag 1 ShowFrame length 0\n"
                       "0x003c tag 0 End length 0\n");
}

TEST(DumpOptions, HeaderOnly) {
  const Bytes file = sample();
  const DumpResult r = dump(file, {"--header"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, header(file));
}

// Tags by name in any case, or by number; a comma list or the option again.
// The tags of a sprite are listed or left out on their own.
TEST(DumpOptions, TagFilter) {
  const Bytes file = sample();
  struct Row { std::vector<std::string> options; std::string tags; };
  const Row rows[] = {
    {{"--tag", "setbackgroundcolor"}, "0x0014 tag 9 SetBackgroundColor length 3\n"
                                      "  color #112233\n"},
    {{"--brief", "--tag=ShowFrame,0"}, "  0x002f tag 1 ShowFrame length 0\n"
                                       "  0x0031 tag 0 End length 0\n"
                                       "0x003a tag 1 ShowFrame length 0\n"
                                       "0x003c tag 0 End length 0\n"},
    {{"--brief", "--tag", "26", "--tag", "DEFINESPRITE"},
     "0x0022 tag 39 DefineSprite length 15\n"
     "  0x0028 tag 26 PlaceObject2 length 5\n"
     "0x0033 tag 26 PlaceObject2 length 5\n"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.options.back());
    const DumpResult r = dump(file, row.options);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, header(file) + row.tags);
  }
  const DumpResult bad = dump(file, {"--tag", "Nothing"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.out.rfind("tulo-dump: --tag: no tag is named 'Nothing'\n", 0), 0u) << bad.out;
}

TEST(DumpOptions, HexBodies) {
  const Bytes body = fromHex("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11");
  const Bytes file = movie(cat({tag(9, fromHex("11 22 33")), tag(77, body), kShowFrame, kEnd}));
  const DumpResult r = dump(file, {"--hex", "--tag", "9,Metadata"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, header(file) +
                       "0x0014 tag 9 SetBackgroundColor length 3\n"
                       "  color #112233\n"
                       "  hex 0000 11 22 33\n"
                       "0x0019 tag 77 Metadata length 18\n"
                       "  hex 0000 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f\n"
                       "  hex 0010 10 11\n");
}

// An LZMA-compressed file lists as its plain form does, after its own
// prefix lines; a corrupt stream is a malformed file.
TEST(DumpOptions, LzmaCompressedFile) {
  const Bytes plain = sample();
  const Bytes zws = lzmaCompressed(plain);
  const DumpResult p = dump(plain, {});
  const DumpResult z = dump(zws, {});
  ASSERT_EQ(p.status, 0) << p.out;
  EXPECT_EQ(z.status, 0) << z.out;
  const std::string tags = p.out.substr(p.out.find("frame ("));
  EXPECT_EQ(z.out, "signature ZWS\nversion 6\nlength " + std::to_string(plain.size()) +
                       "\ncompressed " + std::to_string(zws.size() - 17) + " lzma\n" + tags);

  Bytes corrupt = zws;
  for (size_t i = 17; i < corrupt.size(); ++i) corrupt[i] ^= 0x5A;
  const DumpResult c = dump(corrupt, {});
  EXPECT_EQ(c.status, 1) << c.out;
  EXPECT_NE(c.out.find("tulo-dump: error at offset 0x0008: bad LZMA stream"), std::string::npos)
      << c.out;
}

// Tags of versions after 6 get their names; their bodies are not decoded.
TEST(DumpOptions, NamesTagsThroughVersion10) {
  const Bytes file = movie(cat({tag(69, fromHex("08 00 00 00")), tag(91, fromHex("01 00")),
                                tag(86, fromHex("00")), kShowFrame, kEnd}));
  const DumpResult r = dump(file, {"--brief"});
  EXPECT_EQ(r.out, header(file) +
                       "0x0014 tag 69 FileAttributes length 4\n"
                       "0x001a tag 91 DefineFont4 length 2\n"
                       "0x001e tag 86 DefineSceneAndFrameLabelData length 1\n"
                       "0x0021 tag 1 ShowFrame length 0\n"
                       "0x0023 tag 0 End length 0\n");
}

// Every id placed, removed, exported or shown must be defined before (or
// imported); an id defined twice is noted too.  Players get past both, so
// they are warnings.
TEST(DumpIds, PlacedAndReferencedIdsAreDefinedFirst) {
  const Bytes shape1 = tag(32, fromHex("01 00 00 00 00 00 00"));
  const Bytes place1 = tag(26, fromHex("02 01 00 01 00"));
  struct Row { const char *name; Bytes tags; std::string warnings; };
  const Row rows[] = {
    {"defined, then placed", cat({shape1, place1}), ""},
    {"placed first", cat({place1, shape1}),
     "tulo-dump: warning at offset 0x0014: PlaceObject2 places character 1, which no tag before "
     "defines\n"},
    {"defined twice", cat({shape1, shape1, place1}),
     "tulo-dump: warning at offset 0x001d: DefineShape3 defines character 1 again (first defined "
     "by the tag at offset 0x0014)\n"},
    // ImportAssets: url "a", one asset, id 1, name "b".
    {"imported", cat({tag(57, fromHex("61 00 01 00 01 00 62 00")), place1}), ""},
    // ExportAssets: one asset, id 3, name "c"; RemoveObject of id 4, depth 1.
    {"exported and removed", cat({tag(56, fromHex("01 00 03 00 63 00")),
                                  tag(5, fromHex("04 00 01 00"))}),
     "tulo-dump: warning at offset 0x0014: ExportAssets exports character 3, which no tag before "
     "defines\n"
     "tulo-dump: warning at offset 0x001c: RemoveObject removes character 4, which no tag before "
     "defines\n"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    const DumpResult r = dump(movie(cat({row.tags, kShowFrame, kEnd})), {"--brief"});
    EXPECT_EQ(r.status, 0);
    std::string warnings;
    for (size_t at = r.out.find("tulo-dump: "); at != std::string::npos;
         at = r.out.find("tulo-dump: ", at + 1))
      warnings += r.out.substr(at, r.out.find('\n', at) + 1 - at);
    EXPECT_EQ(warnings, row.warnings) << r.out;
  }
}

}  // namespace
