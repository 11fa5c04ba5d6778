// The movie and the SWF file writer: whole files, byte for byte.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "blocks/outputblock.h"
#include "fakecharacter.hpp"
#include "movie.h"
#include "movieclip.h"
#include "shapes.hpp"
#include "swfcheck.hpp"
#include "testutil.hpp"

using tulotest::Bytes;
using tulotest::fromHex;
using tulotest::hex;
using tulotest::MessageCapture;
using tulotest::MoviePtr;
using tulotest::movieBytes;
using tulotest::newFakeCharacter;

namespace {

// Prefix, RECT (0, 6400, 0, 4800), rate 12.0, one frame, white background,
// one show-frame tag, end tag.
constexpr char kEmptyMovie[] =
    "46 57 53 05 1D 00 00 00 70 00 0C 80 00 00 96 00 00 0C 01 00 43 02 FF FF FF 40 00 00 00";

class MovieTest : public testing::Test {
 protected:
  void SetUp() override { tulotest::resetLibrary(); }
  void TearDown() override {
    for (SWFCharacter c : characters_) destroySWFBlock(&c->block);
    Tulo_init();
  }
  // A caller-owned fake character, destroyed after the movie.
  SWFCharacter character(SWFBlocktype type = SWF_DEFINESHAPE) {
    characters_.push_back(newFakeCharacter(type));
    return characters_.back();
  }
  std::vector<SWFCharacter> characters_;
};

TEST_F(MovieTest, EmptyMovieIs29Bytes) {
  MoviePtr movie(newSWFMovie());
  EXPECT_EQ(hex(movieBytes(movie.get())), kEmptyMovie);
}

TEST_F(MovieTest, Settings) {
  struct Case { const char *name; void (*set)(SWFMovie); const char *hex; };
  const Case cases[] = {
      // floor(29.97 * 256) = floor(7672.32) = 7672 = 0x1DF8
      {"rate 29.97", [](SWFMovie m) { SWFMovie_setRate(m, 29.97f); },
       "46 57 53 05 1D 00 00 00 70 00 0C 80 00 00 96 00 F8 1D 01 00 43 02 FF FF FF 40 00 00 00"},
      // (0, 11000, 0, 8000): width 15, 65 bits
      {"550 x 400", [](SWFMovie m) { SWFMovie_setDimension(m, 550, 400); },
       "46 57 53 05 1E 00 00 00 78 00 05 5F 00 00 0F A0 00 00 0C 01 00 43 02 FF FF FF 40 00 00 00"},
      {"background low bits", [](SWFMovie m) { SWFMovie_setBackground(m, 0x101, 2, -1); },
       "46 57 53 05 1D 00 00 00 70 00 0C 80 00 00 96 00 00 0C 01 00 43 02 01 02 FF 40 00 00 00"},
      // 24 << 6 = 0x600: the protect tag at the current position
      {"protect", [](SWFMovie m) { SWFMovie_protect(m); },
       "46 57 53 05 1F 00 00 00 70 00 0C 80 00 00 96 00 00 0C 01 00 43 02 FF FF FF 00 06 40 00 00 00"},
      {"two frames", [](SWFMovie m) { SWFMovie_setNumberOfFrames(m, 2); },
       "46 57 53 05 1F 00 00 00 70 00 0C 80 00 00 96 00 00 0C 02 00 43 02 FF FF FF 40 00 40 00 00 00"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MoviePtr movie(newSWFMovie());
    c.set(movie.get());
    EXPECT_EQ(hex(movieBytes(movie.get())), c.hex);
  }
}

// The header's rate (8.8) and frame count are UI16s: values beyond are
// pinned with a warning, never wrapped (300 fps would play at 44, -1 at
// 255, 65536 frames would be counted as 0).  Each row gives the header up
// to the background tag and the number of show-frame tags that follow it.
TEST_F(MovieTest, HeaderFieldsAtTheirLimits) {
  struct Case {
    const char *name;
    void (*set)(SWFMovie);
    const char *header;  // with one frame: from the rate on
    int frames;
    const char *warning;
    const char *error;
  };
  // prefix, RECT (0, 6400, 0, 4800); then rate, count and the background tag
  constexpr char kHeader29[] = "46 57 53 05 1D 00 00 00 70 00 0C 80 00 00 96 00 ";
  // 25 + 65535 * 2 + 2 = 131097 = 0x20019 bytes
  constexpr char kHeaderAllFrames[] = "46 57 53 05 19 00 02 00 70 00 0C 80 00 00 96 00 00 0C FF FF 43 02 FF FF FF";
  const Case cases[] = {
      // floor(255.99 * 256) = floor(65533.44) = 0xFFFD
      {"rate 255.99", [](SWFMovie m) { SWFMovie_setRate(m, 255.99f); },
       "FD FF 01 00 43 02 FF FF FF", 1, nullptr, nullptr},
      {"rate 256", [](SWFMovie m) { SWFMovie_setRate(m, 256); }, "FF FF 01 00 43 02 FF FF FF", 1,
       "SWFMovie_setRate: rate 256 is outside 0 to 255.996; 255.996 is used", nullptr},
      {"rate 300", [](SWFMovie m) { SWFMovie_setRate(m, 300); }, "FF FF 01 00 43 02 FF FF FF", 1,
       "SWFMovie_setRate: rate 300 is outside 0 to 255.996; 255.996 is used", nullptr},
      {"rate -1", [](SWFMovie m) { SWFMovie_setRate(m, -1); }, "00 00 01 00 43 02 FF FF FF", 1,
       "SWFMovie_setRate: rate -1 is outside 0 to 255.996; 0 is used", nullptr},
      {"rate 0", [](SWFMovie m) { SWFMovie_setRate(m, 0); }, "00 00 01 00 43 02 FF FF FF", 1, nullptr, nullptr},
      {"rate NaN", [](SWFMovie m) { SWFMovie_setRate(m, NAN); }, "00 0C 01 00 43 02 FF FF FF", 1, nullptr,
       "SWFMovie_setRate: a value is not a finite number; the call is ignored"},
      {"infinite width", [](SWFMovie m) { SWFMovie_setDimension(m, INFINITY, 10); },
       "00 0C 01 00 43 02 FF FF FF", 1, nullptr,
       "SWFMovie_setDimension: a value is not a finite number; the call is ignored"},
      {"NaN height", [](SWFMovie m) { SWFMovie_setDimension(m, 10, NAN); }, "00 0C 01 00 43 02 FF FF FF", 1,
       nullptr, "SWFMovie_setDimension: a value is not a finite number; the call is ignored"},
      {"65535 frames", [](SWFMovie m) { SWFMovie_setNumberOfFrames(m, 65535); }, kHeaderAllFrames, 65535,
       nullptr, nullptr},
      {"65536 frames", [](SWFMovie m) { SWFMovie_setNumberOfFrames(m, 65536); }, kHeaderAllFrames, 65535,
       "SWFMovie_setNumberOfFrames: 65536 frames is outside 0 to 65535; 65535 is used", nullptr},
      // 25 + 2 = 27 bytes: no frame at all
      {"-1 frames", [](SWFMovie m) { SWFMovie_setNumberOfFrames(m, -1); },
       "46 57 53 05 1B 00 00 00 70 00 0C 80 00 00 96 00 00 0C 00 00 43 02 FF FF FF", 0,
       "SWFMovie_setNumberOfFrames: -1 frames is outside 0 to 65535; 0 is used", nullptr},
      {"65535 frames shown", [](SWFMovie m) { for (int i = 0; i < 65535; ++i) SWFMovie_nextFrame(m); },
       kHeaderAllFrames, 65535, nullptr, nullptr},
      // reported once; the frames beyond are not added
      {"65537 frames shown", [](SWFMovie m) { for (int i = 0; i < 65537; ++i) SWFMovie_nextFrame(m); },
       kHeaderAllFrames, 65535, nullptr,
       "SWFMovie_nextFrame: a movie holds at most 65535 frames; later frames are not added"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MessageCapture capture;
    MoviePtr movie(newSWFMovie());
    c.set(movie.get());
    Bytes expected = fromHex(c.frames == 1 ? std::string(kHeader29) + c.header : std::string(c.header));
    for (int i = 0; i < c.frames; ++i) expected.insert(expected.end(), {0x40, 0x00});
    expected.insert(expected.end(), {0x00, 0x00});
    const Bytes file = movieBytes(movie.get());
    EXPECT_EQ(hex(Bytes(file.begin(), file.begin() + std::min<size_t>(file.size(), 25))),
              hex(Bytes(expected.begin(), expected.begin() + 25)));
    EXPECT_TRUE(file == expected) << file.size() << " bytes";
    using Messages = std::vector<std::string>;
    EXPECT_EQ(capture.warnings(), c.warning ? Messages{c.warning} : Messages{});
    EXPECT_EQ(capture.errors(), c.error ? Messages{c.error} : Messages{});
  }
}

// A show-frame tag that the host adds beyond the 65535th is not appended
// and stays the host's.
TEST_F(MovieTest, ShowFrameBeyondTheCountIsNotAppended) {
  MessageCapture capture;
  MoviePtr movie(newSWFMovie());
  for (int i = 0; i < 65535; ++i) SWFMovie_addBlock(movie.get(), newSWFShowFrameBlock());
  SWFBlock extra = newSWFShowFrameBlock();
  SWFMovie_addBlock(movie.get(), extra);
  EXPECT_FALSE(SWFBlock_isDefined(extra));
  destroySWFBlock(extra);
  const Bytes file = movieBytes(movie.get());
  EXPECT_EQ(file.size(), 131097u);
  EXPECT_EQ(hex(Bytes(file.begin() + 18, file.begin() + 20)), "FF FF");
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "SWFMovie_addBlock: a movie holds at most 65535 frames; later frames are not added");
}

// The block list writes a block once, so the count must take it once.
TEST_F(MovieTest, ShowFrameAddedTwiceCountsOnce) {
  MoviePtr movie(newSWFMovie());
  SWFBlock frame = newSWFShowFrameBlock();
  SWFMovie_addBlock(movie.get(), frame);
  SWFMovie_addBlock(movie.get(), frame);
  EXPECT_EQ(hex(movieBytes(movie.get())), kEmptyMovie);
}

// The second movie writes its own copy of the tag, and counts it.
TEST_F(MovieTest, ShowFrameAddedToTwoMoviesCountsInEach) {
  MoviePtr first(newSWFMovie());
  MoviePtr second(newSWFMovie());
  SWFBlock frame = newSWFShowFrameBlock();
  SWFMovie_addBlock(first.get(), frame);
  SWFMovie_addBlock(second.get(), frame);
  EXPECT_EQ(hex(movieBytes(first.get())), kEmptyMovie);
  EXPECT_EQ(hex(movieBytes(second.get())), kEmptyMovie);
}

TEST_F(MovieTest, VersionComesFromTheSettingAtCreation) {
  MoviePtr six(newSWFMovieWithVersion(6));
  EXPECT_EQ(movieBytes(six.get())[3], 6);
  Tulo_useSWFVersion(4);
  MoviePtr four(newSWFMovie());
  Tulo_useSWFVersion(6);
  EXPECT_EQ(movieBytes(four.get())[3], 4);
}

TEST_F(MovieTest, LabelAndThreeFrames) {
  MoviePtr movie(newSWFMovie());
  SWFMovie_setBackground(movie.get(), 0x33, 0x66, 0x99);
  SWFMovie_labelFrame(movie.get(), "start");
  for (int i = 0; i < 3; ++i) SWFMovie_nextFrame(movie.get());
  // 43 << 6 = 0xAC0 + 6: "start" and its terminator
  EXPECT_EQ(hex(movieBytes(movie.get())),
            "46 57 53 05 29 00 00 00 70 00 0C 80 00 00 96 00 00 0C 03 00 43 02 33 66 99 "
            "C6 0A 73 74 61 72 74 00 40 00 40 00 40 00 00 00");
}

TEST_F(MovieTest, FramePadding) {
  struct Case { int shown; int requested; int frames; };
  const Case cases[] = {{1, 3, 3}, {5, 3, 5}, {0, 1, 1}, {0, 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.shown);
    MoviePtr movie(newSWFMovie());
    for (int i = 0; i < c.shown; ++i) SWFMovie_nextFrame(movie.get());
    SWFMovie_setNumberOfFrames(movie.get(), c.requested);
    const Bytes file = movieBytes(movie.get());
    EXPECT_EQ(file[18], c.frames);  // UI16 frame count after RECT and rate
    EXPECT_EQ(file[19], 0);
    std::string tags = "43 02 FF FF FF";
    for (int i = 0; i < c.frames; ++i) tags += " 40 00";
    tags += " 00 00";
    EXPECT_EQ(hex(Bytes(file.begin() + 20, file.end())), tags);
  }
}

TEST_F(MovieTest, CompressedMovieInflatesToThePlainOne) {
  MoviePtr movie(newSWFMovie());
  const Bytes file = movieBytes(movie.get(), 6);
  ASSERT_GT(file.size(), 8u);
  // the length field holds the uncompressed length of the whole file
  EXPECT_EQ(hex(Bytes(file.begin(), file.begin() + 8)), "43 57 53 05 1D 00 00 00");
  EXPECT_EQ(hex(tulotest::uncompressSWF(file)), kEmptyMovie);
}

// zlib's own output for the 21 body bytes at `level`.
Bytes zlibCompressedEmptyMovie(int level) {
  const Bytes body = fromHex(kEmptyMovie);
  Bytes out(128);
  uLongf size = out.size();
  EXPECT_EQ(compress2(out.data(), &size, body.data() + 8, body.size() - 8, level), Z_OK);
  out.resize(size);
  Bytes file = fromHex("43 57 53 05 1D 00 00 00");
  file.insert(file.end(), out.begin(), out.end());
  return file;
}

TEST_F(MovieTest, LevelIsClamped) {
  struct Case { int level; int asLevel; };
  const Case cases[] = {{-5, -1}, {-1, -1}, {0, 0}, {9, 9}, {12, 9}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.level);
    MoviePtr movie(newSWFMovie());
    const Bytes file = movieBytes(movie.get(), c.level);
    if (c.asLevel < 0)
      EXPECT_EQ(hex(file), kEmptyMovie);
    else
      EXPECT_EQ(hex(file), hex(zlibCompressedEmptyMovie(c.asLevel)));
  }
}

TEST_F(MovieTest, LargerMovieCompresses) {
  MoviePtr movie(newSWFMovie());
  for (int i = 0; i < 2000; ++i) SWFMovie_labelFrame(movie.get(), "a label that repeats");
  const Bytes plainCopy = [] {
    MoviePtr m(newSWFMovie());
    for (int i = 0; i < 2000; ++i) SWFMovie_labelFrame(m.get(), "a label that repeats");
    return movieBytes(m.get());
  }();
  const Bytes file = movieBytes(movie.get(), 9);
  EXPECT_LT(file.size(), plainCopy.size() / 10);
  EXPECT_EQ(tulotest::uncompressSWF(file), plainCopy);
}

// A movie written again measures the tags it had then once more and adds
// those that came since: the length field covers them all.
TEST_F(MovieTest, WrittenAgainAfterMoreFrames) {
  MoviePtr movie(newSWFMovie());
  SWFMovie_labelFrame(movie.get(), "a");
  SWFMovie_nextFrame(movie.get());
  EXPECT_EQ(hex(movieBytes(movie.get())),
            "46 57 53 05 21 00 00 00 70 00 0C 80 00 00 96 00 00 0C 01 00 43 02 FF FF FF "
            "C2 0A 61 00 40 00 00 00");
  SWFMovie_labelFrame(movie.get(), "b");
  SWFMovie_nextFrame(movie.get());
  // 41 bytes, two frames: the first file's tags, its end tag, the new ones
  EXPECT_EQ(hex(movieBytes(movie.get())),
            "46 57 53 05 29 00 00 00 70 00 0C 80 00 00 96 00 00 0C 02 00 43 02 FF FF FF "
            "C2 0A 61 00 40 00 00 00 C2 0A 62 00 40 00 00 00");
}

// A run sink gets the bytes a byte sink gets: an uncompressed file as its
// tags are written (the long data of a bitmap in runs of its own), a
// compressed one whole.
TEST_F(MovieTest, RunSinkGetsTheBytesOfTheByteSink) {
  struct Case {
    const char *name;
    void (*build)(SWFMovie, std::vector<SWFBlock> &owned);
  };
  const Case cases[] = {
      {"empty", [](SWFMovie, std::vector<SWFBlock> &) {}},
      {"shapes placed over frames",
       [](SWFMovie m, std::vector<SWFBlock> &owned) {
         for (int i = 0; i < 300; ++i) {
           SWFShape s = newSWFShape();
           SWFShape_setLineStyle(s, 20, 0, 0, 0, 255);
           for (int e = 0; e < 1 + i % 40; ++e) SWFShape_drawScaledLine(s, 10 + e, e - 20);
           owned.push_back(SWFBLOCK(s));
           SWFDisplayItem_moveTo(SWFMovie_add(m, SWFBLOCK(s)), float(i), 0);
           if (i % 7 == 0) SWFMovie_nextFrame(m);
         }
       }},
      {"bitmaps of 100000 bytes of data between labels",
       [](SWFMovie m, std::vector<SWFBlock> &owned) {
         for (int i = 0; i < 3; ++i) {
           SWFMovie_labelFrame(m, "label");
           dbl_data data{};
           data.length = 100000;
           data.format = 5;
           data.width = data.height = 100;
           data.data = static_cast<byte *>(malloc(size_t(data.length)));
           for (int k = 0; k < data.length; ++k) data.data[k] = byte(k * 7 + i);
           SWFBlock bitmap = SWFBLOCK(newSWFDBLBitmapData_fromData(&data));
           owned.push_back(bitmap);
           SWFMovie_add(m, bitmap);
           SWFMovie_nextFrame(m);
         }
       }},
  };
  for (const Case &c : cases) {
    for (int level : {-1, 6}) {
      SCOPED_TRACE(std::string(c.name) + ", level " + std::to_string(level));
      Bytes bytes, runs;
      int bytesReturned = 0, runsReturned = 0;
      bool emptyRun = false;
      for (bool asRuns : {false, true}) {
        tulotest::resetLibrary();
        std::vector<SWFBlock> owned;
        MoviePtr movie(newSWFMovie());
        c.build(movie.get(), owned);
        if (asRuns) {
          struct Sink { Bytes *out; bool *empty; } sink{&runs, &emptyRun};
          runsReturned = SWFMovie_outputRuns(
              movie.get(),
              [](const unsigned char *b, int n, void *data) {
                auto *s = static_cast<Sink *>(data);
                if (n <= 0) *s->empty = true;
                s->out->insert(s->out->end(), b, b + n);
              },
              &sink, level);
        } else {
          bytes = movieBytes(movie.get(), level);
          bytesReturned = int(bytes.size());
        }
        movie.reset();
        for (SWFBlock b : owned) destroySWFBlock(b);
      }
      EXPECT_EQ(runs, bytes);
      EXPECT_EQ(runsReturned, bytesReturned);
      EXPECT_FALSE(emptyRun);
    }
  }
}

TEST_F(MovieTest, CharacterIsDefinedJustBeforeItsPlacement) {
  MoviePtr movie(newSWFMovie());
  SWFCharacter bitmap = character(SWF_DEFINELOSSLESS);  // id 1
  SWFCharacter shape = character();                     // id 2
  SWFCharacter_addDependency(shape, bitmap);
  SWFMovie_labelFrame(movie.get(), "");  // a tag before the frame boundary
  SWFDisplayItem item = SWFMovie_add(movie.get(), &shape->block);
  ASSERT_NE(item, nullptr);
  EXPECT_TRUE(SWFCharacter_isFinished(shape));
  SWFMovie_nextFrame(movie.get());
  const Bytes file = movieBytes(movie.get());
  // the label, the dependency at once (20 << 6 + 63, long form, length 3),
  // then at the boundary the shape, its placement, the show frame
  EXPECT_EQ(hex(Bytes(file.begin() + 25, file.end())),
            "C1 0A 00 3F 05 03 00 00 00 01 00 AB 83 00 02 00 AB 86 06 06 01 00 02 00 00 40 00 00 00");
}

TEST_F(MovieTest, MovedItemGetsAMoveTagInItsFrameOnly) {
  MoviePtr movie(newSWFMovie());
  SWFDisplayItem item = SWFMovie_add(movie.get(), &character()->block);
  SWFMovie_nextFrame(movie.get());
  SWFMovie_nextFrame(movie.get());
  SWFDisplayItem_moveTo(item, 10, 20);
  SWFMovie_nextFrame(movie.get());
  SWFMovie_remove(movie.get(), item);
  SWFMovie_nextFrame(movie.get());
  const Bytes file = movieBytes(movie.get());
  EXPECT_EQ(file[18], 4);
  EXPECT_EQ(hex(Bytes(file.begin() + 25, file.end())),
            "83 00 01 00 AB 86 06 06 01 00 01 00 00 40 00 "
            "40 00 "
            "87 06 05 01 00 14 64 32 00 40 00 "  // move and matrix (200, 400)
            "02 07 01 00 40 00 "
            "00 00");
}

TEST_F(MovieTest, NonCharacterBlockIsAppendedOnce) {
  MoviePtr movie(newSWFMovie());
  SWFOutput code = newSWFOutput();
  SWFOutput_writeUInt8(code, 0);
  SWFAction action = newSWFOutputBlock(code, SWF_DOACTION);
  EXPECT_EQ(SWFMovie_add(movie.get(), &action->block), nullptr);
  EXPECT_EQ(SWFMovie_add(movie.get(), &action->block), nullptr);
  EXPECT_EQ(SWFMovie_add(movie.get(), nullptr), nullptr);
  const Bytes file = movieBytes(movie.get());
  // 12 << 6 + 1: one DoAction (owned by the movie's block list from now on)
  EXPECT_EQ(hex(Bytes(file.begin() + 25, file.end())), "01 03 00 40 00 00 00");
}

TEST_F(MovieTest, FontPlaceholderBringsItsDependencies) {
  MoviePtr movie(newSWFMovie());
  SWFCharacter imports = newFakeCharacter(SWF_DEFINEFONT2);  // id 1; owned by the list once added
  SWFCharacter font = newFakeCharacter(SWF_DEFINEFONT);      // id 2; likewise
  SWFCharacter text = character(SWF_DEFINETEXT);             // id 3
  SWFCharacter_addDependency(font, imports);
  SWFCharacter_addDependency(text, font);
  SWFMovie_add(movie.get(), &text->block);
  SWFMovie_nextFrame(movie.get());
  const Bytes file = movieBytes(movie.get());
  // 48 << 6 = 0xC00, 10 << 6 = 0x280, 11 << 6 = 0x2C0
  EXPECT_EQ(hex(Bytes(file.begin() + 25, file.end())),
            "03 0C 01 00 AB 83 02 02 00 AB C3 02 03 00 AB 86 06 06 01 00 03 00 00 40 00 00 00");
}

TEST_F(MovieTest, ExportsGoAtTheEndOnce) {
  MoviePtr movie(newSWFMovie());
  SWFCharacter shape = character();                 // id 1: not exportable
  SWFCharacter clip = character(SWF_DEFINESPRITE);  // id 2: never placed
  SWFMovie_addExport(movie.get(), &shape->block, "s");
  SWFMovie_addExport(movie.get(), &clip->block, "c");
  Bytes first = movieBytes(movie.get());
  // 39 << 6 = 0x9C0 + 3: the clip's definition; 56 << 6 = 0xE00 + 6: one
  // export, id 2, "c"; then the padded frame and the end tag
  EXPECT_EQ(hex(first),
            "46 57 53 05 2A 00 00 00 70 00 0C 80 00 00 96 00 00 0C 01 00 43 02 FF FF FF "
            "C3 09 02 00 AB 06 0E 01 00 02 00 63 00 40 00 00 00");
  // A second file repeats the tags behind a second end tag; no new export.
  EXPECT_EQ(hex(movieBytes(movie.get())),
            "46 57 53 05 2C 00 00 00 70 00 0C 80 00 00 96 00 00 0C 01 00 43 02 FF FF FF "
            "C3 09 02 00 AB 06 0E 01 00 02 00 63 00 40 00 00 00 00 00");
}

TEST_F(MovieTest, OutputTwiceAddsAnEndTag) {
  MoviePtr movie(newSWFMovie());
  movieBytes(movie.get());
  EXPECT_EQ(hex(movieBytes(movie.get())),
            "46 57 53 05 1F 00 00 00 70 00 0C 80 00 00 96 00 00 0C 01 00 43 02 FF FF FF 40 00 00 00 00 00");
}

TEST_F(MovieTest, FrameTooLargeIsReportedAndTheFileStaysConsistent) {
  MessageCapture capture;
  MoviePtr movie(newSWFMovie());
  SWFMovie_setDimension(movie.get(), 1e8f, 1);  // 2e9 twips
  EXPECT_EQ(hex(movieBytes(movie.get())),
            "46 57 53 05 16 00 00 00 00 00 0C 01 00 43 02 FF FF FF 40 00 00 00");
  ASSERT_EQ(capture.errors().size(), 1u);
  EXPECT_EQ(capture.errors()[0], "SWFRect too large for file format");
}

// The last id, 65535, is written like any other.  A character made after
// it has no id: adding it reports, its item places nothing, and defining it
// as a clip's member writes no tag.
TEST_F(MovieTest, CharacterWithoutAnIdIsNeverWritten) {
  MessageCapture capture;
  SWF_gNumCharacters = 65533;
  SWFMovieClip clip = newSWFMovieClip();  // id 65534
  SWFCharacter last = character();        // id 65535
  SWFCharacter none = character();        // no id left
  EXPECT_EQ(SWFCharacter_getID(none), 0);
  {
    MoviePtr movie(newSWFMovie());
    SWFDisplayItem inClip = SWFMovieClip_add(clip, &none->block);
    ASSERT_NE(inClip, nullptr);
    SWFDisplayItem_moveTo(inClip, 1, 1);
    SWFMovie_add(movie.get(), &last->block);
    SWFDisplayItem item = SWFMovie_add(movie.get(), &none->block);
    ASSERT_NE(item, nullptr);
    SWFDisplayItem_moveTo(item, 1, 1);
    SWFDisplayItem_setName(item, "n");
    SWFMovie_add(movie.get(), reinterpret_cast<SWFBlock>(clip));  // defines none, a clip member
    SWFMovie_nextFrame(movie.get());
    SWFDisplayItem_moveTo(item, 2, 2);
    EXPECT_EQ(hex(movieBytes(movie.get())),
              "46 57 53 05 3C 00 00 00 70 00 0C 80 00 00 96 00 00 0C 01 00 43 02 FF FF FF "
              "83 00 FF FF AB 86 06 06 01 00 FF FF 00 "      // id 65535 at depth 1
              "C8 09 FE FF 01 00 40 00 00 00 "                // the clip: one empty frame
              "86 06 06 02 00 FE FF 00 40 00 00 00");        // at depth 2
  }
  destroySWFMovieClip(clip);
  const std::vector<std::string> expected = {
      "No character id is left (ids run from 1 to 65535 until Tulo_init); "
      "the new character has none and is never written",
      "SWFDisplayList_add: the character has no id; it is not placed",
      "SWFDisplayList_add: the character has no id; it is not placed",
  };
  EXPECT_EQ(capture.errors(), expected);
}

// An export names a character by id: one without an id is not listed.
TEST_F(MovieTest, ClipWithoutAnIdIsNotExported) {
  SWF_gNumCharacters = 65535;
  MessageCapture capture;
  SWFMovieClip clip = newSWFMovieClip();  // no id left
  MoviePtr movie(newSWFMovie());
  SWFMovie_addExport(movie.get(), reinterpret_cast<SWFBlock>(clip), "clip");
  EXPECT_EQ(hex(movieBytes(movie.get())), kEmptyMovie);
  ASSERT_EQ(capture.errors().size(), 2u);
  EXPECT_EQ(capture.errors()[1], "SWFMovie_addExport: the character has no id; it is not exported");
  movie.reset();
  destroySWFMovieClip(clip);
}

class MovieSaveTest : public MovieTest {};

TEST_F(MovieSaveTest, WritesTheFile) {
  const std::string dir = tulotest::scratchDir("movie_save");
  MoviePtr movie(newSWFMovie());
  EXPECT_EQ(SWFMovie_save(movie.get(), (dir + "/empty.swf").c_str(), -1), 29);
  EXPECT_EQ(hex(tulotest::readFile(dir + "/empty.swf")), kEmptyMovie);
  // Saving again writes the tags again behind a second end tag.
  EXPECT_EQ(SWFMovie_save(movie.get(), (dir + "/again.swf").c_str(), -1), 31);
  EXPECT_EQ(hex(tulotest::readFile(dir + "/again.swf")),
            "46 57 53 05 1F 00 00 00 70 00 0C 80 00 00 96 00 00 0C 01 00 43 02 FF FF FF 40 00 00 00 00 00");
}

TEST_F(MovieSaveTest, CompressedSaveReturnsTheFileSize) {
  const std::string dir = tulotest::scratchDir("movie_save_compressed");
  MoviePtr movie(newSWFMovie());
  const int size = SWFMovie_save(movie.get(), (dir + "/c.swf").c_str(), 9);
  const Bytes file = tulotest::readFile(dir + "/c.swf");
  EXPECT_EQ(size, static_cast<int>(file.size()));
  EXPECT_EQ(hex(tulotest::uncompressSWF(file)), kEmptyMovie);
}

// The default error handler ends the process in the middle of the save:
// the file is built before it is opened, so no empty or partial file stays.
TEST(MovieSaveDeathTest, ErrorWhileBuildingLeavesNoFile) {
  const std::string path = tulotest::scratchDir("movie_save_error") + "/big.swf";
  EXPECT_EXIT(
      {
        SWFMovie movie = newSWFMovie();
        SWFMovie_setDimension(movie, 1e8f, 1);  // 2e9 twips: too large for a RECT
        SWFMovie_save(movie, path.c_str(), -1);
      },
      testing::ExitedWithCode(1), "SWFRect too large for file format");
  EXPECT_EQ(std::fopen(path.c_str(), "rb"), nullptr);
}

TEST_F(MovieSaveTest, FailuresReturnMinusOne) {
  const std::string dir = tulotest::scratchDir("movie_save_fail");
  struct Case { const char *name; std::string path; };
  const Case cases[] = {
      {"cannot be opened", dir + "/missing/dir/x.swf"},
      {"a directory", dir},
      {"device full", "/dev/full"},  // opens, but writing or closing fails
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    MessageCapture capture;
    MoviePtr movie(newSWFMovie());
    EXPECT_EQ(SWFMovie_save(movie.get(), c.path.c_str(), -1), -1);
    EXPECT_TRUE(capture.errors().empty());
  }
}


// ---- characters, actions and clips shared between movies ----------------

class SharedBetweenMoviesTest : public tulotest::FreshLibraryTest {};

// One shape (with a bitmap fill, so a dependency) and one action added to
// two movies: each file defines both characters and holds the action, and
// the files are the same.  The action belongs to the first movie's list;
// the second one keeps a copy, so either movie may go first.
TEST_F(SharedBetweenMoviesTest, OneShapeAndOneActionInTwoMovies) {
  for (bool destroyFirstEarly : {false, true}) {
    SCOPED_TRACE(destroyFirstEarly ? "first movie destroyed before the second is written" : "both alive");
    tulotest::resetLibrary();
    SWFBitmap bitmap = tulotest::makeSolidBitmap(2, 2, 0xFFFF0000);  // id 1
    SWFShape shape = newSWFShape();                                   // id 2
    SWFShape_addBitmapFillStyle(shape, bitmap, 0x40);
    SWFAction action = newSWFAction();
    SWFOutput_writeUInt8(SWFOutputBlock_getOutput(action), 0);
    MoviePtr first(newSWFMovie());
    MoviePtr second(newSWFMovie());
    for (SWFMovie m : {first.get(), second.get()}) {
      SWFMovie_add(m, SWFBLOCK(shape));
      SWFMovie_add(m, SWFBLOCK(action));
      SWFMovie_nextFrame(m);
    }
    const Bytes firstFile = movieBytes(first.get());
    if (destroyFirstEarly) first.reset();  // releases the action
    const Bytes secondFile = movieBytes(second.get());
    EXPECT_TRUE(tulotest::wellFormedMovie(firstFile));
    EXPECT_TRUE(tulotest::wellFormedMovie(secondFile));
    EXPECT_EQ(tulotest::codesOf(tulotest::fileTags(secondFile)),
              (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_DEFINELOSSLESS, SWF_DOACTION, SWF_DEFINESHAPE3,
                                SWF_PLACEOBJECT2, SWF_SHOWFRAME, SWF_END}));
    EXPECT_EQ(hex(secondFile), hex(firstFile));
    second.reset();
    first.reset();
    destroySWFShape(shape);
    destroySWFBitmap(bitmap);
  }
}

