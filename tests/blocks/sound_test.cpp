// Event sounds: whole DefineSound tags for each format, the sample counts
// (the MP3 one counts the frames' samples, where a count of 0 leaves a
// player unable to place the sound in time), the data copied from the
// position the input had when the sound was made, and the sound shared by
// two movies.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "shapes.hpp"
#include "soundfixtures.hpp"
#include "testutil.hpp"

using tulotest::Bytes;
using tulotest::concat;
using tulotest::fromHex;
using tulotest::MessageCapture;
using tulotest::MoviePtr;

namespace {

class SoundTest : public tulotest::FreshLibraryTest {};

// Raw or ADPCM data of a given length: bytes 0, 1, 2, ...
Bytes counting(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i);
  return b;
}

Bytes id3TagWithBom() {
  Bytes tag = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 12};
  const Bytes content = fromHex("54 49 54 32 00 00 00 02 00 00 FF FE");  // a UTF-16 text frame
  tag.insert(tag.end(), content.begin(), content.end());
  return tag;
}

struct DefineCase {
  const char *name;
  int flags;
  Bytes data;
  const char *head;  // tag header, id, format, sample count [, seek]
};

TEST_F(SoundTest, DefineSoundTags) {
  const Bytes threeFrames = tulotest::mp3Frames(tulotest::kHeader44k128, 417, 3);
  const DefineCase cases[] = {
    // code 14, long header, length 4007; 4000 bytes of 16-bit stereo: 1000 samples
    {"16-bit stereo little-endian", 0x3F, counting(4000), "BF 03 A7 0F 00 00 01 00 3F E8 03 00 00"},
    {"8-bit mono", 0x34, counting(4000), "BF 03 A7 0F 00 00 01 00 34 A0 0F 00 00"},
    {"16-bit mono, the machine's order", 0x0A, counting(4000), "BF 03 A7 0F 00 00 01 00 0A D0 07 00 00"},
    // n = 8 * 1000 - 9 = 7991 bits, (7991 - 22) / 4 = 1992 samples
    {"ADPCM mono", 0x1A, counting(1000), "BF 03 EF 03 00 00 01 00 1A C8 07 00 00"},
    // n = 39991, one packet of 32804 bits (4096 samples), (7187 - 44) / 8 = 892
    {"ADPCM stereo", 0x1B, counting(5000), "BF 03 8F 13 00 00 01 00 1B 7C 13 00 00"},
    {"ADPCM too short for a sample", 0x1A, counting(1), "88 03 01 00 1A 00 00 00 00"},
    // three frames of 1152 samples, then the seek count 1663
    {"MP3", 0x2F, threeFrames, "BF 03 EC 04 00 00 01 00 2F 80 0D 00 00 7F 06"},
    // the tag is copied with the data; the samples are those of the frames
    {"MP3 with an ID3v2 tag", 0x2F, concat({id3TagWithBom(), threeFrames}),
     "BF 03 02 05 00 00 01 00 2F 80 0D 00 00 7F 06"},
    {"MP3 that is no MP3", 0x2F, counting(100), "BF 03 6D 00 00 00 01 00 2F 00 00 00 00 7F 06"},
    {"MP3 without data", 0x2F, {}, "89 03 01 00 2F 00 00 00 00 7F 06"},
    {"a format it does not count", 0x6A, counting(10), "91 03 01 00 6A 00 00 00 00"},
  };
  for (const DefineCase &c : cases) {
    SCOPED_TRACE(c.name);
    Tulo_init();
    Bytes data = c.data;
    auto input = tulotest::bufferInput(data);
    SWFSound sound = newSWFSound_fromInput(input.get(), c.flags);
    EXPECT_EQ(tulotest::blockHex(SWFBLOCK(sound)), tulotest::hex(concat({fromHex(c.head), c.data})));
    destroySWFSound(sound);
  }
}

TEST_F(SoundTest, ADPCMMustBe16Bit) {
  Bytes data = counting(1000);
  auto input = tulotest::bufferInput(data);
  SWFSound sound = newSWFSound_fromInput(input.get(), 0x18);
  MessageCapture capture;
  EXPECT_EQ(tulotest::blockHex(SWFBLOCK(sound)).substr(0, 38), "BF 03 EF 03 00 00 01 00 18 C8 07 00 00");
  EXPECT_EQ(capture.errors(), std::vector<std::string>{"failed assertion"});
  destroySWFSound(sound);
}

