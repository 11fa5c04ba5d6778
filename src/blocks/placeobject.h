/* placeobject.h -- the PlaceObject2 block and the PlaceObject tag. */
#ifndef TULO_PLACEOBJECT_H
#define TULO_PLACEOBJECT_H
#include "blocks/block.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SWFPlaceObject2Block_s {
  struct SWFBlock_s block;
  SWFOutput out;           /* fixed part of the body, built at completion */
  SWFCharacter character;  /* null: modify what stands at the depth */
  SWFMatrix matrix;        /* owned copy, or null */
  SWFCXform cXform;        /* owned, or null */
  int ratio;               /* -1: none */
  int masklevel;           /* clip depth, -1: none */
  char *name;              /* owned copy, or null */
  int depth;
  int move;
  int nActions;
  int actionORFlags;
  SWFAction *actions;      /* owned copies of the clip actions' code */
  int *actionFlags;
  int actionVersion;       /* layoutVersion() at completion: the clip-action
                              layout the length was computed for */
};

/* Whether block is a completed PlaceObject2 block whose clip actions are
 * laid out (16-bit event flags below version 6, 32-bit from 6) otherwise
 * than a movie of version reads them. */
BOOL SWFPlaceObject2Block_hasOtherActionLayout(SWFBlock block, int version);

#ifdef __cplusplus
}
#endif
#endif
