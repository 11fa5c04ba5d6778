// The sound operations of movies and clips, checked on whole files: event
// sounds started and stopped on frames, a sound shared by two movies, a
// sound exported by name, the movie's stream (one block per frame, the
// frame count the stream lasts), a stream attached to two timelines, and a
// clip's own stream, whose blocks carry the right bytes although nothing
// rewinds it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shapes.hpp"
#include "soundfixtures.hpp"
#include "swfcheck.hpp"
#include "testutil.hpp"

using tulotest::Bytes;
using tulotest::codesOf;
using tulotest::concat;
using tulotest::fileTags;
using tulotest::fromHex;
using tulotest::MessageCapture;
using tulotest::MoviePtr;
using tulotest::Tag;

namespace {

constexpr int kBackground = SWF_SETBACKGROUNDCOLOR, kShow = SWF_SHOWFRAME, kEnd = SWF_END;
constexpr int kDefineSound = SWF_DEFINESOUND, kStart = SWF_STARTSOUND, kHead = SWF_SOUNDSTREAMHEAD,
              kBlock = SWF_SOUNDSTREAMBLOCK, kSprite = SWF_DEFINESPRITE, kExport = SWF_EXPORTASSETS;

using tulotest::StreamPtr;

class MovieSoundTest : public tulotest::FreshLibraryTest {
 protected:
  // An 8-bit mono raw sound of four bytes over this fixture's data.
  SWFSound rawSound() {
    inputs_.push_back(tulotest::bufferInput(raw_));
    return newSWFSound_fromInput(inputs_.back().get(), 0x30);
  }
  // A stream over `count` 417-byte frames of 1152 samples, frame i filled
  // with the byte i.
  SWFSoundStream stream(int count) {
    frames_ = tulotest::mp3Frames(tulotest::kHeader44k128, 417, count);
    inputs_.push_back(tulotest::bufferInput(frames_));
    streams_.emplace_back(newSWFSoundStream_fromInput(inputs_.back().get()));
    return streams_.back().get();
  }
  Bytes frameBytes(int from, int to) const {
    return Bytes(frames_.begin() + from * 417, frames_.begin() + to * 417);
  }

