// A movie's font characters and the texts that use them: where the
// DefineFont2 tags land, in every order of calls, and one text shown in
// several movies and clips, each file naming its own font characters.  The
// files are read back by tulo-dump, which checks that every font a text
// names is defined before it and holds every glyph index the text writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontfixtures.hpp"
#include "shapes.hpp"
#include "swfcheck.hpp"
#include "testutil.hpp"

using namespace tulotest;

namespace {

struct TextFree { void operator()(SWFText t) const { destroySWFText(t); } };
using TextPtr = std::unique_ptr<SWFText_s, TextFree>;
struct ClipFree { void operator()(SWFMovieClip c) const { destroySWFMovieClip(c); } };
using ClipPtr = std::unique_ptr<SWFSprite_s, ClipFree>;

// Glyphs 'A', 'B', 'C' with advances; the outlines are the end record alone.
Bytes abcFont(const std::string &name) {
  FontSpec spec;
  spec.name = name;
  for (char c : {'A', 'B', 'C'}) spec.glyphs.push_back({unsigned(c), "10 00", 500});
  return fontFile(spec);
}

int id(const Tag &tag) { return tag.body[0] | (tag.body[1] << 8); }

// The font id of the first record (it always names its font): after the id,
// the RECT (its width in the first 5 bits), the identity matrix and the two
// field widths comes the record's flag byte, then the font id.
int fontOf(const Tag &text) {
  const int width = text.body[2] >> 3;
  const size_t rect = (5 + 4 * size_t(width) + 7) / 8;
  const size_t flags = 2 + rect + 1 + 2;
  return text.body[flags + 1] | (text.body[flags + 2] << 8);
}

// The glyph count of a DefineFont2 body: after id, flags, language, name.
int glyphsOf(const Tag &font) {
  const size_t at = 4 + 1 + font.body[4];
  return font.body[at] | (font.body[at + 1] << 8);
}

std::vector<Tag> tagsWith(const std::vector<Tag> &tags, int code) {
  std::vector<Tag> found;
  for (const Tag &t : tags)
    if (t.code == code) found.push_back(t);
  return found;
}

SWFText newText(SWFFont font, const char *string) {
  SWFText text = newSWFText();
  SWFText_setFont(text, font);
  SWFText_addString(text, string, nullptr);
  return text;
}

class MovieTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetLibrary();
    f_.reset(loadFontBytes(abcFont("F")));
    g_.reset(loadFontBytes(abcFont("G")));
    ASSERT_NE(f_, nullptr);
    ASSERT_NE(g_, nullptr);
  }
  SWFFont f() const { return f_.get(); }
  SWFFont g() const { return g_.get(); }

 private:
  OwnedFont f_, g_;
};

TEST_F(MovieTextTest, TextsOfOneFontShareAFontCharacterDefinedBeforeTheFirst) {
  TextPtr first(newText(f(), "AB"));   // id 1
  TextPtr second(newText(f(), "BC"));  // id 2
  MoviePtr movie(newSWFMovie());
  SWFMovie_add(movie.get(), SWFBLOCK(first.get()));  // the font character: id 3
  SWFMovie_add(movie.get(), SWFBLOCK(second.get()));
  SWFMovie_nextFrame(movie.get());
  const Bytes file = movieBytes(movie.get());
  ASSERT_TRUE(wellFormedMovie(file));
  const auto tags = fileTags(file);
  EXPECT_EQ(codesOf(tags), (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_DEFINEFONT2, SWF_DEFINETEXT,
                                             SWF_PLACEOBJECT2, SWF_DEFINETEXT, SWF_PLACEOBJECT2,
                                             SWF_SHOWFRAME, SWF_END}));
  EXPECT_EQ(id(tags[1]), 3);
  EXPECT_EQ(glyphsOf(tags[1]), 3);  // A, B, C
  EXPECT_EQ(fontOf(tags[2]), 3);
  EXPECT_EQ(fontOf(tags[4]), 3);
}

