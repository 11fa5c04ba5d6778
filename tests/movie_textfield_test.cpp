// A movie's text fields and the fonts they name: where the DefineFont2 and
// ImportAssets tags land, in every order of calls, which characters a
// field's font character embeds, and one field shown in several movies and
// clips, each file naming its own font character or its own copy of a
// browser font.  The files are read back by tulo-dump, which checks that
// every font a field names is defined before it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "fontfixtures.hpp"
#include "shapes.hpp"
#include "swfcheck.hpp"
#include "testutil.hpp"

using namespace tulotest;

namespace {

struct FieldFree { void operator()(SWFTextField f) const { destroySWFTextField(f); } };
using FieldPtr = std::unique_ptr<SWFTextField_s, FieldFree>;
struct BrowserFontFree { void operator()(SWFBrowserFont f) const { destroySWFBrowserFont(f); } };
using BrowserFontPtr = std::unique_ptr<SWFBrowserFont_s, BrowserFontFree>;
struct ClipFree { void operator()(SWFMovieClip c) const { destroySWFMovieClip(c); } };
using ClipPtr = std::unique_ptr<SWFSprite_s, ClipFree>;

constexpr int kDefaultFlags = 0x302D;

// Glyphs 'A', 'B', 'C'; the outlines are the end record alone.
Bytes abcFont(const std::string &name, bool layout = true) {
  FontSpec spec;
  spec.name = name;
  spec.layout = layout;
  for (char c : {'A', 'B', 'C'}) spec.glyphs.push_back({unsigned(c), "10 00", 500});
  return fontFile(spec);
}

int u16(const Bytes &b, size_t at) { return b[at] | (b[at + 1] << 8); }
int id(const Tag &tag) { return u16(tag.body, 0); }

// The flags and font id of a DefineEditText: after the id and the RECT (its
// width in the first 5 bits).
size_t flagsAt(const Tag &field) { return 2 + (5 + 4 * size_t(field.body[2] >> 3) + 7) / 8; }
int flagsOf(const Tag &field) { return u16(field.body, flagsAt(field)); }
int fontOf(const Tag &field) { return u16(field.body, flagsAt(field) + 2); }

// The glyph count of a DefineFont2 body: after id, flags, language, name.
int glyphsOf(const Tag &font) { return u16(font.body, 4 + 1 + font.body[4]); }

std::vector<Tag> tagsWith(const std::vector<Tag> &tags, int code) {
  std::vector<Tag> found;
  for (const Tag &t : tags)
    if (t.code == code) found.push_back(t);
  return found;
}

class MovieTextFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetLibrary();
    f_.reset(loadFontBytes(abcFont("F")));
    g_.reset(loadFontBytes(abcFont("G")));
    n_.reset(loadFontBytes(abcFont("N", false)));
    ASSERT_TRUE(f_ && g_ && n_);
  }
  SWFFont f() const { return f_.get(); }
  SWFFont g() const { return g_.get(); }
  SWFFont n() const { return n_.get(); }
  SWFTextField field(SWFFont font, const char *embedded) {
    SWFTextField t = newSWFTextField();
    SWFTextField_setFont(t, SWFBLOCK(font));
    SWFTextField_addChars(t, embedded);
    return t;
  }

 private:
  OwnedFont f_, g_, n_;
};

