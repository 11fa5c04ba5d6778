// shape.cpp -- the DefineShape3 character.  While open, a shape collects
// shape records (in twips, drawing order) and its two style tables, and
// keeps the pen and the bounds up to date; completion encodes the records
// and puts the id, bounds and style arrays in front.  The shape owns its
// records, styles (with their matrices), output chain and bounds; gradients
// and bitmaps its fills show stay their owners'.
#include "blocks/shape.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "blocks/fillstyle.h"
#include "blocks/font.h"
#include "blocks/linestyle.h"
#include "blocks/method.h"
#include "blocks/output.h"
#include "blocks/rect.h"
#include "tulo.h"

namespace {

constexpr int kRecordGrowth = 32;   // entries of a new record array; it doubles from there
constexpr int kStyleGrowth = 4;     // style tables grow by this many entries
constexpr int kMaxStyles = 255;     // the style counters are bytes
// An edge delta must need at most 17 bits by SWFOutput_numSBits, that is
// |delta| <= 65535: the width field holds n - 2 in 4 bits.
constexpr int kMaxEdgeBits = 17;
constexpr int64_t kMaxEdgeDelta = (int64_t{1} << (kMaxEdgeBits - 1)) - 1;
constexpr int kMaxMoveBits = 31;    // the move width field has 5 bits
constexpr int kMinEdgeBits = 2;     // the width fields hold n - 2
constexpr int kFlagBits = 6;        // edge flag 0 + five state flags
constexpr int kMoveWidthBits = 5;
constexpr int kEdgeWidthBits = 4;   // holds n - 2
constexpr int kEndRecordBits = 6;
constexpr int kEdgeStraight = 3;    // 2 bits: edge, straight
constexpr int kEdgeCurved = 2;      // 2 bits: edge, curved
constexpr int kLineVertical = 1;    // 2 bits: not general, vertical
constexpr int kLineHorizontal = 0;  // 2 bits: not general, horizontal
// Bitmap fills made for a bitmap added to a timeline cover 20 twips per
// pixel, the scale of their default matrix, whatever Tulo_scale is.
constexpr int kTwipsPerPixel = 20;

bool fitsEdge(int64_t v) { return v >= -kMaxEdgeDelta && v <= kMaxEdgeDelta; }

// The pen and the bounds are ints; the drawing operations refuse a pen
// beyond their range, so the sums below never leave it.
bool fitsPen(int64_t v) { return v >= INT_MIN && v <= INT_MAX; }

int addToPen(int pen, int64_t d) { return static_cast<int>(pen + d); }

SWFShape asShape(SWFBlock b) { return reinterpret_cast<SWFShape>(b); }

void destroyShapeHook(SWFBlock b) { destroySWFShape(asShape(b)); }

}  // namespace

// Payloads are carved from blocks of growing size: one allocation for many
// records instead of one each.
struct SWFShapePayloadBlock {
  SWFShapePayloadBlock *next;
  size_t used;
  size_t size;
  alignas(8) unsigned char bytes[1];
};

