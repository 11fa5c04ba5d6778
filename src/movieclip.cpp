// movieclip.cpp -- movie clips.  A clip collects the tags of the frame being
// built in its block list and its display list, and moves them into its
// sprite when the frame closes.  It never defines characters inside itself:
// what it shows, and what that depends on, become its dependencies, which
// the movie defines before the clip's own tag.  The clip owns its lists, the
// sprite's control tags and the shapes it made for bitmaps; the characters
// it shows stay the host's.
#include "movieclip.h"

#include "blocks/bitmap.h"
#include "blocks/shape.h"
#include "tulo.h"

namespace {

SWFMovieClip_s *asClip(SWFMovieClip clip) { return reinterpret_cast<SWFMovieClip_s *>(clip); }

SWFCharacter clipCharacter(SWFMovieClip clip) { return &clip->character; }

void destroyClipHook(SWFBlock b) { destroySWFMovieClip(reinterpret_cast<SWFMovieClip>(b)); }

SWFShape shapeForBitmap(SWFMovieClip_s *c, SWFBlock bitmap) {
  SWFShape shape = newSWFShapeFromBitmap(reinterpret_cast<SWFBitmap>(bitmap));
  c->bitmapShapes = tulo::growArray(c->bitmapShapes, static_cast<size_t>(c->nBitmapShapes) + 1);
  c->bitmapShapes[c->nBitmapShapes++] = shape;
  return shape;
}

}  // namespace

SWFMovieClip newSWFMovieClip(void) {
  SWFMovieClip_s *c = tulo::newRecord<SWFMovieClip_s>();
  SWFSprite_init(&c->sprite);
  // Released through the block's destroy hook, a clip releases its lists
  // too; the sprite's own hook would leave them behind.
  c->sprite.character.block.dtor = destroyClipHook;
  c->blockList = newSWFBlockList();
  c->displayList = newSWFSpriteDisplayList();
  return &c->sprite;
}

void destroySWFMovieClip(SWFMovieClip clip) {
  if (!clip) return;
  SWFMovieClip_s *c = asClip(clip);
  destroySWFBlockList(c->blockList);
  destroySWFDisplayList(c->displayList);
  for (int i = 0; i < c->nBitmapShapes; ++i) destroySWFShape(c->bitmapShapes[i]);
  free(c->bitmapShapes);
  destroySWFSprite(&c->sprite);
}

void SWFMovieClip_setNumberOfFrames(SWFMovieClip clip, int totalFrames) {
  SWFSprite_setNumberOfFrames(clip, totalFrames);
}

SWFDisplayItem SWFMovieClip_add(SWFMovieClip clip, SWFBlock block) {
  if (!block) return nullptr;
  SWFMovieClip_s *c = asClip(clip);
  if (SWFBlock_isBitmap(block)) block = reinterpret_cast<SWFBlock>(shapeForBitmap(c, block));
  if (!SWFBlock_isCharacter(block)) {
    SWFBlockList_addBlock(c->blockList, block);
    return nullptr;
  }
  SWFCharacter character = reinterpret_cast<SWFCharacter>(block);
  SWFCharacter self = clipCharacter(clip);
  SWFCharacter_getDependencies(character, &self->dependencies, &self->nDependencies);
  SWFCharacter_addDependency(self, character);
  SWFCharacter_setFinished(character);
  return SWFDisplayList_add(c->displayList, character);
}

void SWFMovieClip_remove(SWFMovieClip clip, SWFDisplayItem item) {
  (void)clip;
  SWFDisplayItem_remove(item);
}

void SWFMovieClip_labelFrame(SWFMovieClip clip, const char *label) {
  // Straight into the sprite: the label stands before the frame's other tags.
  SWFSprite_addBlock(clip, reinterpret_cast<SWFBlock>(newSWFFrameLabelBlock(label)));
}

void SWFMovieClip_nextFrame(SWFMovieClip clip) {
  // Past the last frame the count holds, the frame's tags stay pending.
  if (!SWFSprite_hasRoomForFrame(clip, __func__)) return;
  SWFMovieClip_s *c = asClip(clip);
  SWFDisplayList_writeBlocks(c->displayList, c->blockList);
  SWFBlockList_addToSprite(c->blockList, clip);
  SWFSprite_addBlock(clip, newSWFShowFrameBlock());
}

void SWFMovieClip_addSoundInstance(SWFMovieClip clip, SWFSound sound, SWFBlock instance) {
  SWFCharacter_addDependency(clipCharacter(clip), reinterpret_cast<SWFCharacter>(sound));
  if (instance) SWFBlockList_addBlock(asClip(clip)->blockList, instance);
}

void SWFMovieClip_attachSoundStream(SWFMovieClip clip, SWFBlock head, SWFSoundStream stream) {
  if (!head) return;
  SWFMovieClip_s *c = asClip(clip);
  SWFBlockList_addBlock(c->blockList, head);
  SWFDisplayList_setSoundStream(c->displayList, stream);
}