TEST_F(MovieTextFieldTest, TheFontCharacterStandsBeforeTheFieldAndEmbedsItsCharacters) {
  struct Row {
    const char *name;
    std::function<void(SWFTextField, SWFFont, SWFFont)> setup;  // font F with layout, N without
    int glyphs;
    bool outlines;
  };
  const Row rows[] = {
    {"characters", [](SWFTextField t, SWFFont f, SWFFont) { SWFTextField_setFont(t, SWFBLOCK(f));
                                                          SWFTextField_addChars(t, "AB"); }, 2, true},
    {"UTF-8 characters", [](SWFTextField t, SWFFont f, SWFFont) { SWFTextField_setFont(t, SWFBLOCK(f));
                                                                SWFTextField_addUTF8Chars(t, "AB"); }, 2, true},
    {"a string after characters",
     [](SWFTextField t, SWFFont f, SWFFont) {
       SWFTextField_setFont(t, SWFBLOCK(f));
       SWFTextField_addChars(t, "A");
       SWFTextField_addString(t, "BC");
     },
     3, true},
    {"a UTF-8 string after characters",
     [](SWFTextField t, SWFFont f, SWFFont) {
       SWFTextField_setFont(t, SWFBLOCK(f));
       SWFTextField_addChars(t, "A");
       SWFTextField_addUTF8String(t, "C");
     },
     2, true},
    {"outlines from the flags, then a string",
     [](SWFTextField t, SWFFont f, SWFFont) {
       SWFTextField_setFont(t, SWFBLOCK(f));
       SWFTextField_setFlags(t, kDefaultFlags | SWFTEXTFIELD_USEOUTLINES);
       SWFTextField_addString(t, "AB");
     },
     2, true},
    // No outlines asked for: the player draws a device font of that name.
    {"a string alone", [](SWFTextField t, SWFFont f, SWFFont) { SWFTextField_setFont(t, SWFBLOCK(f));
                                                              SWFTextField_addString(t, "AB"); }, 0, false},
    {"characters before the font",
     [](SWFTextField t, SWFFont f, SWFFont) {
       SWFTextField_addChars(t, "AB");
       SWFTextField_setFont(t, SWFBLOCK(f));
     },
     0, false},
    {"a font without layout", [](SWFTextField t, SWFFont, SWFFont n) { SWFTextField_setFont(t, SWFBLOCK(n));
                                                                     SWFTextField_addChars(t, "AB"); }, 0, false},
    {"a font without layout, outlines from the flags",
     [](SWFTextField t, SWFFont, SWFFont n) {
       SWFTextField_setFont(t, SWFBLOCK(n));
       SWFTextField_setFlags(t, kDefaultFlags | SWFTEXTFIELD_USEOUTLINES);
       SWFTextField_addString(t, "AB");
     },
     0, false},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    resetLibrary();
    FieldPtr t(newSWFTextField());  // id 1
    row.setup(t.get(), f(), n());
    MoviePtr movie(newSWFMovie());
    SWFMovie_add(movie.get(), SWFBLOCK(t.get()));  // the font character: id 2
    SWFMovie_nextFrame(movie.get());
    const Bytes file = movieBytes(movie.get());
    ASSERT_TRUE(wellFormedMovie(file));
    const auto tags = fileTags(file);
    EXPECT_EQ(codesOf(tags), (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_DEFINEFONT2, SWF_DEFINEEDITTEXT,
                                               SWF_PLACEOBJECT2, SWF_SHOWFRAME, SWF_END}));
    EXPECT_EQ(id(tags[1]), 2);
    EXPECT_EQ(glyphsOf(tags[1]), row.glyphs);
    EXPECT_EQ(id(tags[2]), 1);
    EXPECT_EQ(fontOf(tags[2]), 2);
    EXPECT_EQ((flagsOf(tags[2]) & SWFTEXTFIELD_USEOUTLINES) != 0, row.outlines);
  }
}

TEST_F(MovieTextFieldTest, FieldsAndTextsOfOneFontShareItsFontCharacter) {
  FieldPtr t(field(f(), "A"));  // id 1
  SWFText text = newSWFText();  // id 2
  SWFText_setFont(text, f());
  SWFText_addString(text, "C", nullptr);
  MoviePtr movie(newSWFMovie());
  SWFMovie_add(movie.get(), SWFBLOCK(t.get()));  // id 3
  SWFMovie_add(movie.get(), SWFBLOCK(text));
  SWFMovie_nextFrame(movie.get());
  const Bytes file = movieBytes(movie.get());
  ASSERT_TRUE(wellFormedMovie(file));
  const auto fonts = tagsWith(fileTags(file), SWF_DEFINEFONT2);
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(glyphsOf(fonts[0]), 2);  // A for the field, C for the text
  EXPECT_EQ(fontOf(tagsWith(fileTags(file), SWF_DEFINEEDITTEXT)[0]), 3);
  movie.reset();
  destroySWFText(text);
}

