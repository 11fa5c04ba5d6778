// displaylist.cpp -- the display list of a timeline.  Items collect the
// changes of the current frame in one pending PlaceObject2 block; at the
// frame boundary SWFDisplayList_writeBlocks turns the list into tags:
// the sound stream's block, character definitions, placements and removals.
#include "displaylist.h"

#include <cmath>

#include "blocklist.h"
#include "blocks/button.h"
#include "blocks/character.h"
#include "blocks/matrix.h"
#include "blocks/outputblock.h"
#include "blocks/placeobject.h"
#include "blocks/soundstream.h"
#include "position.h"
#include "tulo.h"

namespace {

constexpr float kRatioScale = 65535.0f;  // ratio 1.0 in the tag's UI16
// Depths and clip depths are UI16 fields of the placement tags.
constexpr int kMaxDepth = 0xFFFF;


SWFDisplayList newList(byte isSprite) {
  SWFDisplayList list = tulo::newRecord<SWFDisplayList_s>();
  list->soundStream = nullptr;
  list->head = nullptr;
  list->tail = nullptr;
  list->isSprite = isSprite;
  list->depth = 0;
  list->unplaced = nullptr;
  return list;
}

bool isNew(SWFDisplayItem item) { return (item->flags & ITEM_NEW) != 0; }

// Every setter first makes sure the frame has a pending placement.  A new
// item's block places its character; any later one modifies the depth.
void ensureBlock(SWFDisplayItem item) {
  if (item->block) return;
  item->block = newSWFPlaceObject2Block(item->depth);
  if (!isNew(item)) SWFPlaceObject2Block_setMove(item->block);
}

// Hands an accepted position change to the item and its placement.  A
// refused change was reported and leaves no placement behind.
void commit(SWFDisplayItem item, bool accepted, const tulo::PositionChange &change) {
  if (!accepted) return;
  ensureBlock(item);
  tulo::applyChange(item->position, change);
  SWFPlaceObject2Block_setMatrix(item->block, item->matrix);
}

template <class Edit> void transform(SWFDisplayItem item, const char *operation, Edit edit) {
  tulo::PositionChange change;
  commit(item, tulo::planEdit(item->position, operation, edit, &change), change);
}

}  // namespace