// The same action added twice to one movie is there once; added to a
// second movie, once there too.
TEST_F(SharedBetweenMoviesTest, ActionAddedTwiceToEachMovie) {
  SWFAction action = newSWFAction();
  SWFOutput_writeUInt8(SWFOutputBlock_getOutput(action), 0);
  MoviePtr first(newSWFMovie());
  MoviePtr second(newSWFMovie());
  SWFMovie_add(first.get(), SWFBLOCK(action));
  SWFMovie_add(first.get(), SWFBLOCK(action));
  SWFMovie_add(second.get(), SWFBLOCK(action));
  // 12 << 6 + 1: the DoAction with its one byte
  for (SWFMovie m : {first.get(), second.get()}) {
    const Bytes file = movieBytes(m);
    EXPECT_EQ(hex(Bytes(file.begin() + 25, file.end())), "01 03 00 40 00 00 00");
  }
}

// The clip-action layout (16- or 32-bit event flags) follows the version of
// the movie written, not the process-wide setting.
TEST_F(SharedBetweenMoviesTest, ClipActionLayoutFollowsTheMovieVersion) {
  struct Case { int process; int movie; const char *hex; };
  const Case cases[] = {
      // DefineSprite 39 << 6 | 8: id 1, one frame, show-frame, end; then
      // PlaceObject2 (26 << 6 | 25): flags 86, depth 1, id 1, identity, and
      // the clip actions: reserved, all events, events, size 1, code 00, end
      {5, 6,
       "46 57 53 06 42 00 00 00 70 00 0C 80 00 00 96 00 00 0C 01 00 43 02 FF FF FF "
       "C8 09 01 00 01 00 40 00 00 00 "
       "99 06 86 01 00 01 00 00 00 00 01 00 00 00 01 00 00 00 01 00 00 00 00 00 00 00 00 "
       "40 00 00 00"},
      // 26 << 6 | 19: the same with 16-bit event flags
      {6, 5,
       "46 57 53 05 3C 00 00 00 70 00 0C 80 00 00 96 00 00 0C 01 00 43 02 FF FF FF "
       "C8 09 01 00 01 00 40 00 00 00 "
       "93 06 86 01 00 01 00 00 00 00 01 00 01 00 01 00 00 00 00 00 00 "
       "40 00 00 00"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "process " << c.process << ", movie " << c.movie);
    tulotest::resetLibrary();
    Tulo_useSWFVersion(c.process);
    MoviePtr movie(newSWFMovieWithVersion(c.movie));
    SWFMovieClip clip = newSWFMovieClip();
    SWFMovieClip_nextFrame(clip);
    SWFAction action = newSWFAction();
    SWFOutput_writeUInt8(SWFOutputBlock_getOutput(action), 0);
    SWFDisplayItem item = SWFMovie_add(movie.get(), SWFBLOCK(clip));
    SWFDisplayItem_addAction(item, action, 0x01);
    SWFMovie_nextFrame(movie.get());
    const Bytes file = movieBytes(movie.get());
    EXPECT_EQ(hex(file), c.hex);
    EXPECT_TRUE(tulotest::wellFormedMovie(file));
    movie.reset();
    destroySWFMovieClip(clip);
    destroySWFAction(action);
  }
}