TEST_F(MovieTextFieldTest, AFieldShownInTwoMoviesNamesEachMoviesFontCharacter) {
  struct Row { const char *name; bool writeBFirst; bool destroyAFirst; };
  const Row rows[] = {
    {"A written first",                 false, false},
    {"B written first",                 true,  false},
    {"A written and destroyed, then B", false, true},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    resetLibrary();
    FieldPtr shared(field(f(), "B"));  // id 1
    FieldPtr other(field(f(), "A"));   // id 2: only B shows it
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
    const auto fieldsA = tagsWith(fileTags(fileA), SWF_DEFINEEDITTEXT);
    const auto fieldsB = tagsWith(fileTags(fileB), SWF_DEFINEEDITTEXT);
    const auto fontsA = tagsWith(fileTags(fileA), SWF_DEFINEFONT2);
    const auto fontsB = tagsWith(fileTags(fileB), SWF_DEFINEFONT2);
    ASSERT_EQ(fieldsA.size(), 1u);
    ASSERT_EQ(fieldsB.size(), 2u);
    ASSERT_EQ(fontsA.size(), 1u);
    ASSERT_EQ(fontsB.size(), 1u);
    EXPECT_EQ(id(fontsA[0]), 3);
    EXPECT_EQ(glyphsOf(fontsA[0]), 1);  // B alone
    EXPECT_EQ(id(fontsB[0]), 4);
    EXPECT_EQ(glyphsOf(fontsB[0]), 2);  // A and B
    EXPECT_EQ(id(fieldsA[0]), 1);
    EXPECT_EQ(fontOf(fieldsA[0]), 3);
    EXPECT_EQ(id(fieldsB[1]), 1);
    EXPECT_EQ(fontOf(fieldsB[1]), 4);
    // The field itself is frozen with the body of the first file written.
    const Bytes own = blockBytes(SWFBLOCK(shared.get()));
    EXPECT_EQ(hex(Bytes(own.begin() + 2, own.end())), hex(row.writeBFirst ? fieldsB[1].body : fieldsA[0].body));
    shared.reset();  // fine once the movies are written
  }
}

TEST_F(MovieTextFieldTest, AFieldInAClipShownInTwoMovies) {
  FieldPtr t(field(f(), "AB"));
  ClipPtr clip(newSWFMovieClip());
  SWFMovieClip_add(clip.get(), SWFBLOCK(t.get()));
  SWFMovieClip_nextFrame(clip.get());
  MoviePtr a(newSWFMovie()), b(newSWFMovie());
  SWFMovie_add(a.get(), SWFBLOCK(clip.get()));
  SWFMovie_add(b.get(), SWFBLOCK(clip.get()));
  const Bytes fileA = movieBytes(a.get()), fileB = movieBytes(b.get());
  for (const Bytes *file : {&fileA, &fileB}) {
    ASSERT_TRUE(wellFormedMovie(*file));
    const auto tags = fileTags(*file);
    EXPECT_EQ(codesOf(tags), (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_DEFINEFONT2, SWF_DEFINEEDITTEXT,
                                               SWF_DEFINESPRITE, SWF_PLACEOBJECT2, SWF_SHOWFRAME, SWF_END}));
    EXPECT_EQ(fontOf(tags[2]), id(tags[1]));
    EXPECT_EQ(glyphsOf(tags[1]), 2);
  }
  EXPECT_NE(id(fileTags(fileA)[1]), id(fileTags(fileB)[1]));
}