  Bytes raw_ = {1, 2, 3, 4};
  Bytes frames_;
  std::vector<tulotest::InputPtr> inputs_;
  std::vector<StreamPtr> streams_;  // released after the movies of a test
};

std::vector<Tag> tagsOf(const std::vector<Tag> &tags, int code) {
  std::vector<Tag> out;
  for (const Tag &t : tags)
    if (t.code == code) out.push_back(t);
  return out;
}

// The MP3 data of stream block bodies, in order.
Bytes streamData(const std::vector<Tag> &tags) {
  Bytes data;
  for (const Tag &t : tagsOf(tags, kBlock)) data.insert(data.end(), t.body.begin() + 4, t.body.end());
  return data;
}

int headerFrameCount(const Bytes &swf) {
  const size_t rect = (5 + 4 * (swf[8] >> 3) + 7) / 8;
  return swf[8 + rect + 2] | swf[8 + rect + 3] << 8;
}

TEST_F(MovieSoundTest, SoundStartedOnFrameOneAndStoppedOnFive) {
  MoviePtr movie(newSWFMovie());
  SWFSound sound = rawSound();  // id 1, owned by the movie from here on
  SWFSoundInstance start = SWFMovie_startSound(movie.get(), sound);
  SWFSoundInstance_setLoopCount(start, 2);  // configurable until written
  for (int i = 0; i < 4; ++i) SWFMovie_nextFrame(movie.get());
  SWFMovie_stopSound(movie.get(), sound);
  SWFMovie_nextFrame(movie.get());
  const Bytes swf = tulotest::movieBytes(movie.get());
  EXPECT_TRUE(tulotest::wellFormedMovie(swf));
  const auto tags = fileTags(swf);
  EXPECT_EQ(codesOf(tags), (std::vector<int>{kBackground, kDefineSound, kStart, kShow, kShow, kShow, kShow, kStart, kShow, kEnd}));
  EXPECT_EQ(tulotest::hex(tags[1].body), "01 00 30 04 00 00 00 01 02 03 04");
  EXPECT_EQ(tulotest::hex(tags[2].body), "01 00 04 02 00");
  EXPECT_EQ(tulotest::hex(tags[7].body), "01 00 20");
}

TEST_F(MovieSoundTest, SoundStartedTwiceIsDefinedOnce) {
  MoviePtr movie(newSWFMovie());
  SWFSound sound = rawSound();
  SWFMovie_startSound(movie.get(), sound);
  SWFMovie_nextFrame(movie.get());
  SWFMovie_startSound(movie.get(), sound);
  SWFMovie_nextFrame(movie.get());
  EXPECT_EQ(codesOf(fileTags(tulotest::movieBytes(movie.get()))),
            (std::vector<int>{kBackground, kDefineSound, kStart, kShow, kStart, kShow, kEnd}));
}

// Each movie defines the sound; whichever is destroyed first, the other
// still holds it.
TEST_F(MovieSoundTest, SameSoundInTwoMovies) {
  for (bool firstGoesFirst : {true, false}) {
    SCOPED_TRACE(firstGoesFirst);
    Tulo_init();
    MoviePtr first(newSWFMovie()), second(newSWFMovie());
    SWFSound sound = rawSound();
    SWFMovie_startSound(first.get(), sound);
    SWFMovie_startSound(second.get(), sound);
    MessageCapture capture;
    for (SWFMovie movie : {first.get(), second.get()}) {
      const auto tags = fileTags(tulotest::movieBytes(movie));
      EXPECT_EQ(codesOf(tags), (std::vector<int>{kBackground, kDefineSound, kStart, kShow, kEnd}));
      EXPECT_EQ(tulotest::hex(tags[1].body), "01 00 30 04 00 00 00 01 02 03 04");
    }
    EXPECT_TRUE(capture.warnings().empty());
    if (firstGoesFirst) first.reset(); else second.reset();
  }
}

// An instance belongs to the movie it was made for; a copy in another would
// not follow its later configuration.
TEST_F(MovieSoundTest, InstanceHandedToAnotherMovieIsLeftOut) {
  MoviePtr first(newSWFMovie()), second(newSWFMovie());
  SWFSound sound = rawSound();
  SWFSoundInstance start = SWFMovie_startSound(first.get(), sound);
  MessageCapture capture;
  EXPECT_EQ(SWFMovie_add(second.get(), SWFBLOCK(start)), nullptr);
  EXPECT_EQ(capture.warnings(), std::vector<std::string>{
      "SWFBlockList_addBlock: a tag of type 15 belongs to another movie or clip and cannot be copied; it is left out"});
  EXPECT_EQ(codesOf(fileTags(tulotest::movieBytes(second.get()))), (std::vector<int>{kBackground, kShow, kEnd}));
}

// Made after the ids ran out (reported by the id counter), the sound has id
// 0: neither its DefineSound nor a StartSound naming it is written, as for
// any character without an id.
TEST_F(MovieSoundTest, SoundWithoutAnIdWritesNothing) {
  MoviePtr movie(newSWFMovie());
  SWF_gNumCharacters = 65535;
  MessageCapture capture;
  SWFSound sound = rawSound();
  EXPECT_EQ(capture.errors().size(), 1u);
  SWFMovie_startSound(movie.get(), sound);
  SWFMovie_stopSound(movie.get(), sound);
  const Bytes swf = tulotest::movieBytes(movie.get());
  EXPECT_TRUE(tulotest::wellFormedMovie(swf));
  EXPECT_EQ(codesOf(fileTags(swf)), (std::vector<int>{kBackground, kShow, kEnd}));
}

TEST_F(MovieSoundTest, NoSound) {
  MoviePtr movie(newSWFMovie());
  SWFMovieClip clip = newSWFMovieClip();
  MessageCapture capture;
  EXPECT_EQ(SWFMovie_startSound(movie.get(), nullptr), nullptr);
  SWFMovie_stopSound(movie.get(), nullptr);
  EXPECT_EQ(SWFMovieClip_startSound(clip, nullptr), nullptr);
  SWFMovieClip_stopSound(clip, nullptr);
  EXPECT_EQ(capture.errors(), (std::vector<std::string>{"SWFMovie_startSound: no sound", "SWFMovie_stopSound: no sound",
                                                        "SWFMovieClip_startSound: no sound", "SWFMovieClip_stopSound: no sound"}));
  destroySWFMovieClip(clip);
}

// A script plays an exported sound through Sound.attachSound: the sound is
// defined before the ExportAssets tag, also when nothing else defined it.
TEST_F(MovieSoundTest, SoundsExportedByName) {
  MoviePtr movie(newSWFMovie());
  SWFSound started = rawSound(), exportedOnly = rawSound();  // ids 1, 2
  SWFMovie_startSound(movie.get(), started);
  SWFMovie_addExport(movie.get(), SWFBLOCK(started), "started");
  SWFMovie_addExport(movie.get(), SWFBLOCK(exportedOnly), "only");
  const Bytes swf = tulotest::movieBytes(movie.get());
  EXPECT_TRUE(tulotest::wellFormedMovie(swf));
  const auto tags = fileTags(swf);
  EXPECT_EQ(codesOf(tags), (std::vector<int>{kBackground, kDefineSound, kStart, kDefineSound, kExport, kShow, kEnd}));
  EXPECT_EQ(tulotest::hex(tags[3].body).substr(0, 5), "02 00");
  // count 2, id 1 "started", id 2 "only"
  EXPECT_EQ(tulotest::hex(tags[4].body), tulotest::hex(concat({fromHex("02 00 01 00"), Bytes{'s', 't', 'a', 'r', 't', 'e', 'd', 0},
                                                                fromHex("02 00"), Bytes{'o', 'n', 'l', 'y', 0}})));
}

// 40 frames of 1152 samples at 12 fps last 40 * 1152 / 3675 = 12 frames:
// the movie gets them, each with its block, the first after the head.
TEST_F(MovieSoundTest, StreamSetsTheFramesItLasts) {
  MoviePtr movie(newSWFMovie());
  SWFMovie_setSoundStream(movie.get(), stream(40));
  const Bytes swf = tulotest::movieBytes(movie.get());
  EXPECT_TRUE(tulotest::wellFormedMovie(swf));
  EXPECT_EQ(headerFrameCount(swf), 12);
  const auto tags = fileTags(swf);
  std::vector<int> expected = {kBackground, kHead};
  for (int i = 0; i < 12; ++i) expected.insert(expected.end(), {kBlock, kShow});
  expected.push_back(kEnd);
  EXPECT_EQ(codesOf(tags), expected);
  const Bytes data = streamData(tags);
  ASSERT_EQ(data.size() % 417, 0u);
  EXPECT_EQ(data, frameBytes(0, int(data.size() / 417)));
  EXPECT_GE(data.size() / 417, 38u);  // 12 * 3675 + 1663 samples
}

TEST_F(MovieSoundTest, StreamAttachedOnALaterFrame) {
  MoviePtr movie(newSWFMovie());
  SWFMovie_nextFrame(movie.get());
  SWFMovie_nextFrame(movie.get());
  SWFMovie_setSoundStream(movie.get(), stream(40));
  const Bytes swf = tulotest::movieBytes(movie.get());
  EXPECT_EQ(headerFrameCount(swf), 14);
  EXPECT_EQ(tagsOf(fileTags(swf), kBlock).size(), 12u);
}

// A frame count set lower afterwards ends the sound with the last frame:
// the rest of the MP3 is not in the file.
TEST_F(MovieSoundTest, MovieThatEndsFirstCutsTheSound) {
  MoviePtr movie(newSWFMovie());
  SWFMovie_setSoundStream(movie.get(), stream(40));
  SWFMovie_setNumberOfFrames(movie.get(), 3);
  const Bytes swf = tulotest::movieBytes(movie.get());
  EXPECT_TRUE(tulotest::wellFormedMovie(swf));
  EXPECT_EQ(headerFrameCount(swf), 3);
  const auto tags = fileTags(swf);
  EXPECT_EQ(tagsOf(tags, kBlock).size(), 3u);
  EXPECT_EQ(streamData(tags), frameBytes(0, 11));  // blocks of 4, 3 and 4 frames
}

// 5000 MPEG-2.5 frames of 576 samples at 255 fps (43 samples per frame)
// would last 66976 frames; a movie holds 65535.
TEST_F(MovieSoundTest, StreamLongerThanAMovieHolds) {
  Bytes data = tulotest::mp3Frames("FF E3 10 00", 52, 5000);
  auto input = tulotest::bufferInput(data);
  StreamPtr longStream(newSWFSoundStream_fromInput(input.get()));
  MoviePtr movie(newSWFMovie());
  SWFMovie_setRate(movie.get(), 255);
  MessageCapture capture;
  SWFMovie_setSoundStream(movie.get(), longStream.get());
  EXPECT_EQ(capture.warnings(), std::vector<std::string>{
      "SWFMovie_setSoundStreamAt: the stream lasts until frame 66976 and a movie holds at most 65535 frames; the sound is cut there"});
  const Bytes swf = tulotest::movieBytes(movie.get());
  EXPECT_EQ(headerFrameCount(swf), 65535);
}

// A second file of the same movie repeats the tags (behind a second end
// tag); the stream blocks read their bytes again.
TEST_F(MovieSoundTest, StreamWrittenTwice) {
  MoviePtr movie(newSWFMovie());
  SWFMovie_setSoundStream(movie.get(), stream(40));
  const Bytes once = streamData(fileTags(tulotest::movieBytes(movie.get())));
  const Bytes twice = streamData(fileTags(tulotest::movieBytes(movie.get())));
  EXPECT_EQ(twice, once);
}

// A stream feeds the timeline it was attached to last, from its start; the
// movie it fed before gets no more blocks.
TEST_F(MovieSoundTest, StreamAttachedToASecondMovie) {
  SWFSoundStream s = stream(40);
  MoviePtr first(newSWFMovie()), second(newSWFMovie());
  SWFMovie_setSoundStream(first.get(), s);
  SWFMovie_nextFrame(first.get());
  SWFMovie_nextFrame(first.get());
  SWFMovie_setSoundStream(second.get(), s);
  SWFMovie_nextFrame(first.get());
  SWFMovie_nextFrame(second.get());
  SWFMovie_setNumberOfFrames(first.get(), 3);
  SWFMovie_setNumberOfFrames(second.get(), 2);
  const auto firstTags = fileTags(tulotest::movieBytes(first.get()));
  const auto secondTags = fileTags(tulotest::movieBytes(second.get()));
  EXPECT_EQ(streamData(firstTags), frameBytes(0, 7));
  EXPECT_EQ(tagsOf(firstTags, kBlock).size(), 2u);
  EXPECT_EQ(streamData(secondTags), frameBytes(0, 7));
}

// The sprite's tags: the head, then a block per clip frame.
std::vector<Tag> spriteTags(const std::vector<Tag> &fileTags) {
  for (const Tag &t : fileTags)
    if (t.code == kSprite) return tulotest::tagsIn(t.body.data() + 4, t.body.size() - 4);
  return {};
}

// Nothing rewinds a clip's stream before it is written, and the movie's own
// stream reads the same input in between: each block still carries its
// own frames.  The clip shown in a second movie writes them again.
TEST_F(MovieSoundTest, ClipWithItsOwnStream) {
  SWFSoundStream s = stream(40);
  SWFMovieClip clip = newSWFMovieClip();
  SWFMovieClip_setSoundStream(clip, s, 12);
  for (int i = 0; i < 5; ++i) SWFMovieClip_nextFrame(clip);
  MoviePtr movie(newSWFMovie()), other(newSWFMovie());
  SWFMovie_add(movie.get(), SWFBLOCK(clip));
  SWFMovie_add(other.get(), SWFBLOCK(clip));
  SWFMovie_nextFrame(other.get());
  for (SWFMovie m : {movie.get(), other.get()}) {
    const Bytes swf = tulotest::movieBytes(m);
    EXPECT_TRUE(tulotest::wellFormedMovie(swf));
    const auto inner = spriteTags(fileTags(swf));
    std::vector<int> expected = {kHead};
    for (int i = 0; i < 5; ++i) expected.insert(expected.end(), {kBlock, kShow});
    expected.push_back(kEnd);
    EXPECT_EQ(codesOf(inner), expected);
    // budgets 5338, 4405, 4624, 3691, 3910: 4 + 3 + 4 + 3 + 3 frames
    EXPECT_EQ(streamData(inner), frameBytes(0, 17));
  }
  movie.reset();
  other.reset();
  destroySWFMovieClip(clip);
}

TEST_F(MovieSoundTest, ClipStartsAndStopsASound) {
  SWFSound sound = rawSound();  // id 1
  SWFMovieClip clip = newSWFMovieClip();  // id 2
  SWFSoundInstance start = SWFMovieClip_startSound(clip, sound);
  ASSERT_NE(start, nullptr);
  SWFMovieClip_nextFrame(clip);
  SWFMovieClip_stopSound(clip, sound);
  SWFMovieClip_nextFrame(clip);
  MoviePtr movie(newSWFMovie());
  SWFMovie_add(movie.get(), SWFBLOCK(clip));
  SWFMovie_nextFrame(movie.get());
  const Bytes swf = tulotest::movieBytes(movie.get());
  EXPECT_TRUE(tulotest::wellFormedMovie(swf));
  const auto tags = fileTags(swf);
  EXPECT_EQ(codesOf(tags), (std::vector<int>{kBackground, kDefineSound, kSprite, SWF_PLACEOBJECT2, kShow, kEnd}));
  const auto inner = spriteTags(tags);
  EXPECT_EQ(codesOf(inner), (std::vector<int>{kStart, kShow, kStart, kShow, kEnd}));
  EXPECT_EQ(tulotest::hex(inner[2].body), "01 00 20");

  MessageCapture capture;  // written: the clip takes nothing more
  EXPECT_EQ(SWFMovieClip_startSound(clip, sound), nullptr);
  SWFMovieClip_setSoundStream(clip, stream(10), 12);
  const std::string tail = ": the block was already written; the change is ignored";
  EXPECT_EQ(capture.warnings(), (std::vector<std::string>{"SWFMovieClip_startSound" + tail, "SWFMovieClip_setSoundStream" + tail}));
  movie.reset();
  destroySWFMovieClip(clip);
}

}  // namespace
