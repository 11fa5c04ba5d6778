// soundinstance.cpp -- sound instances: one request to start or stop an
// event sound, written as a StartSound tag (15) of its own, and the
// SOUNDINFO record that a button's DefineButtonSound also carries.  An
// instance stays configurable until it is completed.
//
// Body: UI16 sound id, then SOUNDINFO: UI8 flags, then by flag UI32 in point,
// UI32 out point, UI16 loop count, UI8 envelope count and per point UI32
// position (44 kHz samples), UI16 left and UI16 right level.
#include "blocks/soundinstance.h"

#include <cassert>

#include "blocks/sound.h"
#include "tulo.h"

namespace {

// SOUNDINFO flag bits (the top two are reserved).
constexpr byte kSyncStop = 0x20;
constexpr byte kSyncNoMultiple = 0x10;
constexpr byte kHasEnvelope = 0x08;
constexpr byte kHasLoops = 0x04;
constexpr byte kHasOutPoint = 0x02;
constexpr byte kHasInPoint = 0x01;

constexpr int kMaxLoops = 0xFFFF;          // UI16
constexpr int kMaxEnvelopePoints = 0xFF;   // the count is UI8
constexpr int kMaxLevel = 0xFFFF;          // UI16; 32768 is full volume

SWFSoundInstance asInstance(SWFBlock b) {
  assert(b->type == SWF_STARTSOUND);
  return reinterpret_cast<SWFSoundInstance>(b);
}

void writeInstanceHook(SWFBlock b, SWFByteOutputMethod method, void *data) {
  writeSWFSoundInstanceToMethod(asInstance(b), method, data);
}

int completeInstanceHook(SWFBlock b) {
  SWFSoundInstance inst = asInstance(b);
  // A sound without an id (made after the ids ran out) is never defined: a
  // request to play it writes nothing either (-2 and the header's 2 bytes
  // make a total size of 0).
  if (inst->sound && SWFCharacter_getID(&inst->sound->character) == 0) {
    b->type = SWF_UNUSEDBLOCK;
    return -2;
  }
  return completeSWFSoundInstance(inst);
}

// Also for an instance turned unused at completion.
void destroyInstanceHook(SWFBlock b) {
  SWFSoundInstance inst = reinterpret_cast<SWFSoundInstance>(b);
  free(inst->envPoints);
  free(inst);
}

void countByte(int, void *n) { ++*static_cast<int *>(n); }

SWFSoundInstance newInstance(SWFSound sound, byte flags) {
  SWFSoundInstance inst = tulo::newRecord<SWFSoundInstance_s>();
  SWFBlockInit(&inst->block);
  inst->block.type = SWF_STARTSOUND;
  inst->block.writeBlock = writeInstanceHook;
  inst->block.complete = completeInstanceHook;
  inst->block.dtor = destroyInstanceHook;
  inst->sound = sound;
  inst->flags = flags;
  return inst;
}

// The instance for a setter: null for a null handle, or (a warning) for an
// instance whose tag was written already.
SWFSoundInstance changeable(SWFSoundInstance inst, const char *operation) {
  if (!inst || tulo::isFrozen(&inst->block, operation)) return nullptr;
  return inst;
}

}  // namespace

extern "C" {

SWFSoundInstance newSWFSoundInstance(SWFSound sound) { return newInstance(sound, 0); }

SWFSoundInstance newSWFSoundInstance_stop(SWFSound sound) { return newInstance(sound, kSyncStop); }

SWFSoundInstance newSWFSoundInstance_startNoMultiple(SWFSound sound) {
  return newInstance(sound, kSyncNoMultiple);
}

void SWFSoundInstance_setNoMultiple(SWFSoundInstance inst) {
  if (!(inst = changeable(inst, __func__))) return;
  inst->flags |= kSyncNoMultiple;
}

void SWFSoundInstance_setLoopInPoint(SWFSoundInstance inst, unsigned int point) {
  if (!(inst = changeable(inst, __func__))) return;
  inst->flags |= kHasInPoint;
  inst->inPoint = point;
}

void SWFSoundInstance_setLoopOutPoint(SWFSoundInstance inst, unsigned int point) {
  if (!(inst = changeable(inst, __func__))) return;
  inst->flags |= kHasOutPoint;
  inst->outPoint = point;
}

void SWFSoundInstance_setLoopCount(SWFSoundInstance inst, int count) {
  if (!(inst = changeable(inst, __func__))) return;
  // The field is UI16: 65536 loops would be written as none.
  if (count < 0 || count > kMaxLoops) {
    const int pinned = count < 0 ? 0 : kMaxLoops;
    SWF_warn("SWFSoundInstance_setLoopCount: %d loops is outside 0 to 65535; %d is used", count, pinned);
    count = pinned;
  }
  inst->flags |= kHasLoops;
  inst->numLoops = count;
}

void SWFSoundInstance_addEnvelope(SWFSoundInstance inst, unsigned int mark44, int level0, int level1) {
  if (!(inst = changeable(inst, __func__))) return;
  if (level0 < 0 || level0 > kMaxLevel || level1 < 0 || level1 > kMaxLevel) {
    SWF_error("SWFSoundInstance_addEnvelope: a level is outside 0 to 65535; the point is not added");
    return;
  }
  if (inst->numEnvPoints == kMaxEnvelopePoints) {
    SWF_error("SWFSoundInstance_addEnvelope: an envelope holds at most 255 points; the point is not added");
    return;
  }
  inst->envPoints = tulo::growArray(inst->envPoints, static_cast<size_t>(inst->numEnvPoints) + 1);
  envPoint &p = inst->envPoints[inst->numEnvPoints++];
  p.mark44 = mark44;
  p.level0 = static_cast<unsigned short>(level0);
  p.level1 = static_cast<unsigned short>(level1);
  inst->flags |= kHasEnvelope;
}

void destroySWFSoundInstance(SWFSoundInstance inst) {
  if (inst) destroySWFBlock(&inst->block);
}

int completeSWFSoundInstance(SWFSoundInstance inst) {
  int length = 0;
  writeSWFSoundInstanceToMethod(inst, countByte, &length);
  return length;
}

void writeSWFSoundInstanceToMethod(SWFSoundInstance inst, SWFByteOutputMethod method, void *data) {
  if (!inst) {  // an empty slot: no sound, no flags
    methodWriteUInt16(0, method, data);
    method(0, data);
    return;
  }
  methodWriteUInt16(inst->sound ? SWFCharacter_getID(&inst->sound->character) : 0, method, data);
  method(inst->flags, data);
  if (inst->flags & kHasInPoint) methodWriteUInt32(static_cast<int>(inst->inPoint), method, data);
  if (inst->flags & kHasOutPoint) methodWriteUInt32(static_cast<int>(inst->outPoint), method, data);
  if (inst->flags & kHasLoops) methodWriteUInt16(inst->numLoops, method, data);
  if (inst->flags & kHasEnvelope) {
    method(inst->numEnvPoints, data);
    for (int i = 0; i < inst->numEnvPoints; ++i) {
      const envPoint &p = inst->envPoints[i];
      methodWriteUInt32(static_cast<int>(p.mark44), method, data);
      methodWriteUInt16(p.level0, method, data);
      methodWriteUInt16(p.level1, method, data);
    }
  }
}

}  // extern "C"
