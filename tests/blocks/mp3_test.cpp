// MPEG audio frame headers: the frame lengths nextMP3Frame walks by, the
// headers it refuses, and the sample counts of getMP3Size.  Lengths are
// computed by hand from ISO/IEC 11172-3 and 13818-3: bytes = samples / 8 *
// kbit/s * 1000 / Hz, plus the padding slot.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "soundfixtures.hpp"
#include "testutil.hpp"

using tulotest::Bytes;
using tulotest::concat;
using tulotest::fromHex;
using tulotest::mp3Frame;
using tulotest::mp3Frames;

namespace {

struct FrameCase {
  const char *name;
  const char *header;  // the first bytes of the input
  size_t size;         // the input's length (header and what follows)
  int expected;        // nextMP3Frame
  int position;        // the input's position afterwards
};

const FrameCase kFrames[] = {
  // name                                header          size  result pos
  {"MPEG-1 III 128k 44.1k",              "FF FB 90 64",   417,  417, 417},
  {"the same with padding",              "FF FB 92 64",   418,  418, 418},
  {"more data after the frame",          "FF FB 90 64",  1000,  417, 417},
  {"MPEG-2 III 64k 22.05k",              "FF F3 80 C4",   208,  208, 208},
  {"MPEG-2.5 III 8k 11.025k",            "FF E3 10 00",    52,   52,  52},
  // (12 * 32000 / 44100 + 0) * 4: Layer I counts 4-byte slots
  {"MPEG-1 I 32k 44.1k",                 "FF FF 10 00",    32,   32,  32},
  // 144 * 128000 / 48000
  {"MPEG-1 II 128k 48k",                 "FF FD 84 00",   384,  384, 384},
  // (12 * 32000 / 22050) * 4 = 17 * 4
  {"MPEG-2 I 32k 22.05k",                "FF F7 10 00",    68,   68,  68},
  // MPEG-2 Layer II has 1152 samples: 144 * 32000 / 22050
  {"MPEG-2 II 32k 22.05k",               "FF F5 40 00",   208,  208, 208},
  // 72 * 160000 / 8000
  {"MPEG-2.5 III 160k 8k",               "FF E3 E8 00",  1440, 1440, 1440},
  {"no sync",                            "7F FB 90 64",   417,   -1,   4},
  {"a first byte other than FF",         "FE FB 90 64",   417,   -1,   4},
  {"reserved version",                   "FF EB 90 64",   417,   -1,   4},
  {"reserved layer",                     "FF F9 90 64",   417,   -1,   4},
  {"bitrate index 15",                   "FF FB F0 64",   417,   -1,   4},
  {"free format",                        "FF FB 00 64",   417,   -1,   4},
  {"reserved sample rate",               "FF FB 9C 64",   417,   -1,   4},
  {"fewer than four bytes",              "FF FB 90",        3,    0,   0},
  {"empty",                              "",                0,    0,   0},
  // only whole frames count: the input stays at the frame's start
  {"a frame cut short",                  "FF FB 90 64",   416,    0,   0},
  {"a header and nothing else",          "FF FB 90 64",     4,    0,   0},
};

Bytes frameInput(const FrameCase &c) {
  Bytes bytes = fromHex(c.header);
  bytes.resize(c.size, 0x55);
  return bytes;
}

TEST(MP3, NextFrameOverABuffer) {
  for (const FrameCase &c : kFrames) {
    SCOPED_TRACE(c.name);
    Bytes bytes = frameInput(c);
    auto input = tulotest::bufferInput(bytes);
    EXPECT_EQ(nextMP3Frame(input.get()), c.expected);
    EXPECT_EQ(SWFInput_tell(input.get()), c.position);
  }
}

// A file input finds the end through the stdio stream, not a length field.
TEST(MP3, NextFrameOverAFile) {
  const std::string dir = tulotest::scratchDir("mp3-frames");
  for (const FrameCase &c : kFrames) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/frame.mp3";
    tulotest::writeFile(path, frameInput(c));
    FILE *f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    tulotest::InputPtr input(newSWFInput_file(f));
    EXPECT_EQ(nextMP3Frame(input.get()), c.expected);
    EXPECT_EQ(SWFInput_tell(input.get()), c.position);
    input.reset();
    fclose(f);
  }
}

TEST(MP3, WalkStopsAtTheFirstByteThatIsNoFrame) {
  Bytes bytes = concat({mp3Frame("FF FB 92 64", 418, 1), mp3Frame("FF FB 90 64", 417, 2),
                        fromHex("54 41 47 00 00 00 00 00")});  // an ID3v1 tag begins "TAG"
  auto input = tulotest::bufferInput(bytes);
  EXPECT_EQ(nextMP3Frame(input.get()), 418);
  EXPECT_EQ(nextMP3Frame(input.get()), 417);
  EXPECT_EQ(nextMP3Frame(input.get()), -1);
}

TEST(MP3, TablesAreExportedData) {
  // the first and last entries the standards give for each table
  EXPECT_EQ(mp1l1_bitrate_table[1], 32);
  EXPECT_EQ(mp1l1_bitrate_table[14], 448);
  EXPECT_EQ(mp1l2_bitrate_table[14], 384);
  EXPECT_EQ(mp1l3_bitrate_table[14], 320);
  EXPECT_EQ(mp2l1_bitrate_table[14], 256);
  EXPECT_EQ(mp2l23_bitrate_table[1], 8);
  EXPECT_EQ(mp2l23_bitrate_table[14], 160);
  for (const int *table : {mp1l1_bitrate_table, mp1l2_bitrate_table, mp1l3_bitrate_table,
                           mp2l1_bitrate_table, mp2l23_bitrate_table})
    EXPECT_EQ(table[0], 0);
  EXPECT_EQ(mp1_samplerate_table[0], 44100);
  EXPECT_EQ(mp1_samplerate_table[2], 32000);
  EXPECT_EQ(mp2_samplerate_table[1], 24000);
  EXPECT_EQ(mp25_samplerate_table[2], 8000);
}

