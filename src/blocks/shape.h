/* shape.h -- SWFShape: the vector shape character (DefineShape3), its shape
 * records and their encoding. */
#ifndef TULO_SHAPE_H
#define TULO_SHAPE_H
#include "blocks/character.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef enum {
  SHAPERECORD_STATECHANGE = 0,
  SHAPERECORD_LINETO = 1,
  SHAPERECORD_CURVETO = 2
} shapeRecordType;

/* Bits of stateChangeRecord.flags, as in the format's style-change record. */
enum {
  SWF_SHAPE_MOVETOFLAG = 1,      /* moveToX, moveToY: absolute pen position */
  SWF_SHAPE_FILLSTYLE0FLAG = 2,  /* leftFill */
  SWF_SHAPE_FILLSTYLE1FLAG = 4,  /* rightFill */
  SWF_SHAPE_LINESTYLEFLAG = 8,   /* line */
  SWF_SHAPE_NEWSTYLEFLAG = 16    /* new style arrays: never set */
};

/* Style indices are 1-based positions in the shape's tables; 0 is none. */
struct stateChangeRecord {
  int flags;
  int moveToX;
  int moveToY;
  int leftFill;
  int rightFill;
  int line;
};
typedef struct stateChangeRecord *StateChangeRecord;

/* An edge as an offset from the pen. */
struct lineToRecord {
  int dx;
  int dy;
};
typedef struct lineToRecord *LineToRecord;

/* Control point relative to the pen, anchor relative to the control point. */
struct curveToRecord {
  int controlx;
  int controly;
  int anchorx;
  int anchory;
};
typedef struct curveToRecord *CurveToRecord;

typedef struct {
  shapeRecordType type;
  union {
    StateChangeRecord stateChange;
    LineToRecord lineTo;
    CurveToRecord curveTo;
  } record;
} ShapeRecord;  /* one payload each, in the shape's payload storage */

struct SWFShape_s {
  struct SWFCharacter_s character;
  ShapeRecord *records;   /* drawing order; null once ended */
  int nRecords;
  SWFOutput out;          /* index-width byte + records; after ending, the
                             head of the chain that is the whole tag body */
  int xpos;               /* pen, twips */
  int ypos;
  SWFLineStyle *lines;    /* line style table, styles owned */
  SWFFillStyle *fills;    /* fill style table, styles owned */
  byte nLines;
  byte nFills;
  int lineWidth;          /* half the current line width, rounded up */
  byte isMorph;           /* end shape of a morph: selections not recorded */
  byte isEnded;
  /* One of a morph's two shapes: edges of length 0 are kept and cubics are
   * cut by a count both shapes share, so that the edges of the two shapes
   * pair up one to one. */
  byte inMorph;
  /* Styles handed back with index 0 without entering the table (offered to
   * an ended shape, or beyond the 255-entry limit); kept only so that
   * destroySWFShape releases them. */
  SWFFillStyle *unstoredFills;
  int nUnstoredFills;
  /* Storage of the record payloads: a chain of blocks, each holding many
   * payloads, released with the records. */
  struct SWFShapePayloadBlock *payloads;
};

/* newSWFShape with the given id instead of the next one. */
SWFShape newSWFShapeWithID(int id);
/* Appends a record of the given kind with a zeroed payload. */
ShapeRecord newShapeRecord(SWFShape shape, shapeRecordType type);
/* The state-change record that style selections and moves go into: the
 * last record if it is one, otherwise a new one. */
StateChangeRecord addStyleRecord(SWFShape shape);
/* Appends a line style to the table; returns its 1-based index, or 0 when
 * the table is full (reported). */
int SWFShape_addLineStyle(SWFShape shape, unsigned short width, byte r, byte g, byte b, byte a);
/* Finds an equal fill style (and releases fill) or appends fill. */
SWFFillStyle addFillStyle(SWFShape shape, SWFFillStyle fill);
/* Encodes one record into the shape's output. */
void SWFShape_writeShapeRecord(SWFShape shape, ShapeRecord record);
/* Writes the id, bounds and style arrays of the tag into header. */
void SWFShape_writeStyleHeader(SWFShape shape, SWFOutput header);
/* addFillStyle of a bitmap fill style; the bitmap becomes a dependency of an
 * open shape. */
SWFFillStyle addBitmapFillStyle(SWFShape shape, SWFBitmap bitmap, int flags);

#ifdef __cplusplus
}

#include <cstdint>

namespace tulo {

// The drawing operations behind the exported ones, in twips, each naming the
// host's operation in its reports.  A completed (ended) shape warns and
// changes nothing (isFrozen); a pen that would leave the int range is
// reported and nothing is drawn.
void movePenTo(SWFShape shape, int64_t x, int64_t y, const char *operation);
void drawLine(SWFShape shape, int64_t dx, int64_t dy, const char *operation);
// Control point relative to the pen, anchor relative to the control point.
void drawCurve(SWFShape shape, int64_t controldx, int64_t controldy, int64_t anchordx,
               int64_t anchordy, const char *operation);
void setLineStyle(SWFShape shape, int width, int r, int g, int b, int a, const char *operation);
// flag is SWF_SHAPE_FILLSTYLE0FLAG (left) or SWF_SHAPE_FILLSTYLE1FLAG (right).
void selectFill(SWFShape shape, SWFFillStyle fill, int flag, const char *operation);
// What SWFShape_end does for a shape of its own: encodes the records, builds
// the header (block type above 0) and completes the block.  A morph calls it
// for its two shapes.
void encodeShape(SWFShape shape);

// The glyph replay behind the three glyph operations; reports name
// operation.
void drawGlyph(SWFShape shape, SWFFont font, int c, int size, const char *operation);
}  // namespace tulo
#endif
#endif
