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

/* Appends a block that the list destroys with itself, character or not: the
 * shape a movie makes to show a bitmap added to it directly, which no host
 * holds.  Ignored for a block already defined. */
void SWFBlockList_addOwnedBlock(SWFBlockList list, SWFBlock block);

#ifdef __cplusplus
}
#endif
#endif
