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

/* A block of the same kind that owns a copy of block's body, not completed
 * and in no list; null when block is not an output block. */
SWFOutputBlock SWFOutputBlock_copy(SWFBlock block);

#ifdef __cplusplus
}

namespace tulo {
// Whether the zero-terminated string is well-formed UTF-8 (no overlong
// forms, no surrogates, nothing above U+10FFFF).
bool isUtf8(const char *s);
// Version-6 players read names and labels as UTF-8.  When layoutVersion()
// is 6 or more and s is not UTF-8, warns, naming the operation and what the
// string is; the string is written as given all the same.
void checkUtf8Name(const char *operation, const char *what, const char *s);
}  // namespace tulo
#endif
#endif