TEST_F(MovieTextTest, FontCharactersAreDefinedWhenTheTextIsAdded) {
  TextPtr text(newText(f(), "A"));
  MoviePtr movie(newSWFMovie());
  SWFMovie_add(movie.get(), SWFBLOCK(text.get()));
  SWFMovie_add(movie.get(), SWFBLOCK(compileSWFActionCode("")));  // the movie owns it
  SWFMovie_nextFrame(movie.get());
  const Bytes file = movieBytes(movie.get());
  ASSERT_TRUE(wellFormedMovie(file));
  // The font character in the frame's own tags, the text before its placement.
  EXPECT_EQ(codesOf(fileTags(file)), (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_DEFINEFONT2, SWF_DOACTION,
                                                        SWF_DEFINETEXT, SWF_PLACEOBJECT2, SWF_SHOWFRAME,
                                                        SWF_END}));
}

TEST_F(MovieTextTest, ATextShownInTwoMoviesNamesEachMoviesFontCharacter) {
  struct Row { const char *name; bool writeBFirst; bool destroyAFirst; };
  const Row rows[] = {
    {"A written first",                      false, false},
    {"B written first",                      true,  false},
    {"A written and destroyed, then B",      false, true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    resetLibrary();
    TextPtr shared(newText(f(), "B"));  // id 1
    TextPtr other(newText(f(), "A"));   // id 2: only B shows it
    MoviePtr a(newSWFMovie()), b(newSWFMovie());
    SWFMovie_add(a.get(), SWFBLOCK(shared.get()));  // A's font character: id 3
    SWFMovie_add(b.get(), SWFBLOCK(other.get()));   // B's: id 4
    SWFMovie_add(b.get(), SWFBLOCK(shared.get()));
    Bytes fileA, fileB;
    if (row.writeBFirst) {
      fileB = movieBytes(b.get());
      fileA = movieBytes(a.get());
    } else {
      fileA = movieBytes(a.get());
      if (row.destroyAFirst) a.reset();
      fileB = movieBytes(b.get());
    }
    ASSERT_TRUE(wellFormedMovie(fileA));
    ASSERT_TRUE(wellFormedMovie(fileB));
    const auto textsA = tagsWith(fileTags(fileA), SWF_DEFINETEXT);
    const auto textsB = tagsWith(fileTags(fileB), SWF_DEFINETEXT);
    const auto fontsA = tagsWith(fileTags(fileA), SWF_DEFINEFONT2);
    const auto fontsB = tagsWith(fileTags(fileB), SWF_DEFINEFONT2);
    ASSERT_EQ(textsA.size(), 1u);
    ASSERT_EQ(textsB.size(), 2u);
    ASSERT_EQ(fontsA.size(), 1u);
    ASSERT_EQ(fontsB.size(), 1u);
    EXPECT_EQ(id(fontsA[0]), 3);
    EXPECT_EQ(glyphsOf(fontsA[0]), 1);  // B alone
    EXPECT_EQ(id(fontsB[0]), 4);
    EXPECT_EQ(glyphsOf(fontsB[0]), 2);  // A and B
    EXPECT_EQ(id(textsA[0]), 1);
    EXPECT_EQ(fontOf(textsA[0]), 3);
    EXPECT_EQ(id(textsB[1]), 1);
    EXPECT_EQ(fontOf(textsB[1]), 4);
    // The layouts differ: glyph bits 0 in A, 1 in B (its table holds two).
    EXPECT_NE(hex(textsA[0].body), hex(textsB[1].body));
    // The text itself is frozen with the body of the first file written.
    const Bytes own = blockBytes(SWFBLOCK(shared.get()));
    EXPECT_EQ(hex(Bytes(own.begin() + 2, own.end())),
              hex(row.writeBFirst ? textsB[1].body : textsA[0].body));
    // Destroying the text before the movies is fine once they are written.
    shared.reset();
  }
}

TEST_F(MovieTextTest, ATextInAClipShownInTwoMovies) {
  TextPtr text(newText(f(), "AB"));
  ClipPtr clip(newSWFMovieClip());
  SWFMovieClip_add(clip.get(), SWFBLOCK(text.get()));
  SWFMovieClip_nextFrame(clip.get());
  MoviePtr a(newSWFMovie()), b(newSWFMovie());
  SWFMovie_add(a.get(), SWFBLOCK(clip.get()));
  SWFMovie_add(b.get(), SWFBLOCK(clip.get()));
  const Bytes fileA = movieBytes(a.get()), fileB = movieBytes(b.get());
  for (const Bytes *file : {&fileA, &fileB}) {
    ASSERT_TRUE(wellFormedMovie(*file));
    EXPECT_EQ(codesOf(fileTags(*file)),
              (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_DEFINEFONT2, SWF_DEFINETEXT, SWF_DEFINESPRITE,
                                SWF_PLACEOBJECT2, SWF_SHOWFRAME, SWF_END}));
  }
  EXPECT_NE(id(fileTags(fileA)[1]), id(fileTags(fileB)[1]));
}

