// Sound streams: whole SoundStreamHead tags, the stream blocks of the first
// frames at 12 and 30 frames per second (the budgets worked out by hand in
// the comments), the end of the data, the skip, the refused rates, and
// lame's files cut into blocks whose data is the file's frames, unchanged.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "soundfixtures.hpp"
#include "testutil.hpp"

using tulotest::BlockPtr;
using tulotest::Bytes;
using tulotest::concat;
using tulotest::fromHex;
using tulotest::MessageCapture;
using tulotest::mp3Frames;

namespace {

using tulotest::StreamPtr;

// RECORDHEADER: code << 6 | length, or | 63 and a UI32 length.
Bytes tagHead(int code, size_t length) {
  if (length < 63) return {uint8_t((code << 6 | int(length)) & 0xFF), uint8_t(code >> 2)};
  return {uint8_t((code << 6 | 63) & 0xFF), uint8_t(code >> 2), uint8_t(length), uint8_t(length >> 8),
          uint8_t(length >> 16), uint8_t(length >> 24)};
}

constexpr int kStreamBlock = 19;

struct HeadCase {
  const char *name;
  Bytes data;
  float rate;
  const char *tag;  // code 18, 6 bytes: playback, stream format, samples per frame, latency 1663
};

TEST(SoundStream, HeadTags) {
  const HeadCase cases[] = {
    // 0x2F: MP3, 44 kHz, 16-bit, stereo; 44100 / 12 = 3675
    {"44.1 kHz stereo at 12 fps", mp3Frames("FF FB 90 64", 417, 2), 12, "86 04 0F 2F 5B 0E 7F 06"},
    {"44.1 kHz at 30 fps", mp3Frames("FF FB 90 64", 417, 2), 30, "86 04 0F 2F BE 05 7F 06"},
    // 44100 / 29.97 = 1471.47
    {"44.1 kHz at 29.97 fps", mp3Frames("FF FB 90 64", 417, 2), 29.97f, "86 04 0F 2F BF 05 7F 06"},
    {"single channel", mp3Frames("FF FB 90 C4", 417, 2), 12, "86 04 0E 2E 5B 0E 7F 06"},
    // MPEG-2: 22 kHz, 22050 / 12 = 1837
    {"MPEG-2 mono", mp3Frames("FF F3 80 C4", 208, 2), 12, "86 04 0A 2A 2D 07 7F 06"},
    // MPEG-2.5: 11 kHz, 11025 / 30 = 367
    {"MPEG-2.5 stereo at 30 fps", mp3Frames("FF E3 10 00", 52, 2), 30, "86 04 07 27 6F 01 7F 06"},
    {"after an ID3v2 tag", concat({fromHex("49 44 33 03 00 00 00 00 00 04 FF FE 00 00"), mp3Frames("FF FB 90 64", 417, 1)}), 12,
     "86 04 0F 2F 5B 0E 7F 06"},
    // a tag without a proper size field: its first 0xFF byte is taken
    {"a tag with a broken size", concat({fromHex("49 44 33 03 00 00 80 00 00 00 00"), mp3Frames("FF FB 90 64", 417, 1)}), 12,
     "86 04 0F 2F 5B 0E 7F 06"},
    // at 0.6905 fps 63866 samples per frame: the first block holds 56 frames, 64512 samples
    {"the lowest rate at 44.1 kHz", mp3Frames("FF FB 90 64", 417, 2), 0.6905f, "86 04 0F 2F 7A F9 7F 06"},
  };
  for (const HeadCase &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data = c.data;
    auto input = tulotest::bufferInput(data);
    StreamPtr stream(newSWFSoundStream_fromInput(input.get()));
    BlockPtr head(SWFSoundStream_getStreamHead(stream.get(), c.rate, 0));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(tulotest::blockHex(head.get()), c.tag);
  }
}

TEST(SoundStream, NoHeadForDataThatIsNoStream) {
  const struct { const char *name; Bytes data; } cases[] = {
    {"no data", {}},
    {"junk before the first frame", concat({fromHex("00"), mp3Frames("FF FB 90 64", 417, 2)})},
    {"a first frame cut short", fromHex("FF FB 90 64 00 00")},
    {"a reserved version", mp3Frames("FF EB 90 64", 417, 2)},
    {"free format", mp3Frames("FF FB 00 64", 417, 2)},
    {"the data ends inside its ID3v2 tag", fromHex("49 44 33 03 00 00 00 00 01 00 FF FB 90 64")},
    {"no 0xFF after the tag", fromHex("49 44 33 03 00 00 00 00 00 00 00 00")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data = c.data;
    auto input = tulotest::bufferInput(data);
    StreamPtr stream(newSWFSoundStream_fromInput(input.get()));
    MessageCapture capture;
    EXPECT_EQ(SWFSoundStream_getStreamHead(stream.get(), 12, 0), nullptr);
    EXPECT_EQ(capture.warnings(), std::vector<std::string>{
        "SWFSoundStream_getStreamHead: the data does not begin with an MPEG audio frame; there is no stream"});
    EXPECT_EQ(SWFSoundStream_getStreamBlock(stream.get()), nullptr);
    EXPECT_EQ(SWFSoundStream_getFrames(stream.get()), 0);
  }
}

// A block's sample count is UI16: rates that would need more per block, or
// give no sample per frame, are refused before the stream changes.
TEST(SoundStream, RatesWithoutRoomInTheBlocks) {
  const struct { float rate; const char *error; } cases[] = {
    {0, "SWFSoundStream_getStreamHead: a frame rate of 0 frames per second carries no sound stream; there is no stream"},
    {-12, "SWFSoundStream_getStreamHead: a frame rate of -12 frames per second carries no sound stream; there is no stream"},
    {0.5f, "SWFSoundStream_getStreamHead: at 0.5 frames per second a frame of this 44100 Hz stream holds 88200 samples, "
           "and a stream block carries at most 65535 (1 to 63873 per frame); there is no stream"},
    {0.69f, "SWFSoundStream_getStreamHead: at 0.69 frames per second a frame of this 44100 Hz stream holds 63913 samples, "
            "and a stream block carries at most 65535 (1 to 63873 per frame); there is no stream"},
    {50000, "SWFSoundStream_getStreamHead: at 50000 frames per second a frame of this 44100 Hz stream holds 0 samples, "
            "and a stream block carries at most 65535 (1 to 63873 per frame); there is no stream"},
    {std::numeric_limits<float>::quiet_NaN(), "SWFSoundStream_getStreamHead: a value is not a finite number; the call is ignored"},
  };
  Bytes data = mp3Frames("FF FB 90 64", 417, 4);
  auto input = tulotest::bufferInput(data);
  StreamPtr stream(newSWFSoundStream_fromInput(input.get()));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.rate);
    MessageCapture capture;
    EXPECT_EQ(SWFSoundStream_getStreamHead(stream.get(), c.rate, 0), nullptr);
    EXPECT_EQ(capture.errors(), std::vector<std::string>{c.error});
    EXPECT_EQ(SWFSoundStream_getStreamBlock(stream.get()), nullptr);  // still without a head
  }
}