// A clip is completed by the first movie written that shows it.  A movie of
// another version gets the same bytes, and a warning; but clip actions laid
// out on the other side of version 6 (16-bit event flags before, 32-bit
// from it) would be misread there, so that movie gets an empty clip of the
// same id instead.  Both files are well formed.
TEST_F(SharedBetweenMoviesTest, ClipWrittenForAnotherVersionKeepsItsBytes) {
  struct Row {
    const char *name;
    int first, second;  // the versions of the movies, in the order written
    bool clipActions;   // on the shape the clip shows
    bool sameBytes;     // else the second file's clip is empty
    const char *warning;
  };
  const Row rows[] = {
    {"no clip actions", 5, 6, false, true,
     "SWFMovie_output: the movie clip with id 2 was written for version 5 and keeps that layout "
     "in this version-6 movie"},
    {"clip actions of the same layout", 5, 4, true, true,
     "SWFMovie_output: the movie clip with id 2 was written for version 5 and keeps that layout "
     "in this version-4 movie"},
    {"16-bit clip actions in a version-6 movie", 5, 6, true, false,
     "SWFMovie_output: the movie clip with id 2 was written for version 5, whose clip actions a "
     "version-6 movie cannot read; it is written empty here"},
    {"32-bit clip actions in a version-5 movie", 6, 5, true, false,
     "SWFMovie_output: the movie clip with id 2 was written for version 6, whose clip actions a "
     "version-5 movie cannot read; it is written empty here"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    tulotest::resetLibrary();
    MessageCapture capture;
    SWFShape shape = newSWFShape();         // id 1
    SWFMovieClip clip = newSWFMovieClip();  // id 2
    SWFDisplayItem inner = SWFMovieClip_add(clip, SWFBLOCK(shape));
    SWFAction action = newSWFAction();
    SWFOutput_writeUInt8(SWFOutputBlock_getOutput(action), 0);
    if (row.clipActions) SWFDisplayItem_addAction(inner, action, 0x01);
    SWFMovieClip_nextFrame(clip);
    MoviePtr first(newSWFMovieWithVersion(row.first));
    MoviePtr second(newSWFMovieWithVersion(row.second));
    SWFMovie_add(first.get(), SWFBLOCK(clip));
    SWFMovie_add(second.get(), SWFBLOCK(clip));
    const Bytes firstFile = movieBytes(first.get());
    EXPECT_TRUE(capture.warnings().empty());
    const Bytes secondFile = movieBytes(second.get());
    EXPECT_EQ(capture.warnings(), std::vector<std::string>{row.warning});
    EXPECT_TRUE(tulotest::wellFormedMovie(firstFile));
    EXPECT_TRUE(tulotest::wellFormedMovie(secondFile));
    const auto firstTags = tulotest::fileTags(firstFile), secondTags = tulotest::fileTags(secondFile);
    ASSERT_EQ(firstTags.size(), 6u);  // background, shape, sprite, placement, frame, end
    ASSERT_EQ(secondTags.size(), 6u);
    EXPECT_EQ(secondTags[2].code, SWF_DEFINESPRITE);
    // An empty clip: id 2, one frame, ShowFrame, End.
    EXPECT_EQ(hex(secondTags[2].body), row.sameBytes ? hex(firstTags[2].body) : "02 00 01 00 40 00 00 00");
    // Written again, the second movie keeps its clip (and adds an end tag).
    const auto again = tulotest::fileTags(movieBytes(second.get()));
    ASSERT_EQ(again.size(), 7u);
    EXPECT_EQ(hex(again[2].body), hex(secondTags[2].body));
    second.reset();
    first.reset();
    destroySWFMovieClip(clip);
    destroySWFShape(shape);
    destroySWFAction(action);
  }
}

// Version-6 players read names and labels as UTF-8.  Other bytes are
// written as given, with a warning.
TEST_F(SharedBetweenMoviesTest, NamesThatAreNotUtf8) {
  struct Case {
    const char *name;
    int version;
    void (*build)(SWFMovie, SWFMovieClip);
    const char *written;  // the string's bytes, as they must stand in the file
    const char *warning;  // or null
  };
  const Case cases[] = {
      {"frame label, version 6", 6, [](SWFMovie m, SWFMovieClip) { SWFMovie_labelFrame(m, "caf\xE9"); },
       "63 61 66 E9 00",
       "SWFMovie_labelFrame: the frame label \"caf\xE9\" is not UTF-8, which version-6 players expect; it "
       "is written as given"},
      {"frame label, version 5", 5, [](SWFMovie m, SWFMovieClip) { SWFMovie_labelFrame(m, "caf\xE9"); },
       "63 61 66 E9 00", nullptr},
      {"UTF-8 frame label, version 6", 6,
       [](SWFMovie m, SWFMovieClip) { SWFMovie_labelFrame(m, "caf\xC3\xA9"); }, "63 61 66 C3 A9 00", nullptr},
      {"overlong form, version 6", 6, [](SWFMovie m, SWFMovieClip) { SWFMovie_labelFrame(m, "\xC0\xAF"); },
       "C0 AF 00",
       "SWFMovie_labelFrame: the frame label \"\xC0\xAF\" is not UTF-8, which version-6 players expect; it "
       "is written as given"},
      {"label in a clip, version 6", 6, [](SWFMovie, SWFMovieClip c) { SWFMovieClip_labelFrame(c, "\xFF"); },
       "FF 00",
       "SWFMovie_labelFrame: the frame label \"\xFF\" is not UTF-8, which version-6 players expect; it is "
       "written as given"},
      {"instance name, version 6", 6,
       [](SWFMovie m, SWFMovieClip c) { SWFDisplayItem_setName(SWFMovie_add(m, SWFBLOCK(c)), "n\x80"); },
       "6E 80 00",
       "SWFPlaceObject2Block_setName: the instance name \"n\x80\" is not UTF-8, which version-6 players "
       "expect; it is written as given"},
      {"export name, version 6", 6, [](SWFMovie m, SWFMovieClip c) { SWFMovie_addExport(m, SWFBLOCK(c), "x\xF5"); },
       "78 F5 00",
       "SWFMovie_addExport: the export name \"x\xF5\" is not UTF-8, which version-6 players expect; it is "
       "written as given"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tulotest::resetLibrary();
    MessageCapture capture;
    MoviePtr movie(newSWFMovieWithVersion(c.version));
    SWFMovieClip clip = newSWFMovieClip();
    c.build(movie.get(), clip);
    SWFMovieClip_nextFrame(clip);
    SWFMovie_add(movie.get(), SWFBLOCK(clip));
    SWFMovie_nextFrame(movie.get());
    const Bytes file = movieBytes(movie.get());
    EXPECT_NE(hex(file).find(c.written), std::string::npos);
    EXPECT_TRUE(tulotest::wellFormedMovie(file));
    EXPECT_TRUE(capture.errors().empty());
    if (c.warning) {
      ASSERT_EQ(capture.warnings().size(), 1u);
      EXPECT_EQ(capture.warnings()[0], c.warning);
    } else {
      EXPECT_TRUE(capture.warnings().empty());
    }
    movie.reset();
    destroySWFMovieClip(clip);
  }
}

}  // namespace
