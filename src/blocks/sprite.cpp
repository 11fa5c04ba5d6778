// sprite.cpp -- the DefineSprite tag: UI16 id, UI16 frame count, then the
// control tags of the sprite's timeline, each with its own tag header, the
// last being the end tag.  The sprite owns the control tags it keeps.
#include "blocks/sprite.h"

#include <algorithm>
#include <iterator>

#include "blocks/placeobject.h"
#include "tulo.h"

namespace {

constexpr int kHeaderSize = 4;  // id and frame count
constexpr int kMaxFrames = 0xFFFF;  // the frame count is UI16

// The tags a sprite's timeline may hold; anything else is dropped.
constexpr SWFBlocktype kControlTags[] = {
    SWF_SHOWFRAME,     SWF_PLACEOBJECT, SWF_PLACEOBJECT2, SWF_REMOVEOBJECT,
    SWF_REMOVEOBJECT2, SWF_DOACTION,    SWF_STARTSOUND,   SWF_FRAMELABEL,
    SWF_SOUNDSTREAMHEAD, SWF_SOUNDSTREAMBLOCK, SWF_END,
};

SWFSprite asSprite(SWFBlock b) { return reinterpret_cast<SWFSprite>(b); }

void destroySpriteHook(SWFBlock b) { destroySWFSprite(asSprite(b)); }

// A DefineSprite handle that is not a sprite record (an import placeholder)
// has none of the fields the sprite operations write.
bool isSpriteFor(SWFSprite sprite, const char *operation) {
  if (SWFBlock_isSprite(&sprite->character.block)) return true;
  SWF_error("%s: the character is not a sprite or movie clip", operation);
  return false;
}

void initSprite(SWFSprite sprite, int id) {
  SWFCharacterInit(&sprite->character);
  sprite->character.id = id;
  sprite->character.block.type = SWF_DEFINESPRITE;
  sprite->character.block.writeBlock = writeSWFSpriteToMethod;
  sprite->character.block.complete = completeSWFSprite;
  sprite->character.block.dtor = destroySpriteHook;
}

void appendBlock(SWFSprite sprite, SWFBlock block) {
  sprite->blocks = tulo::growArray(sprite->blocks, static_cast<size_t>(sprite->nBlocks) + 1);
  sprite->blocks[sprite->nBlocks++] = block;
}

}  // namespace

BOOL SWFSprite_acceptsBlockType(SWFBlocktype type) {
  return std::find(std::begin(kControlTags), std::end(kControlTags), type) !=
         std::end(kControlTags);
}

BOOL SWFBlock_isSprite(SWFBlock block) {
  return block->type == SWF_DEFINESPRITE && block->complete == completeSWFSprite;
}

int SWFSprite_getCompletedVersion(SWFSprite sprite) { return sprite->completedVersion; }

BOOL SWFSprite_hasOtherActionLayout(SWFSprite sprite, int version) {
  for (int i = 0; i < sprite->nBlocks; ++i)
    if (SWFPlaceObject2Block_hasOtherActionLayout(sprite->blocks[i], version)) return TRUE;
  return FALSE;
}

SWFSprite SWFSprite_newEmptyStandIn(SWFSprite sprite) {
  SWFSprite standIn = tulo::newRecord<SWFSprite_s>();
  initSprite(standIn, sprite->character.id);  // the id the movie's tags name
  return standIn;
}

void SWFSprite_init(SWFSprite sprite) { initSprite(sprite, SWFCharacter_nextID()); }

SWFSprite newSWFSprite(void) {
  SWFSprite sprite = tulo::newRecord<SWFSprite_s>();
  SWFSprite_init(sprite);
  return sprite;
}

BOOL SWFSprite_hasRoomForFrame(SWFSprite sprite, const char *operation) {
  if (sprite->frames < kMaxFrames) return TRUE;
  SWF_error("%s: a sprite holds at most 65535 frames; the frame is not added", operation);
  return FALSE;
}

void SWFSprite_addBlock(SWFSprite sprite, SWFBlock block) {
  if (!isSpriteFor(sprite, __func__) || tulo::isFrozen(&sprite->character.block, __func__)) return;
  const SWFBlocktype type = SWFBlock_getType(block);
  if (type == SWF_SHOWFRAME) {
    if (!SWFSprite_hasRoomForFrame(sprite, __func__)) return;  // the block stays its owner's
    ++sprite->frames;
  }
  if (SWFSprite_acceptsBlockType(type)) appendBlock(sprite, block);
}

void SWFSprite_setNumberOfFrames(SWFSprite sprite, int totalFrames) {
  if (!isSpriteFor(sprite, __func__) || tulo::isFrozen(&sprite->character.block, __func__)) return;
  if (totalFrames < 0 || totalFrames > kMaxFrames) {
    const int pinned = totalFrames < 0 ? 0 : kMaxFrames;
    SWF_warn("SWFSprite_setNumberOfFrames: %d frames is outside 0 to 65535; %d is used", totalFrames, pinned);
    totalFrames = pinned;
  }
  sprite->totalFrames = totalFrames;
}

void SWFSprite_getDependencies(SWFSprite sprite, SWFCharacter **deps, int *nDeps) {
  // A clip collects its members' dependencies as they are added.
  (void)sprite;
  (void)deps;
  (void)nDeps;
}

int completeSWFSprite(SWFBlock block) {
  SWFSprite sprite = asSprite(block);
  // Close the last frame unless it is closed already and the frames shown
  // exceed the requested count.  A requested count the closed frames do not
  // exceed gets exactly one more (empty) frame, not as many as would reach it.
  const bool lastFrameClosed =
      sprite->nBlocks > 0 && SWFBlock_getType(sprite->blocks[sprite->nBlocks - 1]) == SWF_SHOWFRAME;
  if (!(lastFrameClosed && sprite->frames > sprite->totalFrames) && SWFSprite_hasRoomForFrame(sprite, __func__))
    SWFSprite_addBlock(sprite, newSWFShowFrameBlock());
  SWFSprite_addBlock(sprite, newSWFEndBlock());

  // The tags inside take the layout of the version being written; a movie
  // of another version that shows the sprite later gets the same bytes.
  sprite->completedVersion = tulo::layoutVersion();
  int length = kHeaderSize;
  for (int i = 0; i < sprite->nBlocks; ++i) length += completeSWFBlock(sprite->blocks[i]);
  return length;
}

void writeSWFSpriteToMethod(SWFBlock block, SWFByteOutputMethod method, void *data) {
  SWFSprite sprite = asSprite(block);
  methodWriteUInt16(sprite->character.id, method, data);
  methodWriteUInt16(sprite->frames, method, data);
  for (int i = 0; i < sprite->nBlocks; ++i) writeSWFBlockToMethod(sprite->blocks[i], method, data);
}

void destroySWFSprite(SWFSprite sprite) {
  if (!sprite) return;
  for (int i = 0; i < sprite->nBlocks; ++i)
    if (!SWFBlock_isCharacter(sprite->blocks[i])) destroySWFBlock(sprite->blocks[i]);
  free(sprite->blocks);
  sprite->blocks = nullptr;
  sprite->nBlocks = 0;
  destroySWFCharacter(&sprite->character);
}
