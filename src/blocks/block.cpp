// block.cpp -- the block base record every tag extends, and the tag header:
// a 16-bit code/length word, or the code with 63 followed by a 32-bit length.
#include "blocks/block.h"

#include <cstdint>

#include "blocks/character.h"
#include "blocks/method.h"
#include "tulo.h"

namespace {

constexpr int kShortLengthMax = 62;  // 63 in the short field means "long form"
constexpr int kLongLengthMark = 63;
constexpr int kCodeShift = 6;        // the code sits above the 6-bit length
constexpr int kShortHeaderSize = 2;
constexpr int kLongHeaderSize = 6;

// Tags whose readers expect the long header whatever the body length.
bool alwaysLongHeader(SWFBlocktype type) {
  switch (type) {
#define TULO_TAG(name, code, isCharacter, longHeader) \
  case name:                                          \
    return (longHeader) != 0;
#include "blocks/blocktypes.def"
#undef TULO_TAG
    default:
      return false;
  }
}

bool usesLongHeader(SWFBlock block) {
  return block->length > kShortLengthMax || alwaysLongHeader(block->type);
}

}  // namespace

namespace tulo {

bool isFrozen(SWFBlock block, const char *operation) {
  if (!block || !block->completed) return false;
  SWF_warn("%s: the block was already written; the change is ignored", operation);
  return true;
}

}  // namespace tulo

extern "C" {

void SWFBlockInit(SWFBlock block) {
  block->type = static_cast<SWFBlocktype>(0);
  block->writeBlock = nullptr;
  block->complete = nullptr;
  block->dtor = nullptr;
  block->length = 0;
  block->isDefined = 0;
  block->completed = 0;
}

SWFBlock newEmptySWFBlock(SWFBlocktype type) {
  SWFBlock block = tulo::newRecord<SWFBlock_s>();
  SWFBlockInit(block);
  block->type = type;
  return block;
}

SWFBlock newSWFShowFrameBlock(void) { return newEmptySWFBlock(SWF_SHOWFRAME); }

SWFBlock newSWFEndBlock(void) { return newEmptySWFBlock(SWF_END); }

SWFBlock newSWFProtectBlock(void) { return newEmptySWFBlock(SWF_PROTECT); }

SWFBlocktype SWFBlock_getType(SWFBlock block) { return block->type; }

void SWFBlock_setDefined(SWFBlock block) { block->isDefined = 1; }

byte SWFBlock_isDefined(SWFBlock block) { return block->isDefined; }

int SWFBlock_getLength(SWFBlock block) { return block->length; }

int completeSWFBlock(SWFBlock block) {
  if (block->type == SWF_UNUSEDBLOCK || SWFBlock_lacksCharacterId(block)) return 0;
  if (!block->completed) {
    // A hook may turn its block into SWF_UNUSEDBLOCK and return -2, so that
    // the total below comes out as 0.
    if (block->complete) block->length = block->complete(block);
    block->completed = 1;
  }
  return block->length + (usesLongHeader(block) ? kLongHeaderSize : kShortHeaderSize);
}

int writeSWFBlockToMethod(SWFBlock block, SWFByteOutputMethod method, void *data) {
  if (block->type == SWF_UNUSEDBLOCK || SWFBlock_lacksCharacterId(block)) return 0;
  if (!block->completed) completeSWFBlock(block);
  if (block->type == SWF_UNUSEDBLOCK) return 0;
  const uint32_t type = static_cast<uint32_t>(block->type);
  const uint32_t length = static_cast<uint32_t>(block->length);
  // The header goes to the sink in one run.
  unsigned char header[kLongHeaderSize];
  int headerSize;
  if (usesLongHeader(block)) {
    const uint32_t word = (type << kCodeShift) + kLongLengthMark;
    header[0] = static_cast<unsigned char>(word & 0xff);
    header[1] = static_cast<unsigned char>((word >> 8) & 0xff);
    for (int i = 0; i < 4; ++i) header[2 + i] = static_cast<unsigned char>((length >> (8 * i)) & 0xff);
    headerSize = kLongHeaderSize;
  } else {
    const uint32_t word = (type << kCodeShift) + length;
    header[0] = static_cast<unsigned char>(word & 0xff);
    header[1] = static_cast<unsigned char>((word >> 8) & 0xff);
    headerSize = kShortHeaderSize;
  }
  tulo::sendBytes(method, data, header, static_cast<size_t>(headerSize));
  if (block->writeBlock) block->writeBlock(block, method, data);
  return headerSize + block->length;
}

int writeSWFBlockToRunMethod(SWFBlock block, SWFRunOutputMethod method, void *data) {
  tulo::RunSink sink(method, data);
  return writeSWFBlockToMethod(block, tulo::RunSink::put, &sink);
}

void destroySWFBlock(SWFBlock block) {
  if (!block) return;
  if (block->dtor)
    block->dtor(block);
  else
    free(block);
}

}  // extern "C"
