// blocklist.cpp -- SWFBlockList, the ordered list of tags of a movie or a
// movie clip's frame.  A block enters at most one list, once: the list marks
// it defined, and a defined block is never appended again.
#include "blocklist.h"

#include "blocks/sprite.h"
#include "tulo.h"

namespace {

constexpr int kGrowStep = 16;  // entries added to the array at a time

// Whether the list leaves the block alone when destroyed: the host owns its
// characters, but font characters are made by the movie and die with it.
bool callerOwns(SWFBlock block) {
  const SWFBlocktype type = SWFBlock_getType(block);
  return SWFBlock_isCharacter(block) && type != SWF_DEFINEFONT && type != SWF_DEFINEFONT2;
}

}  // namespace

extern "C" {

SWFBlockList newSWFBlockList(void) {
  SWFBlockList list = tulo::newRecord<SWFBlockList_s>();
  list->blocks = nullptr;
  list->nBlocks = 0;
  return list;
}

void SWFBlockList_addBlock(SWFBlockList list, SWFBlock block) {
  if (SWFBlock_isDefined(block)) return;
  if (list->nBlocks % kGrowStep == 0)
    list->blocks = tulo::growArray(list->blocks, static_cast<size_t>(list->nBlocks) + kGrowStep);
  SWFBlockListEntry &entry = list->blocks[list->nBlocks++];
  entry.block = block;
  entry.isCharacter = callerOwns(block) ? TRUE : FALSE;
  SWFBlock_setDefined(block);
}

int SWFBlockList_completeBlocks(SWFBlockList list) {
  int total = 0;
  for (int i = 0; i < list->nBlocks; ++i) total += completeSWFBlock(list->blocks[i].block);
  return total;
}

int SWFBlockList_writeBlocksToMethod(SWFBlockList list, SWFByteOutputMethod method, void *data) {
  int total = 0;
  for (int i = 0; i < list->nBlocks; ++i) total += writeSWFBlockToMethod(list->blocks[i].block, method, data);
  return total;
}

// ---- movie clip frames and library-made characters ----------------------

void SWFBlockList_addToSprite(SWFBlockList list, SWFSprite sprite) {
  // The sprite takes the control tags it holds.  Tags it drops (a button's
  // DefineButtonSound, a protect tag) that the list owns stay in the list,
  // unwritten, so that destroying the list releases them: the sprite does
  // not keep them, and a button still hands out its sound block later.
  int kept = 0;
  for (int i = 0; i < list->nBlocks; ++i) {
    const SWFBlockListEntry entry = list->blocks[i];
    const bool taken = SWFSprite_acceptsBlockType(SWFBlock_getType(entry.block));
    SWFSprite_addBlock(sprite, entry.block);
    if (!taken && !entry.isCharacter) list->blocks[kept++] = entry;
  }
  list->nBlocks = kept;
  if (kept == 0) {
    free(list->blocks);
    list->blocks = nullptr;
  }
}

void SWFBlockList_addOwnedBlock(SWFBlockList list, SWFBlock block) {
  if (SWFBlock_isDefined(block)) return;
  SWFBlockList_addBlock(list, block);
  list->blocks[list->nBlocks - 1].isCharacter = FALSE;
}

void destroySWFBlockList(SWFBlockList list) {
  if (!list) return;
  for (int i = 0; i < list->nBlocks; ++i)
    if (!list->blocks[i].isCharacter) destroySWFBlock(list->blocks[i].block);
  free(list->blocks);
  free(list);
}

}  // extern "C"
