// button.cpp -- the button character, a DefineButton2 tag (34), and its
// sound record, a DefineButtonSound tag (17).
//
// Body: UI16 id, UI8 track-as-menu, UI16 action offset, the button records,
// a 0 byte, then the condition actions.  A record is UI8 state flags, UI16
// character id, UI16 layer, MATRIX and CXFORMWITHALPHA; a condition action
// is UI16 size (the distance to the next one, 0 for the last), UI16
// conditions and the action code, which runs to the next record.
//
// DefineButtonSound body: UI16 button id, then for each of the four slots
// UI16 sound id and a SOUNDINFO record, or UI16 0 for an empty slot.
//
// The button owns its records, its own copies of the actions' code and its
// sound record, which owns the sound instances in its slots; the characters
// it shows and the sounds it plays are not its own.  Completion builds each
// body once and writing copies it, so that nothing changed later reaches a
// tag whose length is fixed already.
#include "blocks/button.h"

#include <cassert>
#include <new>

#include "blocks/action.h"
#include "blocks/cxform.h"
#include "blocks/matrix.h"
#include "blocks/output.h"
#include "blocks/outputblock.h"
#include "blocks/sound.h"
#include "blocks/soundinstance.h"
#include "movieclip.h"
#include "tulo.h"

namespace {

constexpr int kStateBits = 0x0F;         // up, over, down, hit area
constexpr int kConditionBits = 0xFFFF;   // the UI16 condition field
constexpr int kMaxUI16 = 0xFFFF;
constexpr int kActionOffsetAt = 3;       // after the id and the menu byte
constexpr int kConditionHeader = 4;      // UI16 size, UI16 conditions
constexpr int kEndOfRecords = 0;         // also what a record in no state would read as
constexpr int kNumberedLayersVersion = 5;  // below it an unset layer stays 0
constexpr int kGrowStep = 8;             // records and actions at a time
constexpr int kSoundFlagBits = 0xFF;     // what names a sound slot

// Transition flag of SWFButton_addSound -> slot in the DefineButtonSound
// body.  The body's order is not the order of the flag bits, hence a table.
struct SoundSlot { int flag; int slot; };
constexpr SoundSlot kSoundSlots[] = {
  /* flag  slot     transition           */
  {  0x02,   0 },  /* over-up -> idle      */
  {  0x01,   1 },  /* idle -> over-up      */
  {  0x04,   2 },  /* over-up -> over-down */
  {  0x08,   3 },  /* over-down -> over-up */
};

SWFButton asButton(SWFBlock b) {
  assert(SWFBlock_isButton(b));
  return reinterpret_cast<SWFButton>(b);
}

void destroyButtonHook(SWFBlock b) { destroySWFButton(asButton(b)); }

bool numbersLayers(int version) { return version >= kNumberedLayersVersion; }

template <class T> void append(T *&array, int &n, const T &value) {
  if (n % kGrowStep == 0) array = tulo::growArray(array, static_cast<size_t>(n) + kGrowStep);
  array[n++] = value;
}

// The button for an operation that changes it, or null after the report:
// a written button warns, a placed one (or one shown in another button) is
// an error.
SWFButton changeable(SWFButton button, const char *operation) {
  if (tulo::isFrozen(&button->character.block, operation)) return nullptr;
  if (button->character.isFinished) {
    SWF_error("Can't alter a button after it's been added to another character");
    return nullptr;
  }
  return button;
}

SWFButtonRecord addRecord(SWFButton button, SWFCharacter character, int flags, const char *operation) {
  if (!changeable(button, operation)) return nullptr;
  if (!character) {
    SWF_warn("%s: no character; nothing is added", operation);
    return nullptr;
  }
  if (!SWFBlock_isCharacter(&character->block)) {
    SWF_error("%s: the block is not a character; it is not added", operation);
    return nullptr;
  }
  // The record would name id 0, which no tag defines.
  if (SWFCharacter_getID(character) == 0) {
    SWF_error("%s: the character has no id; it is not added", operation);
    return nullptr;
  }
  if ((flags & kStateBits) == 0) {
    SWF_warn("%s: a record in no state would read as the end of the records; it is left out", operation);
    return nullptr;
  }
  // Above the states the byte is reserved in these versions (later ones
  // announce filters and blend modes there, which this record lacks).
  if (flags & ~kStateBits) {
    SWF_warn("%s: the flags 0x%x hold bits that are no button state; they are left out", operation,
             static_cast<unsigned>(flags & ~kStateBits));
  }
  SWFCharacter self = &button->character;
  try {
    if (tulo::wouldContain(self, character)) {
      SWF_error("%s: the button would contain itself; the character is not added", operation);
      return nullptr;
    }
  } catch (const std::bad_alloc &) {
    tulo::outOfMemory();
  }
  // Everything the character depends on, defined anywhere or not: each
  // movie that shows the button defines what it does not hold yet.
  SWFCharacter *deps = nullptr;
  int nDeps = 0;
  SWFCharacter_getDependencyArray(character, &deps, &nDeps);
  for (int i = 0; i < nDeps; ++i) SWFCharacter_addDependency(self, deps[i]);
  SWFCharacter_addDependency(self, character);
  SWFCharacter_setFinished(character);

  SWFButtonRecord record = tulo::newRecord<SWFButtonRecord_s>();
  record->flags = static_cast<byte>(flags & kStateBits);
  record->layer = 0;
  record->character = character;
  record->matrix = newSWFMatrix(0, 0, 0, 0, 0, 0);
  record->cxform = nullptr;
  record->button = button;
  append(button->records, button->nRecords, record);
  return record;
}

// The record for an operation that changes it, as changeable().
SWFButtonRecord changeableRecord(SWFButtonRecord record, const char *operation) {
  if (!record) return nullptr;
  return changeable(record->button, operation) ? record : nullptr;
}

void setRecordMatrix(SWFButtonRecord record, const SWFMatrix_s &m, const char *operation) {
  if (!tulo::matrixFits(m)) {
    SWF_error("%s: the transform does not fit the matrix record; the call is ignored", operation);
    return;
  }
  *record->matrix = m;
}

SWFCXform recordCXform(SWFButtonRecord record) {
  if (!record->cxform) record->cxform = newSWFAddCXform(0, 0, 0, 0);
  return record->cxform;
}

void patchUInt16(SWFOutput out, int at, int value) {
  byte *p = SWFOutput_getBuffer(out) + at;
  p[0] = static_cast<byte>(value & 0xff);
  p[1] = static_cast<byte>((value >> 8) & 0xff);
}

void writeRecord(SWFOutput out, SWFButtonRecord record, int index, int version) {
  int layer = record->layer;
  if (layer == 0 && numbersLayers(version)) layer = index + 1;
  SWFOutput_writeUInt8(out, record->flags);
  SWFOutput_writeUInt16(out, SWFCharacter_getID(record->character));
  SWFOutput_writeUInt16(out, layer);
  SWFOutput_writeMatrix(out, record->matrix);
  if (record->cxform)
    SWFOutput_writeCXform(out, record->cxform, SWF_DEFINEBUTTON2);
  else
    SWFOutput_writeUInt8(out, 0);  // the empty transform: no flags, width 0
}

// The actions that the tag can hold: none when the records reach beyond
// the 16-bit offset; before the last, none whose size field cannot hold
// its length.  The others are kept in order.
void dropActionsWithoutRoom(SWFButton button, int recordsLength) {
  if (button->nActions == 0) return;
  const int offset = recordsLength - kActionOffsetAt;
  if (offset > kMaxUI16) {
    SWF_error("completeSWFButton: the actions would start %d bytes after the action offset, beyond "
              "the 65535 it holds; the actions are left out",
              offset);
    for (int i = 0; i < button->nActions; ++i) destroySWFAction(button->actions[i].action);
    button->nActions = 0;
    return;
  }
  int kept = 0;
  for (int i = 0; i < button->nActions; ++i) {
    const actionRecord a = button->actions[i];
    const int size = SWFOutputBlock_getLength(a.action) + kConditionHeader;
    if (i + 1 < button->nActions && size > kMaxUI16) {
      SWF_error("completeSWFButton: the action for conditions 0x%x takes %d bytes, beyond the 65535 "
                "the size of an action before the last holds; it is left out",
                static_cast<unsigned>(a.flags), size);
      destroySWFAction(a.action);
      continue;
    }
    button->actions[kept++] = a;
  }
  button->nActions = kept;
}

// ---- the sound record ------------------------------------------------------

SWFButtonSound asButtonSound(SWFBlock b) {
  assert(SWFBlock_isButtonSound(b));
  return reinterpret_cast<SWFButtonSound>(b);
}

// The slot a flag names (its low 8 bits), or -1 after the report.
int slotFor(int flags) {
  for (const SoundSlot &s : kSoundSlots)
    if ((flags & kSoundFlagBits) == s.flag) return s.slot;
  SWF_error("SWFButtonSound_setSound: Invalid flags argument");
  return -1;
}

// A sound without an id would write 0, which reads as an empty slot, and
// its sound-info record would then be read as the next slot.
bool soundAccepted(SWFSound sound, const char *operation) {
  if (!sound) {
    SWF_error("%s: no sound; the slot is left as it was", operation);
    return false;
  }
  if (SWFBlock_getType(&sound->character.block) != SWF_DEFINESOUND) {
    SWF_error("%s: the block is not a sound; the slot is left as it was", operation);
    return false;
  }
  if (SWFCharacter_getID(&sound->character) == 0) {
    SWF_error("%s: the sound has no id; the slot is left as it was", operation);
    return false;
  }
  return true;
}

SWFSoundInstance fillSlot(SWFButtonSound sounds, SWFSound sound, int slot) {
  if (sounds->sounds[slot]) destroySWFSoundInstance(sounds->sounds[slot]);
  SWFSoundInstance inst = newSWFSoundInstance(sound);
  // To block lists the instance is in a list already: one it is handed to
  // leaves it out instead of taking it over from the record.
  SWFBlock_setDefined(&inst->block);
  sounds->sounds[slot] = inst;
  return inst;
}

}  // namespace