namespace {

constexpr size_t kFirstPayloadBlock = 256;
constexpr size_t kLargestPayloadBlock = 1 << 20;

void *newPayload(SWFShape shape, size_t size) {
  size = (size + 7) & ~size_t{7};
  SWFShapePayloadBlock *block = shape->payloads;
  if (!block || block->size - block->used < size) {
    const size_t grown = block ? std::min(block->size * 2, kLargestPayloadBlock) : kFirstPayloadBlock;
    auto *fresh = static_cast<SWFShapePayloadBlock *>(
        std::malloc(offsetof(SWFShapePayloadBlock, bytes) + grown));
    if (!fresh) tulo::outOfMemory();
    fresh->next = block;
    fresh->used = 0;
    fresh->size = grown;
    shape->payloads = block = fresh;
  }
  void *p = block->bytes + block->used;
  block->used += size;
  std::memset(p, 0, size);
  return p;
}

void releasePayloads(SWFShape shape) {
  for (SWFShapePayloadBlock *b = shape->payloads; b;) {
    SWFShapePayloadBlock *next = b->next;
    std::free(b);
    b = next;
  }
  shape->payloads = nullptr;
  free(shape->records);
  shape->records = nullptr;
  shape->nRecords = 0;
}

void keepUnstored(SWFShape shape, SWFFillStyle fill) {
  shape->unstoredFills =
      tulo::growArray(shape->unstoredFills, static_cast<size_t>(shape->nUnstoredFills) + 1);
  shape->unstoredFills[shape->nUnstoredFills++] = fill;
}

// One straight edge that fits the record; moves the pen and widens the
// bounds around the new pen position.
void appendLine(SWFShape shape, int dx, int dy) {
  if (dx == 0 && dy == 0 && !shape->inMorph) return;
  LineToRecord line = newShapeRecord(shape, SHAPERECORD_LINETO).record.lineTo;
  line->dx = dx;
  line->dy = dy;
  shape->xpos = addToPen(shape->xpos, dx);
  shape->ypos = addToPen(shape->ypos, dy);
  SWFRect_includePoint(shape->character.bounds, shape->xpos, shape->ypos, shape->lineWidth);
}

// An edge too long for one record as consecutive edges along the same line,
// each within the 17-bit limit; the pieces add up to (dx, dy) exactly.
void appendSplitLine(SWFShape shape, int64_t dx, int64_t dy) {
  const int64_t longest = std::max(std::llabs(dx), std::llabs(dy));
  const int64_t pieces = (longest + kMaxEdgeDelta - 1) / kMaxEdgeDelta;
  int64_t doneX = 0, doneY = 0;
  for (int64_t k = 1; k <= pieces; ++k) {
    const int64_t x = dx * k / pieces, y = dy * k / pieces;
    appendLine(shape, static_cast<int>(x - doneX), static_cast<int>(y - doneY));
    doneX = x;
    doneY = y;
  }
}

void appendCurve(SWFShape shape, int cdx, int cdy, int adx, int ady) {
  if (cdx == 0 && cdy == 0 && adx == 0 && ady == 0 && !shape->inMorph) return;
  CurveToRecord curve = newShapeRecord(shape, SHAPERECORD_CURVETO).record.curveTo;
  curve->controlx = cdx;
  curve->controly = cdy;
  curve->anchorx = adx;
  curve->anchory = ady;
  SWFRect bounds = shape->character.bounds;
  shape->xpos = addToPen(shape->xpos, cdx);
  shape->ypos = addToPen(shape->ypos, cdy);
  SWFRect_includePoint(bounds, shape->xpos, shape->ypos, shape->lineWidth);
  shape->xpos = addToPen(shape->xpos, adx);
  shape->ypos = addToPen(shape->ypos, ady);
  SWFRect_includePoint(bounds, shape->xpos, shape->ypos, shape->lineWidth);
}

struct Point64 { int64_t x, y; };

Point64 midpoint(Point64 a, Point64 b) {
  // floor((a + b) / 2); the pieces are measured between these rounded
  // points, so their deltas still add up to the whole curve's.
  auto half = [](int64_t s) { return (s >= 0) ? s / 2 : -((-s + 1) / 2); };
  return {half(a.x + b.x), half(a.y + b.y)};
}

// A quadratic curve (absolute points) cut in halves by de Casteljau until
// every piece's deltas fit the record.
void appendSplitCurve(SWFShape shape, Point64 p0, Point64 p1, Point64 p2) {
  const int64_t cdx = p1.x - p0.x, cdy = p1.y - p0.y, adx = p2.x - p1.x, ady = p2.y - p1.y;
  if (fitsEdge(cdx) && fitsEdge(cdy) && fitsEdge(adx) && fitsEdge(ady)) {
    appendCurve(shape, static_cast<int>(cdx), static_cast<int>(cdy), static_cast<int>(adx),
                static_cast<int>(ady));
    return;
  }
  const Point64 left = midpoint(p0, p1), right = midpoint(p1, p2);
  const Point64 middle = midpoint(left, right);
  appendSplitCurve(shape, p0, left, middle);
  appendSplitCurve(shape, middle, right, p2);
}

// numSBits of the value of larger magnitude.
int signedWidth(int v) {
  const uint32_t m = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  return (m ? 32 - __builtin_clz(m) : 0) + 1;
}

int maxSBits(std::initializer_list<int> values) {
  int n = 0;
  for (int v : values) n = std::max(n, signedWidth(v));
  return n;
}

// The records' bit writer: fields of up to 32 bits, most significant bit
// first, into storage the caller sized (see recordBound).
struct BitWriter {
  byte *p;
  uint64_t acc = 0;
  int nbits = 0;
  void put(uint32_t value, int bits) {
    if (bits == 0) return;
    const uint64_t mask = bits == 32 ? 0xFFFFFFFFull : ((uint64_t{1} << bits) - 1);
    acc = (acc << bits) | (value & mask);
    nbits += bits;
    while (nbits >= 8) {
      nbits -= 8;
      *p++ = static_cast<byte>(acc >> nbits);
    }
  }
  // Pads the partly filled byte with zero bits.
  void align() {
    if (nbits > 0) put(0, 8 - nbits);
  }
};

// Most bytes a record takes: a state change 6 + 5 + 2 * 31 + 3 * 8 bits, a
// straight edge 2 + 4 + 1 + 2 * 17, a curve 2 + 4 + 4 * 17.
constexpr size_t kMaxStateChangeBytes = 13;
constexpr size_t kMaxLineBytes = 6;
constexpr size_t kMaxCurveBytes = 10;

size_t recordBound(SWFShape shape) {
  size_t n = 0;
  for (int i = 0; i < shape->nRecords; ++i) {
    switch (shape->records[i].type) {
      case SHAPERECORD_STATECHANGE: n += kMaxStateChangeBytes; break;
      case SHAPERECORD_LINETO: n += kMaxLineBytes; break;
      default: n += kMaxCurveBytes; break;
    }
  }
  return n + 2;  // the end record and its padding
}

void writeStateChange(SWFShape shape, BitWriter &out, StateChangeRecord sc) {
  int flags = sc->flags;
  int moveBits = 0;
  if (flags & SWF_SHAPE_MOVETOFLAG) {
    moveBits = maxSBits({sc->moveToX, sc->moveToY});
    SWF_assert(moveBits <= kMaxMoveBits);
    // A position the width field cannot describe is left out: the record
    // keeps its style selections and the edges follow from the last pen.
    if (moveBits > kMaxMoveBits) flags &= ~SWF_SHAPE_MOVETOFLAG;
  }
  if (flags == 0) return;
  const int fillBits = SWFOutput_numBits(shape->nFills);
  const int lineBits = SWFOutput_numBits(shape->nLines);
  out.put(static_cast<uint32_t>(flags), kFlagBits);
  if (flags & SWF_SHAPE_MOVETOFLAG) {
    out.put(static_cast<uint32_t>(moveBits), kMoveWidthBits);
    out.put(static_cast<uint32_t>(sc->moveToX), moveBits);
    out.put(static_cast<uint32_t>(sc->moveToY), moveBits);
  }
  // A style index always fits its width: the widths come from the table
  // sizes, and selections name entries of the tables.
  if (flags & SWF_SHAPE_FILLSTYLE0FLAG) out.put(static_cast<uint32_t>(sc->leftFill), fillBits);
  if (flags & SWF_SHAPE_FILLSTYLE1FLAG) out.put(static_cast<uint32_t>(sc->rightFill), fillBits);
  if (flags & SWF_SHAPE_LINESTYLEFLAG) out.put(static_cast<uint32_t>(sc->line), lineBits);
}

void writeLine(BitWriter &out, LineToRecord line) {
  const int dx = line->dx, dy = line->dy;
  // Drawing splits long edges, so only a damaged record fails here; it is
  // left out rather than written into fields it does not fit.
  const bool fits = fitsEdge(dx) && fitsEdge(dy);
  SWF_assert(fits);
  if (!fits) return;
  // The width field holds n - 2; only an edge of length 0, which a morph's
  // shapes keep, would need less.
  if (dx != 0 && dy != 0) {
    const int n = std::max(signedWidth(dx), signedWidth(dy));
    // edge, straight | n - 2 | general
    out.put((static_cast<uint32_t>(kEdgeStraight) << 5) | (static_cast<uint32_t>(n - 2) << 1) | 1u, 7);
    out.put(static_cast<uint32_t>(dx), n);
    out.put(static_cast<uint32_t>(dy), n);
  } else if (dx == 0) {
    const int n = std::max(kMinEdgeBits, signedWidth(dy));
    out.put((static_cast<uint32_t>(kEdgeStraight) << 6) | (static_cast<uint32_t>(n - 2) << 2) | kLineVertical, 8);
    out.put(static_cast<uint32_t>(dy), n);
  } else {
    const int n = signedWidth(dx);
    out.put((static_cast<uint32_t>(kEdgeStraight) << 6) | (static_cast<uint32_t>(n - 2) << 2) | kLineHorizontal, 8);
    out.put(static_cast<uint32_t>(dx), n);
  }
}

void writeCurve(BitWriter &out, CurveToRecord c) {
  const bool fits =
      fitsEdge(c->controlx) && fitsEdge(c->controly) && fitsEdge(c->anchorx) && fitsEdge(c->anchory);
  SWF_assert(fits);
  if (!fits) return;
  const int n = std::max({kMinEdgeBits, signedWidth(c->controlx), signedWidth(c->controly),
                          signedWidth(c->anchorx), signedWidth(c->anchory)});
  out.put((static_cast<uint32_t>(kEdgeCurved) << kEdgeWidthBits) | static_cast<uint32_t>(n - 2), 2 + kEdgeWidthBits);
  out.put(static_cast<uint32_t>(c->controlx), n);
  out.put(static_cast<uint32_t>(c->controly), n);
  out.put(static_cast<uint32_t>(c->anchorx), n);
  out.put(static_cast<uint32_t>(c->anchory), n);
}

void writeRecord(SWFShape shape, BitWriter &out, const ShapeRecord &record) {
  switch (record.type) {
    case SHAPERECORD_STATECHANGE:
      writeStateChange(shape, out, record.record.stateChange);
      break;
    case SHAPERECORD_LINETO:
      writeLine(out, record.record.lineTo);
      break;
    case SHAPERECORD_CURVETO:
      writeCurve(out, record.record.curveTo);
      break;
    default:
      SWF_error("Unknown shapeRecordType");
      break;
  }
}

// The bytes of the bit writer's storage as the buffer's content.
void finishWriter(SWFOutput out, const BitWriter &w) {
  out->pos = w.p;
  out->free = out->buffersize - static_cast<int>(out->pos - out->buffer);
  out->bitpos = 0;
}

}  // namespace

