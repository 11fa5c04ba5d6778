// tulo-dump on the sound tags: files built from hand-made bytes.
//
// Every file: the 8-byte prefix, the frame (0,6400,0,4800) as
// 70 00 0C 80 00 00 96 00, rate 12 (00 0C), 0 frames, then the tags and End.
// The first tag starts at offset 0x0014.  MP3 frames are the 417-byte
// MPEG-1 Layer III frames of 1152 samples (FF FB 90 64, 128 kbit/s at
// 44.1 kHz).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "soundfixtures.hpp"
#include "testutil.hpp"
#include "toolrun.hpp"

namespace {

using tulotest::Bytes;
using tulotest::concat;
using tulotest::fromHex;

// Builds small SWF files in memory, runs the real tulo-dump program on them and compares its
// listing, messages and exit status with text worked out by hand. A test passes record bodies
// through tag(), which picks the short or long header by size, joins the results in movie(), and
// hands the file to dump(), which goes through a scratch directory and a shell. The expected
// offsets depend on every byte before them, so adding a byte to a body, or growing one to 63
// bytes, where the header goes from 2 bytes to 6, shifts all later offsets in that test.
Bytes tag(int code, const Bytes &body) {
  if (body.size() < 63) return concat({Bytes{uint8_t(code << 6 | int(body.size())), uint8_t(code >> 2)}, body});
  const size_t n = body.size();
  return concat({Bytes{uint8_t(code << 6 | 63), uint8_t(code >> 2), uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16),
                       uint8_t(n >> 24)},
                 body});
}

// The length field is written as zeros first and patched once the file is complete, because it
// counts the whole file, prefix and End tag included. For the first test below End sits at 0x0365,
// so the file has 871 bytes (0x0367) and the field becomes 67 03 00 00.
Bytes movie(const Bytes &tags) {
  Bytes file = concat({fromHex("46 57 53 06 00 00 00 00 70 00 0C 80 00 00 96 00 00 0C 00 00"), tags, fromHex("00 00")});
  for (int i = 0; i < 4; ++i) file[4 + i] = uint8_t(file.size() >> (8 * i));
  return file;
}

// The status stays -1 unless the command exits normally, so a run that never finished cannot match
// an expected 0 or 1.
struct DumpRun {
  int status = -1;
  std::string out, err;
};

std::string slurp(const std::string &path) {
  const Bytes b = tulotest::readFile(path);
  return std::string(b.begin(), b.end());
}

// The listing after the "frames" header line.
DumpRun dump(const Bytes &file) {
  // The running test's name goes into the directory name, which keeps the tests apart. Calls
  // within one test share the directory and overwrite its files, so each result is read back
  // before the next run.
  const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string dir = tulotest::scratchDir(std::string("dump_sounds_") + info->name());
  tulotest::writeFile(dir + "/case.swf", file);
  // Single quotes keep spaces in the paths from splitting the command; a path that itself held a
  // single quote would break it.
  const std::string command = std::string("'") + TULO_BINARY_DIR + "/tulo-dump' '" + dir + "/case.swf' >'" + dir +
                              "/out.txt' 2>'" + dir + "/err.txt'";
  const int rc = std::system(command.c_str());
  DumpRun run;
  run.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  const std::string out = slurp(dir + "/out.txt");
  // The first match is the header line, since a sprite's own frame count comes later. "mp3 frames
  // 0 bytes 0" does not match because the text must end in a newline right after the 0.
  const size_t frames = out.find("frames 0\n");
  // 9 is the length of "frames 0" with its newline. Without that line the whole output is kept, so
  // a failed comparison shows what was printed.
  run.out = frames == std::string::npos ? out : out.substr(frames + 9);
  run.err = slurp(dir + "/err.txt");
  return run;
}

// 834 bytes holding 2304 samples; the lengths, offsets and sample counts expected below rest on
// these two numbers.
const Bytes kTwoFrames = tulotest::mp3Frames(tulotest::kHeader44k128, 417, 2);

TEST(DumpSounds, DefineSoundMP3) {
  // id 1, format 0x2F, 2304 samples, seek 1663, two frames: body 843
  const DumpRun run = dump(movie(tag(14, concat({fromHex("01 00 2F 00 09 00 00 7F 06"), kTwoFrames}))));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "0x0014 tag 14 DefineSound length 843 long\n"
                     "  id 1\n"
                     "  format mp3 rate 44kHz size 16-bit type stereo\n"
                     "  samples 2304\n"
                     "  seek 1663\n"
                     "  data 834 bytes\n"
                     "  mp3 frames 2 samples 2304\n"
                     "0x0365 tag 0 End length 0\n");
  EXPECT_EQ(run.err, "");
}

