// placeobject.cpp -- the PlaceObject2 block, which places a character at a
// depth or changes what stands there, with an optional matrix, colour
// transform, ratio, name, clip depth and clip actions; and the version-1
// PlaceObject tag.  Completion builds the fixed part of the body into an
// output buffer the block owns; the clip actions are written after it.
#include "blocks/placeobject.h"

#include <cstdint>

#include "blocks/character.h"
#include "blocks/action.h"
#include "blocks/outputblock.h"
#include "tulo.h"

namespace {

// Flags byte, in the order of the fields they announce (lowest bit first).
constexpr int kFlagMove = 0x01;
constexpr int kFlagCharacter = 0x02;
constexpr int kFlagMatrix = 0x04;
constexpr int kFlagCXform = 0x08;
constexpr int kFlagRatio = 0x10;
constexpr int kFlagName = 0x20;
constexpr int kFlagClipDepth = 0x40;
constexpr int kFlagClipActions = 0x80;

constexpr int kAbsent = -1;                // ratio and clip depth without a value
constexpr int kFixedPartSize = 42;         // presize of the fixed part
constexpr int kKeyPressEvent = 0x20000;    // the event that carries a key code
constexpr int kWideEventsVersion = 6;      // event flags widen to 32 bits here

SWFPlaceObject2Block asPlace(SWFBlock block) { return reinterpret_cast<SWFPlaceObject2Block>(block); }

bool wideEvents(int version) { return version >= kWideEventsVersion; }

bool hasKeyCode(int flags, int version) { return wideEvents(version) && (flags & kKeyPressEvent); }

void writeEventFlags(int flags, bool wide, SWFByteOutputMethod method, void *data) {
  if (wide)
    methodWriteUInt32(flags, method, data);
  else
    methodWriteUInt16(flags & 0xffff, method, data);
}

void writeClipActions(SWFPlaceObject2Block place, int version, SWFByteOutputMethod method, void *data) {
  const bool wide = wideEvents(version);
  methodWriteUInt16(0, method, data);  // reserved
  writeEventFlags(place->actionORFlags, wide, method, data);
  for (int i = 0; i < place->nActions; ++i) {
    SWFAction action = place->actions[i];
    const bool keyCode = hasKeyCode(place->actionFlags[i], version);
    writeEventFlags(place->actionFlags[i], wide, method, data);
    // The record size is the offset from the end of the size field to the
    // next record, so it counts the key code that sits in between.
    methodWriteUInt32(SWFOutputBlock_getLength(action) + (keyCode ? 1 : 0), method, data);
    if (keyCode) method(0, data);
    SWFOutput code = SWFOutputBlock_getOutput(action);
    if (code) SWFOutput_writeToMethod(code, method, data);
  }
  writeEventFlags(0, wide, method, data);  // end marker
}

void countByte(int, void *n) { ++*static_cast<int *>(n); }

// The clip-action part's length is whatever its writer writes.
int clipActionsLength(SWFPlaceObject2Block place, int version) {
  int length = 0;
  writeClipActions(place, version, countByte, &length);
  return length;
}

void destroyPlaceObject2Hook(SWFBlock block) { destroySWFPlaceObject2Block(block); }

// Below version 6 the event flags are 16 bits: an action for events above
// bit 15 only (key press is bit 17) would be written as 0, the end marker,
// and the rest of the tag read as garbage.  Such actions are left out, and
// with all of them gone the tag has no clip-action part.
void dropActionsWithoutEvents(SWFPlaceObject2Block place) {
  const bool wide = wideEvents(place->actionVersion);
  int kept = 0;
  place->actionORFlags = 0;
  for (int i = 0; i < place->nActions; ++i) {
    const int flags = place->actionFlags[i];
    if (!wide && (flags & 0xffff) == 0) {
      SWF_warn("SWFPlaceObject2Block_addAction: a clip action for events 0x%x has no event a "
               "version-%d movie can hold; it is left out",
               static_cast<unsigned>(flags), place->actionVersion);
      destroySWFAction(place->actions[i]);
      continue;
    }
    place->actions[kept] = place->actions[i];
    place->actionFlags[kept] = flags;
    place->actionORFlags |= flags;
    ++kept;
  }
  place->nActions = kept;
}

}  // namespace