// The blocks of a stream of identical 417-byte frames (1152 samples each),
// frame i filled with the byte i.
struct Cut { int frames; const char *count; const char *seek; };
struct BlockCase {
  const char *name;
  const char *header;
  size_t frameLength;
  float rate;
  std::vector<Cut> blocks;
};

TEST(SoundStream, BlocksOfTheFirstFrames) {
  const BlockCase cases[] = {
    // 3675 per frame: budgets 3675+1663=5338 (4 frames, 730 left), 4405 (3, 949),
    // 4624 (4, 16), 3691 (3, 235)
    {"12 fps", "FF FB 90 64", 417, 12, {{4, "00 12", "7F 06"}, {3, "80 0D", "DA 02"}, {4, "00 12", "B5 03"}, {3, "80 0D", "10 00"}}},
    // 1470 per frame: 3133 (2, 829), 2299 (1, 1147), 2617 (2, 313), 1783 (1, 631)
    {"30 fps", "FF FB 90 64", 417, 30, {{2, "00 09", "7F 06"}, {1, "80 04", "3D 03"}, {2, "00 09", "7B 04"}, {1, "80 04", "39 01"}}},
    // 367 per frame of 576-sample frames: 2030 (3, 302), 669 (1, 93), 460
    // (none: the block is empty and carries the budget on), 827 (1, 251)
    {"11.025 kHz at 30 fps", "FF E3 10 00", 52, 30, {{3, "C0 06", "7F 06"}, {1, "40 02", "2E 01"}, {0, "00 00", "5D 00"}, {1, "40 02", "CC 01"}}},
  };
  for (const BlockCase &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data = mp3Frames(c.header, c.frameLength, 40);
    auto input = tulotest::bufferInput(data);
    StreamPtr stream(newSWFSoundStream_fromInput(input.get()));
    BlockPtr head(SWFSoundStream_getStreamHead(stream.get(), c.rate, 0));
    ASSERT_NE(head, nullptr);
    size_t frame = 0;
    for (const Cut &cut : c.blocks) {
      const Bytes frames(data.begin() + long(frame * c.frameLength), data.begin() + long((frame + cut.frames) * c.frameLength));
      const Bytes expected = concat({tagHead(kStreamBlock, 4 + frames.size()), fromHex(cut.count), fromHex(cut.seek), frames});
      BlockPtr block(SWFSoundStream_getStreamBlock(stream.get()));
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(tulotest::blockHex(block.get()), tulotest::hex(expected));
      frame += size_t(cut.frames);
    }
  }
}

