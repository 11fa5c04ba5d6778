// convert.hpp -- reading a TrueType or OpenType font with FreeType into the
// glyphs and metrics of a font definition file.
#ifndef TULO_FONT_CONVERT_HPP
#define TULO_FONT_CONVERT_HPP

#include <string>
#include <vector>

#include "fontdata.hpp"
#include "ranges.hpp"

namespace tulofont {

struct Options {
  std::string name;                // empty: the font's family name
  std::vector<CodeRange> ranges;   // empty: every character up to U+FFFF
  bool bold = false;
  bool italic = false;
  bool layout = true;
};

// Converts the font at path.  Glyphs follow in ascending code order; codes
// the font does not map are left out.  Advances, bounds, ascent, descent,
// leading and kerning are scaled like the outlines.  Notes for the user
// (no kern table, pairs dropped) go to notes.  On failure returns false and
// sets error to a message that names the file or the character.
bool convertFont(const std::string &path, const Options &options, FontData &font,
                 std::vector<std::string> &notes, std::string &error);

}  // namespace tulofont

#endif
