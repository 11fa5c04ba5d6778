/* block.h -- SWFBlock: the base record of every tag, and the tag header. */
#ifndef TULO_BLOCK_H
#define TULO_BLOCK_H
#include "libtulo.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Writes the body (never the header) to the sink. */
typedef void (*writeSWFBlockMethod)(SWFBlock block, SWFByteOutputMethod method, void *data);
/* Finishes the body and returns its length; runs at most once. */
typedef int (*completeSWFBlockMethod)(SWFBlock block);
/* Releases everything the block owns and the block itself. */
typedef void (*destroySWFBlockMethod)(SWFBlock block);

struct SWFBlock_s {
  SWFBlocktype type;
  writeSWFBlockMethod writeBlock;
  completeSWFBlockMethod complete;
  destroySWFBlockMethod dtor;
  int length;      /* body length, from the completion hook */
  byte isDefined;  /* set when the block enters a block list; never cleared */
  byte completed;  /* set once the completion step ran */
};

#ifdef __cplusplus
}
#endif
#endif
