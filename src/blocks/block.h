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

namespace tulo {

// What the tag list says of each code below 1024 (every code but
// SWF_UNUSEDBLOCK's -1): bit 0, the tag defines a character; bit 1, its
// header is long whatever its length.  Looked up for every block written.
struct TagCodeTable {
  unsigned char bits[1024];
};

constexpr TagCodeTable makeTagCodeTable() {
  TagCodeTable table{};
#define TULO_TAG(name, code, isCharacter, longHeader) \
  if ((code) >= 0) table.bits[(code)] = static_cast<unsigned char>(((isCharacter) ? 1 : 0) | ((longHeader) ? 2 : 0));
#include "blocks/blocktypes.def"
#undef TULO_TAG
  return table;
}

inline constexpr TagCodeTable kTagCodes = makeTagCodeTable();

inline bool tagDefinesCharacter(SWFBlocktype type) {
  const int code = static_cast<int>(type);
  return code >= 0 && code < 1024 && (kTagCodes.bits[code] & 1) != 0;
}

inline bool tagHasLongHeader(SWFBlocktype type) {
  const int code = static_cast<int>(type);
  return code >= 0 && code < 1024 && (kTagCodes.bits[code] & 2) != 0;
}

}  // namespace tulo
#endif
#endif
