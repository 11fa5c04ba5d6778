// outputblock.cpp -- SWFOutputBlock, a block whose body is an output buffer
// it owns, and the simple tags built on it at once: SetBackgroundColor,
// FrameLabel, RemoveObject, RemoveObject2 and ExportAssets.
#include "blocks/outputblock.h"

#include <cstring>

#include "blocks/character.h"
#include "tulo.h"

namespace {

constexpr int kBackgroundBodySize = 3;  // UI8 r, g, b
constexpr int kRemoveObjectBodySize = 4;
constexpr int kRemoveObject2BodySize = 2;
constexpr int kExportCountSize = 2;
constexpr int kExportEntryOverhead = 3;  // UI16 id and the name's terminator

SWFOutputBlock asOutputBlock(SWFBlock block) { return reinterpret_cast<SWFOutputBlock>(block); }

void destroyOutputBlockHook(SWFBlock block) { destroySWFOutputBlock(asOutputBlock(block)); }

}  // namespace

extern "C" {

SWFOutputBlock newSWFOutputBlock(SWFOutput out, SWFBlocktype type) {
  SWFOutputBlock block = tulo::newRecord<SWFOutputBlock_s>();
  SWFBlockInit(&block->block);
  block->block.type = type;
  block->block.writeBlock = writeSWFOutputBlockToStream;
  block->block.complete = getSWFOutputBlockLength;
  block->block.dtor = destroyOutputBlockHook;
  block->output = out;
  return block;
}

void writeSWFOutputBlockToStream(SWFBlock block, SWFByteOutputMethod method, void *data) {
  SWFOutputBlock ob = asOutputBlock(block);
  if (ob->output) SWFOutput_writeToMethod(ob->output, method, data);
}

int getSWFOutputBlockLength(SWFBlock block) {
  SWFOutputBlock ob = asOutputBlock(block);
  if (!ob->output) return 0;
  SWFOutput_byteAlign(ob->output);
  return SWFOutput_getLength(ob->output);
}

void destroySWFOutputBlock(SWFOutputBlock block) {
  if (!block) return;
  if (block->output) destroySWFOutput(block->output);
  free(block);
}

SWFOutput SWFOutputBlock_getOutput(SWFOutputBlock block) { return block->output; }

int SWFOutputBlock_getLength(SWFOutputBlock block) {
  return block->output ? SWFOutput_getLength(block->output) : 0;
}

SWFOutputBlock newSWFSetBackgroundBlock(int r, int g, int b) {
  SWFOutput out = newSizedSWFOutput(kBackgroundBodySize);
  SWFOutput_writeUInt8(out, r);
  SWFOutput_writeUInt8(out, g);
  SWFOutput_writeUInt8(out, b);
  return newSWFOutputBlock(out, SWF_SETBACKGROUNDCOLOR);
}

SWFOutputBlock newSWFFrameLabelBlock(const char *string) {
  const int length = string ? static_cast<int>(std::strlen(string)) : 0;
  SWFOutput out = newSizedSWFOutput(length + 1);
  SWFOutput_writeString(out, reinterpret_cast<const unsigned char *>(string));
  return newSWFOutputBlock(out, SWF_FRAMELABEL);
}

SWFOutputBlock newSWFRemoveObjectBlock(SWFCharacter character, int depth) {
  SWFOutput out = newSizedSWFOutput(kRemoveObjectBodySize);
  SWFOutput_writeUInt16(out, SWFCharacter_getID(character));
  SWFOutput_writeUInt16(out, depth);
  return newSWFOutputBlock(out, SWF_REMOVEOBJECT);
}

SWFOutputBlock newSWFRemoveObject2Block(int depth) {
  SWFOutput out = newSizedSWFOutput(kRemoveObject2BodySize);
  SWFOutput_writeUInt16(out, depth);
  return newSWFOutputBlock(out, SWF_REMOVEOBJECT2);
}

SWFOutputBlock newSWFExportBlock(SWFExports exports, int nExports) {
  int size = kExportCountSize;
  for (int i = 0; i < nExports; ++i)
    size += static_cast<int>(std::strlen(exports[i].name)) + kExportEntryOverhead;
  SWFOutput out = newSizedSWFOutput(size);
  SWFOutput_writeUInt16(out, nExports);
  for (int i = 0; i < nExports; ++i) {
    SWFOutput_writeUInt16(out, SWFCharacter_getID(reinterpret_cast<SWFCharacter>(exports[i].block)));
    SWFOutput_writeString(out, reinterpret_cast<const unsigned char *>(exports[i].name));
  }
  return newSWFOutputBlock(out, SWF_EXPORTASSETS);
}

}  // extern "C"
