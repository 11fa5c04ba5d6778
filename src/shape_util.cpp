// shape_util.cpp -- drawing in user units: every coordinate is converted to
// twips with floor(v * Tulo_scale + 0.5) and handed to the twip-level shape
// operations.  Arcs are drawn as quadratic curves of less than 360/7 degrees
// each.
#include "shape_util.h"

#include <climits>
#include <cmath>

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

using tulo::toTwips;

}  // namespace

void SWFShape_movePenTo(SWFShape shape, float x, float y) {
  SWFShape_moveScaledPenTo(shape, toTwips(x), toTwips(y));
}

void SWFShape_movePen(SWFShape shape, float dx, float dy) {
  SWFShape_moveScaledPen(shape, toTwips(dx), toTwips(dy));
}

void SWFShape_drawLineTo(SWFShape shape, float x, float y) {
  SWFShape_drawScaledLineTo(shape, toTwips(x), toTwips(y));
}

void SWFShape_drawLine(SWFShape shape, float dx, float dy) {
  SWFShape_drawScaledLine(shape, toTwips(dx), toTwips(dy));
}

void SWFShape_drawCurveTo(SWFShape shape, float controlx, float controly, float anchorx,
                          float anchory) {
  SWFShape_drawScaledCurveTo(shape, toTwips(controlx), toTwips(controly), toTwips(anchorx),
                             toTwips(anchory));
}

void SWFShape_drawCurve(SWFShape shape, float controldx, float controldy, float anchordx,
                        float anchordy) {
  SWFShape_drawScaledCurve(shape, toTwips(controldx), toTwips(controldy), toTwips(anchordx),
                           toTwips(anchordy));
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
  // The width is truncated, not rounded: 1 unit at scale 0.5 is 0 twips.
  const float units = static_cast<unsigned short>(width);
  const auto twips = static_cast<unsigned short>(static_cast<int>(units * Tulo_scale));
  SWFShape_setLineStyle(shape, twips, static_cast<byte>(r), static_cast<byte>(g),
                        static_cast<byte>(b), static_cast<byte>(a));
}

SWFFill SWFShape_addSolidFill(SWFShape shape, int r, int g, int b, int a) {
  return newSWFFill(SWFShape_addSolidFillStyle(shape, r, g, b, a));
}

SWFFill SWFShape_addGradientFill(SWFShape shape, SWFGradient gradient, int flags) {
  return newSWFFill(SWFShape_addGradientFillStyle(shape, gradient, static_cast<byte>(flags)));
}

SWFFill SWFShape_addBitmapFill(SWFShape shape, SWFBitmap bitmap, int flags) {
  SWFFill fill = newSWFFill(SWFShape_addBitmapFillStyle(shape, bitmap, static_cast<byte>(flags)));
  // The handle's first transform replaces the default 20-twip pixel; scale
  // it at once so that one pixel covers one user unit.
  SWFFill_scaleXYTo(fill, Tulo_scale, Tulo_scale);
  return fill;
}

void SWFShape_setLeftFill(SWFShape shape, SWFFill fill) {
  SWFShape_setLeftFillStyle(shape, fill ? SWFFill_getFillStyle(fill) : nullptr);
}

void SWFShape_setRightFill(SWFShape shape, SWFFill fill) {
  SWFShape_setRightFillStyle(shape, fill ? SWFFill_getFillStyle(fill) : nullptr);
}

void SWFShape_drawArc(SWFShape shape, float r, float startAngle, float endAngle) {
  // Angles in degrees, 0 pointing up (negative y) and growing clockwise.
  // The pen is the centre; values are user units relative to it, and every
  // stored intermediate is a float, as the rounding of the result depends on it.
  const float sweep = endAngle - startAngle;
  const int nSegs = static_cast<int>(std::floor(sweep * kSegmentsPerTurn / 360.0)) + 1;
  const float subangle = static_cast<float>(sweep * kPi / nSegs / 360.0);
  float angle = static_cast<float>(startAngle * kPi / 180.0);

  float x = static_cast<float>(std::floor(r * std::sin(double{angle}) + 0.5));
  float y = static_cast<float>(-std::floor(r * std::cos(double{angle}) + 0.5));
  SWFShape_movePen(shape, x, y);

  for (int i = 0; i < nSegs; ++i) {
    angle = static_cast<float>(angle + subangle);
    const float controlx = static_cast<float>(r * std::sin(double{angle}) / std::cos(double{subangle}));
    const float controly = static_cast<float>(-r * std::cos(double{angle}) / std::cos(double{subangle}));
    angle = static_cast<float>(angle + subangle);
    const float anchorx = static_cast<float>(r * std::sin(double{angle}));
    const float anchory = static_cast<float>(-r * std::cos(double{angle}));
    // The control point is rounded to whole units from the previous end; the
    // end is measured from the unrounded control point.
    SWFShape_drawCurve(shape, static_cast<float>(std::floor(controlx + 0.5) - x),
                       static_cast<float>(std::floor(controly + 0.5) - y),
                       static_cast<float>(std::floor(anchorx - controlx + 0.5)),
                       static_cast<float>(std::floor(anchory - controly + 0.5)));
    x = anchorx;
    y = anchory;
  }
}

void SWFShape_drawCircle(SWFShape shape, float r) { SWFShape_drawArc(shape, r, 0, 360); }

void SWFShape_drawCharacterBounds(SWFShape shape, SWFCharacter character) {
  const float w = SWFCharacter_getWidth(character);
  const float h = SWFCharacter_getHeight(character);
  SWFShape_drawLine(shape, w, 0);
  SWFShape_drawLine(shape, 0, h);
  SWFShape_drawLine(shape, -w, 0);
  SWFShape_drawLine(shape, 0, -h);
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
    SWF_error("%s: the size %d is beyond the range of twips; nothing is drawn", __func__, size);
    return;
  }
  tulo::drawGlyph(shape, font, c, static_cast<int>(twips), __func__);
}
