// shape_util.cpp -- drawing in user units: every coordinate is converted to
// twips with floor(v * Tulo_scale + 0.5) and handed to the twip-level shape
// operations.  Arcs are drawn as quadratic curves of less than 360/7 degrees
// each.
#include "shape_util.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "blocks/fillstyle.h"
#include "blocks/shape.h"
#include "fill.h"
#include "tulo.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// Segments per full turn, plus one: every arc segment spans less than
// 360/7 degrees, so a full circle has 8 segments of 45 degrees.
constexpr double kSegmentsPerTurn = 7.0;
// drawGlyph and drawSizedGlyph with size 0 draw 1024 font units as 1024
// twips.
constexpr int kGlyphDefaultSize = 1024;

SWFBlock blockOf(SWFShape shape) { return &shape->character.block; }

// The relative forms move from the pen; tulo::movePenTo and the drawing
// operations report a pen that would leave the int range.
void movePenBy(SWFShape shape, float dx, float dy, const char *operation) {
  int t[2];
  if (tulo::isFrozen(blockOf(shape), operation) || !tulo::checkedTwips(operation, {dx, dy}, t))
    return;
  tulo::movePenTo(shape, int64_t{shape->xpos} + t[0], int64_t{shape->ypos} + t[1], operation);
}

void drawLineBy(SWFShape shape, float dx, float dy, const char *operation) {
  int t[2];
  if (tulo::isFrozen(blockOf(shape), operation) || !tulo::checkedTwips(operation, {dx, dy}, t))
    return;
  tulo::drawLine(shape, t[0], t[1], operation);
}

void drawCurveBy(SWFShape shape, float controldx, float controldy, float anchordx, float anchordy,
                 const char *operation) {
  int t[4];
  if (tulo::isFrozen(blockOf(shape), operation) ||
      !tulo::checkedTwips(operation, {controldx, controldy, anchordx, anchordy}, t))
    return;
  tulo::drawCurve(shape, t[0], t[1], t[2], t[3], operation);
}

SWFFill fillHandle(SWFShape shape, SWFFillStyle style) {
  SWFFill fill = newSWFFill(style);
  // Transforms through the handle change the shape's header: once the
  // shape is written they are reported and ignored.
  fill->owner = blockOf(shape);
  return fill;
}

void drawArc(SWFShape shape, float r, float startAngle, float endAngle, const char *operation) {
  int radius;
  if (tulo::isFrozen(blockOf(shape), operation) ||
      !tulo::allFinite(operation, {r, startAngle, endAngle}) ||
      !tulo::checkedTwips(operation, {r}, &radius) ||
      !tulo::anglesInRange(operation, {startAngle, endAngle}))
    return;
  // Control points lie within r / cos(360/14 degrees) < 2r of the centre:
  // the whole arc must keep the pen within the int range.
  const int64_t reach = 2 * std::llabs(int64_t{radius});
  if (std::llabs(int64_t{shape->xpos}) + reach > INT_MAX ||
      std::llabs(int64_t{shape->ypos}) + reach > INT_MAX) {
    tulo::reportBeyondTwips(operation);
    return;
  }
  // Angles in degrees, 0 pointing up (negative y) and growing clockwise.
  // The pen is the centre; values are user units relative to it, and every
  // stored intermediate is a float, as the rounding of the result depends on it.
  const float sweep = endAngle - startAngle;
  const int nSegs = static_cast<int>(std::floor(sweep * kSegmentsPerTurn / 360.0)) + 1;
  const float subangle = static_cast<float>(sweep * kPi / nSegs / 360.0);
  float angle = static_cast<float>(startAngle * kPi / 180.0);

  float x = static_cast<float>(std::floor(r * std::sin(double{angle}) + 0.5));
  float y = static_cast<float>(-std::floor(r * std::cos(double{angle}) + 0.5));
  movePenBy(shape, x, y, operation);

  for (int i = 0; i < nSegs; ++i) {
    angle = static_cast<float>(angle + subangle);
    const float controlx = static_cast<float>(r * std::sin(double{angle}) / std::cos(double{subangle}));
    const float controly = static_cast<float>(-r * std::cos(double{angle}) / std::cos(double{subangle}));
    angle = static_cast<float>(angle + subangle);
    const float anchorx = static_cast<float>(r * std::sin(double{angle}));
    const float anchory = static_cast<float>(-r * std::cos(double{angle}));
    // The control point is rounded to whole units from the previous end; the
    // end is measured from the unrounded control point.
    drawCurveBy(shape, static_cast<float>(std::floor(controlx + 0.5) - x),
                static_cast<float>(std::floor(controly + 0.5) - y),
                static_cast<float>(std::floor(anchorx - controlx + 0.5)),
                static_cast<float>(std::floor(anchory - controly + 0.5)), operation);
    x = anchorx;
    y = anchory;
  }
}

}  // namespace