// Each block reads its bytes from where its frames are: blocks written out
// of order, or twice, carry the same bytes.
TEST(SoundStream, BlocksReadTheirOwnBytes) {
  Bytes data = mp3Frames("FF FB 90 64", 417, 10);
  auto input = tulotest::bufferInput(data);
  StreamPtr stream(newSWFSoundStream_fromInput(input.get()));
  BlockPtr head(SWFSoundStream_getStreamHead(stream.get(), 12, 0));
  BlockPtr first(SWFSoundStream_getStreamBlock(stream.get()));
  BlockPtr second(SWFSoundStream_getStreamBlock(stream.get()));
  const Bytes firstFrames(data.begin(), data.begin() + 4 * 417), secondFrames(data.begin() + 4 * 417, data.begin() + 7 * 417);
  const std::string second1 = tulotest::blockHex(second.get());
  SWFSoundStream_rewind(stream.get());
  const std::string first1 = tulotest::blockHex(first.get()), first2 = tulotest::blockHex(first.get());
  EXPECT_EQ(second1, tulotest::hex(concat({tagHead(kStreamBlock, 4 + 3 * 417), fromHex("80 0D DA 02"), secondFrames})));
  EXPECT_EQ(first1, tulotest::hex(concat({tagHead(kStreamBlock, 4 + 4 * 417), fromHex("00 12 7F 06"), firstFrames})));
  EXPECT_EQ(first2, first1);
}

// Ten frames: blocks of 4 and 3, then the block that meets the end holds
// the last 3; no block after it.  The stream lasts 10 * 1152 / 3675 frames.
TEST(SoundStream, TheBlockThatMeetsTheEnd) {
  Bytes data = mp3Frames("FF FB 90 64", 417, 10);
  auto input = tulotest::bufferInput(data);
  StreamPtr stream(newSWFSoundStream_fromInput(input.get()));
  BlockPtr head(SWFSoundStream_getStreamHead(stream.get(), 12, 0));
  EXPECT_EQ(SWFSoundStream_getFrames(stream.get()), 3);
  std::vector<int> counts;
  while (SWFBlock block = SWFSoundStream_getStreamBlock(stream.get())) {
    const Bytes tag = tulotest::blockBytes(block);
    counts.push_back(tag[6] | tag[7] << 8);
    destroySWFBlock(block);
  }
  EXPECT_EQ(counts, (std::vector<int>{4608, 3456, 3456}));
}

TEST(SoundStream, FramesTheStreamLasts) {
  Bytes data = mp3Frames("FF FB 90 64", 417, 1000);
  auto input = tulotest::bufferInput(data);
  StreamPtr stream(newSWFSoundStream_fromInput(input.get()));
  EXPECT_EQ(SWFSoundStream_getFrames(stream.get()), 0);  // before the head
  BlockPtr head(SWFSoundStream_getStreamHead(stream.get(), 12, 0));
  EXPECT_EQ(SWFSoundStream_getFrames(stream.get()), 313);  // 1152000 / 3675
}

