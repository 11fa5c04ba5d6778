/* displaylist.h -- the display list of a timeline and its items. */
#ifndef TULO_DISPLAYLIST_H
#define TULO_DISPLAYLIST_H
#include "libtulo.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SWFDisplayList_s {
  SWFSoundStream soundStream;  /* not owned, may be null */
  SWFDisplayItem head;
  SWFDisplayItem tail;
  byte isSprite;
  int depth;                   /* last depth handed out, at most 65535 */
  /* Items of characters without an id, which are never placed: kept only
   * so that the host's handles stay valid until the list is destroyed. */
  SWFDisplayItem unplaced;
};

/* Item flags */
enum {
  ITEM_NEW = 1,     /* added in this frame, not yet placed */
  ITEM_REMOVED = 2  /* to be removed at the next frame boundary */
};

struct SWFDisplayItem_s {
  SWFDisplayItem next;
  int flags;
  int depth;
  SWFPlaceObject2Block block;  /* pending placement of this frame, or null */
  SWFCharacter character;      /* not owned */
  SWFPosition position;        /* owned */
  SWFMatrix matrix;            /* owned */
  SWFDisplayList list;
};

#ifdef __cplusplus
}
#endif
#endif