void SWFShape_movePenTo(SWFShape shape, float x, float y) {
  int t[2];
  if (tulo::isFrozen(blockOf(shape), __func__) || !tulo::checkedTwips(__func__, {x, y}, t)) return;
  tulo::movePenTo(shape, t[0], t[1], __func__);
}

void SWFShape_movePen(SWFShape shape, float dx, float dy) { movePenBy(shape, dx, dy, __func__); }

void SWFShape_drawLineTo(SWFShape shape, float x, float y) {
  int t[2];
  if (tulo::isFrozen(blockOf(shape), __func__) || !tulo::checkedTwips(__func__, {x, y}, t)) return;
  tulo::drawLine(shape, int64_t{t[0]} - shape->xpos, int64_t{t[1]} - shape->ypos, __func__);
}

void SWFShape_drawLine(SWFShape shape, float dx, float dy) { drawLineBy(shape, dx, dy, __func__); }

void SWFShape_drawCurveTo(SWFShape shape, float controlx, float controly, float anchorx,
                          float anchory) {
  int t[4];
  if (tulo::isFrozen(blockOf(shape), __func__) ||
      !tulo::checkedTwips(__func__, {controlx, controly, anchorx, anchory}, t))
    return;
  tulo::drawCurve(shape, int64_t{t[0]} - shape->xpos, int64_t{t[1]} - shape->ypos,
                  int64_t{t[2]} - t[0], int64_t{t[3]} - t[1], __func__);
}

void SWFShape_drawCurve(SWFShape shape, float controldx, float controldy, float anchordx,
                        float anchordy) {
  drawCurveBy(shape, controldx, controldy, anchordx, anchordy, __func__);
}

float SWFShape_getPenX(SWFShape shape) {
  return static_cast<float>(SWFShape_getScaledPenX(shape)) / Tulo_scale;
}

float SWFShape_getPenY(SWFShape shape) {
  return static_cast<float>(SWFShape_getScaledPenY(shape)) / Tulo_scale;
}

void SWFShape_getPen(SWFShape shape, float *penX, float *penY) {
  *penX = SWFShape_getPenX(shape);
  *penY = SWFShape_getPenY(shape);
}

void SWFShape_setLine(SWFShape shape, int width, int r, int g, int b, int a) {
  if (tulo::isFrozen(blockOf(shape), __func__)) return;
  // The width is truncated, not rounded: 1 unit at scale 0.5 is 0 twips.
  const float units = static_cast<unsigned short>(width);
  const double twips = std::trunc(static_cast<double>(units * Tulo_scale));
  if (!tulo::allFinite(__func__, {twips})) return;
  if (std::fabs(twips) > INT_MAX) {
    tulo::reportBeyondTwips(__func__);
    return;
  }
  tulo::setLineStyle(shape, static_cast<unsigned short>(static_cast<int>(twips)),
                     static_cast<byte>(r), static_cast<byte>(g), static_cast<byte>(b),
                     static_cast<byte>(a), __func__);
}

// A fill added to a written shape is reported; its style then gets index 0
// and selects no fill.
SWFFill SWFShape_addSolidFill(SWFShape shape, int r, int g, int b, int a) {
  tulo::isFrozen(blockOf(shape), __func__);
  return fillHandle(shape, addFillStyle(shape, newSWFSolidFillStyle(r, g, b, a)));
}