// ---------------------------------------------------------------- construction

SWFShape newSWFShape(void) { return newSWFShapeWithID(SWFCharacter_nextID()); }

SWFShape newSWFShapeWithID(int id) {
  SWFShape shape = tulo::newRecord<SWFShape_s>();
  SWFCharacterInit(&shape->character);
  shape->character.block.type = SWF_DEFINESHAPE3;
  shape->character.block.writeBlock = writeSWFShapeBlockToMethod;
  shape->character.block.complete = completeSWFShapeBlock;
  shape->character.block.dtor = destroyShapeHook;
  shape->character.id = id;
  // Index widths, filled in when ended; the records are encoded into a
  // buffer of their size then.
  shape->out = newSizedSWFOutput(1);
  shape->character.bounds = newSWFRect(0, 0, 0, 0);
  SWFOutput_writeUInt8(shape->out, 0);
  return shape;
}

SWFShape newSWFShapeFromBitmap(SWFBitmap bitmap) {
  SWFShape shape = newSWFShape();
  SWFFillStyle fill = SWFShape_addBitmapFillStyle(shape, bitmap, FILLSTYLE_TILED_BITMAP);
  SWFShape_setRightFillStyle(shape, fill);
  // A bitmap's bounds hold its size in pixels.
  const int64_t w = int64_t{kTwipsPerPixel} * SWFBitmap_getWidth(bitmap);
  const int64_t h = int64_t{kTwipsPerPixel} * SWFBitmap_getHeight(bitmap);
  // Sides longer than one edge can be (bitmaps beyond 3276 pixels) are drawn
  // as several edges, so any bitmap gets its rectangle.
  appendSplitLine(shape, w, 0);
  appendSplitLine(shape, 0, h);
  appendSplitLine(shape, -w, 0);
  appendSplitLine(shape, 0, -h);
  return shape;
}