extern "C" {

SWFPlaceObject2Block newSWFPlaceObject2Block(int depth) {
  SWFPlaceObject2Block place = tulo::newRecord<SWFPlaceObject2Block_s>();
  SWFBlockInit(&place->block);
  place->block.type = SWF_PLACEOBJECT2;
  place->block.writeBlock = writeSWFPlaceObject2BlockToStream;
  place->block.complete = completeSWFPlaceObject2Block;
  place->block.dtor = destroyPlaceObject2Hook;
  place->out = nullptr;
  place->character = nullptr;
  place->matrix = nullptr;
  place->cXform = nullptr;
  place->ratio = kAbsent;
  place->masklevel = kAbsent;
  place->name = nullptr;
  place->depth = tulo::checkedUI16(__func__, "depth", depth);
  place->move = 0;
  place->nActions = 0;
  place->actionORFlags = 0;
  place->actions = nullptr;
  place->actionFlags = nullptr;
  place->actionVersion = tulo::layoutVersion();
  return place;
}

void SWFPlaceObject2Block_setCharacter(SWFPlaceObject2Block block, SWFCharacter character) {
  if (tulo::isFrozen(&block->block, __func__)) return;
  block->character = character;
}

void SWFPlaceObject2Block_setDepth(SWFPlaceObject2Block block, int depth) {
  if (tulo::isFrozen(&block->block, __func__)) return;
  block->depth = tulo::checkedUI16(__func__, "depth", depth);
}

void SWFPlaceObject2Block_setMatrix(SWFPlaceObject2Block block, SWFMatrix matrix) {
  if (tulo::isFrozen(&block->block, __func__)) return;
  if (block->matrix) destroySWFMatrix(block->matrix);
  block->matrix = matrix ? SWFMatrix_dup(matrix) : nullptr;
}

void SWFPlaceObject2Block_setCXform(SWFPlaceObject2Block block, SWFCXform cXform) {
  if (tulo::isFrozen(&block->block, __func__)) {
    // Handed over all the same: nobody else releases it.
    if (cXform && cXform != block->cXform) destroySWFCXform(cXform);
    return;
  }
  // The block owns what it holds: a replaced transform goes.
  if (block->cXform && block->cXform != cXform) destroySWFCXform(block->cXform);
  block->cXform = cXform;
}

void SWFPlaceObject2Block_setColorAdd(SWFPlaceObject2Block block, int r, int g, int b, int a) {
  if (tulo::isFrozen(&block->block, __func__)) return;
  if (block->cXform)
    SWFCXform_setColorAdd(block->cXform, r, g, b, a);
  else
    block->cXform = newSWFAddCXform(r, g, b, a);
}

void SWFPlaceObject2Block_setColorMult(SWFPlaceObject2Block block, float r, float g, float b, float a) {
  if (tulo::isFrozen(&block->block, __func__) || !tulo::allFinite(__func__, {r, g, b, a})) return;
  if (block->cXform)
    SWFCXform_setColorMult(block->cXform, r, g, b, a);
  else
    block->cXform = newSWFMultCXform(r, g, b, a);
}

void SWFPlaceObject2Block_setRatio(SWFPlaceObject2Block block, int ratio) {
  if (tulo::isFrozen(&block->block, __func__)) return;
  block->ratio = ratio == kAbsent ? kAbsent : tulo::checkedUI16(__func__, "ratio", ratio);
}

void SWFPlaceObject2Block_setMaskLevel(SWFPlaceObject2Block block, int masklevel) {
  if (tulo::isFrozen(&block->block, __func__)) return;
  block->masklevel = masklevel == kAbsent ? kAbsent : tulo::checkedUI16(__func__, "clip depth", masklevel);
}

void SWFPlaceObject2Block_setName(SWFPlaceObject2Block block, const char *name) {
  if (tulo::isFrozen(&block->block, __func__)) return;
  free(block->name);
  block->name = tulo::dupString(name);
}

void SWFPlaceObject2Block_setMove(SWFPlaceObject2Block block) {
  if (tulo::isFrozen(&block->block, __func__)) return;
  block->move = 1;
}

void SWFPlaceObject2Block_addAction(SWFPlaceObject2Block block, SWFAction action, int flags) {
  if (tulo::isFrozen(&block->block, __func__)) return;
  if (!action) {
    SWF_warn("SWFPlaceObject2Block_addAction: no action; nothing is added");
    return;
  }
  // Event flags of 0 read as the end of the clip actions.
  if (flags == 0) {
    SWF_warn("SWFPlaceObject2Block_addAction: a clip action without events would end the list; "
             "it is left out");
    return;
  }
  // The placement keeps its own copy of the code: the host may release the
  // action at once, and later changes to it do not reach this tag.
  SWFAction copy = SWFOutputBlock_copy(&action->block);
  if (!copy) {
    SWF_warn("SWFPlaceObject2Block_addAction: the block is not an action; nothing is added");
    return;
  }
  const size_t n = static_cast<size_t>(block->nActions) + 1;
  block->actions = tulo::growArray(block->actions, n);
  block->actionFlags = tulo::growArray(block->actionFlags, n);
  block->actions[block->nActions] = copy;
  block->actionFlags[block->nActions] = flags;
  block->actionORFlags |= flags;
  ++block->nActions;
}

int completeSWFPlaceObject2Block(SWFBlock b) {
  SWFPlaceObject2Block place = asPlace(b);
  // The layout of the clip actions follows the version being written;
  // writing uses the same one, so the length always matches.
  place->actionVersion = tulo::layoutVersion();
  dropActionsWithoutEvents(place);
  if (place->name) tulo::checkUtf8Name("SWFPlaceObject2Block_setName", "instance name", place->name);

  int flags = 0;
  if (place->nActions > 0) flags |= kFlagClipActions;
  if (place->masklevel != kAbsent) flags |= kFlagClipDepth;
  if (place->name) flags |= kFlagName;
  if (place->ratio != kAbsent) flags |= kFlagRatio;
  if (place->cXform) flags |= kFlagCXform;
  if (place->matrix) flags |= kFlagMatrix;
  if (place->character) flags |= kFlagCharacter;
  if (place->move) flags |= kFlagMove;

  SWFOutput out = newSizedSWFOutput(kFixedPartSize);
  SWFOutput_writeUInt8(out, flags);
  SWFOutput_writeUInt16(out, place->depth);
  if (place->character) SWFOutput_writeUInt16(out, SWFCharacter_getID(place->character));
  if (place->matrix) SWFOutput_writeMatrix(out, place->matrix);
  if (place->cXform) SWFOutput_writeCXform(out, place->cXform, SWF_PLACEOBJECT2);
  if (place->ratio != kAbsent) SWFOutput_writeUInt16(out, place->ratio);
  if (place->name) SWFOutput_writeString(out, reinterpret_cast<const unsigned char *>(place->name));
  if (place->masklevel != kAbsent) SWFOutput_writeUInt16(out, place->masklevel);
  SWFOutput_byteAlign(out);
  if (place->out) destroySWFOutput(place->out);
  place->out = out;

  int length = SWFOutput_getLength(out);
  if (place->nActions > 0) length += clipActionsLength(place, place->actionVersion);
  return length;
}

BOOL SWFPlaceObject2Block_hasOtherActionLayout(SWFBlock b, int version) {
  if (b->complete != completeSWFPlaceObject2Block || !b->completed) return FALSE;
  const SWFPlaceObject2Block place = asPlace(b);
  return place->nActions > 0 && wideEvents(place->actionVersion) != wideEvents(version) ? TRUE : FALSE;
}

void writeSWFPlaceObject2BlockToStream(SWFBlock b, SWFByteOutputMethod method, void *data) {
  SWFPlaceObject2Block place = asPlace(b);
  if (!place->out) return;  // only ever written after completion
  SWFOutput_writeToMethod(place->out, method, data);
  if (place->nActions > 0) writeClipActions(place, place->actionVersion, method, data);
}

void destroySWFPlaceObject2Block(SWFBlock b) {
  SWFPlaceObject2Block place = asPlace(b);
  for (int i = 0; i < place->nActions; ++i) destroySWFAction(place->actions[i]);
  free(place->actions);
  free(place->actionFlags);
  free(place->name);
  if (place->out) destroySWFOutput(place->out);
  if (place->matrix) destroySWFMatrix(place->matrix);
  if (place->cXform) destroySWFCXform(place->cXform);
  free(place);
}

SWFOutputBlock newSWFPlaceObjectBlock(SWFCharacter character, int depth, SWFMatrix matrix, SWFCXform cXform) {
  SWFOutput out = newSWFOutput();
  SWFOutput_writeUInt16(out, SWFCharacter_getID(character));
  SWFOutput_writeUInt16(out, depth);
  if (matrix)
    SWFOutput_writeMatrix(out, matrix);
  else
    SWFOutput_writeUInt8(out, 0);  // the matrix is not optional here: identity
  if (cXform) SWFOutput_writeCXform(out, cXform, SWF_PLACEOBJECT);
  return newSWFOutputBlock(out, SWF_PLACEOBJECT);
}

}  // extern "C"