// Data that stops being frames, a frame cut short, end the stream there.
TEST(SoundStream, StreamEndsWhereTheFramesEnd) {
  const struct { const char *name; Bytes data; int frames; } cases[] = {
    {"junk between frames", concat({mp3Frames("FF FB 90 64", 417, 5), fromHex("00 00 00 00"), mp3Frames("FF FB 90 64", 417, 5)}), 5},
    {"a last frame cut short", concat({mp3Frames("FF FB 90 64", 417, 5), tulotest::mp3Frame("FF FB 90 64", 100, 0)}), 5},
    {"an ID3v1 tag at the end", concat({mp3Frames("FF FB 90 64", 417, 5), fromHex("54 41 47"), Bytes(125, 0)}), 5},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Bytes data = c.data;
    auto input = tulotest::bufferInput(data);
    StreamPtr stream(newSWFSoundStream_fromInput(input.get()));
    BlockPtr head(SWFSoundStream_getStreamHead(stream.get(), 12, 0));
    Bytes streamed;
    int frames = 0;
    while (SWFBlock block = SWFSoundStream_getStreamBlock(stream.get())) {
      const Bytes tag = tulotest::blockBytes(block);
      frames += (tag[6] | tag[7] << 8) / 1152;
      streamed.insert(streamed.end(), tag.begin() + 10, tag.end());
      destroySWFBlock(block);
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(streamed, Bytes(data.begin(), data.begin() + c.frames * 417));
  }
}

// skip is in seconds, whole frames: 0.1 s of 44100 Hz is 3.8 frames of 1152.
TEST(SoundStream, SkipLeavesOutWholeFrames) {
  Bytes data = mp3Frames("FF FB 90 64", 417, 10);
  auto input = tulotest::bufferInput(data);
  StreamPtr stream(newSWFSoundStream_fromInput(input.get()));
  BlockPtr head(SWFSoundStream_getStreamHead(stream.get(), 12, 0.1f));
  BlockPtr block(SWFSoundStream_getStreamBlock(stream.get()));
  const Bytes frames(data.begin() + 3 * 417, data.begin() + 7 * 417);
  EXPECT_EQ(tulotest::blockHex(block.get()), tulotest::hex(concat({tagHead(kStreamBlock, 4 + 4 * 417), fromHex("00 12 7F 06"), frames})));

  MessageCapture capture;
  StreamPtr past(newSWFSoundStream_fromInput(input.get()));
  SWFInput_rewind(input.get());
  BlockPtr pastHead(SWFSoundStream_getStreamHead(past.get(), 12, 1.0f));  // 38 frames of 10
  EXPECT_EQ(capture.warnings(), std::vector<std::string>{"no more frames to skip \n"});
  BlockPtr empty(SWFSoundStream_getStreamBlock(past.get()));
  EXPECT_EQ(tulotest::blockHex(empty.get()), "C4 04 00 00 7F 06");
  EXPECT_EQ(SWFSoundStream_getStreamBlock(past.get()), nullptr);
}

Bytes streamedBytes(SWFSoundStream stream, int *blocks, long *samples) {
  Bytes streamed;
  *blocks = 0;
  *samples = 0;
  while (SWFBlock block = SWFSoundStream_getStreamBlock(stream)) {
    const Bytes tag = tulotest::blockBytes(block);
    const size_t body = (tag[0] & 63) == 63 ? 6 : 2;
    *samples += tag[body] | tag[body + 1] << 8;
    streamed.insert(streamed.end(), tag.begin() + long(body) + 4, tag.end());
    ++*blocks;
    destroySWFBlock(block);
  }
  return streamed;
}

// lame's files, cut at 12 fps: the blocks carry every byte of the file from
// the first frame on, in order, and a block per frame the stream lasts.
TEST(SoundStream, LameFilesCutIntoBlocks) {
  const struct { const char *file; const char *format; int m; size_t start; } cases[] = {
    {"tone-44k-stereo-128.mp3", "0F 2F", 1152, 0},
    {"tone-44k-mono-32.mp3", "0E 2E", 1152, 0},
    {"tone-44k-stereo-320.mp3", "0F 2F", 1152, 0},
    {"tone-22k-mono-64.mp3", "0A 2A", 576, 0},
    {"tone-22k-stereo-32.mp3", "0B 2B", 576, 0},
    {"tone-11k-mono-32.mp3", "06 26", 576, 0},
    {"tone-11k-stereo-16.mp3", "07 27", 576, 0},
    {"tone-44k-stereo-128-id3.mp3", "0F 2F", 1152, 1},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.file);
    Bytes data = tulotest::readFile(tulotest::soundFixture(c.file));
    ASSERT_GT(data.size(), 10u);
    // An ID3v2 tag's size: 10 header bytes and four 7-bit bytes.
    const size_t start = c.start ? 10 + (size_t(data[6]) << 21 | data[7] << 14 | data[8] << 7 | data[9]) : 0;
    auto input = tulotest::bufferInput(data);
    StreamPtr stream(newSWFSoundStream_fromInput(input.get()));
    BlockPtr head(SWFSoundStream_getStreamHead(stream.get(), 12, 0));
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(tulotest::blockHex(head.get()).substr(6, 5), c.format);
    const int lasts = SWFSoundStream_getFrames(stream.get());
    int blocks;
    long samples;
    EXPECT_EQ(streamedBytes(stream.get(), &blocks, &samples), Bytes(data.begin() + long(start), data.end()));
    EXPECT_EQ(samples % c.m, 0);
    EXPECT_EQ(lasts, int(samples / (c.m == 1152 ? 3675 : c.format[1] == 'A' || c.format[1] == 'B' ? 1837 : 918)));
    EXPECT_GE(blocks, lasts);
    EXPECT_LE(blocks, lasts + 1);
  }
}

// A pipe is read through a stream input, which keeps what it has read.
TEST(SoundStream, FromAPipe) {
  const std::string path = tulotest::soundFixture("tone-22k-mono-64.mp3");
  Bytes data = tulotest::readFile(path);
  FILE *pipe = popen(("cat '" + path + "'").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  StreamPtr stream(newSWFSoundStream(pipe));
  BlockPtr head(SWFSoundStream_getStreamHead(stream.get(), 30, 0));
  ASSERT_NE(head, nullptr);
  int blocks;
  long samples;
  EXPECT_EQ(streamedBytes(stream.get(), &blocks, &samples), data);
  stream.reset();
  pclose(pipe);
}

}  // namespace
