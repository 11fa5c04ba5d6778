// dump_test.cpp -- runs the tulo-dump program on SWF files written from
// hand-made bytes and checks what it prints.
//
// Fixture files: an 8-byte prefix, the header (the RECT (0,6400,0,4800) as
// 70 00 0C 80 00 00 96 00, rate 12.0 as 00 0C, the frame count), then the
// tags of the case.  The first tag therefore starts at offset 0x0014.
// Bit-packed records are written as bit strings with their field breakdown;
// the expected lines are decoded by hand from the same breakdown.
#include <gtest/gtest.h>
#include <zlib.h>

#include <sys/wait.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "testutil.hpp"
#include "toolrun.hpp"

namespace {

using tulotest::Bytes;
using tulotest::fromHex;

constexpr int kFirstTag = 0x14;

// "0 01101 01000": bits most significant first, spaces ignored, padded with
// zeros to a whole byte.
Bytes bits(const std::string &text) {
  Bytes out;
  int n = 0;
  for (char c : text) {
    if (c != '0' && c != '1') continue;
    if (n % 8 == 0) out.push_back(0);
    if (c == '1') out.back() |= uint8_t(0x80 >> (n % 8));
    ++n;
  }
  return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A tag with the 2-byte header: code << 6 | length.
Bytes tag(int code, const Bytes &body) {
  EXPECT_LT(body.size(), 63u);
  const unsigned header = unsigned(code) << 6 | unsigned(body.size());
  return cat({Bytes{uint8_t(header & 0xFF), uint8_t(header >> 8)}, body});
}

// An uncompressed file around the given tags.
Bytes movie(int version, const Bytes &tags, int frames = 1) {
  Bytes file = cat({fromHex("46 57 53"), Bytes{uint8_t(version)}, fromHex("00 00 00 00"),
                    fromHex("70 00 0C 80 00 00 96 00 00 0C"),
                    Bytes{uint8_t(frames & 0xFF), uint8_t(frames >> 8)}, tags});
  const size_t n = file.size();
  for (int i = 0; i < 4; ++i) file[4 + i] = uint8_t(n >> (8 * i));
  return file;
}

// The same file with a zlib-compressed body.
Bytes compressed(const Bytes &plain) {
  uLongf size = compressBound(uLong(plain.size()));
  Bytes out(8 + size);
  std::copy(plain.begin(), plain.begin() + 8, out.begin());
  out[0] = 'C';
  EXPECT_EQ(compress2(out.data() + 8, &size, plain.data() + 8, uLong(plain.size() - 8), 9), Z_OK);
  out.resize(8 + size);
  return out;
}

struct DumpRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string slurp(const std::string &path) {
  Bytes b = tulotest::readFile(path);
  return std::string(b.begin(), b.end());
}

std::string scratch() {
  const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
  return tulotest::scratchDir(std::string("dump_") + info->test_suite_name() + "_" + info->name());
}

// Runs tulo-dump with the given argument string (already quoted).
DumpRun runWithArgs(const std::string &dir, const std::string &args) {
  const std::string outPath = dir + "/stdout.txt", errPath = dir + "/stderr.txt";
  const std::string command = std::string("'") + TULO_BINARY_DIR + "/tulo-dump' " + args +
                              " >'" + outPath + "' 2>'" + errPath + "'";
  DumpRun run;
  const int rc = std::system(command.c_str());
  run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  run.out = slurp(outPath);
  run.err = slurp(errPath);
  return run;
}

DumpRun runDump(const Bytes &file, const std::string &name = "case") {
  const std::string dir = scratch();
  const std::string path = dir + "/" + name + ".swf";
  tulotest::writeFile(path, file);
  return runWithArgs(dir, "'" + path + "'");
}

std::vector<std::string> lines(const std::string &text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The lines after the header (everything after "frames N").
std::string tagLines(const DumpRun &run) {
  std::string out;
  bool inTags = false;
  for (const std::string &line : lines(run.out)) {
    if (inTags) out += line + "\n";
    else if (line.rfind("frames ", 0) == 0) inTags = true;
  }
  return out;
}

size_t indentOf(const std::string &line) { return line.find_first_not_of(' '); }

// Drops the code listing under each "clipaction" line: it is whatever the
// action disassembler prints, or the code size when there is none.
std::string withoutCode(const std::string &text) {
  std::string out;
  size_t codeIndent = std::string::npos;
  for (const std::string &line : lines(text)) {
    if (codeIndent != std::string::npos && indentOf(line) >= codeIndent) continue;
    codeIndent = std::string::npos;
    out += line + "\n";
    if (line.find("clipaction events") != std::string::npos) codeIndent = indentOf(line) + 1;
  }
  return out;
}

// ---------------------------------------------------------------------------
// The file header.

// The 29-byte empty movie: prefix, RECT (0,6400,0,4800), rate 12.0, one
// frame, a white background, a ShowFrame and the End tag.
const char kEmptyMovie[] =
    "46 57 53 05 1D 00 00 00 70 00 0C 80 00 00 96 00 00 0C 01 00 43 02 FF FF FF 40 00 00 00";
const char kEmptyMovieListing[] =
    "version 5\n"
    "length 29\n"
    "frame (0,6400,0,4800) twips 320x240 pixels\n"
    "rate 12\n"
    "frames 1\n"
    "0x0014 tag 9 SetBackgroundColor length 3\n"
    "  color #ffffff\n"
    "0x0019 tag 1 ShowFrame length 0\n"
    "0x001b tag 0 End length 0\n";

TEST(DumpHeader, ListsThePlainEmptyMovie) {
  const DumpRun run = runDump(fromHex(kEmptyMovie));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, std::string("signature FWS\n") + kEmptyMovieListing);
  EXPECT_EQ(run.err, "");
}

TEST(DumpHeader, ListsTheCompressedEmptyMovieWithUncompressedOffsets) {
  const Bytes file = compressed(fromHex(kEmptyMovie));
  const DumpRun run = runDump(file);
  EXPECT_EQ(run.status, 0);
  const std::string listing = kEmptyMovieListing;
  const size_t afterLength = listing.find("frame ");
  EXPECT_EQ(run.out, "signature CWS\n" + listing.substr(0, afterLength) + "compressed " +
                         std::to_string(file.size() - 8) + "\n" + listing.substr(afterLength));
  EXPECT_EQ(run.err, "");
}

TEST(DumpHeader, PrintsOddFrameSizesAndRatesExactly) {
  // RECT nBits 14: 01110, then 0, 6410 (01100100001010), 0, 4801
  // (01001011000001); 5 + 56 = 61 bits.  Rate 0x0C80 = 12.5, frame count 0,
  // then the End tag.
  Bytes header =
      bits("01110 00000000000000 01100100001010 00000000000000 01001011000001");
  Bytes file = cat({fromHex("46 57 53 06 00 00 00 00"), header, fromHex("80 0C 00 00 00 00")});
  file[4] = uint8_t(file.size());
  const DumpRun run = runDump(file);
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("frame (0,6410,0,4801) twips 320.5x240.05 pixels\nrate 12.5\nframes 0\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(run.err, "");
}

// ---------------------------------------------------------------------------
// Decoded tags.

struct TagCase {
  const char *name;
  int version;
  Bytes tags;           // everything after the header
  const char *listing;  // the lines after "frames 1"
};

// Shape records of the DefineShape3 case, 108 bits:
//   style  0 01101              flags: line, fill1, moveto
//          01000 01100100 01100100   move width 8, to 100,100
//          1 1                  fill1 1 (1 bit), line 1 (1 bit)
//   line   11 0101 00 0110010   width 7, horizontal, dx 50
//   line   11 0101 01 0110010   width 7, vertical, dy 50
//   line   11 0101 1 1001110 1001110   width 7, general, -50,-50
//   curve  10 0010 1011 1011 0101 1011 width 4, control -5,-5, anchor 5,-5
//   end    0 00000
const char kSquareRecords[] =
    "0 01101 01000 01100100 01100100 1 1"
    "11 0101 00 0110010"
    "11 0101 01 0110010"
    "11 0101 1 1001110 1001110"
    "10 0010 1011 1011 0101 1011"
    "0 00000";

// A 20.0 scale in 16.16 is 1310720, 22 signed bits:
//   1 10110 0101000000000000000000 0101000000000000000000 0 00000  (56 bits)
const char kScale20Matrix[] =
    "1 10110 0101000000000000000000 0101000000000000000000 0 00000";

// Rotation by 90 degrees as the library writes it: scale -1/65536 twice
// (width 2), rotate 65536 and -65536 (width 18), no translation; 57 bits.
const char kRotate90Matrix[] =
    "1 00010 11 11 1 10010 010000000000000000 110000000000000000 00000";

std::vector<TagCase> tagCases() {
  const Bytes end = fromHex("00 00");
  const Bytes stops = fromHex("07 07 07 07 07 07 07 07 07 00");  // nine Stop, End
  return {
    {"SetBackgroundColor", 5, cat({fromHex("43 02 FF 00 80"), end}),
     "0x0014 tag 9 SetBackgroundColor length 3\n"
     "  color #ff0080\n"
     "0x0019 tag 0 End length 0\n"},
    {"FrameLabel", 5, cat({fromHex("C2 0A 61 00"), end}),
     "0x0014 tag 43 FrameLabel length 2\n"
     "  label \"a\"\n"
     "0x0018 tag 0 End length 0\n"},
    {"FrameLabel with anchor and escapes", 6, cat({fromHex("C5 0A 22 5C 01 00 01"), end}),
     "0x0014 tag 43 FrameLabel length 5\n"
     "  label \"\\\"\\\\\\x01\"\n"
     "  anchor 1\n"
     "0x001b tag 0 End length 0\n"},
    {"PlaceObject2 character only", 5, cat({fromHex("85 06 02 01 00 05 00"), end}),
     "0x0014 tag 26 PlaceObject2 length 5\n"
     "  flags 0x02 (character)\n"
     "  depth 1\n"
     "  id 5\n"
     "0x001b tag 0 End length 0\n"},
    // Matrix 0 0 01000 01100100 10011100: translate 100,-100.
    {"PlaceObject2 move with matrix", 5, cat({fromHex("86 06 05 03 00 10 C9 38"), end}),
     "0x0014 tag 26 PlaceObject2 length 6\n"
     "  flags 0x05 (move,matrix)\n"
     "  depth 3\n"
     "  matrix [scale 1 1 rotate 0 0 translate 100 -100]\n"
     "0x001c tag 0 End length 0\n"},
    // Scale 2.0 both ways: CD 00 00 20 00 00 00.
    {"PlaceObject2 scale", 5, cat({fromHex("8A 06 04 01 00 CD 00 00 20 00 00 00"), end}),
     "0x0014 tag 26 PlaceObject2 length 10\n"
     "  flags 0x04 (matrix)\n"
     "  depth 1\n"
     "  matrix [scale 2 2 rotate 0 0 translate 0 0]\n"
     "0x0020 tag 0 End length 0\n"},
    {"PlaceObject2 rotation", 5, cat({tag(26, cat({fromHex("04 01 00"), bits(kRotate90Matrix)})), end}),
     "0x0014 tag 26 PlaceObject2 length 11\n"
     "  flags 0x04 (matrix)\n"
     "  depth 1\n"
     "  matrix [scale -0.0000152587890625 -0.0000152587890625 rotate 1 -1 translate 0 0]\n"
     "0x0021 tag 0 End length 0\n"},
    // CXFORM 1 0 1001 then 255,0,0,0 in 9 bits: A5 FE 00 00 00 00.
    {"PlaceObject2 colour offset", 5, cat({fromHex("89 06 08 01 00 A5 FE 00 00 00 00"), end}),
     "0x0014 tag 26 PlaceObject2 length 9\n"
     "  flags 0x08 (cxform)\n"
     "  depth 1\n"
     "  cxform add(255,0,0,0)\n"
     "0x001f tag 0 End length 0\n"},
    // CXFORM 0 1 1010 then 128, 256, 256, 256 in 10 bits.
    {"PlaceObject2 colour multiplier", 5, cat({fromHex("89 06 08 01 00 68 80 40 10 04 00"), end}),
     "0x0014 tag 26 PlaceObject2 length 9\n"
     "  flags 0x08 (cxform)\n"
     "  depth 1\n"
     "  cxform mult(0.5,1,1,1)\n"
     "0x001f tag 0 End length 0\n"},
    // CXFORM 1 1 0010: mult 1,-1,0,1 then add -1,0,1,0 in 2 bits each.
    {"PlaceObject2 both colour parts", 5,
     cat({tag(26, cat({fromHex("08 01 00"), bits("1 1 0010 01 11 00 01 11 00 01 00")})), end}),
     "0x0014 tag 26 PlaceObject2 length 6\n"
     "  flags 0x08 (cxform)\n"
     "  depth 1\n"
     "  cxform mult(0.00390625,-0.00390625,0,0.00390625) add(-1,0,1,0)\n"
     "0x001c tag 0 End length 0\n"},
    {"PlaceObject2 ratio, name and clip depth", 5,
     cat({fromHex("8C 06 72 02 00 07 00 10 00 61 62 00 05 00"), end}),
     "0x0014 tag 26 PlaceObject2 length 12\n"
     "  flags 0x72 (character,ratio,name,clipdepth)\n"
     "  depth 2\n"
     "  id 7\n"
     "  ratio 16\n"
     "  name \"ab\"\n"
     "  clipdepth 5\n"
     "0x0022 tag 0 End length 0\n"},
    // Clip actions below version 6: 00 00, 01 00, 01 00, 0A 00 00 00, code, 00 00.
    {"PlaceObject2 clip action, version 5", 5,
     cat({fromHex("9B 06 82 01 00 05 00 00 00 01 00 01 00 0A 00 00 00"), stops,
          fromHex("00 00"), end}),
     "0x0014 tag 26 PlaceObject2 length 27\n"
     "  flags 0x82 (character,clipactions)\n"
     "  depth 1\n"
     "  id 5\n"
     "  clipactions reserved 0 events 0x0001 (load)\n"
     "  clipaction events 0x0001 (load) size 10\n"
     "  clipactions end\n"
     "0x0031 tag 0 End length 0\n"},
    {"PlaceObject2 clip action, version 6", 6,
     cat({fromHex("A1 06 82 01 00 05 00 00 00 01 00 00 00 01 00 00 00 0A 00 00 00"), stops,
          fromHex("00 00 00 00"), end}),
     "0x0014 tag 26 PlaceObject2 length 33\n"
     "  flags 0x82 (character,clipactions)\n"
     "  depth 1\n"
     "  id 5\n"
     "  clipactions reserved 0 events 0x00000001 (load)\n"
     "  clipaction events 0x00000001 (load) size 10\n"
     "  clipactions end\n"
     "0x0037 tag 0 End length 0\n"},
    // Key press (bit 17): the size 11 counts the key code 0x41 and the code.
    {"PlaceObject2 key-press clip action", 6,
     cat({fromHex("A2 06 82 01 00 05 00 00 00 00 00 02 00 00 00 02 00 0B 00 00 00 41"), stops,
          fromHex("00 00 00 00"), end}),
     "0x0014 tag 26 PlaceObject2 length 34\n"
     "  flags 0x82 (character,clipactions)\n"
     "  depth 1\n"
     "  id 5\n"
     "  clipactions reserved 0 events 0x00020000 (keyPress)\n"
     "  clipaction events 0x00020000 (keyPress) size 11 keycode 65\n"
     "  clipactions end\n"
     "0x0038 tag 0 End length 0\n"},
    // Two records of one End action each, events 0x01 and 0x04.
    {"PlaceObject2 two clip actions", 5,
     cat({fromHex("99 06 82 01 00 05 00 00 00 05 00 01 00 01 00 00 00 00 04 00 01 00 00 00 00 "
                  "00 00"), end}),
     "0x0014 tag 26 PlaceObject2 length 25\n"
     "  flags 0x82 (character,clipactions)\n"
     "  depth 1\n"
     "  id 5\n"
     "  clipactions reserved 0 events 0x0005 (load,unload)\n"
     "  clipaction events 0x0001 (load) size 1\n"
     "  clipaction events 0x0004 (unload) size 1\n"
     "  clipactions end\n"
     "0x002f tag 0 End length 0\n"},
    // Matrix 00, CXFORM 1 0 0001 0 0 0 (84 00).
    {"PlaceObject with colour transform", 5, cat({fromHex("07 01 05 00 01 00 00 84 00"), end}),
     "0x0014 tag 4 PlaceObject length 7\n"
     "  id 5\n"
     "  depth 1\n"
     "  matrix [scale 1 1 rotate 0 0 translate 0 0]\n"
     "  cxform add(0,0,0)\n"
     "0x001d tag 0 End length 0\n"},
    {"PlaceObject without colour transform", 5, cat({fromHex("07 01 05 00 01 00 10 C9 38"), end}),
     "0x0014 tag 4 PlaceObject length 7\n"
     "  id 5\n"
     "  depth 1\n"
     "  matrix [scale 1 1 rotate 0 0 translate 100 -100]\n"
     "0x001d tag 0 End length 0\n"},
    {"RemoveObject", 5, cat({fromHex("44 01 01 00 02 00"), end}),
     "0x0014 tag 5 RemoveObject length 4\n"
     "  id 1\n"
     "  depth 2\n"
     "0x001a tag 0 End length 0\n"},
    {"RemoveObject2", 5, cat({fromHex("02 07 01 00"), end}),
     "0x0014 tag 28 RemoveObject2 length 2\n"
     "  depth 1\n"
     "0x0018 tag 0 End length 0\n"},
    {"Protect", 5, cat({fromHex("00 06"), end}),
     "0x0014 tag 24 Protect length 0\n"
     "0x0016 tag 0 End length 0\n"},
    {"Protect with password", 5, cat({fromHex("05 06 00 00 61 62 00"), end}),
     "0x0014 tag 24 Protect length 5\n"
     "  reserved 0\n"
     "  password \"ab\"\n"
     "0x001b tag 0 End length 0\n"},
    {"ExportAssets", 5, cat({fromHex("09 0E 01 00 01 00 63 6C 69 70 00"), end}),
     "0x0014 tag 56 ExportAssets length 9\n"
     "  count 1\n"
     "  export id 1 name \"clip\"\n"
     "0x001f tag 0 End length 0\n"},
    {"ImportAssets", 5,
     cat({fromHex("50 0E 61 2E 73 77 66 00 02 00 03 00 61 00 04 00 62 00"), end}),
     "0x0014 tag 57 ImportAssets length 16\n"
     "  url \"a.swf\"\n"
     "  count 2\n"
     "  import id 3 name \"a\"\n"
     "  import id 4 name \"b\"\n"
     "0x0026 tag 0 End length 0\n"},
    // Code 100 (no tag has it): 100 << 6 | 0x3F = 0x193F, then the length.
    {"Long header form", 5, cat({fromHex("3F 19 01 00 00 00 AA"), end}),
     "0x0014 tag 100 Unknown length 1 long\n"
     "0x001b tag 0 End length 0\n"},
    {"Unknown tag", 5, cat({fromHex("01 19 AA"), end}),
     "0x0014 tag 100 Unknown length 1\n"
     "0x0017 tag 0 End length 0\n"},
    // The empty clip: id 1, one frame, ShowFrame, End.
    {"DefineSprite", 5, cat({fromHex("C8 09 01 00 01 00 40 00 00 00"), end}),
     "0x0014 tag 39 DefineSprite length 8\n"
     "  id 1\n"
     "  frames 1\n"
     "  0x001a tag 1 ShowFrame length 0\n"
     "  0x001c tag 0 End length 0\n"
     "0x001e tag 0 End length 0\n"},
    {"DefineSprite with a placement", 5,
     cat({fromHex("CF 09 02 00 01 00 85 06 02 01 00 05 00 40 00 00 00"), end}),
     "0x0014 tag 39 DefineSprite length 15\n"
     "  id 2\n"
     "  frames 1\n"
     "  0x001a tag 26 PlaceObject2 length 5\n"
     "    flags 0x02 (character)\n"
     "    depth 1\n"
     "    id 5\n"
     "  0x0021 tag 1 ShowFrame length 0\n"
     "  0x0023 tag 0 End length 0\n"
     "0x0025 tag 0 End length 0\n"},
    // The empty shape: id 1, RECT 00001 0 0 0 0 (08 00), no styles, index
    // widths 0, the end record.
    {"DefineShape3 empty", 5, cat({fromHex("08 08 01 00 08 00 00 00 00 00"), end}),
     "0x0014 tag 32 DefineShape3 length 8\n"
     "  id 1\n"
     "  bounds (0,0,0,0)\n"
     "  fillstyles 0\n"
     "  linestyles 0\n"
     "  bits fill 0 line 0\n"
     "  end\n"
     "0x001e tag 0 End length 0\n"},
    // Bounds (-1,1,-1,1) as 16 E8; a red fill, a 20-twip black line.
    {"DefineShape3 square and curve", 5,
     cat({tag(32, cat({fromHex("02 00 16 E8 01 00 FF 00 00 FF 01 14 00 00 00 00 FF 11"),
                       bits(kSquareRecords)})), end}),
     "0x0014 tag 32 DefineShape3 length 32\n"
     "  id 2\n"
     "  bounds (-1,1,-1,1)\n"
     "  fillstyles 1\n"
     "    fill 1 solid #ff0000ff\n"
     "  linestyles 1\n"
     "    line 1 width 20 #000000ff\n"
     "  bits fill 1 line 1\n"
     "  style moveto 100,100 fill1 1 line 1\n"
     "  lineto 150,100\n"
     "  lineto 150,150\n"
     "  lineto 100,100\n"
     "  curveto 95,95 100,90\n"
     "  end\n"
     "0x0036 tag 0 End length 0\n"},
    // RGB colours; a linear gradient (identity matrix, two stops) and a
    // clipped bitmap fill of id 3 with a 20.0 scale; fill index width 2:
    // style 0 00010, fill0 10, end 0 00000.
    {"DefineShape gradient and bitmap fills", 4,
     cat({tag(2, cat({fromHex("03 00 08 00 02 10 00 02 00 FF 00 00 FF 00 00 FF 41 03 00"),
                      bits(kScale20Matrix), fromHex("00 20"), bits("0 00010 10 0 00000")})),
          end}),
     "0x0014 tag 2 DefineShape length 30\n"
     "  id 3\n"
     "  bounds (0,0,0,0)\n"
     "  fillstyles 2\n"
     "    fill 1 linear-gradient matrix [scale 1 1 rotate 0 0 translate 0 0] stops 2\n"
     "      stop 0 #ff0000\n"
     "      stop 255 #0000ff\n"
     "    fill 2 clipped-bitmap id 3 matrix [scale 20 20 rotate 0 0 translate 0 0]\n"
     "  linestyles 0\n"
     "  bits fill 2 line 0\n"
     "  style fill0 2\n"
     "  end\n"
     "0x0034 tag 0 End length 0\n"},
    // Style 0 10000 (new styles, padded to a byte: 40), then the new arrays
    // and widths, then style 0 01100 1 1 and the end record: 33 00.
    {"DefineShape2 new styles", 5,
     cat({tag(22, fromHex("04 00 08 00 00 00 00 40 01 00 11 22 33 01 0A 00 44 55 66 11 33 00")),
          end}),
     "0x0014 tag 22 DefineShape2 length 22\n"
     "  id 4\n"
     "  bounds (0,0,0,0)\n"
     "  fillstyles 0\n"
     "  linestyles 0\n"
     "  bits fill 0 line 0\n"
     "  style newstyles\n"
     "    fillstyles 1\n"
     "      fill 1 solid #112233\n"
     "    linestyles 1\n"
     "      line 1 width 10 #445566\n"
     "    bits fill 1 line 1\n"
     "  style fill1 1 line 1\n"
     "  end\n"
     "0x002c tag 0 End length 0\n"},
    // Extended fill count FF 01 00; radial gradient with no stops.
    {"DefineShape3 extended style count", 5,
     cat({tag(32, fromHex("05 00 08 00 FF 01 00 12 00 00 00 00 00")), end}),
     "0x0014 tag 32 DefineShape3 length 13\n"
     "  id 5\n"
     "  bounds (0,0,0,0)\n"
     "  fillstyles 1\n"
     "    fill 1 radial-gradient matrix [scale 1 1 rotate 0 0 translate 0 0] stops 0\n"
     "  linestyles 0\n"
     "  bits fill 0 line 0\n"
     "  end\n"
     "0x0023 tag 0 End length 0\n"},
    // RGB line colour; style 0 01000 with line 1 (1 bit), a general line
    // 11 0110 1 of width 8 to 1,-1, the end record.
    {"DefineShape line style count", 5,
     cat({tag(2, cat({fromHex("06 00 08 00 00 01 05 00 01 02 03 01"),
                      bits("0 01000 1 11 0110 1 00000001 11111111 0 00000")})),
          end}),
     "0x0014 tag 2 DefineShape length 17\n"
     "  id 6\n"
     "  bounds (0,0,0,0)\n"
     "  fillstyles 0\n"
     "  linestyles 1\n"
     "    line 1 width 5 #010203\n"
     "  bits fill 0 line 1\n"
     "  style line 1\n"
     "  lineto 1,-1\n"
     "  end\n"
     "0x0027 tag 0 End length 0\n"},
  };
}

// The notes on ids that no tag before defines, which the single tags of
// the cases below refer to (DumpIds tests them), taken out of the messages.
std::string withoutUndefinedIds(const std::string &err) {
  std::istringstream lines(err);
  std::string line, kept;
  while (std::getline(lines, line))
    if (line.find(", which no tag before defines") == std::string::npos) kept += line + "\n";
  return kept;
}

TEST(DumpTags, DecodesEachTag) {
  int n = 0;
  for (const TagCase &c : tagCases()) {
    SCOPED_TRACE(c.name);
    const DumpRun run = runDump(movie(c.version, c.tags, 0), "tag" + std::to_string(n++));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(withoutCode(tagLines(run)), c.listing);
    EXPECT_EQ(withoutUndefinedIds(run.err), "");
  }
}

// Start edges: bits 11, style 0 01011 00101 01010 01010 1 1 (moveto 10,10,
// fill0 1, line 1), line 11 0100 00 010100 (dx 20), end 0 00000: 6 bytes.
// End edges: bits 00, style 0 00001 00110 010100 010100 (moveto 20,20),
// line 11 0100 01 011110 (dy 30), end 0 00000: 6 bytes.  The offset is
// 10 fill bytes + 13 line bytes + 7 start edge bytes = 30.
Bytes morphBody(uint8_t offset) {
  return cat({fromHex("05 00 08 00 08 00"), Bytes{offset, 0, 0, 0},
              fromHex("01 00 FF 00 00 FF 00 FF 00 FF"),
              fromHex("01 14 00 28 00 00 00 00 FF FF FF FF FF"), fromHex("11"),
              bits("0 01011 00101 01010 01010 1 1 11 0100 00 010100 0 00000"), fromHex("00"),
              bits("0 00001 00110 010100 010100 11 0100 01 011110 0 00000")});
}

TEST(DumpShapes, DecodesAMorphShape) {
  const DumpRun run = runDump(movie(5, cat({tag(46, morphBody(30)), fromHex("00 00")}), 0));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(tagLines(run),
            "0x0014 tag 46 DefineMorphShape length 47\n"
            "  id 5\n"
            "  startbounds (0,0,0,0)\n"
            "  endbounds (0,0,0,0)\n"
            "  offset 30\n"
            "  fillstyles 1\n"
            "    fill 1 solid #ff0000ff -> #00ff00ff\n"
            "  linestyles 1\n"
            "    line 1 width 20 -> 40 #000000ff -> #ffffffff\n"
            "  startedges\n"
            "    bits fill 1 line 1\n"
            "    style moveto 10,10 fill0 1 line 1\n"
            "    lineto 30,10\n"
            "    end\n"
            "  endedges\n"
            "    bits fill 0 line 0\n"
            "    style moveto 20,20\n"
            "    lineto 20,50\n"
            "    end\n"
            "0x0045 tag 0 End length 0\n");
  EXPECT_EQ(run.err, "");
}

TEST(DumpShapes, DecodesMorphGradientAndBitmapFills) {
  // A linear gradient (two identity matrices, one stop pair) and a tiled
  // bitmap fill of id 7; no line styles; both edge lists empty (00 00).
  // Offset: 20 fill bytes + 1 line byte + 2 start edge bytes = 23.
  const Bytes body = fromHex(
      "06 00 08 00 08 00 17 00 00 00 "
      "02 10 00 00 01 00 FF 00 00 FF FF 00 00 FF FF 40 07 00 00 00 "
      "00 00 00 00 00");
  const DumpRun run = runDump(movie(5, cat({tag(46, body), fromHex("00 00")}), 0));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(tagLines(run),
            "0x0014 tag 46 DefineMorphShape length 35\n"
            "  id 6\n"
            "  startbounds (0,0,0,0)\n"
            "  endbounds (0,0,0,0)\n"
            "  offset 23\n"
            "  fillstyles 2\n"
            "    fill 1 linear-gradient matrix [scale 1 1 rotate 0 0 translate 0 0] -> [scale 1 1 rotate 0 0 translate 0 0] stops 1\n"
            "      stop 0 #ff0000ff -> 255 #0000ffff\n"
            "    fill 2 tiled-bitmap id 7 matrix [scale 1 1 rotate 0 0 translate 0 0] -> [scale 1 1 rotate 0 0 translate 0 0]\n"
            "  linestyles 0\n"
            "  startedges\n"
            "    bits fill 0 line 0\n"
            "    end\n"
            "  endedges\n"
            "    bits fill 0 line 0\n"
            "    end\n"
            "0x0039 tag 0 End length 0\n");
  EXPECT_EQ(withoutUndefinedIds(run.err), "");  // the bitmap fill shows id 7
}

// ---------------------------------------------------------------------------
// Malformed files: one message naming the offset, exit status 1.

struct BadCase {
  const char *name;
  Bytes file;
  const char *message;  // the whole of standard error
};

std::vector<BadCase> badCases() {
  const Bytes empty = fromHex(kEmptyMovie);
  Bytes longer = empty;
  longer.push_back(0);
  const Bytes packed = compressed(empty);
  Bytes halfStream(packed.begin(), packed.begin() + 8 + (packed.size() - 8) / 2);
  Bytes saysMore = packed;
  saysMore[4] = 40;
  Bytes saysLess = packed;
  saysLess[4] = 20;
  Bytes tinyLength = packed;
  tinyLength[4] = 7;
  Bytes hugeLength = packed;  // 4 GiB claimed, more than tulo-dump inflates
  for (int i = 4; i < 8; ++i) hugeLength[size_t(i)] = 0xFF;
  const Bytes end = fromHex("00 00");
  return {
    {"five bytes", fromHex("46 57 53 05 1D"),
     "tulo-dump: error at offset 0x0005: truncated header: 5 bytes, the signature and length "
     "need 8\n"},
    {"frame size cut", fromHex("46 57 53 05 0A 00 00 00 70 00"),
     "tulo-dump: error at offset 0x000a: truncated header: the frame size, rate and frame count "
     "need more than the 2 bytes after the prefix\n"},
    {"not an SWF file", fromHex("47 49 46 38 39 61 00 00"),
     "tulo-dump: error at offset 0x0000: not an SWF file: signature \"GIF\"\n"},
    {"file shorter than its length", Bytes(empty.begin(), empty.end() - 2),
     "tulo-dump: error at offset 0x0004: the length field says 29 bytes but the file has 27\n"},
    {"file longer than its length", longer,
     "tulo-dump: error at offset 0x0004: the length field says 29 bytes but the file has 30\n"},
    {"bad zlib header", fromHex("43 57 53 05 1D 00 00 00 01 02 03 04"),
     "tulo-dump: error at offset 0x0008: bad zlib stream: incorrect header check\n"},
    {"zlib stream cut", halfStream,
     "tulo-dump: error at offset 0x0008: bad zlib stream: the file ends before the stream "
     "does\n"},
    {"compressed, length too large", saysMore,
     "tulo-dump: error at offset 0x0004: the length field says 40 bytes but the file inflates "
     "to 29\n"},
    {"compressed, length too small", saysLess,
     "tulo-dump: error at offset 0x0008: the file inflates to more than the 20 bytes the length "
     "field gives\n"},
    {"compressed, length beyond what is inflated", hugeLength,
     "tulo-dump: error at offset 0x0004: the length field says 4294967295 bytes but the file "
     "inflates to 29\n"},
    {"compressed, length below the prefix", tinyLength,
     "tulo-dump: error at offset 0x0004: length field 7 is less than the 8-byte prefix\n"},
    {"tag header cut", movie(5, fromHex("40")),
     "tulo-dump: error at offset 0x0014: truncated tag header: 1 byte left in the file\n"},
    {"long tag header cut", movie(5, fromHex("7F 02 05 00")),
     "tulo-dump: error at offset 0x0014: truncated tag header: the long length field of tag 9 "
     "needs 4 bytes, 2 bytes left\n"},
    {"tag past the end of the file", movie(5, fromHex("4A 02 FF FF FF")),
     "tulo-dump: error at offset 0x0014: SetBackgroundColor tag of length 10 runs past the end "
     "of the file (3 bytes left)\n"},
    {"unterminated string", movie(5, fromHex("C2 0A 61 62")),
     "tulo-dump: error at offset 0x0016: FrameLabel tag at offset 0x0014: unterminated string\n"},
    {"record past its tag", movie(5, cat({fromHex("42 02 FF FF"), end})),
     "tulo-dump: error at offset 0x0018: SetBackgroundColor tag at offset 0x0014: record runs "
     "past the end of the tag\n"},
    {"length larger than the fields", movie(5, cat({fromHex("44 02 FF FF FF 00"), end})),
     "tulo-dump: error at offset 0x0019: SetBackgroundColor tag at offset 0x0014: 1 byte left "
     "over after the decoded fields (length 4)\n"},
    {"name past the placement", movie(5, cat({fromHex("85 06 20 01 00 61 62"), end})),
     "tulo-dump: error at offset 0x0019: PlaceObject2 tag at offset 0x0014: unterminated "
     "string\n"},
    // Clip action record size 32 with 12 bytes left in the tag.
    {"clip action past its tag",
     movie(5, cat({fromHex("9B 06 82 01 00 05 00 00 00 01 00 01 00 20 00 00 00 07 07 07 07 07 "
                           "07 07 07 07 00 00 00"), end})),
     "tulo-dump: error at offset 0x0021: PlaceObject2 tag at offset 0x0014: clip action record "
     "of size 32 runs past the end of the tag (12 bytes left)\n"},
    {"clip actions without end marker",
     movie(5, cat({fromHex("90 06 82 01 00 05 00 00 00 01 00 01 00 01 00 00 00 00"), end})),
     "tulo-dump: error at offset 0x0026: PlaceObject2 tag at offset 0x0014: record runs past the "
     "end of the tag\n"},
    {"key-press clip action without key code",
     movie(6, cat({fromHex("97 06 82 01 00 05 00 00 00 00 00 02 00 00 00 02 00 00 00 00 00 00 "
                           "00 00 00"), end})),
     "tulo-dump: error at offset 0x0025: PlaceObject2 tag at offset 0x0014: key-press clip "
     "action record of size 0 has no key code\n"},
    {"morph offset disagrees", movie(5, cat({tag(46, morphBody(29)), end})),
     "tulo-dump: error at offset 0x001c: DefineMorphShape tag at offset 0x0014: offset 29 puts "
     "the end edges at 0x003d but the start edges end at 0x003e\n"},
    {"morph offset past the tag", movie(5, cat({tag(46, morphBody(200)), end})),
     "tulo-dump: error at offset 0x001c: DefineMorphShape tag at offset 0x0014: offset 200 "
     "points past the end of the tag (37 bytes follow it)\n"},
    {"unknown fill style type", movie(5, cat({fromHex("06 08 01 00 08 00 01 20"), end})),
     "tulo-dump: error at offset 0x001b: DefineShape3 tag at offset 0x0014: unknown fill style "
     "type 0x20\n"},
    // Style 0 00001 (move to), its width field cut off by the end of the tag.
    {"shape records past the tag", movie(5, cat({fromHex("08 08 01 00 08 00 00 00 00 07"), end})),
     "tulo-dump: error at offset 0x001e: DefineShape3 tag at offset 0x0014: record runs past the "
     "end of the tag\n"},
    {"nested tag past the sprite", movie(5, cat({fromHex("C6 09 01 00 01 00 43 02"), end})),
     "tulo-dump: error at offset 0x001a: SetBackgroundColor tag of length 3 runs past the end of "
     "the DefineSprite (0 bytes left)\n"},
    {"nested tag malformed", movie(5, cat({fromHex("CA 09 01 00 01 00 42 02 FF FF 00 00"), end})),
     "tulo-dump: error at offset 0x001e: SetBackgroundColor tag at offset 0x001a: record runs "
     "past the end of the tag\n"},
  };
}

// The error lines of the messages: the listing goes on after a malformed
// tag, and what follows may add warnings of its own.
std::string errorLines(const std::string &err) {
  std::istringstream lines(err);
  std::string line, kept;
  while (std::getline(lines, line))
    if (line.find("tulo-dump: error at offset") == 0) kept += line + "\n";
  return kept;
}

TEST(DumpMalformed, ReportsTheOffsetAndFails) {
  int n = 0;
  for (const BadCase &c : badCases()) {
    SCOPED_TRACE(c.name);
    const DumpRun run = runDump(c.file, "bad" + std::to_string(n++));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(errorLines(run.err), c.message) << run.err;
  }
}

// A tag whose fields are malformed does not stop the listing: its length
// says where the next one starts.
TEST(DumpMalformed, ListsPastAMalformedTag) {
  const DumpRun run = runDump(
      movie(5, cat({fromHex("40 00 42 02 FF FF"), fromHex("40 00"), fromHex("00 00")}), 2));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(tagLines(run),
            "0x0014 tag 1 ShowFrame length 0\n"
            "0x0016 tag 9 SetBackgroundColor length 2\n"
            "0x001a tag 1 ShowFrame length 0\n"
            "0x001c tag 0 End length 0\n");
  EXPECT_EQ(run.err,
            "tulo-dump: error at offset 0x001a: SetBackgroundColor tag at offset 0x0016: record "
            "runs past the end of the tag\n");
}

TEST(DumpMalformed, SurvivesDeeplyNestedSprites) {
  // 40 sprites inside each other, each with the long header, around an End.
  Bytes inner = fromHex("00 00");
  for (int i = 0; i < 40; ++i) {
    const size_t n = inner.size() + 4;
    inner = cat({fromHex("FF 09"), Bytes{uint8_t(n), uint8_t(n >> 8), 0, 0},
                 fromHex("01 00 00 00"), inner});
  }
  const DumpRun run = runDump(movie(5, cat({inner, fromHex("00 00")})));
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("DefineSprite tags nested too deeply"), std::string::npos) << run.err;
}

// ---------------------------------------------------------------------------
// Movies written by the library, read back.  The expected lines follow from
// the calls (ids, twips, bounds grown by half the line width) and the field
// widths worked out in the comments; they are not taken from our output.

class DumpMovie : public ::testing::Test {
 protected:
  void SetUp() override { tulotest::resetLibrary(); }
  void TearDown() override { tulotest::resetLibrary(); }
};

// The square of the typical request: a 20-twip line, a red fill, from
// (100,100) four 200-twip edges; placed at (10,20), then moved to (30,20).
// Bounds: the first move sets (100,100,100,100); each corner widens them by
// 10 twips: (90,310,90,310), RECT width 10.  Shape body: id 2, RECT 6, fills
// 6, lines 7, widths 1, records 13 (29 + 4 x 17 + 6 = 103 bits) = 35.
TEST_F(DumpMovie, ShapePlacedAndMoved) {
  tulotest::MoviePtr movie(newSWFMovie());
  SWFMovie_setDimension(movie.get(), 320, 240);
  SWFMovie_setRate(movie.get(), 12);
  SWFShape shape = newSWFShape();
  SWFShape_setLineStyle(shape, 20, 0, 0, 0, 255);
  SWFShape_setRightFillStyle(shape, SWFShape_addSolidFillStyle(shape, 255, 0, 0, 255));
  SWFShape_moveScaledPenTo(shape, 100, 100);
  SWFShape_drawScaledLine(shape, 200, 0);
  SWFShape_drawScaledLine(shape, 0, 200);
  SWFShape_drawScaledLine(shape, -200, 0);
  SWFShape_drawScaledLine(shape, 0, -200);
  SWFDisplayItem item = SWFMovie_add(movie.get(), SWFBLOCK(shape));
  SWFDisplayItem_moveTo(item, 10, 20);
  SWFMovie_nextFrame(movie.get());
  SWFDisplayItem_moveTo(item, 30, 20);
  SWFMovie_nextFrame(movie.get());
  const Bytes file = tulotest::movieBytes(movie.get());
  const DumpRun run = runDump(file);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "signature FWS\n"
            "version 5\n"
            "length 88\n"
            "frame (0,6400,0,4800) twips 320x240 pixels\n"
            "rate 12\n"
            "frames 2\n"
            "0x0014 tag 9 SetBackgroundColor length 3\n"
            "  color #ffffff\n"
            "0x0019 tag 32 DefineShape3 length 35\n"
            "  id 1\n"
            "  bounds (90,310,90,310)\n"
            "  fillstyles 1\n"
            "    fill 1 solid #ff0000ff\n"
            "  linestyles 1\n"
            "    line 1 width 20 #000000ff\n"
            "  bits fill 1 line 1\n"
            "  style moveto 100,100 fill1 1 line 1\n"
            "  lineto 300,100\n"
            "  lineto 300,300\n"
            "  lineto 100,300\n"
            "  lineto 100,100\n"
            "  end\n"
            "0x003e tag 26 PlaceObject2 length 9\n"
            "  flags 0x06 (character,matrix)\n"
            "  depth 1\n"
            "  id 1\n"
            "  matrix [scale 1 1 rotate 0 0 translate 200 400]\n"
            "0x0049 tag 1 ShowFrame length 0\n"
            "0x004b tag 26 PlaceObject2 length 7\n"
            "  flags 0x05 (move,matrix)\n"
            "  depth 1\n"
            "  matrix [scale 1 1 rotate 0 0 translate 600 400]\n"
            "0x0054 tag 1 ShowFrame length 0\n"
            "0x0056 tag 0 End length 0\n");
  destroySWFShape(shape);
}

// Compressed, the same movie lists the same tags at the same offsets.
TEST_F(DumpMovie, CompressedMovieListsTheSameTags) {
  tulotest::MoviePtr movie(newSWFMovie());
  SWFMovie_labelFrame(movie.get(), "one");
  SWFMovie_nextFrame(movie.get());
  SWFMovie_nextFrame(movie.get());
  const DumpRun plain = runDump(tulotest::movieBytes(movie.get(), -1), "plain");
  tulotest::MoviePtr again(newSWFMovie());
  SWFMovie_labelFrame(again.get(), "one");
  SWFMovie_nextFrame(again.get());
  SWFMovie_nextFrame(again.get());
  const DumpRun packed = runDump(tulotest::movieBytes(again.get(), 9), "packed");
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(packed.status, 0);
  EXPECT_EQ(packed.err, "");
  EXPECT_NE(packed.out.find("signature CWS\n"), std::string::npos);
  EXPECT_EQ(tagLines(plain),
            "0x0014 tag 9 SetBackgroundColor length 3\n"
            "  color #ffffff\n"
            "0x0019 tag 43 FrameLabel length 4\n"
            "  label \"one\"\n"
            "0x001f tag 1 ShowFrame length 0\n"
            "0x0021 tag 1 ShowFrame length 0\n"
            "0x0023 tag 0 End length 0\n");
  EXPECT_EQ(tagLines(packed), tagLines(plain));
}

// A clip (id 1) showing a shape (id 2: one 100-twip edge, bounds
// (0,100,0,0), body 13 bytes).  The shape is defined when the clip is added
// to the movie, the clip's DefineSprite at the frame boundary before its
// placement.  Sprite body: id, frame count 1, PlaceObject2 (2 + 6), ShowFrame,
// End = 16.
TEST_F(DumpMovie, ClipWithAShape) {
  tulotest::MoviePtr movie(newSWFMovie());
  SWFMovieClip clip = newSWFMovieClip();
  SWFShape shape = newSWFShape();
  SWFShape_drawScaledLine(shape, 100, 0);
  SWFMovieClip_add(clip, SWFBLOCK(shape));
  SWFMovieClip_nextFrame(clip);
  SWFMovie_add(movie.get(), SWFBLOCK(clip));
  const DumpRun run = runDump(tulotest::movieBytes(movie.get()));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(tagLines(run),
            "0x0014 tag 9 SetBackgroundColor length 3\n"
            "  color #ffffff\n"
            "0x0019 tag 32 DefineShape3 length 13\n"
            "  id 2\n"
            "  bounds (0,100,0,0)\n"
            "  fillstyles 0\n"
            "  linestyles 0\n"
            "  bits fill 0 line 0\n"
            "  lineto 100,0\n"
            "  end\n"
            "0x0028 tag 39 DefineSprite length 16\n"
            "  id 1\n"
            "  frames 1\n"
            "  0x002e tag 26 PlaceObject2 length 6\n"
            "    flags 0x06 (character,matrix)\n"
            "    depth 1\n"
            "    id 2\n"
            "    matrix [scale 1 1 rotate 0 0 translate 0 0]\n"
            "  0x0036 tag 1 ShowFrame length 0\n"
            "  0x0038 tag 0 End length 0\n"
            "0x003a tag 26 PlaceObject2 length 6\n"
            "  flags 0x06 (character,matrix)\n"
            "  depth 1\n"
            "  id 1\n"
            "  matrix [scale 1 1 rotate 0 0 translate 0 0]\n"
            "0x0042 tag 1 ShowFrame length 0\n"
            "0x0044 tag 0 End length 0\n");
  destroySWFMovieClip(clip);
  destroySWFShape(shape);
}

// Start form: red fill on the right, 20-twip black line, from (10,10) an edge
// of 100 to the right: bounds (10,120,0,20).  End form: green, 40-twip white,
// from (20,20) an edge of 100 down: bounds (0,40,20,140); its selections
// leave no records.  Offset: fills 10 + lines 13 + start edges 7 (45 bits of
// records) = 30.  Body: id 2, RECTs 5 + 6, offset 4, styles 23, edges 7 + 7.
TEST_F(DumpMovie, MorphShape) {
  tulotest::MoviePtr movie(newSWFMovie());
  SWFMorph morph = newSWFMorphShape();
  SWFShape start = SWFMorph_getShape1(morph), end = SWFMorph_getShape2(morph);
  SWFShape_setRightFillStyle(start, SWFShape_addSolidFillStyle(start, 255, 0, 0, 255));
  SWFShape_setLineStyle(start, 20, 0, 0, 0, 255);
  SWFShape_moveScaledPenTo(start, 10, 10);
  SWFShape_drawScaledLine(start, 100, 0);
  SWFShape_setRightFillStyle(end, SWFShape_addSolidFillStyle(end, 0, 255, 0, 255));
  SWFShape_setLineStyle(end, 40, 255, 255, 255, 255);
  SWFShape_moveScaledPenTo(end, 20, 20);
  SWFShape_drawScaledLine(end, 0, 100);
  SWFMovie_add(movie.get(), SWFBLOCK(morph));
  const DumpRun run = runDump(tulotest::movieBytes(movie.get()));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(tagLines(run),
            "0x0014 tag 9 SetBackgroundColor length 3\n"
            "  color #ffffff\n"
            "0x0019 tag 46 DefineMorphShape length 54\n"
            "  id 1\n"
            "  startbounds (10,120,0,20)\n"
            "  endbounds (0,40,20,140)\n"
            "  offset 30\n"
            "  fillstyles 1\n"
            "    fill 1 solid #ff0000ff -> #00ff00ff\n"
            "  linestyles 1\n"
            "    line 1 width 20 -> 40 #000000ff -> #ffffffff\n"
            "  startedges\n"
            "    bits fill 1 line 1\n"
            "    style moveto 10,10 fill1 1 line 1\n"
            "    lineto 110,10\n"
            "    end\n"
            "  endedges\n"
            "    bits fill 1 line 1\n"
            "    style moveto 20,20\n"
            "    lineto 20,120\n"
            "    end\n"
            "0x0051 tag 26 PlaceObject2 length 6\n"
            "  flags 0x06 (character,matrix)\n"
            "  depth 1\n"
            "  id 1\n"
            "  matrix [scale 1 1 rotate 0 0 translate 0 0]\n"
            "0x0059 tag 1 ShowFrame length 0\n"
            "0x005b tag 0 End length 0\n");
  destroySWFMorph(morph);  // with its two shapes
}

// Version 6: a name, a colour offset and a load + key-press clip action of
// two code bytes (Stop, End).  The record size 3 counts the key code.
TEST_F(DumpMovie, PlacementWithNameColourAndKeyPressAction) {
  Tulo_useSWFVersion(6);
  tulotest::MoviePtr movie(newSWFMovie());
  SWFShape shape = newSWFShape();
  SWFOutput code = newSWFOutput();
  SWFOutput_writeUInt8(code, 0x07);
  SWFOutput_writeUInt8(code, 0x00);
  SWFAction action = newSWFOutputBlock(code, SWF_DOACTION);
  SWFDisplayItem item = SWFMovie_add(movie.get(), SWFBLOCK(shape));
  SWFDisplayItem_setName(item, "box");
  SWFDisplayItem_setColorAdd(item, 255, 0, 0, 0);
  SWFDisplayItem_addAction(item, action, 0x20001);
  const DumpRun run = runDump(tulotest::movieBytes(movie.get()));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(withoutCode(tagLines(run)),
            "0x0014 tag 9 SetBackgroundColor length 3\n"
            "  color #ffffff\n"
            "0x0019 tag 32 DefineShape3 length 8\n"
            "  id 1\n"
            "  bounds (0,0,0,0)\n"
            "  fillstyles 0\n"
            "  linestyles 0\n"
            "  bits fill 0 line 0\n"
            "  end\n"
            "0x0023 tag 26 PlaceObject2 length 37\n"
            "  flags 0xae (character,matrix,cxform,name,clipactions)\n"
            "  depth 1\n"
            "  id 1\n"
            "  matrix [scale 1 1 rotate 0 0 translate 0 0]\n"
            "  cxform add(255,0,0,0)\n"
            "  name \"box\"\n"
            "  clipactions reserved 0 events 0x00020001 (load,keyPress)\n"
            "  clipaction events 0x00020001 (load,keyPress) size 3 keycode 0\n"
            "  clipactions end\n"
            "0x004a tag 1 ShowFrame length 0\n"
            "0x004c tag 0 End length 0\n");
  destroySWFShape(shape);
  destroySWFBlock(SWFBLOCK(action));
}

// ---------------------------------------------------------------------------
// Notes that leave the file well-formed, and usage errors.

TEST(DumpWarnings, NotesAMissingEndTagAndAFrameCountMismatch) {
  const DumpRun run = runDump(movie(5, fromHex("40 00 40 00")));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "tulo-dump: warning at offset 0x0018: the file has no End tag at its end\n"
            "tulo-dump: warning at offset 0x0012: the header's frame count is 1 but 2 ShowFrame "
            "tags follow\n");
}

