// outline.hpp -- a FreeType glyph outline as the SWF SHAPE a font
// definition file stores for the glyph.
#ifndef TULO_FONT_OUTLINE_HPP
#define TULO_FONT_OUTLINE_HPP

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "fontdata.hpp"
#include "scale.hpp"

namespace tulofont {

// Cubic curves (CFF outlines) become quadratic pieces that stay within this
// many file units of the cubic before their points are rounded to whole
// units (which adds at most half a unit on each axis).
constexpr double kCubicTolerance = 0.5;

// The SHAPE of the outline: fill index width 1, line index width 0; a first
// style change selecting fill style 1 on the right (and none on the left)
// with an absolute move; every contour a move followed by straight and
// quadratic edges that close back at its start; the end record.  The
// outline must fill to the right of its contours in the file's y-down space,
// which is TrueType's orientation.  Quadratic points are kept exactly up to
// the rounding of each point; the implied on-curve points between two
// off-curve points are placed exactly between them.  On failure (an edge
// too long for the record, a contour that the format cannot express)
// returns false and sets error.
bool encodeOutline(const FT_Outline &outline, const Scale &scale, Bytes &shape, std::string &error);

}  // namespace tulofont

#endif
