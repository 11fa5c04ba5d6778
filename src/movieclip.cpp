// movieclip.cpp -- movie clips.  A clip collects the tags of the frame being
// built in its block list and its display list, and moves them into its
// sprite when the frame closes.  It never defines characters inside itself:
// what it shows, and what that depends on, become its dependencies, which
// the movie defines before the clip's own tag.  The clip owns its lists, the
// sprite's control tags and the shapes it made for bitmaps; the characters
// it shows stay the host's.
#include "movieclip.h"

#include <new>
#include <unordered_set>
#include <vector>

#include "blocklist.h"
#include "blocks/bitmap.h"
#include "blocks/shape.h"
#include "displaylist.h"
#include "tulo.h"

struct SWFMovieClipMembers {
  std::unordered_set<SWFCharacter> characters;
};

namespace {

void destroyClipHook(SWFBlock b) { destroySWFMovieClip(reinterpret_cast<SWFMovieClip>(b)); }

// SWFMovieClip and SWFSprite are one C type, but only a clip record has the
// lists behind the sprite: a plain sprite (newSWFSprite) is refused here.
// A clip is the sprite record whose destroy hook is the clip's.
SWFMovieClip_s *asClip(SWFMovieClip clip, const char *operation) {
  SWFBlock block = &clip->character.block;
  if (SWFBlock_isSprite(block) && block->dtor == destroyClipHook) return reinterpret_cast<SWFMovieClip_s *>(clip);
  SWF_error("%s: the sprite is not a movie clip (made by newSWFMovieClip)", operation);
  return nullptr;
}

// The clip for an operation that changes it: null after reporting a
// plain sprite, or (a warning) a clip whose tag was written already.
SWFMovieClip_s *changeableClip(SWFMovieClip clip, const char *operation) {
  SWFMovieClip_s *c = asClip(clip, operation);
  if (!c || tulo::isFrozen(&clip->character.block, operation)) return nullptr;
  return c;
}

SWFCharacter clipCharacter(SWFMovieClip clip) { return &clip->character; }

SWFShape shapeForBitmap(SWFMovieClip_s *c, SWFBlock bitmap) {
  SWFShape shape = newSWFShapeFromBitmap(reinterpret_cast<SWFBitmap>(bitmap));
  c->bitmapShapes = tulo::growArray(c->bitmapShapes, static_cast<size_t>(c->nBitmapShapes) + 1);
  c->bitmapShapes[c->nBitmapShapes++] = shape;
  return shape;
}

// The character enters the clip's dependencies once.  What the character
// depends on in turn is not copied: each movie that shows the clip walks
// the dependencies of its dependencies and defines what it does not hold
// yet, so a clip nested n deep costs n, not n squared.
void addMember(SWFMovieClip_s *c, SWFCharacter character) {
  if (!c->members->characters.insert(character).second) return;
  tulo::appendDependency(&c->sprite.character, character);
}

}  // namespace

namespace tulo {

bool wouldContain(SWFCharacter container, SWFCharacter character) {
  if (character == container) return true;
  // Only a character that something lists among its dependencies can be
  // reached from another one.
  if (!container->isDependency) return false;
  std::vector<SWFCharacter> pending{character};
  std::unordered_set<SWFCharacter> seen{character};
  while (!pending.empty()) {
    SWFCharacter c = pending.back();
    pending.pop_back();
    if (c == container) return true;
    SWFCharacter *deps = nullptr;
    int nDeps = 0;
    SWFCharacter_getDependencyArray(c, &deps, &nDeps);
    for (int i = 0; i < nDeps; ++i)
      if (seen.insert(deps[i]).second) pending.push_back(deps[i]);
  }
  return false;
}

}  // namespace tulo

SWFMovieClip newSWFMovieClip(void) {
  SWFMovieClip_s *c = tulo::newRecord<SWFMovieClip_s>();
  SWFSprite_init(&c->sprite);
  // Released through the block's destroy hook, a clip releases its lists
  // too; the sprite's own hook would leave them behind.
  c->sprite.character.block.dtor = destroyClipHook;
  c->blockList = newSWFBlockList();
  c->displayList = newSWFSpriteDisplayList();
  c->members = new (std::nothrow) SWFMovieClipMembers;
  if (!c->members) tulo::outOfMemory();
  return &c->sprite;
}