TEST_F(MovieTextFieldTest, AFieldGivenMoreAfterItWasAdded) {
  struct Row {
    const char *name;
    std::function<void(SWFMovie, SWFTextField, SWFTextField, SWFBrowserFont)> build;
    std::vector<int> codes;
    int font;    // index in the file's tags of the font the field names
    int glyphs;  // of that font
  };
  const SWFFont gFont = g();
  const std::vector<int> oneFrame = {SWF_SETBACKGROUNDCOLOR, SWF_DEFINEFONT2, SWF_DEFINEEDITTEXT, SWF_PLACEOBJECT2,
                                     SWF_SHOWFRAME, SWF_END};
  const std::vector<int> twoFonts = {SWF_SETBACKGROUNDCOLOR, SWF_DEFINEFONT2, SWF_DEFINEFONT2, SWF_DEFINEEDITTEXT,
                                     SWF_PLACEOBJECT2, SWF_SHOWFRAME, SWF_END};
  const Row rows[] = {
    {"characters", [](SWFMovie, SWFTextField t, SWFTextField, SWFBrowserFont) {
       SWFTextField_addChars(t, "BC"); }, oneFrame, 1, 3},
    {"a string after characters", [](SWFMovie, SWFTextField t, SWFTextField, SWFBrowserFont) {
       SWFTextField_addString(t, "B"); }, oneFrame, 1, 2},
    // G's font character is made at the end and put before the field; it
    // embeds every character the field was given, A and C.
    {"another font", [gFont](SWFMovie, SWFTextField t, SWFTextField, SWFBrowserFont) {
       SWFTextField_setFont(t, SWFBLOCK(gFont));
       SWFTextField_addChars(t, "C");
     }, twoFonts, 2, 2},
    // The later field's font character for G stands after the field.
    {"the font of a field added later",
     [gFont](SWFMovie m, SWFTextField t, SWFTextField later, SWFBrowserFont) {
       SWFMovie_add(m, SWFBLOCK(later));
       SWFMovie_nextFrame(m);
       SWFTextField_setFont(t, SWFBLOCK(gFont));
       SWFTextField_addChars(t, "C");
     },
     {SWF_SETBACKGROUNDCOLOR, SWF_DEFINEFONT2, SWF_DEFINEFONT2, SWF_DEFINEEDITTEXT, SWF_PLACEOBJECT2, SWF_SHOWFRAME,
      SWF_DEFINEEDITTEXT, SWF_PLACEOBJECT2, SWF_SHOWFRAME, SWF_END},
     2, 2},
    {"a browser font", [](SWFMovie, SWFTextField t, SWFTextField, SWFBrowserFont bf) {
       SWFTextField_setFont(t, SWFBLOCK(bf)); }, twoFonts, 2, 0},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    resetLibrary();
    FieldPtr t(field(f(), "A"));
    FieldPtr later(field(g(), "A"));
    BrowserFontPtr bf(newSWFBrowserFont("_sans"));
    MoviePtr movie(newSWFMovie());
    SWFMovie_add(movie.get(), SWFBLOCK(t.get()));
    SWFMovie_nextFrame(movie.get());  // the field is defined
    row.build(movie.get(), t.get(), later.get(), bf.get());
    const Bytes file = movieBytes(movie.get());
    ASSERT_TRUE(wellFormedMovie(file));
    const auto tags = fileTags(file);
    EXPECT_EQ(codesOf(tags), row.codes);
    EXPECT_EQ(fontOf(tags[size_t(row.font) + 1]), id(tags[size_t(row.font)]));
    EXPECT_EQ(glyphsOf(tags[size_t(row.font)]), row.glyphs);
  }
}