extern "C" {

BOOL SWFBlock_isButton(SWFBlock block) {
  return block->type == SWF_DEFINEBUTTON2 && block->complete == completeSWFButton;
}

BOOL SWFButton_hasOtherLayout(SWFButton button, int version) {
  const int completed = button->completedVersion;
  return completed != 0 && numbersLayers(completed) != numbersLayers(version);
}

SWFButton newSWFButton(void) {
  SWFButton button = tulo::newRecord<SWFButton_s>();
  SWFCharacterInit(&button->character);
  button->character.id = SWFCharacter_nextID();
  button->character.block.type = SWF_DEFINEBUTTON2;
  button->character.block.writeBlock = writeSWFButtonToMethod;
  button->character.block.complete = completeSWFButton;
  button->character.block.dtor = destroyButtonHook;
  button->menuflag = 0;
  button->nRecords = 0;
  button->records = nullptr;
  button->nActions = 0;
  button->actions = nullptr;
  button->sounds = nullptr;
  button->out = nullptr;
  button->completedVersion = 0;
  return button;
}

SWFButtonRecord SWFButton_addCharacter(SWFButton button, SWFCharacter character, int flags) {
  return addRecord(button, character, flags, __func__);
}

void SWFButton_addShape(SWFButton button, SWFCharacter character, int flags) {
  addRecord(button, character, flags, __func__);
}

void SWFButtonRecord_setDepth(SWFButtonRecord record, int depth) {
  if (!changeableRecord(record, __func__)) return;
  record->layer = static_cast<unsigned short>(tulo::checkedUI16(__func__, "depth", depth));
}

void SWFButtonRecord_setMatrix(SWFButtonRecord record, float a, float b, float c, float d, float x, float y) {
  if (!changeableRecord(record, __func__)) return;
  int t[2];
  if (!tulo::allFinite(__func__, {a, b, c, d}) || !tulo::checkedTwips(__func__, {x, y}, t)) return;
  setRecordMatrix(record, SWFMatrix_s{a, b, c, d, t[0], t[1]}, __func__);
}

void SWFButtonRecord_moveTo(SWFButtonRecord record, float x, float y) {
  if (!changeableRecord(record, __func__)) return;
  int t[2];
  if (!tulo::checkedTwips(__func__, {x, y}, t)) return;
  SWFMatrix_s m = *record->matrix;
  m.translateX = t[0];
  m.translateY = t[1];
  setRecordMatrix(record, m, __func__);
}

void SWFButtonRecord_setColorAdd(SWFButtonRecord record, int r, int g, int b, int a) {
  if (!changeableRecord(record, __func__)) return;
  SWFCXform_setColorAdd(recordCXform(record), r, g, b, a);
}

void SWFButtonRecord_setColorMult(SWFButtonRecord record, float r, float g, float b, float a) {
  if (!changeableRecord(record, __func__) || !tulo::allFinite(__func__, {r, g, b, a})) return;
  SWFCXform_setColorMult(recordCXform(record), r, g, b, a);
}

void SWFButton_addAction(SWFButton button, SWFAction action, int flags) {
  if (!changeable(button, __func__)) return;
  if (!action) {
    SWF_warn("SWFButton_addAction: no action; nothing is added");
    return;
  }
  if (flags & ~kConditionBits) {
    SWF_warn("SWFButton_addAction: the conditions 0x%x do not fit the 16-bit condition field; the "
             "action is left out",
             static_cast<unsigned>(flags));
    return;
  }
  // The button keeps its own copy of the code: the host may release the
  // action at once, or add it elsewhere too, and later changes to it do
  // not reach this tag.
  SWFAction copy = SWFOutputBlock_copy(&action->block);
  if (!copy) {
    SWF_warn("SWFButton_addAction: the block is not an action; nothing is added");
    return;
  }
  append(button->actions, button->nActions, actionRecord{flags, copy});
}

SWFSoundInstance SWFButton_addSound(SWFButton button, SWFSound sound, int flag) {
  if (!changeable(button, __func__)) return nullptr;
  const int slot = slotFor(flag);
  if (slot < 0 || !soundAccepted(sound, __func__)) return nullptr;
  if (!button->sounds) button->sounds = newSWFButtonSound(button);
  // Defined before the button, by every movie that shows it.
  SWFCharacter_addDependency(&button->character, &sound->character);
  return fillSlot(button->sounds, sound, slot);
}

SWFButtonSound getButtonSound(SWFButton button) { return button->sounds; }

void SWFButton_setMenu(SWFButton button, int flag) {
  if (tulo::isFrozen(&button->character.block, __func__)) return;
  // The flag is the low bit of its byte; the bits above are reserved.
  button->menuflag = flag ? 1 : 0;
}

int completeSWFButton(SWFBlock block) {
  SWFButton button = asButton(block);
  const int version = tulo::layoutVersion();
  button->completedVersion = version;

  SWFOutput out = newSWFOutput();
  SWFOutput_writeUInt16(out, SWFCharacter_getID(&button->character));
  SWFOutput_writeUInt8(out, button->menuflag);
  SWFOutput_writeUInt16(out, 0);  // the action offset, patched below
  for (int i = 0; i < button->nRecords; ++i) writeRecord(out, button->records[i], i, version);
  SWFOutput_writeUInt8(out, kEndOfRecords);

  // The action offset counts from its own field, not from the start of the
  // body, to the first condition action.
  dropActionsWithoutRoom(button, SWFOutput_getLength(out));
  if (button->nActions > 0) patchUInt16(out, kActionOffsetAt, SWFOutput_getLength(out) - kActionOffsetAt);
  for (int i = 0; i < button->nActions; ++i) {
    const actionRecord &a = button->actions[i];
    const bool last = i + 1 == button->nActions;
    SWFOutput_writeUInt16(out, last ? 0 : SWFOutputBlock_getLength(a.action) + kConditionHeader);
    SWFOutput_writeUInt16(out, a.flags);
    SWFOutput code = SWFOutputBlock_getOutput(a.action);
    if (code) SWFOutput_writeToMethod(code, SWFOutputMethod, out);
  }
  if (button->out) destroySWFOutput(button->out);
  button->out = out;
  return SWFOutput_getLength(out);
}

void writeSWFButtonToMethod(SWFBlock block, SWFByteOutputMethod method, void *data) {
  SWFButton button = asButton(block);
  if (button->out) SWFOutput_writeToMethod(button->out, method, data);  // only ever after completion
}

void destroySWFButton(SWFButton button) {
  if (!button) return;
  for (int i = 0; i < button->nRecords; ++i) {
    SWFButtonRecord record = button->records[i];
    destroySWFMatrix(record->matrix);
    if (record->cxform) destroySWFCXform(record->cxform);
    free(record);
  }
  free(button->records);
  for (int i = 0; i < button->nActions; ++i) destroySWFAction(button->actions[i].action);
  free(button->actions);
  if (button->sounds) destroySWFButtonSound(&button->sounds->character);
  if (button->out) destroySWFOutput(button->out);
  destroySWFCharacter(&button->character);
}

BOOL SWFBlock_isButtonSound(SWFBlock block) {
  return block->type == SWF_DEFINEBUTTONSOUND && block->complete == completeSWFButtonSound;
}

SWFButtonSound newSWFButtonSound(SWFButton button) {
  SWFButtonSound sounds = tulo::newRecord<SWFButtonSound_s>();
  SWFBlockInit(&sounds->character);
  sounds->character.type = SWF_DEFINEBUTTONSOUND;
  sounds->character.writeBlock = writeSWFButtonSoundToMethod;
  sounds->character.complete = completeSWFButtonSound;
  sounds->character.dtor = destroySWFButtonSound;
  sounds->button = button;
  for (SWFSoundInstance &inst : sounds->sounds) inst = nullptr;
  sounds->out = nullptr;
  return sounds;
}

SWFSoundInstance SWFButtonSound_setSound(SWFButtonSound sounds, SWFSound sound, int flags) {
  if (tulo::isFrozen(&sounds->character, __func__)) return nullptr;
  const int slot = slotFor(flags);
  if (slot < 0 || !soundAccepted(sound, __func__)) return nullptr;
  return fillSlot(sounds, sound, slot);
}

int completeSWFButtonSound(SWFBlock block) {
  SWFButtonSound sounds = asButtonSound(block);
  SWFOutput out = newSWFOutput();
  SWFOutput_writeUInt16(out, SWFCharacter_getID(&sounds->button->character));
  for (SWFSoundInstance inst : sounds->sounds) {
    if (!inst) {
      SWFOutput_writeUInt16(out, 0);  // an empty slot: sound id 0, no sound-info record
      continue;
    }
    // Completed with the record: the instance's setters warn from now on.
    completeSWFBlock(&inst->block);
    writeSWFSoundInstanceToMethod(inst, SWFOutputMethod, out);
  }
  if (sounds->out) destroySWFOutput(sounds->out);
  sounds->out = out;
  return SWFOutput_getLength(out);
}

void writeSWFButtonSoundToMethod(SWFBlock block, SWFByteOutputMethod method, void *data) {
  SWFButtonSound sounds = asButtonSound(block);
  if (sounds->out) SWFOutput_writeToMethod(sounds->out, method, data);  // only ever after completion
}

void destroySWFButtonSound(SWFBlock block) {
  SWFButtonSound sounds = asButtonSound(block);
  for (SWFSoundInstance inst : sounds->sounds)
    if (inst) destroySWFSoundInstance(inst);
  if (sounds->out) destroySWFOutput(sounds->out);
  free(sounds);
}

}  // extern "C"