extern "C" {

SWFDisplayList newSWFDisplayList(void) { return newList(0); }

SWFDisplayList newSWFSpriteDisplayList(void) { return newList(1); }

void destroySWFDisplayItem(SWFDisplayItem item) {
  if (!item) return;
  // A placement still pending never reached a block list: it is the item's.
  if (item->block) destroySWFPlaceObject2Block(&item->block->block);
  destroySWFPosition(item->position);
  destroySWFMatrix(item->matrix);
  free(item);
}

void destroySWFDisplayList(SWFDisplayList list) {
  if (!list) return;
  for (SWFDisplayItem chain : {list->head, list->unplaced}) {
    while (chain) {
      SWFDisplayItem next = chain->next;
      destroySWFDisplayItem(chain);
      chain = next;
    }
  }
  free(list);
}

SWFDisplayItem SWFDisplayList_add(SWFDisplayList list, SWFCharacter character) {
  SWFDisplayItem item = tulo::newRecord<SWFDisplayItem_s>();
  item->next = nullptr;
  item->flags = ITEM_NEW;
  item->character = character;
  item->matrix = newSWFMatrix(0, 0, 0, 0, 0, 0);  // written as the identity
  item->position = newSWFPosition(item->matrix);
  item->list = list;
  if (character && SWFCharacter_getID(character) == 0) {
    // Made after the ids ran out: a placement would name id 0, which no
    // tag defines.  The host still gets an item to work on; it stands
    // apart from the timeline, so no frame ever writes it.
    SWF_error("SWFDisplayList_add: the character has no id; it is not placed");
    item->depth = 0;
    item->next = list->unplaced;
    list->unplaced = item;
    return item;
  }
  if (list->depth < kMaxDepth) {
    item->depth = ++list->depth;
  } else {
    SWF_warn("SWFDisplayList_add: no depth above 65535 is left; the item shares depth 65535");
    item->depth = kMaxDepth;
  }
  item->block = newSWFPlaceObject2Block(item->depth);
  SWFPlaceObject2Block_setCharacter(item->block, character);
  SWFPlaceObject2Block_setMatrix(item->block, item->matrix);
  if (list->tail)
    list->tail->next = item;
  else
    list->head = item;
  list->tail = item;
  return item;
}

void SWFDisplayList_setSoundStream(SWFDisplayList list, SWFSoundStream stream) {
  list->soundStream = stream;
  if (stream) SWFSoundStream_setTimeline(stream, list);
}

void SWFDisplayList_rewindSoundStream(SWFDisplayList list) {
  if (list->soundStream) SWFSoundStream_rewind(list->soundStream);
}

void SWFDisplayList_writeBlocks(SWFDisplayList list, SWFBlockList blocklist) {
  // The frame's share of the sound stream comes first.  A stream attached
  // to another timeline since feeds that one only.
  SWFSoundStream stream = list->soundStream;
  if (stream && SWFSoundStream_feeds(stream, list)) {
    SWFBlock block = SWFSoundStream_getStreamBlock(stream);
    if (block) SWFBlockList_addBlock(blocklist, block);
  }

  SWFDisplayItem previous = nullptr;
  SWFDisplayItem item = list->head;
  while (item) {
    SWFDisplayItem next = item->next;
    if (item->flags & ITEM_REMOVED) {
      if (previous)
        previous->next = next;
      else
        list->head = next;
      if (list->tail == item) list->tail = previous;
      SWFBlockList_addBlock(blocklist, reinterpret_cast<SWFBlock>(newSWFRemoveObject2Block(item->depth)));
      destroySWFDisplayItem(item);  // drops a pending placement unwritten
      item = next;
      continue;
    }
    // A character's definition comes just before its first placement in
    // this movie; clips never define characters themselves (they depend on
    // them).  What it came to depend on since it was added (a clip that was
    // given more to show) is defined first.  Only a new item can show a
    // character the list does not hold yet.
    SWFCharacter character = item->character;
    if (!list->isSprite && isNew(item) && character && !SWFBlockList_holds(blocklist, &character->block)) {
      SWFBlockList_addDependencies(blocklist, character);
      SWFBlockList_addBlock(blocklist, &character->block);
    }
    const bool placedNow = isNew(item) && item->block;
    if (item->block) SWFBlockList_addBlock(blocklist, &item->block->block);
    // A button's sound record follows its first placement.  In a clip the
    // movie defines it with the button instead: a sprite cannot hold it.
    if (!list->isSprite && placedNow && character && SWFBlock_isButton(&character->block)) {
      SWFButtonSound sounds = getButtonSound(reinterpret_cast<SWFButton>(character));
      if (sounds) SWFBlockList_addBlock(blocklist, &sounds->character);
    }
    item->flags = 0;
    item->block = nullptr;  // the block list owns it now
    previous = item;
    item = next;
  }
}

void SWFDisplayItem_move(SWFDisplayItem item, float x, float y) {
  transform(item, __func__, tulo::moveBy(x, y));
}

void SWFDisplayItem_moveTo(SWFDisplayItem item, float x, float y) {
  transform(item, __func__, tulo::moveTo(x, y));
}

void SWFDisplayItem_rotate(SWFDisplayItem item, float degrees) {
  transform(item, __func__, tulo::rotateBy(degrees));
}

void SWFDisplayItem_rotateTo(SWFDisplayItem item, float degrees) {
  transform(item, __func__, tulo::rotateTo(degrees));
}

void SWFDisplayItem_scale(SWFDisplayItem item, float xScale, float yScale) {
  transform(item, __func__, tulo::scaleBy(xScale, yScale));
}

void SWFDisplayItem_scaleTo(SWFDisplayItem item, float xScale, float yScale) {
  transform(item, __func__, tulo::scaleTo(xScale, yScale));
}

void SWFDisplayItem_skewX(SWFDisplayItem item, float x) {
  transform(item, __func__, tulo::skewXBy(x));
}

void SWFDisplayItem_skewXTo(SWFDisplayItem item, float x) {
  transform(item, __func__, tulo::skewXTo(x));
}

void SWFDisplayItem_skewY(SWFDisplayItem item, float y) {
  transform(item, __func__, tulo::skewYBy(y));
}

void SWFDisplayItem_skewYTo(SWFDisplayItem item, float y) {
  transform(item, __func__, tulo::skewYTo(y));
}

void SWFDisplayItem_setMatrix(SWFDisplayItem item, float a, float b, float c, float d, float x, float y) {
  tulo::PositionChange change;
  commit(item, tulo::planMatrix(item->position, __func__, a, b, c, d, x, y, &change), change);
}

void SWFDisplayItem_setDepth(SWFDisplayItem item, int depth) {
  depth = tulo::checkedUI16(__func__, "depth", depth);
  ensureBlock(item);
  item->depth = depth;
  // A placement pending for an item placed earlier keeps the old depth.
  if (isNew(item)) SWFPlaceObject2Block_setDepth(item->block, depth);
}

void SWFDisplayItem_setName(SWFDisplayItem item, const char *name) {
  ensureBlock(item);
  if (isNew(item)) SWFPlaceObject2Block_setName(item->block, name);
}

void SWFDisplayItem_setMaskLevel(SWFDisplayItem item, int masklevel) {
  masklevel = tulo::checkedUI16(__func__, "clip depth", masklevel);
  ensureBlock(item);
  if (isNew(item)) SWFPlaceObject2Block_setMaskLevel(item->block, masklevel);
}

void SWFDisplayItem_endMask(SWFDisplayItem item) {
  ensureBlock(item);
  SWFPlaceObject2Block_setMaskLevel(item->block, item->list->depth);
}

void SWFDisplayItem_setRatio(SWFDisplayItem item, float ratio) {
  if (!tulo::allFinite(__func__, {ratio})) return;
  if (ratio < 0 || ratio > 1) {
    const float pinned = ratio < 0 ? 0.0f : 1.0f;
    // Beyond 1 the UI16 field would wrap: 1.01 would morph back to 0.01.
    SWF_warn("SWFDisplayItem_setRatio: ratio %g is outside 0 to 1; %g is used", ratio, pinned);
    ratio = pinned;
  }
  ensureBlock(item);
  SWFPlaceObject2Block_setRatio(item->block, static_cast<int>(std::floor(ratio * kRatioScale + 0.5)));
}

void SWFDisplayItem_setCXform(SWFDisplayItem item, SWFCXform cXform) {
  ensureBlock(item);
  SWFPlaceObject2Block_setCXform(item->block, cXform);
}

void SWFDisplayItem_setColorAdd(SWFDisplayItem item, int r, int g, int b, int a) {
  ensureBlock(item);
  SWFPlaceObject2Block_setColorAdd(item->block, r, g, b, a);
}

void SWFDisplayItem_setColorMult(SWFDisplayItem item, float r, float g, float b, float a) {
  if (!tulo::allFinite(__func__, {r, g, b, a})) return;
  ensureBlock(item);
  SWFPlaceObject2Block_setColorMult(item->block, r, g, b, a);
}

void SWFDisplayItem_addAction(SWFDisplayItem item, SWFAction action, int flags) {
  ensureBlock(item);
  if (isNew(item)) SWFPlaceObject2Block_addAction(item->block, action, flags);
}

void SWFDisplayItem_remove(SWFDisplayItem item) { item->flags |= ITEM_REMOVED; }

SWFCharacter SWFDisplayItem_getCharacter(SWFDisplayItem item) { return item->character; }

int SWFDisplayItem_getDepth(SWFDisplayItem item) { return item->depth; }

// The pointer getters run the block step too, so the frame gets a
// move-only placement for the item; the _get_ accessors below do not.
void SWFDisplayItem_getPosition(SWFDisplayItem item, float *x, float *y) {
  ensureBlock(item);
  SWFPosition_getXY(item->position, x, y);
}

void SWFDisplayItem_getScale(SWFDisplayItem item, float *xScale, float *yScale) {
  ensureBlock(item);
  SWFPosition_getXYScale(item->position, xScale, yScale);
}

void SWFDisplayItem_getSkew(SWFDisplayItem item, float *xSkew, float *ySkew) {
  ensureBlock(item);
  SWFPosition_getXYSkew(item->position, xSkew, ySkew);
}

void SWFDisplayItem_getRotation(SWFDisplayItem item, float *degrees) {
  ensureBlock(item);
  if (degrees) *degrees = SWFPosition_getRotation(item->position);
}

float SWFDisplayItem_get_x(SWFDisplayItem item) { return SWFPosition_getX(item->position); }

float SWFDisplayItem_get_y(SWFDisplayItem item) { return SWFPosition_getY(item->position); }

float SWFDisplayItem_get_xScale(SWFDisplayItem item) { return SWFPosition_getXScale(item->position); }

float SWFDisplayItem_get_yScale(SWFDisplayItem item) { return SWFPosition_getYScale(item->position); }

float SWFDisplayItem_get_xSkew(SWFDisplayItem item) { return SWFPosition_getXSkew(item->position); }

float SWFDisplayItem_get_ySkew(SWFDisplayItem item) { return SWFPosition_getYSkew(item->position); }

float SWFDisplayItem_get_rot(SWFDisplayItem item) { return SWFPosition_getRotation(item->position); }

}  // extern "C"
