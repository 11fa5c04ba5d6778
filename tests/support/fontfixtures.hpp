// fontfixtures.hpp -- font definition files built in memory for the font
// character, text and movie tests.  The file layout is the loader's input,
// so building it here is plain: the tests compare what the library writes
// from it with bytes computed by hand.
#ifndef TULO_FONTFIXTURES_HPP
#define TULO_FONTFIXTURES_HPP

#include <memory>
#include <string>
#include <vector>

#include "testutil.hpp"

namespace tulotest {

struct GlyphSpec {
  unsigned code;
  std::string outline;       // hex
  int advance = 0;           // layout only
  std::string bounds = "00"; // hex of a RECT, layout only
};

struct KernSpec {
  unsigned left, right;      // glyph indices
  int adjustment;
};

struct FontSpec {
  std::string name;
  std::vector<GlyphSpec> glyphs;
  bool layout = true;
  bool wideCodes = false;
  int ascent = 0, descent = 0, leading = 0;
  std::vector<KernSpec> kerning;
};

// The font definition file: 16-bit offsets, 8- or 16-bit codes.
Bytes fontFile(const FontSpec &spec);

struct FontFree { void operator()(SWFFont f) const { destroySWFFont(f); } };
using OwnedFont = std::unique_ptr<std::remove_pointer_t<SWFFont>, FontFree>;

// Loads the file's bytes; null (with the loader's message) when it is bad.
SWFFont loadFontBytes(const Bytes &file);

}  // namespace tulotest

#endif