// An ID3v2 header: "ID3", version 3.0, flags, the 28-bit size in four
// 7-bit bytes; then size bytes of tag (here holding an FF FE byte order
// mark, which a scan for the first 0xFF would take for a frame).
Bytes id3Tag(int flags, int size) {
  Bytes tag = {'I', 'D', '3', 3, 0, uint8_t(flags), uint8_t(size >> 21 & 0x7F),
               uint8_t(size >> 14 & 0x7F), uint8_t(size >> 7 & 0x7F), uint8_t(size & 0x7F)};
  Bytes content(size_t(size), 0);
  if (size >= 4) content[1] = 0xFF, content[2] = 0xFE;
  tag.insert(tag.end(), content.begin(), content.end());
  return tag;
}

struct SizeCase {
  const char *name;
  Bytes data;
  int samples;
};

TEST(MP3, SizeCountsTheSamplesOfTheWholeFrames) {
  const SizeCase cases[] = {
    {"three MPEG-1 Layer III frames", mp3Frames(tulotest::kHeader44k128, 417, 3), 3 * 1152},
    {"MPEG-2 Layer III frames hold 576", mp3Frames("FF F3 80 C4", 208, 2), 2 * 576},
    {"MPEG-2.5 Layer III", mp3Frames("FF E3 10 00", 52, 5), 5 * 576},
    {"Layer I holds 384", mp3Frames("FF FF 10 00", 32, 2), 2 * 384},
    {"Layer II holds 1152", mp3Frames("FF FD 84 00", 384, 2), 2 * 1152},
    {"a frame cut short counts nothing", concat({mp3Frames(tulotest::kHeader44k128, 417, 2), fromHex("FF FB 90 64 00")}), 2 * 1152},
    {"junk after the frames ends the count", concat({mp3Frames(tulotest::kHeader44k128, 417, 2), fromHex("00 FF FB 90 64")}), 2 * 1152},
    {"an ID3v2 tag is passed over by its size", concat({id3Tag(0, 20), mp3Frames(tulotest::kHeader44k128, 417, 2)}), 2 * 1152},
    {"and its footer", concat({id3Tag(0x10, 20), Bytes(10, 0), mp3Frames(tulotest::kHeader44k128, 417, 1)}), 1152},
    {"padding after the tag", concat({id3Tag(0, 8), Bytes(5, 0), mp3Frames(tulotest::kHeader44k128, 417, 1)}), 1152},
    {"data that ends inside its tag", id3Tag(0, 20), 0},
    {"a tag whose size runs past the end", {'I', 'D', '3', 3, 0, 0, 0, 0, 1, 0, 0xFF}, 0},
    {"junk before the first frame", concat({fromHex("00"), mp3Frames(tulotest::kHeader44k128, 417, 2)}), 0},
    {"no data", {}, 0},
  };
  for (const SizeCase &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = c.data;
    auto input = tulotest::bufferInput(bytes);
    EXPECT_EQ(getMP3Size(input.get()), c.samples);
    EXPECT_EQ(SWFInput_tell(input.get()), 0);
  }
}

TEST(MP3, SizeCountsFromThePosition) {
  Bytes bytes = concat({fromHex("12 34 56"), mp3Frames(tulotest::kHeader44k128, 417, 4)});
  auto input = tulotest::bufferInput(bytes);
  SWFInput_seek(input.get(), 3, SEEK_SET);
  EXPECT_EQ(getMP3Size(input.get()), 4 * 1152);
  EXPECT_EQ(SWFInput_tell(input.get()), 3);
}

// Files made by lame: every frame is walked up to the end of the file (an
// Info frame first, then the audio; 1 s of audio and the encoder's delay
// and padding take a few frames more than one second).
TEST(MP3, LameFilesWalkToTheirEnd) {
  struct LameCase { const char *file; int frameSamples; int rate; };
  const LameCase cases[] = {
    {"tone-44k-stereo-128.mp3", 1152, 44100}, {"tone-44k-mono-32.mp3", 1152, 44100},
    {"tone-44k-stereo-320.mp3", 1152, 44100}, {"tone-22k-mono-64.mp3", 576, 22050},
    {"tone-22k-stereo-32.mp3", 576, 22050},   {"tone-11k-mono-32.mp3", 576, 11025},
    {"tone-11k-stereo-16.mp3", 576, 11025},
  };
  for (const LameCase &c : cases) {
    SCOPED_TRACE(c.file);
    Bytes bytes = tulotest::readFile(tulotest::soundFixture(c.file));
    ASSERT_FALSE(bytes.empty());
    auto input = tulotest::bufferInput(bytes);
    int frames = 0, length;
    while ((length = nextMP3Frame(input.get())) > 0) ++frames;
    EXPECT_EQ(length, 0);
    EXPECT_EQ(SWFInput_tell(input.get()), int(bytes.size()));
    EXPECT_EQ(getMP3Size(input.get()), 0);  // from the end
    SWFInput_rewind(input.get());
    const int samples = getMP3Size(input.get());
    EXPECT_EQ(samples, frames * c.frameSamples);
    EXPECT_GE(samples, c.rate);
    EXPECT_LE(samples, c.rate + 4 * c.frameSamples);
  }
}

}  // namespace