void destroySWFShape(SWFShape shape) {
  if (!shape) return;
  for (int i = 0; i < shape->nFills; ++i) destroySWFFillStyle(shape->fills[i]);
  free(shape->fills);
  for (int i = 0; i < shape->nLines; ++i) destroySWFLineStyle(shape->lines[i]);
  free(shape->lines);
  for (int i = 0; i < shape->nUnstoredFills; ++i) destroySWFFillStyle(shape->unstoredFills[i]);
  free(shape->unstoredFills);
  releasePayloads(shape);
  destroySWFOutput(shape->out);
  destroySWFCharacter(&shape->character);
}

// ---------------------------------------------------------------- access

SWFOutput SWFShape_getOutput(SWFShape shape) { return shape->out; }

void SWFShape_getFills(SWFShape shape, SWFFillStyle **fills, int *nFills) {
  *fills = shape->fills;
  *nFills = shape->nFills;
}

void SWFShape_getLines(SWFShape shape, SWFLineStyle **lines, int *nLines) {
  *lines = shape->lines;
  *nLines = shape->nLines;
}

void SWFShape_setMorphFlag(SWFShape shape) { shape->isMorph = 1; }

int SWFShape_getScaledPenX(SWFShape shape) { return shape->xpos; }

int SWFShape_getScaledPenY(SWFShape shape) { return shape->ypos; }

// ---------------------------------------------------------------- records