TEST(DumpWarnings, NotesASpriteFrameCountMismatch) {
  const DumpRun run = runDump(movie(5, fromHex("C8 09 01 00 03 00 40 00 00 00 40 00 00 00")));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err,
            "tulo-dump: warning at offset 0x0018: DefineSprite 1 has frame count 3 but 1 "
            "ShowFrame tags\n");
}

// A body that inflates to 1 GiB behind a length field of 4 GiB, from a
// file of 1 MB: inflation stops at 256 MiB with a message, and the memory
// taken stays near that (it grew to 2.1 GB, twice what was inflated).
TEST(DumpLimits, StopsInflatingAt256MiB) {
  Bytes file = fromHex("43 57 53 05 FF FF FF FF");
  const Bytes stream = tulotest::zlibZeros(1024);
  file.insert(file.end(), stream.begin(), stream.end());
  const DumpRun run = runDump(file);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "signature CWS\nversion 5\nlength 4294967295\ncompressed " +
                         std::to_string(stream.size()) + "\n");
  EXPECT_EQ(run.err,
            "tulo-dump: error at offset 0x0008: the file inflates to more than 268435456 bytes, "
            "the most tulo-dump reads (the length field says 4294967295)\n");
  EXPECT_LT(tulotest::childrenPeakRssKiB(), 768 * 1024);
}

TEST(DumpUsage, RejectsMissingArgumentsAndUnreadableFiles) {
  const std::string dir = scratch();
  DumpRun run = runWithArgs(dir, "");
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), "tulo-dump: no file given\n");
  EXPECT_NE(run.err.find("usage: tulo-dump "), std::string::npos) << run.err;
  run = runWithArgs(dir, "'" + dir + "/missing.swf'");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "tulo-dump: cannot read " + dir + "/missing.swf: No such file or directory\n");
}

}  // namespace
