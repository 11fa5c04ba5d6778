/* bitmap.h -- SWFBitmap: the common handle of every bitmap kind, and the
 * file-type dispatch. */
#ifndef TULO_BITMAP_H
#define TULO_BITMAP_H
#include "blocks/character.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Every bitmap kind starts with this record.  The character's bounds hold
 * the image size in pixels (minX 0, maxX width, minY 0, maxY height), not
 * twips. */
struct SWFBitmap_s {
  struct SWFCharacter_s character;
};

/* Whether the block is a bitmap of any kind: a timeline shows one through
 * a rectangle shape (newSWFShapeFromBitmap). */
BOOL SWFBlock_isBitmap(SWFBlock block);

#ifdef __cplusplus
}
#endif
#endif
