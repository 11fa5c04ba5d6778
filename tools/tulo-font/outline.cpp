// outline.cpp -- FreeType outlines into glyph SHAPEs.  The records are made
// by the library's own shape: a shape of block type 0 ends without the
// DefineShape header, leaving exactly the index widths, the records and the
// end record that a glyph stores.
#include "outline.hpp"

#include <cmath>
#include <vector>

#include "messages.hpp"

extern "C" {
#include "blocks/shape.h"
}

namespace tulofont {
namespace {

// Each halving divides the bound below by 8; this is far more than any
// glyph needs, and keeps a degenerate curve from recursing for long.
constexpr int kMaxCubicDepth = 16;

Vec mid(Vec a, Vec b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
Vec lerp(Vec a, Vec b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

int tagOf(char tag) { return FT_CURVE_TAG(tag); }

void appendByte(int b, void *data) { static_cast<Bytes *>(data)->push_back(static_cast<uint8_t>(b)); }

// Draws into the shape with points in the input's units; keeps the current
// point exact, so that cubic pieces start where the curve does, not where
// the rounded pen is.
class GlyphPen {
 public:
  GlyphPen(SWFShape shape, const Scale &scale) : shape_(shape), scale_(scale) {}

  void moveTo(Vec p) {
    current_ = file(p);
    SWFShape_moveScaledPenTo(shape_, Scale::round(current_.x), Scale::round(current_.y));
  }
  void lineTo(Vec p) {
    current_ = file(p);
    SWFShape_drawScaledLineTo(shape_, Scale::round(current_.x), Scale::round(current_.y));
  }
  void conicTo(Vec control, Vec p) { quadratic(file(control), file(p)); }
  void cubicTo(Vec c1, Vec c2, Vec p) { cubic(current_, file(c1), file(c2), file(p), 0); }

 private:
  Vec file(Vec p) const { return scale_.point(p.x, p.y); }

  // Points in the file's space from here on.  A line or curve whose rounded
  // deltas are all 0 is left out by the shape itself.
  void quadratic(Vec control, Vec end) {
    current_ = end;
    SWFShape_drawScaledCurveTo(shape_, Scale::round(control.x), Scale::round(control.y),
                               Scale::round(end.x), Scale::round(end.y));
  }

  // The quadratic with control (3(p1 + p2) - p0 - p3) / 4 stays within
  // sqrt(3)/36 |p3 - 3 p2 + 3 p1 - p0| of the cubic; halve until that bound
  // is within the tolerance.
  void cubic(Vec p0, Vec p1, Vec p2, Vec p3, int depth) {
    const Vec d = {p3.x - 3 * p2.x + 3 * p1.x - p0.x, p3.y - 3 * p2.y + 3 * p1.y - p0.y};
    const double bound = std::sqrt(3.0) / 36 * std::hypot(d.x, d.y);
    if (bound <= kCubicTolerance || depth >= kMaxCubicDepth) {
      quadratic({(3 * (p1.x + p2.x) - p0.x - p3.x) / 4, (3 * (p1.y + p2.y) - p0.y - p3.y) / 4}, p3);
      return;
    }
    const Vec a = lerp(p0, p1, 0.5), b = lerp(p1, p2, 0.5), c = lerp(p2, p3, 0.5);
    const Vec ab = lerp(a, b, 0.5), bc = lerp(b, c, 0.5), m = lerp(ab, bc, 0.5);
    cubic(p0, a, ab, m, depth + 1);
    cubic(m, bc, c, p3, depth + 1);
  }

  SWFShape shape_;
  const Scale &scale_;
  Vec current_ = {0, 0};
};

// One contour, points first..last.  TrueType contours may start off the
// curve: then the last point starts it when it is on the curve, else the
// point halfway between the last and the first.  Two off-curve quadratic
// points in a row imply the on-curve point halfway between them.
bool drawContour(GlyphPen &pen, const FT_Outline &o, int first, int last, std::string &error) {
  auto at = [&o](int i) { return Vec{double(o.points[i].x), double(o.points[i].y)}; };
  Vec start;
  int begin = first, end = last;
  if (tagOf(o.tags[first]) == FT_CURVE_TAG_ON) {
    start = at(first);
    begin = first + 1;
  } else if (tagOf(o.tags[last]) == FT_CURVE_TAG_ON) {
    start = at(last);
    end = last - 1;
  } else if (tagOf(o.tags[first]) == FT_CURVE_TAG_CONIC && tagOf(o.tags[last]) == FT_CURVE_TAG_CONIC) {
    start = mid(at(last), at(first));
  } else {
    error = "a contour of cubic points has no point on the curve";
    return false;
  }
  pen.moveTo(start);

  std::vector<Vec> controls;  // off-curve points since the last on-curve one
  bool cubic = false;
  auto onCurve = [&](Vec p) {
    if (controls.empty()) pen.lineTo(p);
    else if (!cubic) pen.conicTo(controls[0], p);
    else if (controls.size() == 2) pen.cubicTo(controls[0], controls[1], p);
    else return false;
    controls.clear();
    return true;
  };
  auto malformed = [&error] {
    error = "a contour mixes quadratic and cubic points";
    return false;
  };
  for (int i = begin; i <= end; ++i) {
    const Vec p = at(i);
    switch (tagOf(o.tags[i])) {
      case FT_CURVE_TAG_ON:
        if (!onCurve(p)) return malformed();
        break;
      case FT_CURVE_TAG_CONIC:
        if (cubic && !controls.empty()) return malformed();
        if (!controls.empty()) {
          pen.conicTo(controls[0], mid(controls[0], p));
          controls.clear();
        }
        controls.push_back(p);
        cubic = false;
        break;
      default:  // FT_CURVE_TAG_CUBIC
        if ((!cubic && !controls.empty()) || controls.size() == 2) return malformed();
        controls.push_back(p);
        cubic = true;
        break;
    }
  }
  // Close back at the start.
  if (!onCurve(start)) return malformed();
  return true;
}

struct ShapeOwner {
  SWFShape shape = newSWFShape();
  ~ShapeOwner() { destroySWFShape(shape); }
};

}  // namespace

bool encodeOutline(const FT_Outline &outline, const Scale &scale, Bytes &shapeBytes, std::string &error) {
  ShapeOwner owner;
  SWFShape shape = owner.shape;
  shape->character.block.type = static_cast<SWFBlocktype>(0);
  SWFFillStyle glyphFill = SWFShape_addSolidFillStyle(shape, 0, 0, 0, 0xFF);
  SWFShape_setLeftFillStyle(shape, nullptr);
  SWFShape_setRightFillStyle(shape, glyphFill);

  GlyphPen pen(shape, scale);
  int first = 0;
  for (int c = 0; c < outline.n_contours; ++c) {
    const int last = outline.contours[c];
    if (last < first || last >= outline.n_points) {
      error = "the outline's contour ends are out of order";
      return false;
    }
    if (!drawContour(pen, outline, first, last, error)) return false;
    first = last + 1;
  }
  SWFShape_end(shape);
  error = takeLibraryError();
  if (!error.empty()) return false;
  shapeBytes.clear();
  SWFOutput_writeToMethod(SWFShape_getOutput(shape), appendByte, &shapeBytes);
  return true;
}

}  // namespace tulofont