SWFFill SWFShape_addGradientFill(SWFShape shape, SWFGradient gradient, int flags) {
  tulo::isFrozen(blockOf(shape), __func__);
  return fillHandle(shape, addFillStyle(shape, newSWFGradientFillStyle(gradient, static_cast<byte>(flags))));
}

SWFFill SWFShape_addBitmapFill(SWFShape shape, SWFBitmap bitmap, int flags) {
  const bool frozen = tulo::isFrozen(blockOf(shape), __func__);
  SWFFill fill = fillHandle(shape, addBitmapFillStyle(shape, bitmap, static_cast<byte>(flags)));
  // The handle's first transform replaces the default 20-twip pixel; scale
  // it at once so that one pixel covers one user unit.
  if (!frozen) SWFFill_scaleXYTo(fill, Tulo_scale, Tulo_scale);
  return fill;
}

void SWFShape_setLeftFill(SWFShape shape, SWFFill fill) {
  tulo::selectFill(shape, fill ? SWFFill_getFillStyle(fill) : nullptr, SWF_SHAPE_FILLSTYLE0FLAG,
                   __func__);
}

void SWFShape_setRightFill(SWFShape shape, SWFFill fill) {
  tulo::selectFill(shape, fill ? SWFFill_getFillStyle(fill) : nullptr, SWF_SHAPE_FILLSTYLE1FLAG,
                   __func__);
}

void SWFShape_drawArc(SWFShape shape, float r, float startAngle, float endAngle) {
  drawArc(shape, r, startAngle, endAngle, __func__);
}

void SWFShape_drawCircle(SWFShape shape, float r) { drawArc(shape, r, 0, 360, __func__); }

void SWFShape_drawCharacterBounds(SWFShape shape, SWFCharacter character) {
  const float w = SWFCharacter_getWidth(character);
  const float h = SWFCharacter_getHeight(character);
  int t[2];
  if (tulo::isFrozen(blockOf(shape), __func__) || !tulo::checkedTwips(__func__, {w, h}, t)) return;
  // The far corner decides whether the whole rectangle fits.
  if (int64_t{shape->xpos} + t[0] > INT_MAX || int64_t{shape->xpos} + t[0] < INT_MIN ||
      int64_t{shape->ypos} + t[1] > INT_MAX || int64_t{shape->ypos} + t[1] < INT_MIN) {
    tulo::reportBeyondTwips(__func__);
    return;
  }
  tulo::drawLine(shape, t[0], 0, __func__);
  tulo::drawLine(shape, 0, t[1], __func__);
  tulo::drawLine(shape, -int64_t{t[0]}, 0, __func__);
  tulo::drawLine(shape, 0, -int64_t{t[1]}, __func__);
}

float SWFCharacter_getWidth(SWFCharacter character) {
  return static_cast<float>(SWFCharacter_getScaledWidth(character)) / Tulo_scale;
}

float SWFCharacter_getHeight(SWFCharacter character) {
  return static_cast<float>(SWFCharacter_getScaledHeight(character)) / Tulo_scale;
}

// ---- glyphs ----------------------------------------------------------------

void SWFShape_drawGlyph(SWFShape shape, SWFFont font, int c) {
  tulo::drawGlyph(shape, font, c, kGlyphDefaultSize, __func__);
}

void SWFShape_drawSizedGlyph(SWFShape shape, SWFFont font, int c, int size) {
  if (size == 0) {
    tulo::drawGlyph(shape, font, c, kGlyphDefaultSize, __func__);
    return;
  }
  // The size is truncated to twips, not rounded; the product is formed in
  // float, as the twips of the other drawing operations are.
  const float twips = static_cast<float>(size) * Tulo_scale;
  if (!tulo::allFinite(__func__, {twips})) return;
  if (!(twips > static_cast<float>(INT_MIN) && twips < static_cast<float>(INT_MAX))) {
    tulo::reportBeyondTwips(__func__);
    return;
  }
  tulo::drawGlyph(shape, font, c, static_cast<int>(twips), __func__);
}