ShapeRecord newShapeRecord(SWFShape shape, shapeRecordType type) {
  // The array doubles at each power of two from kRecordGrowth on (its
  // capacity follows from the count; a morph's padding only appends).
  const int n = shape->nRecords;
  if (n == 0 || (n >= kRecordGrowth && (n & (n - 1)) == 0))
    shape->records = tulo::growArray(shape->records, static_cast<size_t>(n == 0 ? kRecordGrowth : 2 * n));
  ShapeRecord record;
  record.type = type;
  record.record.stateChange = nullptr;
  switch (type) {
    case SHAPERECORD_STATECHANGE:
      record.record.stateChange = static_cast<StateChangeRecord>(newPayload(shape, sizeof(stateChangeRecord)));
      break;
    case SHAPERECORD_LINETO:
      record.record.lineTo = static_cast<LineToRecord>(newPayload(shape, sizeof(lineToRecord)));
      break;
    case SHAPERECORD_CURVETO:
      record.record.curveTo = static_cast<CurveToRecord>(newPayload(shape, sizeof(curveToRecord)));
      break;
  }
  shape->records[shape->nRecords++] = record;
  return record;
}

StateChangeRecord addStyleRecord(SWFShape shape) {
  if (shape->nRecords > 0 && shape->records[shape->nRecords - 1].type == SHAPERECORD_STATECHANGE)
    return shape->records[shape->nRecords - 1].record.stateChange;
  return newShapeRecord(shape, SHAPERECORD_STATECHANGE).record.stateChange;
}

// ---------------------------------------------------------------- drawing

namespace tulo {

void movePenTo(SWFShape shape, int64_t x, int64_t y, const char *operation) {
  if (isFrozen(&shape->character.block, operation)) return;
  if (!fitsPen(x) || !fitsPen(y)) {
    reportBeyondTwips(operation);
    return;
  }
  StateChangeRecord sc = addStyleRecord(shape);
  shape->xpos = sc->moveToX = static_cast<int>(x);
  shape->ypos = sc->moveToY = static_cast<int>(y);
  sc->flags |= SWF_SHAPE_MOVETOFLAG;
  // A shape that starts with a move has the point as its first bounds, not
  // the origin the rectangle was created with.
  if (shape->nRecords == 1)
    SWFRect_setBounds(shape->character.bounds, shape->xpos, shape->xpos, shape->ypos, shape->ypos);
}

void drawLine(SWFShape shape, int64_t dx, int64_t dy, const char *operation) {
  if (isFrozen(&shape->character.block, operation)) return;
  if (dx == 0 && dy == 0 && !shape->inMorph) return;
  if (!fitsPen(shape->xpos + dx) || !fitsPen(shape->ypos + dy)) {
    reportBeyondTwips(operation);
    return;
  }
  const bool fits = fitsEdge(dx) && fitsEdge(dy);
  SWF_assert(fits);
  if (fits) appendLine(shape, static_cast<int>(dx), static_cast<int>(dy));
  else appendSplitLine(shape, dx, dy);
}

void drawCurve(SWFShape shape, int64_t controldx, int64_t controldy, int64_t anchordx,
               int64_t anchordy, const char *operation) {
  if (isFrozen(&shape->character.block, operation)) return;
  if (controldx == 0 && controldy == 0 && anchordx == 0 && anchordy == 0 && !shape->inMorph) return;
  const Point64 p0{shape->xpos, shape->ypos};
  const Point64 p1{p0.x + controldx, p0.y + controldy};
  const Point64 p2{p1.x + anchordx, p1.y + anchordy};
  if (!fitsPen(p1.x) || !fitsPen(p1.y) || !fitsPen(p2.x) || !fitsPen(p2.y)) {
    reportBeyondTwips(operation);
    return;
  }
  if (fitsEdge(controldx) && fitsEdge(controldy) && fitsEdge(anchordx) && fitsEdge(anchordy)) {
    appendCurve(shape, static_cast<int>(controldx), static_cast<int>(controldy),
                static_cast<int>(anchordx), static_cast<int>(anchordy));
    return;
  }
  SWF_error("Curve parameters too large");
  appendSplitCurve(shape, p0, p1, p2);
}

}  // namespace tulo

void SWFShape_moveScaledPenTo(SWFShape shape, int x, int y) { tulo::movePenTo(shape, x, y, __func__); }

void SWFShape_moveScaledPen(SWFShape shape, int x, int y) {
  tulo::movePenTo(shape, int64_t{shape->xpos} + x, int64_t{shape->ypos} + y, __func__);
}

void SWFShape_drawScaledLine(SWFShape shape, int dx, int dy) { tulo::drawLine(shape, dx, dy, __func__); }

