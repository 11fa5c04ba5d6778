// playerfixtures.hpp -- what several player tests build their movies from.
#ifndef TULO_PLAYERFIXTURES_HPP
#define TULO_PLAYERFIXTURES_HPP

#include <string>

#include "player.hpp"

namespace tuloplayer {

// A square of `side` pixels filled with the colour, whose corner is the
// shape's origin.
SWFShape squareShape(int side, Rgba colour);

// Installed by scripts/setup.sh (fonts-dejavu-core).
constexpr const char *kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// DejaVu Sans's printable ASCII characters (U+0020 to U+007E) converted by
// the built tulo-font, once per test binary; empty when the conversion
// failed, and then *problem (when given) says why.
const std::string &dejaVuAsciiFile(std::string *problem);

}  // namespace tuloplayer

#endif