TEST_F(MovieTextFieldTest, AFieldGivenToAClipAfterTheClipWasAdded) {
  FieldPtr t(field(f(), "AB"));
  ClipPtr clip(newSWFMovieClip());
  MoviePtr movie(newSWFMovie());
  SWFMovie_add(movie.get(), SWFBLOCK(clip.get()));
  SWFMovie_nextFrame(movie.get());  // the clip is defined
  SWFMovieClip_add(clip.get(), SWFBLOCK(t.get()));
  SWFMovieClip_nextFrame(clip.get());
  const Bytes file = movieBytes(movie.get());
  ASSERT_TRUE(wellFormedMovie(file));
  EXPECT_EQ(codesOf(fileTags(file)),
            (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_DEFINEFONT2, SWF_DEFINEEDITTEXT, SWF_DEFINESPRITE,
                              SWF_PLACEOBJECT2, SWF_SHOWFRAME, SWF_END}));
}

TEST_F(MovieTextFieldTest, AFieldAddedAfterTheMovieWasWrittenGetsANewFontCharacter) {
  FieldPtr first(field(f(), "A"));    // id 1
  FieldPtr second(field(f(), "BC"));  // id 2
  MoviePtr movie(newSWFMovie());
  SWFMovie_add(movie.get(), SWFBLOCK(first.get()));  // font character id 3
  movieBytes(movie.get());
  MessageCapture capture;
  SWFMovie_add(movie.get(), SWFBLOCK(second.get()));  // id 4: the first takes no more codes
  SWFMovie_nextFrame(movie.get());
  const auto tags = fileTags(movieBytes(movie.get()));
  EXPECT_TRUE(capture.warnings().empty());
  size_t end = 0;
  while (tags[end].code != SWF_END) ++end;
  const std::vector<Tag> after(tags.begin() + long(end) + 1, tags.end());
  EXPECT_EQ(codesOf(after), (std::vector<int>{SWF_DEFINEFONT2, SWF_DEFINEEDITTEXT, SWF_PLACEOBJECT2, SWF_SHOWFRAME,
                                              SWF_END}));
  EXPECT_EQ(id(after[0]), 4);
  EXPECT_EQ(glyphsOf(after[0]), 2);
  EXPECT_EQ(fontOf(after[1]), 4);
}

// Each movie writes its own copy of the browser font, for its version; the
// host's keeps its code, and a field given it later still takes it for a
// browser font, also once the host completed it itself.
TEST_F(MovieTextFieldTest, ABrowserFontInMoviesOfVersions5And6) {
  BrowserFontPtr bf(newSWFBrowserFont("_sans"));  // id 1
  FieldPtr t(newSWFTextField());                  // id 2
  SWFTextField_setFont(t.get(), SWFBLOCK(bf.get()));
  SWFTextField_addString(t.get(), "x");
  MoviePtr five(newSWFMovieWithVersion(5)), six(newSWFMovieWithVersion(6));
  SWFMovie_add(five.get(), SWFBLOCK(t.get()));
  SWFMovie_add(six.get(), SWFBLOCK(t.get()));
  const Bytes fileFive = movieBytes(five.get()), fileSix = movieBytes(six.get());
  struct Row { const char *name; const Bytes &file; const char *font; };
  const Row rows[] = {
    {"version 5", fileFive, "01 00 00 00 05 5F 73 61 6E 73 00 00 02 00"},
    {"version 6", fileSix,  "01 00 04 00 05 5F 73 61 6E 73 00 00 02 00"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(wellFormedMovie(row.file));
    const auto tags = fileTags(row.file);
    EXPECT_EQ(codesOf(tags), (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_DEFINEFONT2, SWF_DEFINEEDITTEXT,
                                               SWF_PLACEOBJECT2, SWF_SHOWFRAME, SWF_END}));
    EXPECT_EQ(hex(tags[1].body), row.font);
    EXPECT_EQ(fontOf(tags[2]), 1);
  }
  EXPECT_EQ(SWFBlock_getType(SWFBLOCK(bf.get())), SWF_DEFINEEDITTEXT);
  completeSWFBlock(SWFBLOCK(bf.get()));
  FieldPtr later(newSWFTextField());
  SWFTextField_setFont(later.get(), SWFBLOCK(bf.get()));
  SWFTextField_setFlags(later.get(), kDefaultFlags | SWFTEXTFIELD_USEOUTLINES);
  MoviePtr third(newSWFMovie());
  SWFMovie_add(third.get(), SWFBLOCK(later.get()));
  const Bytes file = movieBytes(third.get());
  ASSERT_TRUE(wellFormedMovie(file));
  const auto tags = fileTags(file);
  EXPECT_EQ(fontOf(tags[2]), 1);
  EXPECT_EQ(flagsOf(tags[2]), kDefaultFlags);  // no outlines from a browser font
}

