// fontdata.hpp -- a converted font, ready to be written as a font
// definition file: everything in file units (1024 to the em, y down).
#ifndef TULO_FONT_FONTDATA_HPP
#define TULO_FONT_FONTDATA_HPP

#include <cstdint>
#include <string>
#include <vector>

namespace tulofont {

using Bytes = std::vector<uint8_t>;

struct Bounds {
  int minX = 0, maxX = 0, minY = 0, maxY = 0;
};

struct Glyph {
  unsigned code;   // 16-bit character code
  Bytes outline;   // SWF SHAPE: index widths, records, end record
  int advance;
  Bounds bounds;
};

// A pair names glyphs by their position in FontData::glyphs.
struct KernPair {
  unsigned left;
  unsigned right;
  int adjustment;
};

struct FontData {
  std::string name;
  bool bold = false;
  bool italic = false;
  bool layout = true;  // write ascent, descent, leading, advances, bounds, kerning
  int ascent = 0;      // above the baseline
  int descent = 0;     // below the baseline, positive
  int leading = 0;     // line gap
  std::vector<Glyph> glyphs;  // in ascending code order
  std::vector<KernPair> kerning;
};

}  // namespace tulofont

#endif
