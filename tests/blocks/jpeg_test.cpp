// JPEG bitmaps: the scan, the filtered stream and both tags.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "imagefixtures.hpp"
#include "testutil.hpp"

extern "C" {
#include "blocks/jpeg.h"
}

using namespace tulotest;

namespace {

Bytes filled(size_t n, uint8_t v) { return Bytes(n, v); }

const Bytes kSOI = {0xFF, 0xD8};
const Bytes kEOI = {0xFF, 0xD9};

// A frame header of length 17: precision 8, height, width, three
// components of three bytes each.
Bytes frame(int marker, int height, int width) {
  // jpegSegment puts the marker and the length in front. The 15 bytes given here plus the two
  // length bytes make 17. Height comes before width, both with the high byte first, so 48 by 64 is
  // stored as 00 30 00 40.
  return jpegSegment(marker, {8, uint8_t(height >> 8), uint8_t(height), uint8_t(width >> 8),
                              uint8_t(width), 3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
}

// The file of the worked example: SOI, APP0 (16), DQT (67), SOF0 (17),
// DHT (31), SOS (12) with 1000 bytes of scan data, EOI.
struct Example {
  // The payloads are two bytes shorter than the lengths named above, because a segment's length
  // counts its own two bytes but not the marker: 14 bytes give length 16 and 18 bytes in the file.
  Bytes app0 = jpegSegment(0xE0, filled(14, 0x4A));
  Bytes dqt = jpegSegment(0xDB, filled(65, 0x01));
  Bytes sof = frame(0xC0, 48, 64);
  Bytes dht = jpegSegment(0xC4, filled(29, 0x02));
  Bytes sos = jpegSegment(0xDA, filled(10, 0x03));
  Bytes scan = filled(1000, 0x55);
  // Members are initialised in the order of their declaration, so the two joined streams must stay
  // below the parts they are made of.
  Bytes file = concat({kSOI, app0, dqt, sof, dht, sos, scan, kEOI});
  // What the tag carries: no APP0.
  Bytes stream = concat({kSOI, dqt, sof, dht, sos, scan, kEOI});
};

// Splits a complete tag into its code and its body. The first two bytes, low byte first, hold the
// code above a 6-bit length; a length of 63 means that the real one follows in four bytes. For 7F
// 05 75 04 00 00 the head is 0x057F, so the code is 21, the short length is 63 and the real length
// is 0x475 = 1141.
Bytes bodyOf(const Bytes &tag, int *code) {
  const int head = tag[0] | (tag[1] << 8);
  *code = head >> 6;
  size_t length = size_t(head & 63), pos = 2;
  if (length == 63) {
    length = size_t(tag[2]) | (size_t(tag[3]) << 8) | (size_t(tag[4]) << 16) | (size_t(tag[5]) << 24);
    pos = 6;
  }
  // An ASSERT cannot be used in a function that returns a value, so a wrong length is recorded as
  // a failure and the bytes after the header are still returned.
  EXPECT_EQ(tag.size(), pos + length);
  return Bytes(tag.begin() + long(pos), tag.end());
}

}  // namespace

// The library is reset before each test so that character ids start again at 1. The expected bytes
// 01 00 at the front of the tag bodies depend on this.
class JpegTest : public ::testing::Test {
 protected:
  void SetUp() override { resetLibrary(); }
};

TEST_F(JpegTest, WorkedExampleLengths) {
  Example ex;
  ASSERT_EQ(ex.app0.size(), 18u);
  ASSERT_EQ(ex.sof.size(), 19u);
  // The input reads straight from the caller's array, so ex has to outlive it.
  InputPtr in(newSWFInput_buffer(ex.file.data(), int(ex.file.size())));
  struct jpegInfo *info = scanJpegFile(in.get());
  ASSERT_NE(info, nullptr);
  // (67 + 2) + (17 + 2) + (31 + 2) + 2 + (12 + 1000 + 2)
  EXPECT_EQ(info->length, 1137);
  EXPECT_EQ(info->width, 64);
  EXPECT_EQ(info->height, 48);
  // The scan result belongs to the caller and is released with plain free.
  free(info);

  // The same input has already been scanned above, so making the bitmap must start again at the
  // first byte.
  SWFJpegBitmap jpeg = newSWFJpegBitmap_fromInput(in.get());
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(SWFBitmap_getWidth(reinterpret_cast<SWFBitmap>(jpeg)), 64);
  EXPECT_EQ(SWFBitmap_getHeight(reinterpret_cast<SWFBitmap>(jpeg)), 48);
  // The scanned length leaves out SOI: 1137 + 2 for SOI + 2 for the id = 1141 bytes of body. A
  // body of 63 bytes or more needs the 6-byte header.
  EXPECT_EQ(completeSWFBlock(SWFBLOCK(jpeg)), 1141 + 6);
  // 21 × 64 + 63 = 0x057F, length 1141 = 0x475, id 1, then the stream.
  const Bytes expected = concat({fromHex("7F 05 75 04 00 00 01 00"), ex.stream});
  EXPECT_EQ(blockBytes(SWFBLOCK(jpeg)), expected);
  EXPECT_EQ(blockBytes(SWFBLOCK(jpeg)), expected);  // the writer rewinds
  destroySWFBitmap(reinterpret_cast<SWFBitmap>(jpeg));
}

TEST_F(JpegTest, StreamKeepsTablesInOrderAndDropsTheRest) {
  const Bytes com = jpegSegment(0xFE, {'h', 'i'});
  const Bytes app1 = jpegSegment(0xE1, filled(40, 0x45));
  const Bytes dri = jpegSegment(0xDD, {0x00, 0x10});
  const Bytes dqt = jpegSegment(0xDB, filled(65, 0x01));
  const Bytes dht = jpegSegment(0xC4, filled(29, 0x02));
  const Bytes sof1 = frame(0xC1, 10, 20);
  const Bytes sof0 = frame(0xC0, 30, 40);  // the last frame header decides the size
  const Bytes sos = jpegSegment(0xDA, filled(10, 0x03));
  const Bytes tail = concat({filled(20, 0x77), kEOI, {0x12, 0x34}});  // bytes after EOI go too
  // The segments stand in an unusual order, with DHT before the frame and DQT between two frame
  // headers. A writer that sorted or merged tables would fail here.
  const Bytes file = concat({kSOI, com, dht, app1, dri, sof1, dqt, com, sof0, sos, tail});
  InputPtr in(newSWFInput_buffer(const_cast<uint8_t *>(file.data()), int(file.size())));

  Bytes written;
  // The writer hands over one byte at a time together with the pointer passed as its last
  // argument, which the lambda casts back to the vector it appends to.
  methodWriteJpegFile(in.get(), [](int b, void *d) { static_cast<Bytes *>(d)->push_back(uint8_t(b)); },
                      &written);
  // Both comments and the APP1 segment are gone, while DRI and both frame headers stay. From SOS
  // on the bytes are copied as they are.
  EXPECT_EQ(hex(written), hex(concat({kSOI, dht, dri, sof1, dqt, sof0, sos, tail})));

  SWFJpegBitmap jpeg = newSWFJpegBitmap_fromInput(in.get());
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(SWFBitmap_getWidth(reinterpret_cast<SWFBitmap>(jpeg)), 40);
  EXPECT_EQ(SWFBitmap_getHeight(reinterpret_cast<SWFBitmap>(jpeg)), 30);
  int code = 0;
  const Bytes body = bodyOf(blockBytes(SWFBLOCK(jpeg)), &code);
  EXPECT_EQ(code, SWF_DEFINEBITSJPEG2);
  // The body is the two bytes of the id followed by the same filtered stream that was written
  // directly above.
  EXPECT_EQ(body.size(), 2 + written.size());
  destroySWFBitmap(reinterpret_cast<SWFBitmap>(jpeg));
}

TEST_F(JpegTest, WithAlphaWorkedExample) {
  Example ex;
  const Bytes alpha = filled(500, 0xA5);
  InputPtr in(newSWFInput_buffer(ex.file.data(), int(ex.file.size())));
  InputPtr alphaIn(newSWFInput_buffer(const_cast<uint8_t *>(alpha.data()), int(alpha.size())));
  SWFJpegWithAlpha jpeg = newSWFJpegWithAlpha_fromInput(in.get(), alphaIn.get());
  ASSERT_NE(jpeg, nullptr);
  // Here the length includes SOI, 1137 + 2. It is also the offset that leads a reader past the
  // JPEG data to the alpha data.
  EXPECT_EQ(jpeg->jpegLength, 1139);
  int code = 0;
  const Bytes body = bodyOf(blockBytes(SWFBLOCK(jpeg)), &code);
  EXPECT_EQ(code, SWF_DEFINEBITSJPEG3);
  // 500 + 1139 + 6; id 1, AlphaDataOffset 1139 = 0x473, JPEG, alpha.
  ASSERT_EQ(body.size(), 1645u);
  EXPECT_EQ(body, concat({fromHex("01 00 73 04 00 00"), ex.stream, alpha}));
  destroySWFBitmap(reinterpret_cast<SWFBitmap>(jpeg));
}

TEST_F(JpegTest, FileFormsOwnTheirInputs) {
  Example ex;
  const std::string dir = scratchDir("jpeg-files");
  writeFile(dir + "/a.jpg", ex.file);
  writeFile(dir + "/a.alpha", filled(7, 1));
  FILE *f = fopen((dir + "/a.jpg").c_str(), "rb");
  FILE *a = fopen((dir + "/a.alpha").c_str(), "rb");
  ASSERT_TRUE(f && a);
  SWFJpegBitmap plain = newSWFJpegBitmap(f);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(blockBytes(SWFBLOCK(plain)).size(), 6u + 1141u);
  // The first bitmap is finished with f before the second one is made from the same FILE. The
  // second must again find the whole stream, wherever the first left the file position.
  destroySWFBitmap(reinterpret_cast<SWFBitmap>(plain));
  SWFJpegWithAlpha withAlpha = newSWFJpegWithAlpha(f, a);
  ASSERT_NE(withAlpha, nullptr);
  // A 6-byte header, 7 alpha bytes, the 1139-byte stream, and 6 bytes for the id and the alpha
  // offset.
  EXPECT_EQ(blockBytes(SWFBLOCK(withAlpha)).size(), 6u + 7u + 1139u + 6u);
  destroySWFBitmap(reinterpret_cast<SWFBitmap>(withAlpha));
  // The bitmaps own the inputs they made from the FILEs but not the FILEs, which the test closes
  // once both bitmaps are destroyed.
  fclose(f);
  fclose(a);
}

// A progressive frame is reported as an error, yet a bitmap is still made. The file holds no
// segment to drop, so the body is the id followed by the whole file. There is no EOI either, which
// the scan accepts once it has found SOS.
TEST_F(JpegTest, ProgressiveIsReportedAndKept) {
  const Bytes sof2 = frame(0xC2, 8, 8);
  const Bytes file = concat({kSOI, sof2, jpegSegment(0xDA, {1, 2}), filled(5, 9)});
  InputPtr in(newSWFInput_buffer(const_cast<uint8_t *>(file.data()), int(file.size())));
  MessageCapture messages;
  SWFJpegBitmap jpeg = newSWFJpegBitmap_fromInput(in.get());
  ASSERT_NE(jpeg, nullptr);
  ASSERT_EQ(messages.errors().size(), 1u);
  EXPECT_EQ(messages.errors()[0], "Only baseline (frame 0) jpegs are supported!");
  int code = 0;
  EXPECT_EQ(bodyOf(blockBytes(SWFBLOCK(jpeg)), &code), concat({fromHex("01 00"), file}));
  destroySWFBitmap(reinterpret_cast<SWFBitmap>(jpeg));
}

struct BadJpeg { const char *name; Bytes file; const char *message; };

TEST_F(JpegTest, BrokenFilesAreReportedAndGiveNull) {
  const Bytes dqt = jpegSegment(0xDB, filled(65, 1));
  const Bytes sos = jpegSegment(0xDA, {1, 2});
  // A segment length counts its own two bytes, so 0 and 1 are too short for any segment, and 4
  // leaves a frame header only two data bytes, not enough for height and width. 0x01F4 declares
  // 500 bytes where 40 follow. The comment declares 0x7FFF, 32767, which shows that skipped
  // segments are checked against the end of the input too.
  const BadJpeg cases[] = {
    {"not a marker",          concat({{0x00, 0xD8}, dqt, sos}),             "Initial Jpeg marker not found!"},
    {"no SOI",                concat({{0xFF, 0xD9}, dqt, sos}),             "Jpeg SOI not found!"},
    {"empty",                 {},                                         "Initial Jpeg marker not found!"},
    {"garbage between",       concat({kSOI, dqt, {0x00}, sos}),             "Jpeg marker not found where expected!"},
    {"EOI before the scan",   concat({kSOI, dqt, kEOI}),                    "Unexpected end of Jpeg file (EOI found)!"},
    {"ends after a table",    concat({kSOI, dqt}),                          "Unexpected end of Jpeg file (EOF found)!"},
    {"ends after a marker",   concat({kSOI, dqt, {0xFF}}),                  "Unexpected end of Jpeg file (EOF found)!"},
    {"ends in a length",      concat({kSOI, {0xFF, 0xDB, 0x00}}),           "Unexpected end of Jpeg file (EOF found)!"},
    {"table past the end",    concat({kSOI, {0xFF, 0xDB, 0x01, 0xF4}, filled(40, 1)}),
                                                                          "Unexpected end of Jpeg file (EOF found)!"},
    {"comment past the end",  concat({kSOI, {0xFF, 0xFE, 0x7F, 0xFF}, filled(40, 1), sos}),
                                                                          "Unexpected end of Jpeg file (EOF found)!"},
    {"zero length",           concat({kSOI, {0xFF, 0xE0, 0x00, 0x00}, sos}), "Jpeg segment too short!"},
    {"length one",            concat({kSOI, {0xFF, 0xDB, 0x00, 0x01}, sos}), "Jpeg segment too short!"},
    {"short frame header",    concat({kSOI, {0xFF, 0xC0, 0x00, 0x04, 8, 0}, sos}), "Jpeg segment too short!"},
  };
  for (const BadJpeg &c : cases) {
    SCOPED_TRACE(c.name);
    InputPtr in(newSWFInput_buffer(const_cast<uint8_t *>(c.file.data()), int(c.file.size())));
    MessageCapture messages;
    EXPECT_EQ(newSWFJpegBitmap_fromInput(in.get()), nullptr);
    ASSERT_FALSE(messages.errors().empty());
    EXPECT_EQ(messages.errors()[0], c.message);
    EXPECT_EQ(messages.errors().size(), 1u);
    // The second form runs on the same input with a valid alpha stream, so its null result comes
    // from the broken JPEG. Its messages are not compared.
    messages.clear();
    const Bytes alpha = {1};
    InputPtr alphaIn(newSWFInput_buffer(const_cast<uint8_t *>(alpha.data()), 1));
    EXPECT_EQ(newSWFJpegWithAlpha_fromInput(in.get(), alphaIn.get()), nullptr);
  }
}

TEST_F(JpegTest, TagKeepsItsLengthWhenTheFileChangesAfterwards) {
  Example ex;
  Bytes file = ex.file;
  InputPtr in(newSWFInput_buffer(file.data(), int(file.size())));
  SWFJpegBitmap jpeg = newSWFJpegBitmap_fromInput(in.get());
  ASSERT_NE(jpeg, nullptr);
  // Bytes 0 and 1 are SOI, so index 2 is the 0xFF of the first segment's marker. The input reads
  // the caller's array, so the change reaches the writer.
  file[2] = 0x00;  // the writer now finds no marker after SOI
  MessageCapture messages;
  const Bytes tag = blockBytes(SWFBLOCK(jpeg));
  // The tag keeps its full 6 + 1141 bytes although the writer reports an error, so the body still
  // agrees with the length in its header and a tag after it would stay in place.
  EXPECT_EQ(tag.size(), 6u + 1141u);
  EXPECT_EQ(messages.errors().size(), 1u);
  destroySWFBitmap(reinterpret_cast<SWFBitmap>(jpeg));
}

TEST_F(JpegTest, RealJpegFromCjpegDecodesAfterFiltering) {
  // cjpeg writes a JFIF APP0 segment; a comment segment goes in front of it.
  Bytes file = cjpegImage(33, 17, 200, 40, 10);
  if (file.empty()) GTEST_SKIP() << "cjpeg not available";
  const Bytes com = jpegSegment(0xFE, {'t', 'u', 'l', 'o'});
  // Offset 2 is just behind SOI, the earliest place where a segment may stand.
  file.insert(file.begin() + 2, com.begin(), com.end());
  InputPtr in(newSWFInput_buffer(file.data(), int(file.size())));
  SWFJpegBitmap jpeg = newSWFJpegBitmap_fromInput(in.get());
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(SWFBitmap_getWidth(reinterpret_cast<SWFBitmap>(jpeg)), 33);
  EXPECT_EQ(SWFBitmap_getHeight(reinterpret_cast<SWFBitmap>(jpeg)), 17);
  int code = 0;
  const Bytes body = bodyOf(blockBytes(SWFBLOCK(jpeg)), &code);
  // The first two bytes of the body are the character id; the JPEG stream starts after them.
  const Bytes stream(body.begin() + 2, body.end());
  // Walk the written segments: none is an application segment or comment.
  size_t pos = 2;
  // A step needs four readable bytes, two for the marker and two for the length. The walk stops at
  // SOS, because the scan data behind it is not divided into segments with lengths.
  while (pos + 4 <= stream.size() && stream[pos + 1] != 0xDA) {
    ASSERT_EQ(stream[pos], 0xFF);
    const int marker = stream[pos + 1];
    EXPECT_FALSE(marker >= 0xE0 && marker <= 0xEF) << "APP segment kept";
    EXPECT_NE(marker, 0xFE) << "comment kept";
    // The length covers its own two bytes but not the marker, hence the extra 2: a segment of
    // length 17 at position 2 leads to position 21.
    pos += 2 + size_t(stream[pos + 2] << 8 | stream[pos + 3]);
  }
  // djpeg decodes what the tag carries, at the right size.
  if (access("/usr/bin/djpeg", X_OK) == 0) {
    const std::string dir = scratchDir("jpeg-djpeg");
    writeFile(dir + "/stream.jpg", stream);
    const std::string cmd = "/usr/bin/djpeg -pnm -outfile '" + dir + "/out.ppm' '" + dir + "/stream.jpg'";
    // Stops the test here if djpeg fails, before an output file that may not exist is read.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const Bytes ppm = readFile(dir + "/out.ppm");
    // The nine characters are the start of a binary PPM header: the magic number, a line break,
    // then width and height with their line break.
    EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + 9), "P6\n33 17\n");
  }
  destroySWFBitmap(reinterpret_cast<SWFBitmap>(jpeg));
}
