// fontfile.hpp -- the bytes of a font definition file.
#ifndef TULO_FONT_FONTFILE_HPP
#define TULO_FONT_FONTFILE_HPP

#include "fontdata.hpp"

namespace tulofont {

// The whole file.  Codes are 16-bit when any code is above 255, offsets
// 32-bit when the outlines do not fit 16-bit ones.  The caller has checked
// the limits of the format: a name of at most 255 bytes, at most 65535
// glyphs and kerning pairs, values that fit their fields.
Bytes fontFileBytes(const FontData &font);

}  // namespace tulofont

#endif