// A sample count of 0 leaves a player unable to place the sound in time.
TEST(DumpSounds, DefineSoundWhoseCountDisagreesWithItsFrames) {
  // A 10-byte ID3v2 header whose size field says 2, then those 2 bytes. They are FF FE, which
  // begin like an MPEG frame sync, so the dump has to step over the tag by its size to find the
  // real frames. The data is then 12 + 834 + 3 = 849 bytes.
  const Bytes id3 = fromHex("49 44 33 03 00 00 00 00 00 02 FF FE");
  const DumpRun run = dump(movie(tag(14, concat({fromHex("01 00 2F 00 00 00 00 7F 06"), id3, kTwoFrames, fromHex("54 41 47")}))));
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(tulotest::containsLines(run.out, {"data 849 bytes", "id3v2 12 bytes", "mp3 frames 2 samples 2304", "other 3 bytes"}))
      << run.out;
  // The offset is that of the sound data, not of the count: 0x0014 plus the 6-byte long header
  // plus 9 bytes of fields is 0x0023. The mismatch is only a warning, so the status stays 0.
  EXPECT_EQ(run.err, "tulo-dump: warning at offset 0x0023: DefineSound 1 states 0 samples but its MP3 frames hold 2304\n");
}

TEST(DumpSounds, DefineSoundRawAndADPCM) {
  // The format byte packs format, rate, size and type from the top bit down: 0x3B is 3, 2, 1, 1
  // and 0x14 is 1, 1, 0, 0. Only MP3 sounds carry the seek field, so here the data follows the 7
  // bytes of id, format and count directly.
  const DumpRun run = dump(movie(concat({tag(14, fromHex("02 00 3B 01 00 00 00 01 02 03 04")),
                                         tag(14, fromHex("03 00 14 00 00 00 00 AA"))})));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "0x0014 tag 14 DefineSound length 11\n"
                     "  id 2\n"
                     "  format raw-le rate 22kHz size 16-bit type stereo\n"
                     "  samples 1\n"
                     "  data 4 bytes\n"
                     "0x0021 tag 14 DefineSound length 8\n"
                     "  id 3\n"
                     "  format adpcm rate 11kHz size 8-bit type mono\n"
                     "  samples 0\n"
                     "  data 1 byte\n"
                     "0x002b tag 0 End length 0\n");
}

TEST(DumpSounds, StartSoundWithEverySoundInfoField) {
  // flags 0x3F, in 1, out 2, 4 loops, one envelope point (5, 6, 7)
  const DumpRun run = dump(movie(concat({tag(15, fromHex("01 00 1F 01 00 00 00 02 00 00 00 04 00 01 05 00 00 00 06 00 07 00")),
                                         tag(15, fromHex("01 00 20"))})));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "0x0014 tag 15 StartSound length 22\n"
                     "  id 1\n"
                     "  flags 0x1f (nomultiple,envelope,loops,outpoint,inpoint)\n"
                     "  in 1\n"
                     "  out 2\n"
                     "  loops 4\n"
                     "  envelope 1\n"
                     "    point 5 left 6 right 7\n"
                     "0x002c tag 15 StartSound length 3\n"
                     "  id 1\n"
                     "  flags 0x20 (stop)\n"
                     "0x0031 tag 0 End length 0\n");
}

TEST(DumpSounds, DefineButtonSoundSlots) {
  // There are always four slots, and a slot with id 0 is just those two bytes, with no flags after
  // it. That gives 2 + 2 + 5 + 2 + 2 = 13 bytes.
  const DumpRun run = dump(movie(tag(17, fromHex("05 00 00 00 01 00 04 02 00 00 00 00 00"))));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "0x0014 tag 17 DefineButtonSound length 13\n"
                     "  button 5\n"
                     "  slot over-up-to-idle id 0\n"
                     "  slot idle-to-over-up id 1\n"
                     "    flags 0x04 (loops)\n"
                     "    loops 2\n"
                     "  slot over-up-to-over-down id 0\n"
                     "  slot over-down-to-over-up id 0\n"
                     "0x0023 tag 0 End length 0\n");
}