TEST_F(MovieTextTest, ATextGivenToAClipAfterTheClipWasAdded) {
  TextPtr text(newText(f(), "AB"));
  ClipPtr clip(newSWFMovieClip());
  MoviePtr movie(newSWFMovie());
  SWFMovie_add(movie.get(), SWFBLOCK(clip.get()));
  SWFMovie_nextFrame(movie.get());  // the clip is defined
  SWFMovieClip_add(clip.get(), SWFBLOCK(text.get()));
  SWFMovieClip_nextFrame(clip.get());
  const Bytes file = movieBytes(movie.get());
  ASSERT_TRUE(wellFormedMovie(file));
  EXPECT_EQ(codesOf(fileTags(file)),
            (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_DEFINEFONT2, SWF_DEFINETEXT, SWF_DEFINESPRITE,
                              SWF_PLACEOBJECT2, SWF_SHOWFRAME, SWF_END}));
}

TEST_F(MovieTextTest, RecordsGivenAfterTheTextWasAdded) {
  struct Row { const char *name; bool gUsedLater; };
  const Row rows[] = {
    {"a font the movie has no font character for", false},
    // G's font character then stands after the text: it is moved before it
    {"a font whose font character stands after the text", true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    resetLibrary();
    TextPtr text(newText(f(), "A"));
    TextPtr later(newText(g(), "C"));
    MoviePtr movie(newSWFMovie());
    SWFMovie_add(movie.get(), SWFBLOCK(text.get()));
    SWFMovie_nextFrame(movie.get());  // the text is defined
    if (row.gUsedLater) {
      SWFMovie_add(movie.get(), SWFBLOCK(later.get()));
      SWFMovie_nextFrame(movie.get());
    }
    SWFText_setFont(text.get(), g());
    SWFText_addString(text.get(), "B", nullptr);
    const Bytes file = movieBytes(movie.get());
    ASSERT_TRUE(wellFormedMovie(file));
    const auto tags = fileTags(file);
    std::vector<int> expected = {SWF_SETBACKGROUNDCOLOR, SWF_DEFINEFONT2, SWF_DEFINEFONT2, SWF_DEFINETEXT,
                                 SWF_PLACEOBJECT2, SWF_SHOWFRAME};
    if (row.gUsedLater)
      expected.insert(expected.end(), {SWF_DEFINETEXT, SWF_PLACEOBJECT2, SWF_SHOWFRAME});
    expected.push_back(SWF_END);
    EXPECT_EQ(codesOf(tags), expected);
    EXPECT_EQ(glyphsOf(tags[2]), row.gUsedLater ? 2 : 1);  // G: B, and C for the later text
  }
}

TEST_F(MovieTextTest, ATextAddedAfterTheMovieWasWrittenGetsANewFontCharacter) {
  TextPtr first(newText(f(), "A"));    // id 1
  TextPtr second(newText(f(), "BC"));  // id 2
  MoviePtr movie(newSWFMovie());
  SWFMovie_add(movie.get(), SWFBLOCK(first.get()));  // font character id 3
  movieBytes(movie.get());
  MessageCapture capture;
  SWFMovie_add(movie.get(), SWFBLOCK(second.get()));  // id 4: the first takes no more codes
  SWFMovie_nextFrame(movie.get());
  const auto tags = fileTags(movieBytes(movie.get()));
  EXPECT_TRUE(capture.warnings().empty());
  // Behind the first file's end tag: the new font character, then the text.
  size_t end = 0;
  while (tags[end].code != SWF_END) ++end;
  const std::vector<Tag> after(tags.begin() + long(end) + 1, tags.end());
  EXPECT_EQ(codesOf(after), (std::vector<int>{SWF_DEFINEFONT2, SWF_DEFINETEXT, SWF_PLACEOBJECT2,
                                              SWF_SHOWFRAME, SWF_END}));
  EXPECT_EQ(id(after[0]), 4);
  EXPECT_EQ(glyphsOf(after[0]), 2);
  EXPECT_EQ(fontOf(after[1]), 4);
  EXPECT_EQ(fontOf(tagsWith(tags, SWF_DEFINETEXT)[0]), 3);
}

TEST_F(MovieTextTest, AddFont) {
  MoviePtr movie(newSWFMovie());
  SWFFontCharacter fc = SWFMovie_addFont(movie.get(), f());
  EXPECT_EQ(SWFMovie_addFont(movie.get(), f()), fc);
  EXPECT_NE(SWFMovie_addFont(movie.get(), g()), fc);
  EXPECT_EQ(SWFFontCharacter_getFont(fc), f());
  MessageCapture capture;
  EXPECT_EQ(SWFMovie_addFont(movie.get(), nullptr), nullptr);
  EXPECT_EQ(capture.errors(), std::vector<std::string>{"SWFMovie_addFont: no font"});
  // Written once, it takes no more codes: the next text gets a new one.
  movieBytes(movie.get());
  SWFFontCharacter next = SWFMovie_addFont(movie.get(), f());
  EXPECT_NE(next, fc);
  EXPECT_EQ(SWFMovie_addFont(movie.get(), f()), next);
}

// A font handed to a movie or a clip as a block writes nothing, and stays
// the host's: the movies and the clip are destroyed first, then the font
// (the sanitizer build sees no double free).
TEST_F(MovieTextTest, AFontAddedAsABlockStaysTheHosts) {
  {
    MoviePtr first(newSWFMovie()), second(newSWFMovie());
    SWFMovieClip clip = newSWFMovieClip();
    EXPECT_EQ(SWFMovie_add(first.get(), reinterpret_cast<SWFBlock>(f())), nullptr);
    EXPECT_EQ(SWFMovie_add(second.get(), reinterpret_cast<SWFBlock>(f())), nullptr);
    EXPECT_EQ(SWFMovieClip_add(clip, reinterpret_cast<SWFBlock>(f())), nullptr);
    SWFMovieClip_nextFrame(clip);
    EXPECT_EQ(codesOf(fileTags(movieBytes(first.get()))),
              (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_SHOWFRAME, SWF_END}));
    destroySWFMovieClip(clip);
  }
  EXPECT_EQ(SWFFont_getName(f()), std::string("F"));
}

TEST_F(MovieTextTest, ResolveTextFontsDefinesTheFontCharacters) {
  TextPtr text(newText(f(), "A"));
  SWFText_setFont(text.get(), g());
  SWFText_addString(text.get(), "B", nullptr);
  MoviePtr movie(newSWFMovie());
  SWFMovie_resolveTextFonts(movie.get(), text.get());
  // The records keep their fonts: each movie binds its own copy.
  EXPECT_EQ(SWFTextRecord_getUnresolvedFont(SWFText_getInitialRecord(text.get())), f());
  EXPECT_EQ(codesOf(fileTags(movieBytes(movie.get()))),
            (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_DEFINEFONT2, SWF_DEFINEFONT2, SWF_SHOWFRAME,
                              SWF_END}));
}

}  // namespace
