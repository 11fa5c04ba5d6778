// tulo-dump on the bitmap tags: files built from hand-made bytes.
//
// Every file: the 8-byte prefix, the frame (0,6400,0,4800) as
// 70 00 0C 80 00 00 96 00, rate 12 (00 0C), 0 frames, then one tag and End.
// The tag thus starts at offset 0x0014 and, with its 6-byte long header,
// its body at 0x001a.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "dumprun.hpp"
#include "testutil.hpp"

namespace {

using tulotest::Bytes;
using tulotest::concat;
using tulotest::DumpRun;
using tulotest::dumpFile;
using tulotest::fromHex;
using tulotest::longTag;
using tulotest::movie;

// `n` goes in as the capacity of `out` and comes back as the size actually written. Without the
// `resize`, the unused rest of the `compressBound` estimate would stay in the tag body and add to
// the lengths the tests compute from `size()`.
Bytes zlib(const Bytes &raw) {
  uLongf n = compressBound(uLong(raw.size()));
  Bytes out(n);
  EXPECT_EQ(compress2(out.data(), &n, raw.data(), uLong(raw.size()), 9), Z_OK);
  out.resize(n);
  return out;
}

// JPEG pieces: SOI, a DQT of length 4, SOF0 (length 11: precision 8,
// height 16, width 32, 1 component), SOS (length 8), 5 bytes of scan data
// with a stuffed FF 00 and a restart marker, EOI.
const char *kSOI = "FF D8";
// A segment length counts its own two bytes but not the marker: length 4 is 00 04 plus two payload
// bytes, so the whole segment takes 6 bytes in the file.
const char *kDQT = "FF DB 00 04 01 02";
// Height precedes width here (00 10, then 00 20), while the listing prints width first, as 32x16.
// With its marker the segment takes 13 bytes.
const char *kSOF0 = "FF C0 00 0B 08 00 10 00 20 01 01 11 00";
const char *kSOS = "FF DA 00 08 01 01 00 00 3F 00";
// Neither FF 00 (a data byte FF) nor FF D3 (a restart marker) ends the scan, so the listing must
// count all 6 bytes and name EOI as the next segment.
const char *kScan = "12 FF 00 FF D3 56";
const char *kEOI = "FF D9";

Bytes jpeg() {
  return concat({fromHex(kSOI), fromHex(kDQT), fromHex(kSOF0), fromHex(kSOS), fromHex(kScan),
                 fromHex(kEOI)});
}

// Segment offsets of that JPEG when it starts at file offset `at`.
std::string jpegListing(size_t at, const std::string &indent) {
  // `%04zx` pads to four hex digits, as the dump prints offsets: `at` 0x1c with `d` 8 gives
  // 0x0024.
  auto off = [&](size_t d) {
    char buf[16];
    snprintf(buf, sizeof buf, "0x%04zx", at + d);
    return std::string(buf);
  };
  // The offsets are running sums of the piece sizes: 2 for SOI, 2 + 6 = 8, 8 + 13 = 21, then 21 +
  // 10 + 6 = 37, since the scan data follows SOS without a marker of its own. Changing the size of
  // a piece means changing these numbers and the 39-byte total used in the tests.
  return indent + "segment " + off(0) + " SOI (0xd8)\n" +
         indent + "segment " + off(2) + " DQT (0xdb) length 4\n" +
         indent + "segment " + off(8) + " SOF0 (0xc0) length 11 precision 8 size 32x16 components 1\n" +
         indent + "segment " + off(21) + " SOS (0xda) length 8\n" +
         indent + "  scan data 6 bytes\n" +
         indent + "segment " + off(37) + " EOI (0xd9)\n";
}

}  // namespace

