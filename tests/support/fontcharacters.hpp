// fontcharacters.hpp -- for the tests of the font characters a movie makes
// for its texts and fields: the three-glyph fonts they load and what they
// read from the written tags.
#ifndef TULO_FONTCHARACTERS_HPP
#define TULO_FONTCHARACTERS_HPP

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fontfixtures.hpp"
#include "shapes.hpp"
#include "swfcheck.hpp"
#include "testutil.hpp"

namespace tulotest {

// Glyphs 'A', 'B', 'C' with advances; the outlines are the end record alone.
inline Bytes abcFont(const std::string &name, bool layout = true) {
  FontSpec spec;
  spec.name = name;
  spec.layout = layout;
  for (char c : {'A', 'B', 'C'}) spec.glyphs.push_back({unsigned(c), "10 00", 500});
  return fontFile(spec);
}

inline int u16(const Bytes &b, size_t at) { return b[at] | (b[at + 1] << 8); }

// The character id a definition tag starts with.
inline int id(const Tag &tag) { return u16(tag.body, 0); }

// The glyph count of a DefineFont2 body: after id, flags, language, name.
inline int glyphsOf(const Tag &font) { return u16(font.body, 4 + 1 + font.body[4]); }

inline std::vector<Tag> tagsWith(const std::vector<Tag> &tags, int code) {
  std::vector<Tag> found;
  for (const Tag &t : tags)
    if (t.code == code) found.push_back(t);
  return found;
}

// One definer shown in two movies: A shows `shared` (id 1); B shows `other`
// (id 2), then `shared`; both use font F, `shared` its B alone, `other` its
// A.  Makes the movies (A's font character takes id 3, B's id 4) and writes
// them, B first or A first, A destroyed once written when destroyAFirst
// says so (a is then null); checks the files and their font characters.
// Call it through ASSERT_NO_FATAL_FAILURE.
inline void showInTwoMovies(SWFBlock shared, SWFBlock other, bool writeBFirst, bool destroyAFirst,
                            MoviePtr &a, MoviePtr &b, Bytes &fileA, Bytes &fileB) {
  a.reset(newSWFMovie());
  b.reset(newSWFMovie());
  SWFMovie_add(a.get(), shared);
  SWFMovie_add(b.get(), other);
  SWFMovie_add(b.get(), shared);
  if (writeBFirst) {
    fileB = movieBytes(b.get());
    fileA = movieBytes(a.get());
  } else {
    fileA = movieBytes(a.get());
    if (destroyAFirst) a.reset();
    fileB = movieBytes(b.get());
  }
  ASSERT_TRUE(wellFormedMovie(fileA));
  ASSERT_TRUE(wellFormedMovie(fileB));
  const auto fontsA = tagsWith(fileTags(fileA), SWF_DEFINEFONT2);
  const auto fontsB = tagsWith(fileTags(fileB), SWF_DEFINEFONT2);
  ASSERT_EQ(fontsA.size(), 1u);
  ASSERT_EQ(fontsB.size(), 1u);
  EXPECT_EQ(id(fontsA[0]), 3);
  EXPECT_EQ(glyphsOf(fontsA[0]), 1);  // B alone
  EXPECT_EQ(id(fontsB[0]), 4);
  EXPECT_EQ(glyphsOf(fontsB[0]), 2);  // A and B
}

// Fonts F and G (abcFont, with layout), loaded afresh for each test.
class AbcFontsTest : public ::testing::Test {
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

}  // namespace tulotest

#endif
