// Sounds played in the player: an event sound started on frame 1 and
// stopped on frame 5, a movie's sound stream, a clip's own stream, and
// sounds exported by name that a script attaches and measures.  The MP3
// files come from lame (tests/support/make_sound_fixtures.sh).  The
// browser runs muted; a stream may hold the timeline back a frame while the
// player waits for its audio, so the frame-counting traces leave a frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "player.hpp"
#include "soundfixtures.hpp"
#include "testutil.hpp"

using tuloplayer::play;
using tuloplayer::playedCleanly;
using tulotest::MoviePtr;

namespace {

class PlayerSoundTest : public testing::Test {
 protected:
  void SetUp() override {
    tulotest::resetLibrary();
    Tulo_useSWFVersion(6);  // Sound.duration and position need version 6
  }
  void TearDown() override {
    for (SWFSoundStream s : streams_) destroySWFSoundStream(s);
    for (FILE *f : files_) fclose(f);
    Tulo_init();
  }
  FILE *open(const std::string &fixture) {
    FILE *f = fopen(tulotest::soundFixture(fixture).c_str(), "rb");
    EXPECT_NE(f, nullptr) << fixture;
    files_.push_back(f);
    return f;
  }
  SWFSoundStream stream(const std::string &fixture) {
    streams_.push_back(newSWFSoundStream(open(fixture)));
    return streams_.back();
  }
  std::vector<FILE *> files_;
  std::vector<SWFSoundStream> streams_;
};

// The player has no word to say about the sound tags either.
void expectNoWarnings(const tuloplayer::PlayResult &r) {
  for (const std::string &w : r.warnings) ADD_FAILURE() << "player warning: " << w;
}

void addScript(SWFMovie movie, const char *script) {
  SWFAction action = compileSWFActionCode(script);
  ASSERT_NE(action, nullptr) << script;
  SWFMovie_add(movie, SWFBLOCK(action));
}

constexpr int kMP3At44k = SWF_SOUND_MP3_COMPRESSED | SWF_SOUND_44KHZ | SWF_SOUND_16BITS | SWF_SOUND_STEREO;

TEST_F(PlayerSoundTest, EventSoundStartedOnFrameOneStoppedOnFive) {
  MoviePtr movie(newSWFMovieWithVersion(6));
  SWFSound sound = newSWFSound(open("tone-44k-stereo-128.mp3"), kMP3At44k);
  SWFSoundInstance start = SWFMovie_startSound(movie.get(), sound);
  SWFSoundInstance_setLoopCount(start, 3);
  SWFSoundInstance_addEnvelope(start, 0, 32768, 0);
  SWFSoundInstance_addEnvelope(start, 44100, 0, 32768);
  for (int frame = 1; frame <= 6; ++frame) {
    if (frame == 5) SWFMovie_stopSound(movie.get(), sound);
    addScript(movie.get(), ("trace('frame " + std::to_string(frame) + "');").c_str());
    SWFMovie_nextFrame(movie.get());
  }
  auto r = play(movie.get(), 6, {{5, 5}});
  ASSERT_TRUE(playedCleanly(r));
  expectNoWarnings(r);
  EXPECT_EQ(r.traces, (std::vector<std::string>{"frame 1", "frame 2", "frame 3", "frame 4", "frame 5", "frame 6"}));
}

// Traces the frame number from every frame of the movie; the stream's
// blocks ride along.
void traceFrames(SWFMovie movie, int frames) {
  for (int frame = 1; frame <= frames; ++frame) {
    addScript(movie, "trace(_currentframe);");
    SWFMovie_nextFrame(movie);
  }
}

std::vector<std::string> countTo(int n) {
  std::vector<std::string> v;
  for (int i = 1; i <= n; ++i) v.push_back(std::to_string(i));
  return v;
}

// Two seconds at 12 fps: the stream lasts 88200 / 3675 = 24 frames (and a
// few more for lame's delay and padding); the movie gets them all.
TEST_F(PlayerSoundTest, MovieStream) {
  MoviePtr movie(newSWFMovieWithVersion(6));
  SWFMovie_setRate(movie.get(), 12);
  SWFMovie_setSoundStream(movie.get(), stream("tone-44k-stereo-128-2s.mp3"));
  traceFrames(movie.get(), 24);
  const tulotest::Bytes swf = tulotest::movieBytes(movie.get());
  auto r = play(swf, 25, {{5, 5}}, {}, true);
  ASSERT_TRUE(playedCleanly(r));
  expectNoWarnings(r);
  ASSERT_GE(r.traces.size(), 23u);
  EXPECT_EQ(std::vector<std::string>(r.traces.begin(), r.traces.begin() + 23), countTo(23));
}

// The clip plays its own 22.05 kHz stream at the movie's 30 fps; the movie
// has a stream of its own at the same time.
TEST_F(PlayerSoundTest, ClipWithItsOwnStream) {
  MoviePtr movie(newSWFMovieWithVersion(6));
  SWFMovie_setRate(movie.get(), 30);
  SWFMovieClip clip = newSWFMovieClip();
  SWFMovieClip_setSoundStream(clip, stream("tone-22k-mono-64.mp3"), 30);
  for (int i = 0; i < 30; ++i) {
    SWFAction action = compileSWFActionCode("trace('clip ' + _currentframe);");
    ASSERT_NE(action, nullptr);
    SWFMovieClip_add(clip, SWFBLOCK(action));
    SWFMovieClip_nextFrame(clip);
  }
  SWFMovie_add(movie.get(), SWFBLOCK(clip));
  SWFMovie_setSoundStream(movie.get(), stream("tone-11k-mono-32.mp3"));
  SWFMovie_nextFrame(movie.get());
  auto r = play(tulotest::movieBytes(movie.get()), 28, {{5, 5}}, {}, true);
  ASSERT_TRUE(playedCleanly(r));
  expectNoWarnings(r);
  ASSERT_GE(r.traces.size(), 27u);
  for (int i = 0; i < 27; ++i) EXPECT_EQ(r.traces[size_t(i)], "clip " + std::to_string(i + 1));
  movie.reset();
  destroySWFMovieClip(clip);
}

// A script attaches each exported sound and traces its duration in
// milliseconds, then plays one and traces its position a few frames later.
// The raw tone is one second exactly; the MP3 ones one second and what
// lame adds, its Info frame, delay and padding: at most four MP3 frames.
TEST_F(PlayerSoundTest, ExportedSoundsHaveTheirDuration) {
  MoviePtr movie(newSWFMovieWithVersion(6));
  struct Exported { const char *name; const char *fixture; int flags; double lameExtraMs; };
  const Exported sounds[] = {
    {"raw", "tone-22k-mono-16.raw", SWF_SOUND_NOT_COMPRESSED_LE | SWF_SOUND_22KHZ | SWF_SOUND_16BITS | SWF_SOUND_MONO, 0},
    {"mp3", "tone-44k-stereo-128.mp3", kMP3At44k, 4 * 1152 / 44.1},
    {"tagged", "tone-44k-stereo-128-id3.mp3", kMP3At44k, 4 * 1152 / 44.1},
    {"mpeg2", "tone-22k-mono-64.mp3", SWF_SOUND_MP3_COMPRESSED | SWF_SOUND_22KHZ | SWF_SOUND_16BITS | SWF_SOUND_MONO,
     4 * 576 / 22.05},
    {"mpeg25", "tone-11k-mono-32.mp3", SWF_SOUND_MP3_COMPRESSED | SWF_SOUND_11KHZ | SWF_SOUND_16BITS | SWF_SOUND_MONO,
     4 * 576 / 11.025},
  };
  for (const Exported &s : sounds) {
    SWFSound sound = newSWFSound(open(s.fixture), s.flags);
    SWFMovie_add(movie.get(), SWFBLOCK(sound));
    SWFMovie_addExport(movie.get(), SWFBLOCK(sound), s.name);
  }
  SWFMovie_writeExports(movie.get());  // here, before the script that uses them
  addScript(movie.get(),
            "names = ['raw', 'mp3', 'tagged', 'mpeg2', 'mpeg25'];"
            "for (i = 0; i < names.length; i++) {"
            "  s = new Sound(); s.attachSound(names[i]); trace(names[i] + ' ' + s.duration);"
            "}"
            "playing = new Sound(); playing.attachSound('mp3'); playing.start();");
  SWFMovie_nextFrame(movie.get());
  for (int i = 0; i < 7; ++i) SWFMovie_nextFrame(movie.get());
  addScript(movie.get(), "trace('position ' + playing.position);");
  SWFMovie_nextFrame(movie.get());
  auto r = play(tulotest::movieBytes(movie.get()), 9, {{5, 5}}, {}, true);
  ASSERT_TRUE(playedCleanly(r));
  expectNoWarnings(r);
  ASSERT_EQ(r.traces.size(), 6u);
  EXPECT_EQ(r.traces[0], "raw 1000");
  for (size_t i = 1; i < 5; ++i) {
    const std::string &t = r.traces[i];
    const size_t space = t.find(' ');
    ASSERT_NE(space, std::string::npos) << t;
    const double ms = std::stod(t.substr(space + 1));
    EXPECT_GE(ms, 1000) << t;
    EXPECT_LE(ms, 1000 + sounds[i].lameExtraMs) << t;
  }
  // Played in real time, the sound has gone on for some 600 ms; the
  // position the player reports (0 where its audio does not advance) lies
  // within the sound.
  ASSERT_EQ(r.traces[5].rfind("position ", 0), 0u) << r.traces[5];
  const double position = std::stod(r.traces[5].substr(9));
  EXPECT_GE(position, 0);
  EXPECT_LE(position, 1000 + sounds[1].lameExtraMs);
}

}  // namespace