TEST(DumpBitmaps, DefineBitsJPEG2) {
  // The body is 2 id bytes and 39 JPEG bytes, 41 in all. The JPEG therefore starts at 0x1a + 2 =
  // 0x1c and End at 0x1a + 41 = 0x43.
  const DumpRun run = dumpFile(movie(longTag(21, concat({fromHex("02 00"), jpeg()}))));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "0x0014 tag 21 DefineBitsJPEG2 length 41 long\n"
                     "  id 2\n"
                     "  jpeg 39 bytes\n" +
                     jpegListing(0x1c, "    ") +
                     "0x0043 tag 0 End length 0\n");
  EXPECT_EQ(run.err, "");
}

TEST(DumpBitmaps, DefineBitsJPEG3WithAlpha) {
  // One alpha byte for each pixel of the 32x16 image: 512.
  const Bytes alpha = zlib(Bytes(512, 0x80));
  // After the id, 27 00 00 00 is the little-endian alpha offset 39, the size of the JPEG data.
  // These 6 bytes put the JPEG at 0x20.
  const DumpRun run = dumpFile(movie(longTag(35, concat({fromHex("03 00 27 00 00 00"), jpeg(), alpha}))));
  EXPECT_EQ(run.status, 0) << run.err;
  const size_t length = 6 + 39 + alpha.size();
  // Compares only up to the line before the next tag, whose offset depends on the compressed size.
  // The + 1 keeps the newline that ends the alpha line; if no further tag is listed, `npos` + 1
  // wraps to 0 and the empty string fails the comparison.
  EXPECT_EQ(run.out.substr(0, run.out.find("\n0x") + 1),
            "0x0014 tag 35 DefineBitsJPEG3 length " + std::to_string(length) + " long\n"
            "  id 3\n"
            "  alphaoffset 39\n"
            "  jpeg 39 bytes\n" +
            jpegListing(0x20, "    ") +
            "  alpha " + std::to_string(alpha.size()) + " bytes compressed, 512 bytes inflated\n");
  EXPECT_EQ(run.err, "");
}

TEST(DumpBitmaps, DefineBitsAndJPEGTables) {
  const Bytes tables = concat({fromHex(kSOI), fromHex(kDQT), fromHex(kEOI)});
  const Bytes image = concat({fromHex(kSOI), fromHex(kSOF0), fromHex(kSOS), fromHex(kScan), fromHex(kEOI)});
  // JPEGTables has no id, so its segments start right at 0x1a. Its 10 bytes end at 0x24, where
  // DefineBits starts; a 6-byte header and the id then put the image at 0x2c.
  const DumpRun run = dumpFile(movie(concat({longTag(8, tables), longTag(6, concat({fromHex("04 00"), image}))})));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "0x0014 tag 8 JPEGTables length 10 long\n"
                     "  segment 0x001a SOI (0xd8)\n"
                     "  segment 0x001c DQT (0xdb) length 4\n"
                     "  segment 0x0022 EOI (0xd9)\n"
                     "0x0024 tag 6 DefineBits length 35 long\n"
                     "  id 4\n"
                     "  jpeg 33 bytes\n"
                     "    segment 0x002c SOI (0xd8)\n"
                     "    segment 0x002e SOF0 (0xc0) length 11 precision 8 size 32x16 components 1\n"
                     "    segment 0x003b SOS (0xda) length 8\n"
                     "      scan data 6 bytes\n"
                     "    segment 0x004b EOI (0xd9)\n"
                     "0x004d tag 0 End length 0\n");
}

TEST(DumpBitmaps, DefineBitsLossless) {
  // Format 3, 2 × 1, 2 colours: table 00 00 00 FF FF FF, row 00 01 + padding.
  const Bytes data = zlib(fromHex("00 00 00 FF FF FF 00 01 00 00"));
  // The last header byte is the colour count less one, so 01 means 2 colours. The 10 inflated
  // bytes are 6 of table and a 2-byte row padded to 4.
  const DumpRun run = dumpFile(movie(longTag(20, concat({fromHex("05 00 03 02 00 01 00 01"), data}))));
  EXPECT_EQ(run.status, 0) << run.err;
  // The compressed size is left to zlib, so the tag length and the offset of End are computed from
  // `data.size()` instead of written out.
  EXPECT_EQ(run.out, "0x0014 tag 20 DefineBitsLossless length " + std::to_string(8 + data.size()) +
                         " long\n"
                         "  id 5\n"
                         "  format 3 (colour-mapped 8-bit)\n"
                         "  size 2x1\n"
                         "  colortable 2 RGB\n"
                         "  data " + std::to_string(data.size()) +
                         " bytes compressed, 10 bytes inflated\n"
                         "0x" + [&] { char b[8]; snprintf(b, sizeof b, "%04zx", 0x1a + 8 + data.size()); return std::string(b); }() +
                         " tag 0 End length 0\n");
  EXPECT_EQ(run.err, "");
}

