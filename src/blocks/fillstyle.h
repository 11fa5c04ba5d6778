/* fillstyle.h -- SWFFillStyle: one entry of a shape's fill style table
 * (solid colour, gradient or bitmap, with its matrix). */
#ifndef TULO_FILLSTYLE_H
#define TULO_FILLSTYLE_H
#include "libtulo.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SWFFillStyle_s {
  byte type;         /* FILLSTYLE_* kind, written to the file unchanged */
  SWFMatrix matrix;  /* gradient or bitmap matrix, owned; null for solid */
  int idx;           /* 1-based index in the table of the shape that added it */
  union {
    struct { byte r, g, b, a; } solid;
    SWFBitmap bitmap;      /* referenced, not owned */
    SWFGradient gradient;  /* referenced, not owned */
  } data;
};

/* Releases the style and its matrix.  Only the shape that holds the style
 * (or the shape's table code) calls it. */
void destroySWFFillStyle(SWFFillStyle fill);

/* The count that opens a style array: UI8, or 0xFF and a UI16 above 254.
 * Shared by the fill and the line style arrays. */
void SWFOutput_writeStyleCount(SWFOutput out, int count);

#ifdef __cplusplus
}
#endif
#endif
