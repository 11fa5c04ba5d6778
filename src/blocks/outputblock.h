/* outputblock.h -- SWFOutputBlock: a block whose body is an output buffer,
 * and the simple tags built on it. */
#ifndef TULO_OUTPUTBLOCK_H
#define TULO_OUTPUTBLOCK_H
#include "blocks/block.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SWFOutputBlock_s {
  struct SWFBlock_s block;
  SWFOutput output;  /* owned */
};

/* One entry of the array given to newSWFExportBlock. */
struct SWFExport_s {
  SWFBlock block;  /* the exported character */
  char *name;
};

#ifdef __cplusplus
}
#endif
#endif