// A font is defined where it is added, and not placed.
TEST_F(MovieTextFieldTest, ABrowserFontAddedToAMovie) {
  BrowserFontPtr bf(newSWFBrowserFont("_sans"));
  MoviePtr movie(newSWFMovie());
  EXPECT_EQ(SWFMovie_add(movie.get(), SWFBLOCK(bf.get())), nullptr);
  SWFMovie_nextFrame(movie.get());
  const Bytes file = movieBytes(movie.get());
  ASSERT_TRUE(wellFormedMovie(file));
  EXPECT_EQ(codesOf(fileTags(file)), (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_DEFINEFONT2, SWF_SHOWFRAME,
                                                        SWF_END}));
}

TEST_F(MovieTextFieldTest, AnImportedFontInTwoMovies) {
  FieldPtr t(newSWFTextField());  // id 1
  MoviePtr a(newSWFMovie()), b(newSWFMovie());
  SWFFontCharacter placeholder = SWFMovie_importFont(a.get(), "lib.swf", "f");  // id 2
  SWFTextField_setFont(t.get(), SWFBLOCK(placeholder));
  SWFTextField_setFlags(t.get(), kDefaultFlags | SWFTEXTFIELD_USEOUTLINES);
  SWFTextField_addString(t.get(), "x");
  SWFMovie_add(a.get(), SWFBLOCK(t.get()));
  SWFMovie_add(b.get(), SWFBLOCK(t.get()));
  const Bytes fileA = movieBytes(a.get()), fileB = movieBytes(b.get());
  for (const Bytes *file : {&fileA, &fileB}) {
    ASSERT_TRUE(wellFormedMovie(*file));
    const auto tags = fileTags(*file);
    EXPECT_EQ(codesOf(tags), (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_IMPORTASSETS, SWF_DEFINEEDITTEXT,
                                               SWF_PLACEOBJECT2, SWF_SHOWFRAME, SWF_END}));
    // "lib.swf", one asset: id 2 "f"
    EXPECT_EQ(hex(tags[1].body), "6C 69 62 2E 73 77 66 00 01 00 02 00 66 00");
    EXPECT_EQ(fontOf(tags[2]), 2);
    EXPECT_EQ(flagsOf(tags[2]), kDefaultFlags | SWFTEXTFIELD_USEOUTLINES | SWFTEXTFIELD_HASTEXT);
  }
}

TEST_F(MovieTextFieldTest, ResolveTextfieldFontDefinesTheFontCharacter) {
  FieldPtr t(field(f(), "A"));
  MoviePtr movie(newSWFMovie());
  SWFMovie_resolveTextfieldFont(movie.get(), t.get());
  // The field keeps its font: each movie binds its own copy.
  EXPECT_EQ(SWFTextField_getUnresolvedFont(t.get()), f());
  EXPECT_EQ(codesOf(fileTags(movieBytes(movie.get()))),
            (std::vector<int>{SWF_SETBACKGROUNDCOLOR, SWF_DEFINEFONT2, SWF_SHOWFRAME, SWF_END}));
}

}  // namespace
