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
  } record;  /* one payload, allocated per record, owned by the shape */
} ShapeRecord;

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
  /* Styles handed back with index 0 without entering the table (offered to
   * an ended shape, or beyond the 255-entry limit); kept only so that
   * destroySWFShape releases them. */
  SWFFillStyle *unstoredFills;
  int nUnstoredFills;
};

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

#ifdef __cplusplus
}

namespace tulo {
// The glyph replay behind the three glyph operations; reports name
// operation.
void drawGlyph(SWFShape shape, SWFFont font, int c, int size, const char *operation);
}  // namespace tulo
#endif
#endif