void destroySWFMovieClip(SWFMovieClip clip) {
  if (!clip) return;
  SWFMovieClip_s *c = asClip(clip, __func__);
  if (!c) {
    destroySWFBlock(&clip->character.block);  // released as what it is
    return;
  }
  destroySWFBlockList(c->blockList);
  destroySWFDisplayList(c->displayList);
  for (int i = 0; i < c->nBitmapShapes; ++i) destroySWFShape(c->bitmapShapes[i]);
  free(c->bitmapShapes);
  delete c->members;
  destroySWFSprite(&c->sprite);
}

void SWFMovieClip_setNumberOfFrames(SWFMovieClip clip, int totalFrames) {
  if (!changeableClip(clip, __func__)) return;
  SWFSprite_setNumberOfFrames(clip, totalFrames);
}

SWFDisplayItem SWFMovieClip_add(SWFMovieClip clip, SWFBlock block) {
  if (!block) return nullptr;
  SWFMovieClip_s *c = changeableClip(clip, __func__);
  if (!c) return nullptr;
  if (!SWFBlock_isCharacter(block)) {
    SWFBlockList_addBlock(c->blockList, block);
    return nullptr;
  }
  if (SWFBlock_isBitmap(block)) block = reinterpret_cast<SWFBlock>(shapeForBitmap(c, block));
  SWFCharacter character = reinterpret_cast<SWFCharacter>(block);
  // The player would expand such a clip without end.
  try {
    if (tulo::wouldContain(clipCharacter(clip), character)) {
      SWF_error("SWFMovieClip_add: the clip would contain itself; the character is not added");
      return nullptr;
    }
    addMember(c, character);
  } catch (const std::bad_alloc &) {
    tulo::outOfMemory();
  }
  SWFCharacter_setFinished(character);
  return SWFDisplayList_add(c->displayList, character);
}

void SWFMovieClip_remove(SWFMovieClip clip, SWFDisplayItem item) {
  if (!changeableClip(clip, __func__)) return;
  SWFDisplayItem_remove(item);
}

void SWFMovieClip_labelFrame(SWFMovieClip clip, const char *label) {
  if (!changeableClip(clip, __func__)) return;
  // Straight into the sprite: the label stands before the frame's other tags.
  SWFSprite_addBlock(clip, reinterpret_cast<SWFBlock>(newSWFFrameLabelBlock(label)));
}

void SWFMovieClip_nextFrame(SWFMovieClip clip) {
  // A written clip keeps the frame's pending blocks in its lists, which
  // release them with the clip; so does a clip past the last frame its
  // count holds.
  SWFMovieClip_s *c = changeableClip(clip, __func__);
  if (!c) return;
  if (!SWFSprite_hasRoomForFrame(clip, __func__)) return;
  SWFDisplayList_writeBlocks(c->displayList, c->blockList);
  SWFBlockList_addToSprite(c->blockList, clip);
  SWFSprite_addBlock(clip, newSWFShowFrameBlock());
}

BOOL SWFMovieClip_takesChanges(SWFMovieClip clip, const char *operation) {
  return changeableClip(clip, operation) ? TRUE : FALSE;
}

BOOL SWFMovieClip_addSoundInstance(SWFMovieClip clip, SWFSound sound, SWFBlock instance,
                                   const char *operation) {
  SWFMovieClip_s *c = changeableClip(clip, operation);
  if (!c) {
    destroySWFBlock(instance);  // handed over: nobody else releases it
    return FALSE;
  }
  try {
    addMember(c, reinterpret_cast<SWFCharacter>(sound));
  } catch (const std::bad_alloc &) {
    tulo::outOfMemory();
  }
  if (instance) SWFBlockList_addBlock(c->blockList, instance);
  return TRUE;
}

void SWFMovieClip_attachSoundStream(SWFMovieClip clip, SWFBlock head, SWFSoundStream stream,
                                    const char *operation) {
  if (!head) return;
  SWFMovieClip_s *c = changeableClip(clip, operation);
  if (!c) {
    destroySWFBlock(head);
    return;
  }
  SWFBlockList_addBlock(c->blockList, head);
  SWFDisplayList_setSoundStream(c->displayList, stream);
}