void SWFShape_drawScaledLineTo(SWFShape shape, int x, int y) {
  tulo::drawLine(shape, int64_t{x} - shape->xpos, int64_t{y} - shape->ypos, __func__);
}

void SWFShape_drawScaledCurve(SWFShape shape, int controldx, int controldy, int anchordx,
                              int anchordy) {
  tulo::drawCurve(shape, controldx, controldy, anchordx, anchordy, __func__);
}

void SWFShape_drawScaledCurveTo(SWFShape shape, int controlx, int controly, int anchorx,
                                int anchory) {
  tulo::drawCurve(shape, int64_t{controlx} - shape->xpos, int64_t{controly} - shape->ypos,
                  int64_t{anchorx} - controlx, int64_t{anchory} - controly, __func__);
}

// ---------------------------------------------------------------- styles

int SWFShape_addLineStyle(SWFShape shape, unsigned short width, byte r, byte g, byte b, byte a) {
  if (shape->nLines >= kMaxStyles) {
    SWF_error("Too many line styles in one shape (at most %i)", kMaxStyles);
    return 0;
  }
  if (shape->nLines % kStyleGrowth == 0)
    shape->lines = tulo::growArray(shape->lines, static_cast<size_t>(shape->nLines) + kStyleGrowth);
  shape->lines[shape->nLines++] = newSWFLineStyle(width, r, g, b, a);
  return shape->nLines;
}

namespace tulo {

void setLineStyle(SWFShape shape, int width, int r, int g, int b, int a, const char *operation) {
  if (isFrozen(&shape->character.block, operation)) return;
  int idx = 0;
  for (int i = 0; i < shape->nLines; ++i) {
    if (SWFLineStyle_equals(shape->lines[i], width, r, g, b, a)) {
      idx = i + 1;
      break;
    }
  }
  if (idx == 0) {
    idx = SWFShape_addLineStyle(shape, static_cast<unsigned short>(width), static_cast<byte>(r),
                                static_cast<byte>(g), static_cast<byte>(b), static_cast<byte>(a));
    if (idx == 0) return;  // table full: the selection stays as it was
  }
  const int selected = SWFLineStyle_getWidth(shape->lines[idx - 1]);
  shape->lineWidth = (selected == 0) ? 0 : (selected + 1) / 2;
  if (shape->isMorph) return;
  StateChangeRecord sc = addStyleRecord(shape);
  sc->line = idx;
  sc->flags |= SWF_SHAPE_LINESTYLEFLAG;
}

void selectFill(SWFShape shape, SWFFillStyle fill, int flag, const char *operation) {
  if (isFrozen(&shape->character.block, operation) || shape->isMorph) return;
  int idx = 0;
  if (fill) {
    idx = SWFFill_getIdx(fill);
    if (idx > shape->nFills) {
      // The index names no entry of this shape's table; the selection is
      // not made, so every index in the records stays defined.
      SWF_error("Invalid fill idx");
      return;
    }
  }
  StateChangeRecord sc = addStyleRecord(shape);
  if (flag == SWF_SHAPE_FILLSTYLE0FLAG) sc->leftFill = idx;
  else sc->rightFill = idx;
  sc->flags |= flag;
}

}  // namespace tulo

void SWFShape_setLineStyle(SWFShape shape, int width, int r, int g, int b, int a) {
  tulo::setLineStyle(shape, width, r, g, b, a, __func__);
}

// A style offered to a completed shape is warned about by the operation that
// offers it and then handed back with index 0 (see below).
SWFFillStyle addFillStyle(SWFShape shape, SWFFillStyle fill) {
  for (int i = 0; i < shape->nFills; ++i) {
    if (SWFFillStyle_equals(shape->fills[i], fill)) {
      destroySWFFillStyle(fill);
      return shape->fills[i];
    }
  }
  // Completed, not only ended: a morph's shape closed by the host is not
  // encoded yet, but its tables must not change either.
  const bool closed = shape->character.block.completed;
  if (closed || shape->nFills >= kMaxStyles) {
    if (!closed) SWF_error("Too many fill styles in one shape (at most %i)", kMaxStyles);
    SWFFill_setIdx(fill, 0);
    keepUnstored(shape, fill);
    return fill;
  }
  if (shape->nFills % kStyleGrowth == 0)
    shape->fills = tulo::growArray(shape->fills, static_cast<size_t>(shape->nFills) + kStyleGrowth);
  SWFFill_setIdx(fill, shape->nFills + 1);
  shape->fills[shape->nFills++] = fill;
  return fill;
}

