// dump_shapes.cpp -- decoders of DefineShape, DefineShape2, DefineShape3 and
// DefineMorphShape: bounds, style arrays (solid, gradient and bitmap fills,
// line styles) and the shape records with absolute coordinates.
#include "dump.hpp"

#include <string>

namespace {

using dump::Context;
using dump::Reader;

constexpr int kDefineShape = 2;
constexpr int kDefineShape2 = 22;
constexpr int kDefineShape3 = 32;
constexpr int kDefineMorphShape = 46;

// What the shape tags differ in.  DefineShape2 brought the extended style
// counts and new styles in style-change records, DefineShape3 alpha.  A morph
// has its own style records (always with alpha), each field twice, for the
// start and the end form; its edge records carry no new styles.
struct ShapeKind {
  bool extendedCounts;
  bool newStyles;
  bool alpha;
  bool morph;
};
constexpr ShapeKind kShape1 = {false, false, false, false};
constexpr ShapeKind kShape2 = {true, true, false, false};
constexpr ShapeKind kShape3 = {true, true, true, false};
constexpr ShapeKind kMorph = {true, false, true, true};

ShapeKind kindOf(int code) {
  return code == kDefineShape ? kShape1 : code == kDefineShape2 ? kShape2 : kShape3;
}

constexpr unsigned kExtendedCount = 0xFF;   // followed by a UI16 count

// Fill style type byte.
enum : unsigned {
  kSolid = 0x00,
  kLinearGradient = 0x10,
  kRadialGradient = 0x12,
  kTiledBitmap = 0x40,
  kClippedBitmap = 0x41,
  kTiledBitmapHard = 0x42,
  kClippedBitmapHard = 0x43,
};
struct FillKind { unsigned type; const char *name; };
constexpr FillKind kFillKinds[] = {
  /* type                 name                       */
  { kSolid,              "solid"                    },
  { kLinearGradient,     "linear-gradient"          },
  { kRadialGradient,     "radial-gradient"          },
  { kTiledBitmap,        "tiled-bitmap"             },
  { kClippedBitmap,      "clipped-bitmap"           },
  { kTiledBitmapHard,    "tiled-bitmap-nosmooth"    },
  { kClippedBitmapHard,  "clipped-bitmap-nosmooth"  },
};
const char *fillKindName(unsigned type) {
  for (const FillKind &k : kFillKinds)
    if (k.type == type) return k.name;
  return nullptr;
}
bool isGradient(unsigned type) { return type == kLinearGradient || type == kRadialGradient; }

// Shape record fields.
constexpr int kIndexWidthBits = 4;    // each half of the index-width byte
constexpr int kStyleFlagBits = 5;     // after the edge flag of a non-edge record
constexpr int kMoveWidthBits = 5;
constexpr int kEdgeWidthBits = 4;     // stores width - 2
constexpr int kEdgeWidthBias = 2;
enum : unsigned {
  kMoveTo = 0x01, kFill0 = 0x02, kFill1 = 0x04, kLineStyle = 0x08, kNewStyles = 0x10,
};

std::string color(Reader &r, bool alpha) { return alpha ? dump::readRGBA(r) : dump::readRGB(r); }

// A style count: UI8, escaped by 0xFF to a UI16 where the tag allows it.
unsigned styleCount(Reader &r, bool extended) {
  unsigned n = r.u8();
  if (extended && n == kExtendedCount) n = r.u16();
  return n;
}

// One field of a style read by `read`; a morph's style holds it twice,
// printed "start -> end".
template <typename Read>
std::string field(const ShapeKind &kind, Read read) {
  std::string value = read();
  if (kind.morph) value += " -> " + read();
  return value;
}

// FILLSTYLEARRAY, or MORPHFILLSTYLEARRAY; returns the number of styles.
unsigned fillStyles(Reader &r, Context &ctx, const ShapeKind &kind) {
  const unsigned n = styleCount(r, kind.extendedCounts);
  if (!r.ok()) return 0;
  ctx.out << ctx.indent() << "fillstyles " << n << '\n';
  const std::string in = ctx.indent() + "  ";
  for (unsigned i = 1; i <= n; ++i) {
    const size_t typeOffset = r.fileOffset();
    const unsigned type = r.u8();
    if (!r.ok()) return 0;
    const char *name = fillKindName(type);
    if (!name) {
      r.failAt(typeOffset, "unknown fill style type " + dump::hexByte(type));
      return 0;
    }
    std::string line = in + "fill " + std::to_string(i) + " " + name;
    const auto matrix = [&] { return dump::readMatrix(r); };
    if (type == kSolid) {
      line += " " + field(kind, [&] { return color(r, kind.alpha); });
      if (!r.ok()) return 0;
      ctx.out << line << '\n';
    } else if (isGradient(type)) {
      line += " matrix " + field(kind, matrix);
      const unsigned stops = r.u8();
      if (!r.ok()) return 0;
      ctx.out << line << " stops " << stops << '\n';
      for (unsigned s = 0; s < stops; ++s) {
        const std::string stop = field(kind, [&] {
          const unsigned ratio = r.u8();
          return std::to_string(ratio) + " " + color(r, kind.alpha);
        });
        if (!r.ok()) return 0;
        ctx.out << in << "  stop " << stop << '\n';
      }
    } else {
      const size_t idOffset = r.fileOffset();
      const unsigned id = r.u16();
      line += " id " + std::to_string(id) + " matrix " + field(kind, matrix);
      if (!r.ok()) return 0;
      ctx.out << line << '\n';
      // 65535 is the customary "no bitmap" of a bitmap fill.
      constexpr unsigned kNoBitmap = 0xFFFF;
      if (id != kNoBitmap) dump::referenceId(ctx, idOffset, id, "the bitmap fill shows");
    }
  }
  return n;
}

// LINESTYLEARRAY, or MORPHLINESTYLEARRAY (both widths, then both colours);
// returns the number of styles.
unsigned lineStyles(Reader &r, Context &ctx, const ShapeKind &kind) {
  const unsigned n = styleCount(r, kind.extendedCounts);
  if (!r.ok()) return 0;
  ctx.out << ctx.indent() << "linestyles " << n << '\n';
  for (unsigned i = 1; i <= n; ++i) {
    const std::string width = field(kind, [&] { return std::to_string(r.u16()); });
    const std::string c = field(kind, [&] { return color(r, kind.alpha); });
    if (!r.ok()) return 0;
    ctx.out << ctx.indent() << "  line " << i << " width " << width << " " << c << '\n';
  }
  return n;
}

// The index-width byte: fill index bits high, line index bits low.
struct IndexWidths { int fill; int line; };
IndexWidths indexWidths(Reader &r, Context &ctx) {
  r.align();
  IndexWidths w;
  w.fill = int(r.ubits(kIndexWidthBits));
  w.line = int(r.ubits(kIndexWidthBits));
  if (r.ok()) ctx.out << ctx.indent() << "bits fill " << w.fill << " line " << w.line << '\n';
  return w;
}

std::string point(int64_t x, int64_t y) { return std::to_string(x) + "," + std::to_string(y); }

// SHAPE: the index-width byte, then records up to the end record, then
// padding to a byte.  The pen starts at 0,0; every position is printed
// absolute.
void shapeRecords(Reader &r, Context &ctx, const ShapeKind &kind, unsigned nFills,
                  unsigned nLines) {
  IndexWidths w = indexWidths(r, ctx);
  if (!r.ok()) return;
  int64_t x = 0, y = 0;
  for (;;) {
    const size_t recordOffset = r.fileOffset();
    if (r.ubits(1)) {  // edge
      const bool straight = r.ubits(1);
      const int n = int(r.ubits(kEdgeWidthBits)) + kEdgeWidthBias;
      if (straight) {
        int64_t dx = 0, dy = 0;
        if (r.ubits(1)) {
          dx = r.sbits(n);
          dy = r.sbits(n);
        } else if (r.ubits(1)) {
          dy = r.sbits(n);
        } else {
          dx = r.sbits(n);
        }
        if (!r.ok()) return;
        x += dx;
        y += dy;
        ctx.out << ctx.indent() << "lineto " << point(x, y) << '\n';
      } else {
        const int64_t cdx = r.sbits(n), cdy = r.sbits(n), adx = r.sbits(n), ady = r.sbits(n);
        if (!r.ok()) return;
        const int64_t cx = x + cdx, cy = y + cdy;
        x = cx + adx;
        y = cy + ady;
        ctx.out << ctx.indent() << "curveto " << point(cx, cy) << " " << point(x, y) << '\n';
      }
      continue;
    }
    const unsigned flags = r.ubits(kStyleFlagBits);
    if (!r.ok()) return;
    if (flags == 0) break;
    std::string line = "style";
    if (flags & kMoveTo) {
      const int n = int(r.ubits(kMoveWidthBits));
      x = r.sbits(n);
      y = r.sbits(n);
      line += " moveto " + point(x, y);
    }
    struct Index { unsigned flag; const char *name; int width; unsigned count; };
    const Index indices[] = {
      { kFill0,     "fill0", w.fill, nFills },
      { kFill1,     "fill1", w.fill, nFills },
      { kLineStyle, "line",  w.line, nLines },
    };
    for (const Index &i : indices) {
      if (!(flags & i.flag)) continue;
      const unsigned v = r.ubits(i.width);
      if (!r.ok()) return;
      line += std::string(" ") + i.name + " " + std::to_string(v);
      if (v > i.count)
        dump::warn(recordOffset, std::string(i.name) + " index " + std::to_string(v) +
                                     " but only " + std::to_string(i.count) + " styles");
    }
    if (!r.ok()) return;
    if (!(flags & kNewStyles)) {
      ctx.out << ctx.indent() << line << '\n';
      continue;
    }
    if (!kind.newStyles) {
      ctx.out << ctx.indent() << line << " newstyles(ignored)\n";
      continue;
    }
    ctx.out << ctx.indent() << line << " newstyles\n";
    ++ctx.depth;
    nFills = fillStyles(r, ctx, kind);
    if (r.ok()) nLines = lineStyles(r, ctx, kind);
    if (r.ok()) w = indexWidths(r, ctx);
    --ctx.depth;
    if (!r.ok()) return;
  }
  r.align();
  ctx.out << ctx.indent() << "end\n";
}

void decodeDefineShape(Reader &body, Context &ctx, int code) {
  const ShapeKind kind = kindOf(code);
  const unsigned id = body.u16();
  const std::string bounds = dump::readRect(body);
  if (!body.ok()) return;
  ctx.out << ctx.indent() << "id " << id << '\n' << ctx.indent() << "bounds " << bounds << '\n';
  const unsigned nFills = fillStyles(body, ctx, kind);
  if (!body.ok()) return;
  const unsigned nLines = lineStyles(body, ctx, kind);
  if (!body.ok()) return;
  shapeRecords(body, ctx, kind, nFills, nLines);
}

// The offset field counts from its own end to the first byte of the end
// edges; it has to agree with where the start edges end.
void decodeDefineMorphShape(Reader &body, Context &ctx, int) {
  const unsigned id = body.u16();
  const std::string startBounds = dump::readRect(body);
  const std::string endBounds = dump::readRect(body);
  const size_t offsetField = body.fileOffset();
  const uint32_t offset = body.u32();
  if (!body.ok()) return;
  ctx.out << ctx.indent() << "id " << id << '\n'
          << ctx.indent() << "startbounds " << startBounds << '\n'
          << ctx.indent() << "endbounds " << endBounds << '\n'
          << ctx.indent() << "offset " << offset << '\n';
  const size_t endEdges = body.fileOffset() + offset;
  if (offset > body.remaining()) {
    body.failAt(offsetField, "offset " + std::to_string(offset) +
                                 " points past the end of the tag (" +
                                 dump::byteCount(body.remaining()) + " follow it)");
    return;
  }
  const unsigned nFills = fillStyles(body, ctx, kMorph);
  if (!body.ok()) return;
  const unsigned nLines = lineStyles(body, ctx, kMorph);
  if (!body.ok()) return;
  ctx.out << ctx.indent() << "startedges\n";
  ++ctx.depth;
  shapeRecords(body, ctx, kMorph, nFills, nLines);
  --ctx.depth;
  if (!body.ok()) return;
  if (body.fileOffset() != endEdges) {
    body.failAt(offsetField, "offset " + std::to_string(offset) +
                                 " puts the end edges at " + dump::hexOffset(endEdges) +
                                 " but the start edges end at " +
                                 dump::hexOffset(body.fileOffset()));
    return;
  }
  ctx.out << ctx.indent() << "endedges\n";
  ++ctx.depth;
  shapeRecords(body, ctx, kMorph, nFills, nLines);
  --ctx.depth;
}

}  // namespace

// A glyph's fill style 1 is the inside of the outline.
void dump::readGlyphShape(Reader &r, Context &ctx) { shapeRecords(r, ctx, kShape1, 1, 0); }

namespace {

TULO_DUMP_DECODER(kDefineShape, decodeDefineShape);
TULO_DUMP_DECODER(kDefineShape2, decodeDefineShape);
TULO_DUMP_DECODER(kDefineShape3, decodeDefineShape);
TULO_DUMP_DECODER(kDefineMorphShape, decodeDefineMorphShape);

}  // namespace