// The data starts where the input stood when the sound was made, also when
// the input has been moved since, and every write starts there again.
TEST_F(SoundTest, DataFromThePositionAtCreation) {
  Bytes data = concat({fromHex("AA BB CC"), counting(6)});
  auto input = tulotest::bufferInput(data);
  SWFInput_seek(input.get(), 3, SEEK_SET);
  SWFSound sound = newSWFSound_fromInput(input.get(), 0x30);
  SWFInput_seek(input.get(), 1, SEEK_SET);
  const std::string expected = "8D 03 01 00 30 06 00 00 00 00 01 02 03 04 05";
  EXPECT_EQ(tulotest::blockHex(SWFBLOCK(sound)), expected);
  EXPECT_EQ(tulotest::blockHex(SWFBLOCK(sound)), expected);
  destroySWFSound(sound);
}

TEST_F(SoundTest, FileFormOwnsItsInput) {
  const std::string path = tulotest::scratchDir("sound-file") + "/tone.raw";
  tulotest::writeFile(path, counting(8));
  FILE *f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  SWFSound sound = newSWFSound(f, 0x3A);  // 16-bit mono: 4 samples
  EXPECT_EQ(tulotest::blockHex(SWFBLOCK(sound)), "8F 03 01 00 3A 04 00 00 00 00 01 02 03 04 05 06 07");
  destroySWFSound(sound);  // and the input it made (the leak check sees)
  fclose(f);
}

TEST_F(SoundTest, SetDataChangesTheFormatUntilWritten) {
  Bytes data = counting(4);
  auto input = tulotest::bufferInput(data);
  SWFSound sound = newSWFSound_fromInput(input.get(), 0x30);
  SWFSound_setData(sound, 0x3B, 99, nullptr);  // 16-bit stereo: 1 sample
  EXPECT_EQ(tulotest::blockHex(SWFBLOCK(sound)), "8B 03 01 00 3B 01 00 00 00 00 01 02 03");
  MessageCapture capture;
  SWFSound_setData(sound, 0x30, 0, nullptr);
  EXPECT_EQ(capture.warnings(),
            std::vector<std::string>{"SWFSound_setData: the block was already written; the change is ignored"});
  EXPECT_EQ(tulotest::blockHex(SWFBLOCK(sound)), "8B 03 01 00 3B 01 00 00 00 00 01 02 03");
  destroySWFSound(sound);
}

TEST_F(SoundTest, NoInputNoSound) {
  MessageCapture capture;
  EXPECT_EQ(newSWFSound_fromInput(nullptr, 0x20), nullptr);
  EXPECT_EQ(newSWFSound(nullptr, 0x20), nullptr);
  EXPECT_EQ(newSWFSoundFromFileno(-1, 0x20), nullptr);
  EXPECT_EQ(capture.errors(),
            (std::vector<std::string>{"newSWFSound_fromInput: no input", "newSWFSound: no file",
                                      "newSWFSoundFromFileno: cannot open a stream on file descriptor -1"}));
}

// A lame file's DefineSound counts the samples of all its frames: at least
// the second of audio, at most a few frames more (lame's Info frame, its
// delay and padding).
TEST_F(SoundTest, LameFileSampleCount) {
  Bytes data = tulotest::readFile(tulotest::soundFixture("tone-44k-stereo-128.mp3"));
  auto input = tulotest::bufferInput(data);
  SWFSound sound = newSWFSound_fromInput(input.get(), SWF_SOUND_MP3_COMPRESSED | SWF_SOUND_44KHZ |
                                                          SWF_SOUND_16BITS | SWF_SOUND_STEREO);
  const Bytes tag = tulotest::blockBytes(SWFBLOCK(sound));
  ASSERT_GE(tag.size(), 15u + data.size());
  const uint32_t samples = tag[9] | tag[10] << 8 | tag[11] << 16 | uint32_t(tag[12]) << 24;
  EXPECT_EQ(samples % 1152, 0u);
  EXPECT_GE(samples, 44100u);
  EXPECT_LE(samples, 44100u + 4 * 1152);
  EXPECT_EQ(Bytes(tag.begin() + 15, tag.end()), data);
  destroySWFSound(sound);
}

}  // namespace
