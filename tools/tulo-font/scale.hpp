// scale.hpp -- the one place where font units of the input become font
// units of the font file: 1024 to the em, y pointing down as in SWF.
#ifndef TULO_FONT_SCALE_HPP
#define TULO_FONT_SCALE_HPP

#include <cmath>

namespace tulofont {

constexpr int kFileUnitsPerEm = 1024;

struct Vec {
  double x;
  double y;
};

class Scale {
 public:
  explicit Scale(int unitsPerEm) : factor_(double(kFileUnitsPerEm) / unitsPerEm) {}

  // A length or a horizontal position, exact.
  double exact(double v) const { return v * factor_; }
  // A point of the input (y up) in the file's space (y down), exact.
  Vec point(double x, double y) const { return {x * factor_, -y * factor_}; }

  // Rounded to whole units, halves away from zero: rounding commutes with
  // the flip of y, and a contour whose points are rounded one by one still
  // closes where it started.
  static int round(double v) { return static_cast<int>(std::lround(v)); }
  int units(double v) const { return round(exact(v)); }

 private:
  double factor_;
};

}  // namespace tulofont

#endif