SWFFillStyle addBitmapFillStyle(SWFShape shape, SWFBitmap bitmap, int flags) {
  if (!shape->character.block.completed)
    SWFCharacter_addDependency(&shape->character, reinterpret_cast<SWFCharacter>(bitmap));
  return addFillStyle(shape, newSWFBitmapFillStyle(bitmap, flags));
}

SWFFillStyle SWFShape_addSolidFillStyle(SWFShape shape, int r, int g, int b, int a) {
  tulo::isFrozen(&shape->character.block, __func__);
  return addFillStyle(shape, newSWFSolidFillStyle(r, g, b, a));
}

SWFFillStyle SWFShape_addGradientFillStyle(SWFShape shape, SWFGradient gradient, int flags) {
  tulo::isFrozen(&shape->character.block, __func__);
  return addFillStyle(shape, newSWFGradientFillStyle(gradient, flags));
}

SWFFillStyle SWFShape_addBitmapFillStyle(SWFShape shape, SWFBitmap bitmap, int flags) {
  tulo::isFrozen(&shape->character.block, __func__);
  return addBitmapFillStyle(shape, bitmap, flags);
}

void SWFShape_setLeftFillStyle(SWFShape shape, SWFFillStyle fill) {
  tulo::selectFill(shape, fill, SWF_SHAPE_FILLSTYLE0FLAG, __func__);
}

void SWFShape_setRightFillStyle(SWFShape shape, SWFFillStyle fill) {
  tulo::selectFill(shape, fill, SWF_SHAPE_FILLSTYLE1FLAG, __func__);
}

// ---------------------------------------------------------------- ending

void SWFShape_writeShapeRecord(SWFShape shape, ShapeRecord record) {
  // Appended at the buffer's bit position, in the buffer's own writer.
  SWFOutput out = shape->out;
  unsigned char bytes[kMaxCurveBytes + kMaxStateChangeBytes];
  BitWriter w{bytes};
  writeRecord(shape, w, record);
  const int whole = static_cast<int>(w.p - bytes);
  for (int i = 0; i < whole; ++i) SWFOutput_writeBits(out, bytes[i], 8);
  if (w.nbits > 0)
    SWFOutput_writeBits(out, static_cast<int>(w.acc & ((1u << w.nbits) - 1)), w.nbits);
}

void SWFShape_end(SWFShape shape) {
  if (shape->inMorph) {
    // The morph encodes its shapes when it is completed, after pairing
    // their edges; ending one before only closes it for drawing.
    shape->character.block.completed = 1;
    return;
  }
  tulo::encodeShape(shape);
}

namespace tulo {

void encodeShape(SWFShape shape) {
  if (shape->isEnded) return;  // a second end changes nothing: no report
  shape->isEnded = 1;
  // The header (id, bounds, styles) goes first in the same buffer: bounds
  // and styles are final once the shape ends.
  SWFOutput header = nullptr;
  int headerLength = 0;
  if (shape->character.block.type > 0) {
    header = newSWFOutput();
    SWFShape_writeStyleHeader(shape, header);
    headerLength = SWFOutput_getLength(header);
  }
  const size_t bound = recordBound(shape);
  SWFOutput out = newSizedSWFOutput(headerLength + 1 + static_cast<int>(bound));
  if (header) {
    tulo::sendOutput(header, SWFOutputMethod, out, SIZE_MAX);
    destroySWFOutput(header);
  }
  SWFOutput_writeUInt8(out, (SWFOutput_numBits(shape->nFills) << 4) + SWFOutput_numBits(shape->nLines));
  BitWriter w{out->pos};
  for (int i = 0; i < shape->nRecords; ++i) {
    const ShapeRecord &record = shape->records[i];
    // A trailing move or style selection has no edge to apply to.
    const bool trailingStateChange =
        (i == shape->nRecords - 1) && record.type == SHAPERECORD_STATECHANGE;
    if (!trailingStateChange) writeRecord(shape, w, record);
  }
  releasePayloads(shape);
  w.put(0, kEndRecordBits);
  w.align();
  finishWriter(out, w);
  // Storage beyond the body (the bound counts the widest fields) is given
  // back.
  const int used = static_cast<int>(out->pos - out->buffer);
  if (out->buffersize - used > 64) {
    out->buffer = tulo::growArray(out->buffer, static_cast<size_t>(used) + 1);
    out->pos = out->buffer + used;
    out->buffersize = used + 1;
    out->free = 1;
  }
  destroySWFOutput(shape->out);
  shape->out = out;
  // Ending is the shape's completion, whoever asks for it (the movie, the
  // morph that holds it, the host): the body is fixed from here on, and a
  // later change is reported as a change of a written block.
  SWFBlock block = &shape->character.block;
  block->length = SWFOutput_getLength(shape->out);
  block->completed = 1;
}

}  // namespace tulo

