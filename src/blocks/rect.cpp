// rect.cpp -- SWFRect, four twip coordinates, and the RECT record: a 5-bit
// width, then minX, maxX, minY, maxY as signed fields of that width.
#include "blocks/rect.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "tulo.h"

namespace {

constexpr int kRectWidthBits = 5;
constexpr int kRectMaxWidth = (1 << kRectWidthBits) - 1;

int rectWidth(SWFRect rect) {
  return std::max({SWFOutput_numSBits(rect->minX), SWFOutput_numSBits(rect->maxX),
                   SWFOutput_numSBits(rect->minY), SWFOutput_numSBits(rect->maxY)});
}

// A point near the end of the int range, grown by a line width, is kept at
// the range's end: such a rectangle is too large for the record anyway,
// which its writer reports.
int clampToInt(int64_t v) {
  return static_cast<int>(std::min<int64_t>(INT_MAX, std::max<int64_t>(INT_MIN, v)));
}

// maxX - minX (or the y form) without overflow, pinned to the int range.
int span(int min, int max) { return clampToInt(int64_t{max} - min); }

}  // namespace

extern "C" {

SWFRect newSWFRect(int minX, int maxX, int minY, int maxY) {
  SWFRect rect = tulo::newRecord<SWFRect_s>();
  rect->minX = std::min(minX, maxX);
  rect->maxX = std::max(minX, maxX);
  rect->minY = std::min(minY, maxY);
  rect->maxY = std::max(minY, maxY);
  return rect;
}

void destroySWFRect(SWFRect rect) { free(rect); }

SWFRect SWFRect_copy(SWFRect rect) { return newSWFRect(rect->minX, rect->maxX, rect->minY, rect->maxY); }

void SWFRect_getBounds(SWFRect rect, int *minX, int *maxX, int *minY, int *maxY) {
  *minX = rect->minX;
  *maxX = rect->maxX;
  *minY = rect->minY;
  *maxY = rect->maxY;
}

void SWFRect_setBounds(SWFRect rect, int minX, int maxX, int minY, int maxY) {
  rect->minX = minX;
  rect->maxX = maxX;
  rect->minY = minY;
  rect->maxY = maxY;
}

int SWFRect_getWidth(SWFRect rect) { return span(rect->minX, rect->maxX); }

int SWFRect_getHeight(SWFRect rect) { return span(rect->minY, rect->maxY); }

void SWFRect_includeRect(SWFRect a, SWFRect b) {
  a->minX = std::min(a->minX, b->minX);
  a->maxX = std::max(a->maxX, b->maxX);
  a->minY = std::min(a->minY, b->minY);
  a->maxY = std::max(a->maxY, b->maxY);
}

void SWFRect_includePoint(SWFRect rect, int x, int y, int width) {
  rect->minX = std::min(rect->minX, clampToInt(int64_t{x} - width));
  rect->maxX = std::max(rect->maxX, clampToInt(int64_t{x} + width));
  rect->minY = std::min(rect->minY, clampToInt(int64_t{y} - width));
  rect->maxY = std::max(rect->maxY, clampToInt(int64_t{y} + width));
}

// A rectangle too large for the record is written as the empty one (see
// SWFOutput_writeRect), and measured as such.
int SWFRect_numBits(SWFRect rect) {
  const int width = rectWidth(rect);
  return kRectWidthBits + (width > kRectMaxWidth ? 0 : 4 * width);
}

void SWFOutput_writeRect(SWFOutput out, SWFRect rect) {
  const int width = rectWidth(rect);
  if (width > kRectMaxWidth) {
    SWF_error("SWFRect too large for file format");
    // The handler may return: leave a record the player can still parse,
    // the empty rectangle (width 0, no coordinate fields).
    SWFOutput_writeBits(out, 0, kRectWidthBits);
    return;
  }
  SWFOutput_writeBits(out, width, kRectWidthBits);
  SWFOutput_writeSBits(out, rect->minX, width);
  SWFOutput_writeSBits(out, rect->maxX, width);
  SWFOutput_writeSBits(out, rect->minY, width);
  SWFOutput_writeSBits(out, rect->maxY, width);
}

}  // extern "C"
