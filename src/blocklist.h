/* blocklist.h -- SWFBlockList: the ordered, duplicate-free list of tags of a
 * movie or movie clip. */
#ifndef TULO_BLOCKLIST_H
#define TULO_BLOCKLIST_H
#include "libtulo.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SWFBlockListEntry {
  SWFBlock block;
  BOOL isCharacter;  /* the caller owns the block: leave it alone */
};

struct SWFBlockList_s {
  struct SWFBlockListEntry *blocks;
  int nBlocks;
};

#ifdef __cplusplus
}
#endif
#endif