TEST(DumpBitmaps, DefineBitsLossless2TooLittleData) {
  // Format 5, 2 × 2 needs 16 bytes; 8 are there.
  const Bytes data = zlib(Bytes(8, 0xFF));
  // Format 5 has no colour count, so its header is 7 bytes and the compressed data starts at 0x1a
  // + 7 = 0x21, the offset the warning names. At 4 bytes a pixel, 2 × 2 needs 16.
  const DumpRun run = dumpFile(movie(longTag(36, concat({fromHex("06 00 05 02 00 02 00"), data}))));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("  format 5 (direct 32-bit)\n  size 2x2\n  data "), std::string::npos)
      << run.out;
  EXPECT_NE(run.err.find("warning at offset 0x0021: bitmap data inflates to 8 bytes, 16 needed"),
            std::string::npos)
      << run.err;
}

// Bitmap data is inflated only to be counted, and counting stops at
// 256 MiB: 300 MiB of zeros behind a 2 × 2 header.
TEST(DumpBitmaps, LosslessDataPast256MiBIsNotCounted) {
  const Bytes data = tulotest::zlibZeros(300);
  const DumpRun run = dumpFile(movie(longTag(36, concat({fromHex("06 00 05 02 00 02 00"), data}))));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("  data " + std::to_string(data.size()) +
                         " bytes compressed, more than 268435456 inflated\n"),
            std::string::npos)
      << run.out;
  // Comparing the whole of `err` also proves that no second warning about the size follows. Past
  // the limit the tool still exits with 0.
  EXPECT_EQ(run.err, "tulo-dump: warning at offset 0x0021: bitmap data inflates to more than "
                     "268435456 bytes, the most tulo-dump inflates\n");
}

// `body` is hex text for `fromHex`; `message` is only the part of the error after the offsets.
struct BadJpegTag { const char *name; const char *body; const char *message; };
// Each body starts with a valid SOI and breaks in what follows, so all rows share one error
// offset. Length 16 has just 4 bytes left, counting the length field; length 1 could not even
// cover that field; the last row holds one of its two bytes.
const BadJpegTag kBadJpegTags[] = {
  // name                   body after the id                 error
  {"no marker",             "FF D8 00",                       "JPEG marker expected, found 0x00"},
  {"segment past the end",  "FF D8 FF DB 00 10 01 02",        "JPEG segment length 16 runs past the end of the data"},
  {"length below 2",        "FF D8 FF DB 00 01",              "JPEG segment length 1 is below 2"},
  {"cut in a length",       "FF D8 FF DB 00",                 "JPEG segment length cut off"},
};

TEST(DumpBitmaps, MalformedJpegDataIsReported) {
  for (const BadJpegTag &c : kBadJpegTags) {
    SCOPED_TRACE(c.name);
    const DumpRun run = dumpFile(movie(longTag(21, concat({fromHex("01 00"), fromHex(c.body)}))));
    // Malformed JPEG structure is an error with status 1, unlike the bitmap data warnings above,
    // which leave the status at 0.
    EXPECT_EQ(run.status, 1);
    // The offset is the segment's: after the id at 0x001a and SOI.
    EXPECT_NE(run.err.find("error at offset 0x001e: DefineBitsJPEG2 tag at offset 0x0014: "),
              std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}