// A head, a block of two frames, an empty block, and a sprite with its own
// head (22 kHz mono) and an empty block.
TEST(DumpSounds, StreamHeadsAndBlocks) {
  // The head's sample count is the rate divided by the 12 frames per second: 22050 / 12 = 1837.5,
  // stored as 1837 (2D 07), and 44100 / 12 = 3675 (5B 0E) for the file's own head. An empty block
  // still has its 4 bytes of sample count and seek.
  const Bytes sprite = concat({fromHex("07 00 01 00"), tag(18, fromHex("0A 2A 2D 07 7F 06")), tag(19, fromHex("00 00 10 00")),
                               tag(1, {}), tag(0, {})});
  const DumpRun run = dump(movie(concat({tag(18, fromHex("0F 2F 5B 0E 7F 06")), tag(19, concat({fromHex("00 09 7F 06"), kTwoFrames})),
                                         tag(19, fromHex("00 00 DA 02")), tag(39, sprite)})));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "0x0014 tag 18 SoundStreamHead length 6\n"
                     "  playback rate 44kHz size 16-bit type stereo\n"
                     "  stream format mp3 rate 44kHz size 16-bit type stereo\n"
                     "  samples 3675\n"
                     "  latency seek 1663\n"
                     "0x001c tag 19 SoundStreamBlock length 838 long\n"
                     "  samples 2304 seek 1663\n"
                     "  mp3 frames 2 bytes 834\n"
                     "0x0368 tag 19 SoundStreamBlock length 4\n"
                     "  samples 0 seek 730\n"
                     "  mp3 frames 0 bytes 0\n"
                     "0x036e tag 39 DefineSprite length 22\n"
                     "  id 7\n"
                     "  frames 1\n"
                     "  0x0374 tag 18 SoundStreamHead length 6\n"
                     "    playback rate 22kHz size 16-bit type mono\n"
                     "    stream format mp3 rate 22kHz size 16-bit type mono\n"
                     "    samples 1837\n"
                     "    latency seek 1663\n"
                     "  0x037c tag 19 SoundStreamBlock length 4\n"
                     "    samples 0 seek 16\n"
                     "    mp3 frames 0 bytes 0\n"
                     "  0x0382 tag 1 ShowFrame length 0\n"
                     "  0x0384 tag 0 End length 0\n"
                     "0x0386 tag 0 End length 0\n");
  EXPECT_EQ(run.err, "");
}

TEST(DumpSounds, MalformedSoundTags) {
  // This head takes 8 bytes, so a block placed after it starts at 0x001c.
  const Bytes head = tag(18, fromHex("0F 2F 5B 0E 7F 06"));
  // In the cut frame case the block body is 404 bytes and gets the long header, which puts the
  // frame at 0x001c + 6 + 4 = 0x0026; the 8-byte body of the case after it has the short one,
  // hence 0x0022. The last case announces a 4-byte in point but holds 2 bytes of it, and its
  // offset is the end of the tag.
  const struct { const char *name; Bytes tags; const char *error; } cases[] = {
    {"a block without a head", tag(19, fromHex("00 00 7F 06")),
     "tulo-dump: error at offset 0x0016: SoundStreamBlock tag at offset 0x0014: SoundStreamBlock without a "
     "SoundStreamHead before it in its timeline\n"},
    // the sprite's head does not serve the file's timeline
    {"the head of a sprite only", concat({tag(39, concat({fromHex("07 00 00 00"), head, tag(0, {})})), tag(19, fromHex("00 00 7F 06"))}),
     "tulo-dump: error at offset 0x0026: SoundStreamBlock tag at offset 0x0024: SoundStreamBlock without a "
     "SoundStreamHead before it in its timeline\n"},
    {"a frame cut short", concat({head, tag(19, concat({fromHex("80 04 7F 06"), tulotest::mp3Frame(tulotest::kHeader44k128, 400, 0)}))}),
     "tulo-dump: error at offset 0x0026: SoundStreamBlock tag at offset 0x001c: MP3 frame of 417 bytes runs past the "
     "end of the block\n"},
    {"data that is no frame", concat({head, tag(19, fromHex("80 04 7F 06 00 01 02 03"))}),
     "tulo-dump: error at offset 0x0022: SoundStreamBlock tag at offset 0x001c: not an MPEG audio frame header\n"},
    {"a SOUNDINFO cut short", tag(15, fromHex("01 00 01 64 00")),
     "tulo-dump: error at offset 0x001b: StartSound tag at offset 0x0014: record runs past the end of the tag\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const DumpRun run = dump(movie(c.tags));
    EXPECT_EQ(run.status, 1);
    // Only the fault: the cases start sounds that they do not define.
    std::string errors;
    std::istringstream lines(run.err);
    // getline drops the newline, so it is put back to match the expected text. All other lines are
    // kept, so an unexpected second message fails the case too.
    for (std::string line; std::getline(lines, line);)
      if (line.find("which no tag before defines") == std::string::npos) errors += line + "\n";
    EXPECT_EQ(errors, c.error);
  }
}

TEST(DumpSounds, BlockWhoseCountDisagreesWithItsFrames) {
  // 00 12 is 0x1200 = 4608 samples, twice what the two frames hold. As with DefineSound, this is a
  // warning placed at the start of the frames, 4 bytes into the body, and the status stays 0.
  const DumpRun run = dump(movie(concat({tag(18, fromHex("0F 2F 5B 0E 7F 06")), tag(19, concat({fromHex("00 12 7F 06"), kTwoFrames}))})));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "tulo-dump: warning at offset 0x0026: SoundStreamBlock states 4608 samples but its MP3 frames hold 2304\n");
}

}  // namespace
