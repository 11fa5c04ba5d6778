// Exports and imports of a movie: whole files, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakecharacter.hpp"
#include "fontfixtures.hpp"
#include "movie.h"
#include "swfcheck.hpp"
#include "testutil.hpp"

using tulotest::Bytes;
using tulotest::hex;
using tulotest::MessageCapture;
using tulotest::MoviePtr;
using tulotest::movieBytes;

namespace {

// The default header (prefix, frame, rate, count) and the background tag.
constexpr size_t kHeaderSize = 25;

std::string tagsHex(const Bytes &file) { return hex(Bytes(file.begin() + kHeaderSize, file.end())); }

// The characters a test makes and owns; declared before the movies, so they
// outlive them.
class Owned {
 public:
  ~Owned() {
    for (SWFBlock b : blocks_) destroySWFBlock(b);
  }
  SWFCharacter import(SWFMovie movie, const char *file, const char *name) {
    return keep(SWFMovie_importCharacter(movie, file, name));
  }
  SWFMovieClip clip() { return reinterpret_cast<SWFMovieClip>(keep(SWFCHARACTER(newSWFMovieClip()))); }
  SWFTextField field() { return reinterpret_cast<SWFTextField>(keep(SWFCHARACTER(newSWFTextField()))); }

 private:
  SWFCharacter keep(SWFCharacter c) {
    blocks_.push_back(&c->block);
    return c;
  }
  std::vector<SWFBlock> blocks_;
};

class MovieImportsTest : public testing::Test {
 protected:
  void SetUp() override { tulotest::resetLibrary(); }
  void TearDown() override { Tulo_init(); }
};

// Tags used below:
//   ImportAssets 57 << 6 = 0xE40 + length
//   PlaceObject2 of id i at depth d: 86 06 06 <d> 00 <i> 00 00 (character, identity matrix)
//   ShowFrame 40 00, End 00 00
TEST_F(MovieImportsTest, ImportTagsStandBeforeTheirPlaceholders) {
  struct Case { const char *name; void (*build)(SWFMovie, Owned &); const char *tags; };
  const Case cases[] = {
      // One tag for the file, with the ids the placeholders got; the
      // placeholders themselves write nothing.
      {"one file, two names",
       [](SWFMovie m, Owned &o) {
         SWFCharacter a = o.import(m, "lib.swf", "a");  // id 1
         SWFCharacter b = o.import(m, "lib.swf", "b");  // id 2
         SWFMovie_add(m, SWFBLOCK(a));
         SWFMovie_add(m, SWFBLOCK(b));
       },
       // + 18: "lib.swf", 2 items, (1, "a"), (2, "b")
       "52 0E 6C 69 62 2E 73 77 66 00 02 00 01 00 61 00 02 00 62 00 "
       "86 06 06 01 00 01 00 00 86 06 06 02 00 02 00 00 40 00 00 00"},
      {"two files",
       [](SWFMovie m, Owned &o) {
         SWFMovie_add(m, SWFBLOCK(o.import(m, "a.swf", "x")));
         SWFMovie_add(m, SWFBLOCK(o.import(m, "b.swf", "y")));
       },
       "4C 0E 61 2E 73 77 66 00 01 00 01 00 78 00 4C 0E 62 2E 73 77 66 00 01 00 02 00 79 00 "
       "86 06 06 01 00 01 00 00 86 06 06 02 00 02 00 00 40 00 00 00"},
      // The tag comes before the clip that shows the placeholder: 39 << 6 =
      // 0x9C0 + 16, id 2, one frame placing id 1.
      {"in a clip",
       [](SWFMovie m, Owned &o) {
         SWFCharacter a = o.import(m, "lib.swf", "a");
         SWFMovieClip clip = o.clip();
         SWFMovieClip_add(clip, SWFBLOCK(a));
         SWFMovieClip_nextFrame(clip);
         SWFMovie_add(m, SWFBLOCK(clip));
       },
       "4E 0E 6C 69 62 2E 73 77 66 00 01 00 01 00 61 00 "
       "D0 09 02 00 01 00 86 06 06 01 00 01 00 00 40 00 00 00 86 06 06 01 00 02 00 00 40 00 00 00"},
      // A clip defined before it was given the placeholder: the tag (and the
      // placeholder) are put in front of the clip when the file is written.
      {"given to a clip already defined",
       [](SWFMovie m, Owned &o) {
         SWFMovieClip clip = o.clip();  // id 1
         SWFMovie_add(m, SWFBLOCK(clip));
         SWFMovie_nextFrame(m);
         SWFMovieClip_add(clip, SWFBLOCK(o.import(m, "lib.swf", "a")));  // id 2
         SWFMovieClip_nextFrame(clip);
       },
       "4E 0E 6C 69 62 2E 73 77 66 00 01 00 02 00 61 00 "
       "D0 09 01 00 01 00 86 06 06 01 00 02 00 00 40 00 00 00 86 06 06 01 00 01 00 00 40 00 40 00 00 00"},
      // A tag that no placed character needs is not written.
      {"never placed", [](SWFMovie m, Owned &o) { o.import(m, "lib.swf", "a"); }, "40 00 00 00"},
      // A text field that uses a font placeholder has the import tag and the
      // placeholder before it.  The field: 37 << 6 = 0x940 + 28, id 2, RECT
      // (-40, 40, -40, 280), flags 0x302D, font 1 height 240, opaque black,
      // the default layout, no variable name.
      {"font placeholder of a field",
       [](SWFMovie m, Owned &o) {
         SWFFontCharacter font = SWFMovie_importFont(m, "fonts.swf", "Sans");  // id 1, the movie's
         SWFTextField field = o.field();                                      // id 2
         SWFTextField_setFont(field, SWFBLOCK(font));
         SWFMovie_add(m, SWFBLOCK(field));
       },
       "53 0E 66 6F 6E 74 73 2E 73 77 66 00 01 00 01 00 53 61 6E 73 00 "
       "5C 09 02 00 57 B0 14 7B 08 C0 2D 30 01 00 F0 00 00 00 00 FF 00 00 00 00 00 00 00 28 00 00 "
       "86 06 06 01 00 02 00 00 40 00 00 00"},
      // Registered in the frame after the placeholder was placed, the asset
      // still reaches the tag, which is completed with the file.
      {"registered after the tag was appended",
       [](SWFMovie m, Owned &o) {
         SWFMovie_add(m, SWFBLOCK(o.import(m, "lib.swf", "a")));
         SWFMovie_nextFrame(m);
         SWFMovie_add(m, SWFBLOCK(o.import(m, "lib.swf", "b")));
       },
       "52 0E 6C 69 62 2E 73 77 66 00 02 00 01 00 61 00 02 00 62 00 "
       "86 06 06 01 00 01 00 00 40 00 86 06 06 02 00 02 00 00 40 00 00 00"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tulotest::resetLibrary();
    MessageCapture capture;
    Owned owned;
    MoviePtr movie(newSWFMovie());
    c.build(movie.get(), owned);
    SWFMovie_nextFrame(movie.get());
    const Bytes file = movieBytes(movie.get());
    EXPECT_EQ(tagsHex(file), c.tags);
    EXPECT_TRUE(tulotest::wellFormedMovie(file));
    EXPECT_TRUE(capture.errors().empty());
    EXPECT_TRUE(capture.warnings().empty());
  }
}

// A placeholder that movie A made, shown in movie B (directly or in a clip),
// is imported by B as well, with a tag of B's own; A's tag stays A's.
TEST_F(MovieImportsTest, PlaceholderOfAnotherMovieIsImportedThereToo) {
  Owned owned;
  MoviePtr a(newSWFMovie());
  MoviePtr b(newSWFMovie());
  SWFCharacter p = owned.import(a.get(), "lib.swf", "a");      // id 1, A's
  SWFCharacter q = owned.import(b.get(), "lib.swf", "other");  // id 2, B's
  SWFMovieClip clip = owned.clip();                            // id 3
  SWFMovieClip_add(clip, SWFBLOCK(p));
  SWFMovieClip_nextFrame(clip);
  SWFMovie_add(a.get(), SWFBLOCK(p));
  SWFMovie_add(b.get(), SWFBLOCK(q));
  SWFMovie_add(b.get(), SWFBLOCK(clip));
  SWFMovie_nextFrame(a.get());
  SWFMovie_nextFrame(b.get());
  const Bytes fileB = movieBytes(b.get());
  // + 22: "lib.swf", (2, "other"), (1, "a"); then the clip placing id 1
  EXPECT_EQ(tagsHex(fileB),
            "56 0E 6C 69 62 2E 73 77 66 00 02 00 02 00 6F 74 68 65 72 00 01 00 61 00 "
            "86 06 06 01 00 02 00 00 D0 09 03 00 01 00 86 06 06 01 00 01 00 00 40 00 00 00 "
            "86 06 06 02 00 03 00 00 40 00 00 00");
  EXPECT_TRUE(tulotest::wellFormedMovie(fileB));
  const Bytes fileA = movieBytes(a.get());
  EXPECT_EQ(tagsHex(fileA), "4E 0E 6C 69 62 2E 73 77 66 00 01 00 01 00 61 00 86 06 06 01 00 01 00 00 40 00 00 00");
  EXPECT_TRUE(tulotest::wellFormedMovie(fileA));
}

// Writing fixes the tag: what is registered afterwards goes into a new tag
// for the file.  A placeholder written once can still be placed again.
TEST_F(MovieImportsTest, AssetsRegisteredAfterWritingGetANewTag) {
  Owned owned;
  MoviePtr movie(newSWFMovie());
  SWFCharacter a = owned.import(movie.get(), "lib.swf", "a");
  SWFMovie_add(movie.get(), SWFBLOCK(a));
  SWFMovie_nextFrame(movie.get());
  const std::string first = "4E 0E 6C 69 62 2E 73 77 66 00 01 00 01 00 61 00 86 06 06 01 00 01 00 00 40 00 00 00";
  EXPECT_EQ(tagsHex(movieBytes(movie.get())), first);
  SWFMovie_add(movie.get(), SWFBLOCK(owned.import(movie.get(), "lib.swf", "b")));
  EXPECT_NE(SWFMovie_add(movie.get(), SWFBLOCK(a)), nullptr);
  SWFMovie_nextFrame(movie.get());
  EXPECT_EQ(tagsHex(movieBytes(movie.get())),
            first + " 4E 0E 6C 69 62 2E 73 77 66 00 01 00 02 00 62 00 "
                    "86 06 06 02 00 02 00 00 86 06 06 03 00 01 00 00 40 00 00 00");
}

// A placeholder made after the ids ran out has id 0 (reported by the id
// counter): it is registered nowhere and never written.
TEST_F(MovieImportsTest, PlaceholderWithoutIdImportsNothing) {
  MessageCapture capture;
  Owned owned;
  MoviePtr movie(newSWFMovie());
  SWF_gNumCharacters = 0xFFFF;
  SWFMovie_add(movie.get(), SWFBLOCK(owned.import(movie.get(), "lib.swf", "a")));
  SWFMovie_importFont(movie.get(), "lib.swf", "f");
  SWFMovie_nextFrame(movie.get());
  EXPECT_EQ(tagsHex(movieBytes(movie.get())), "40 00 00 00");
  const std::string noId =
      "No character id is left (ids run from 1 to 65535 until Tulo_init); the new character has none and is "
      "never written";
  EXPECT_EQ(capture.errors(), (std::vector<std::string>{noId, "SWFDisplayList_add: the character has no id; it is "
                                                               "not placed",
                                                         noId}));
}

// The item count is a UI16: the 65536th asset of a file starts a new tag.
TEST_F(MovieImportsTest, FullTagStartsANewOne) {
  MoviePtr movie(newSWFMovie());
  SWFImportBlock first = SWFMovie_addImport(movie.get(), "lib.swf", "n", 1);
  for (int id = 2; id <= 0xFFFF; ++id) ASSERT_EQ(SWFMovie_addImport(movie.get(), "lib.swf", "n", id), first);
  SWFImportBlock second = SWFMovie_addImport(movie.get(), "lib.swf", "n", 0x10000);
  EXPECT_NE(second, first);
  EXPECT_EQ(SWFMovie_addImport(movie.get(), "lib.swf", "n", 0x10001), second);
  EXPECT_NE(SWFMovie_addImport(movie.get(), "other.swf", "n", 1), second);
}

TEST_F(MovieImportsTest, NamesAreWrittenAsGivenAndCheckedInVersion6) {
  struct Case { const char *name; int version; const char *file; const char *asset; const char *written; const char *warning; };
  const Case cases[] = {
      {"file name, version 6", 6, "f\xE9.swf", "n", "66 E9 2E 73 77 66 00",
       "SWFMovie_addImport: the import file name \"f\xE9.swf\" is not UTF-8, which version-6 players "
       "expect; it is written as given"},
      {"asset name, version 6", 6, "f.swf", "n\xFF", "6E FF 00",
       "SWFMovie_addImport: the import name \"n\xFF\" is not UTF-8, which version-6 players expect; it is "
       "written as given"},
      {"file name, version 5", 5, "f\xE9.swf", "n", "66 E9 2E 73 77 66 00", nullptr},
      {"UTF-8 names, version 6", 6, "caf\xC3\xA9.swf", "\xC3\xA9", "63 61 66 C3 A9 2E 73 77 66 00 01 00 01 00 C3 A9 00",
       nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tulotest::resetLibrary();
    MessageCapture capture;
    Owned owned;
    MoviePtr movie(newSWFMovieWithVersion(c.version));
    SWFMovie_add(movie.get(), SWFBLOCK(owned.import(movie.get(), c.file, c.asset)));
    const Bytes file = movieBytes(movie.get());
    EXPECT_NE(hex(file).find(c.written), std::string::npos);
    EXPECT_TRUE(capture.errors().empty());
    if (c.warning) {
      ASSERT_EQ(capture.warnings().size(), 1u);
      EXPECT_EQ(capture.warnings()[0], c.warning);
    } else {
      EXPECT_TRUE(capture.warnings().empty());
    }
  }
}

// ExportAssets 56 << 6 = 0xE00 + length: count, then id and name per export.
TEST_F(MovieImportsTest, Exports) {
  struct Case { const char *name; void (*build)(SWFMovie, Owned &); const char *tags; };
  const Case cases[] = {
      {"null block", [](SWFMovie m, Owned &) { SWFMovie_addExport(m, nullptr, "x"); }, "40 00 00 00"},
      // An imported clip exported again: its import tag comes first.
      {"placeholder",
       [](SWFMovie m, Owned &o) { SWFMovie_addExport(m, SWFBLOCK(o.import(m, "lib.swf", "a")), "again"); },
       "4E 0E 6C 69 62 2E 73 77 66 00 01 00 01 00 61 00 0A 0E 01 00 01 00 61 67 61 69 6E 00 40 00 00 00"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    tulotest::resetLibrary();
    MessageCapture capture;
    Owned owned;
    MoviePtr movie(newSWFMovie());
    c.build(movie.get(), owned);
    const Bytes file = movieBytes(movie.get());
    EXPECT_EQ(tagsHex(file), c.tags);
    EXPECT_TRUE(tulotest::wellFormedMovie(file));
    EXPECT_TRUE(capture.errors().empty());
    EXPECT_TRUE(capture.warnings().empty());
  }
}

// A font character the movie made for a font is exported under its id,
// after its definition (48 << 6 = 0xC00 + 10: id 1, flags 0, language 0,
// name "F", no glyphs, an offset table of one entry, 2).
TEST_F(MovieImportsTest, FontCharacterIsExported) {
  MessageCapture capture;
  tulotest::FontSpec spec;
  spec.name = "F";
  spec.glyphs = {{'A', "10 00"}};
  spec.layout = false;
  tulotest::OwnedFont font(tulotest::loadFontBytes(tulotest::fontFile(spec)));
  ASSERT_NE(font, nullptr);
  MoviePtr movie(newSWFMovie());
  SWFFontCharacter fc = SWFMovie_addFont(movie.get(), font.get());
  SWFMovie_addExport(movie.get(), SWFBLOCK(fc), "f");
  const Bytes file = movieBytes(movie.get());
  EXPECT_EQ(tagsHex(file), "0A 0C 01 00 00 00 01 46 00 00 02 00 06 0E 01 00 01 00 66 00 40 00 00 00");
  EXPECT_TRUE(tulotest::wellFormedMovie(file));
  EXPECT_TRUE(capture.errors().empty());
  EXPECT_TRUE(capture.warnings().empty());
}

// A font character is made for one movie, whose list owns it and which no
// other list can copy: exported from another movie, it is left out of the
// export tag instead of naming an id that the file does not define.
TEST_F(MovieImportsTest, ExportThisMovieCannotDefineIsLeftOut) {
  MessageCapture capture;
  Owned owned;
  MoviePtr other(newSWFMovie());
  MoviePtr movie(newSWFMovie());
  SWFCharacter font = tulotest::newFakeCharacter(SWF_DEFINEFONT2);  // id 1, other's list owns it
  SWFMovie_addBlock(other.get(), &font->block);
  SWFMovieClip clip = owned.clip();  // id 2, empty, never placed
  SWFMovie_addExport(movie.get(), &font->block, "font");
  SWFMovie_addExport(movie.get(), SWFBLOCK(clip), "clip");
  const Bytes file = movieBytes(movie.get());
  // The clip's definition (39 << 6 = 0x9C0 + 8: one empty frame) and its
  // export alone (+ 9).
  EXPECT_EQ(tagsHex(file), "C8 09 02 00 01 00 40 00 00 00 09 0E 01 00 02 00 63 6C 69 70 00 40 00 00 00");
  EXPECT_TRUE(tulotest::wellFormedMovie(file));
  EXPECT_EQ(capture.warnings(),
            (std::vector<std::string>{
                "SWFBlockList_addBlock: a tag of type 48 belongs to another movie or clip and cannot be "
                "copied; it is left out",
                "SWFMovie_addExport: the character with id 1 belongs to another movie and is not defined in "
                "this one; its export \"font\" is left out"}));
}

}  // namespace