void SWFShape_writeStyleHeader(SWFShape shape, SWFOutput header) {
  const SWFBlocktype type = shape->character.block.type;
  SWFOutput_writeUInt16(header, shape->character.id);
  SWFOutput_writeRect(header, shape->character.bounds);
  SWFOutput_writeFillStyles(header, shape->fills, shape->nFills, type);
  SWFOutput_writeLineStyles(header, shape->lines, shape->nLines, type);
  SWFOutput_byteAlign(header);
}

void SWFShape_addStyleHeader(SWFShape shape) {
  // Ending builds the header before it completes the block; a second header
  // in front of a written body would disagree with its length.
  if (tulo::isFrozen(&shape->character.block, __func__)) return;
  SWFOutput header = newSWFOutput();
  SWFShape_writeStyleHeader(shape, header);
  SWFOutput_setNext(header, shape->out);
  shape->out = header;
}

// ---------------------------------------------------------------- block hooks

int completeSWFShapeBlock(SWFBlock block) {
  SWFShape shape = asShape(block);
  tulo::encodeShape(shape);
  return SWFOutput_getLength(shape->out);
}

void writeSWFShapeBlockToMethod(SWFBlock block, SWFByteOutputMethod method, void *data) {
  SWFOutput_writeToMethod(asShape(block)->out, method, data);
}

// ---------------------------------------------------------------- glyph outlines

namespace {

constexpr int kFontUnitsPerSize = 1024;  // a glyph of size s maps 1024 font units to s twips

}  // namespace

namespace tulo {

// The outline is read whole before anything is drawn: a glyph whose bytes
// end early, or that would leave the range of twips at this size, draws
// nothing, and the shape stays as it was.
void drawGlyph(SWFShape shape, SWFFont font, int c, int size, const char *operation) {
  if (isFrozen(&shape->character.block, operation) || shape->isEnded) return;
  const int code = c & 0xFFFF;
  const int glyph = SWFFont_findGlyphCode(font, code);
  if (glyph < 0) {
    SWF_warn("%s: the font has no glyph for code %d; nothing is drawn", operation, code);
    return;
  }
  std::vector<GlyphRecord> records;
  if (!readGlyphOutline(font, glyph, "SWFShape_drawGlyph", records)) {
    SWF_error("%s: the outline of the glyph for code %d ends without an end record; nothing is drawn",
              operation, code);
    return;
  }
  if (records.empty()) return;  // an empty glyph: not even the pen moves

  // Absolute glyph points are mapped, so rounding does not add up along the
  // outline; each product is truncated toward zero.
  const int64_t startX = shape->xpos, startY = shape->ypos;
  auto mapX = [&](int v) { return startX + int64_t{v} * size / kFontUnitsPerSize; };
  auto mapY = [&](int v) { return startY + int64_t{v} * size / kFontUnitsPerSize; };
  auto fits = [](int64_t v) { return v >= INT_MIN && v <= INT_MAX; };
  for (const GlyphRecord &r : records) {
    const bool control = r.kind != GlyphRecord::CurveTo || (fits(mapX(r.controlX)) && fits(mapY(r.controlY)));
    if (!fits(mapX(r.x)) || !fits(mapY(r.y)) || !control) {
      reportBeyondTwips(operation);
      return;
    }
  }
  for (const GlyphRecord &r : records) {
    const int x = static_cast<int>(mapX(r.x)), y = static_cast<int>(mapY(r.y));
    switch (r.kind) {
      case GlyphRecord::Start:
      case GlyphRecord::MoveTo:
        SWFShape_moveScaledPenTo(shape, x, y);
        break;
      case GlyphRecord::LineTo:
        SWFShape_drawScaledLineTo(shape, x, y);
        break;
      case GlyphRecord::CurveTo:
        SWFShape_drawScaledCurveTo(shape, static_cast<int>(mapX(r.controlX)), static_cast<int>(mapY(r.controlY)),
                                   x, y);
        break;
    }
  }
  SWFShape_moveScaledPenTo(shape, static_cast<int>(startX), static_cast<int>(startY));
}

}  // namespace tulo

void SWFShape_drawScaledGlyph(SWFShape shape, SWFFont font, int c, int size) {
  tulo::drawGlyph(shape, font, c, size, __func__);
}
