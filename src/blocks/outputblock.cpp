// outputblock.cpp -- SWFOutputBlock, a block whose body is an output buffer
// it owns, and the simple tags built on it at once: SetBackgroundColor,
// FrameLabel, RemoveObject, RemoveObject2 and ExportAssets.
#include "blocks/outputblock.h"

#include <cstring>

#include "blocks/character.h"
#include "blocks/method.h"
#include "tulo.h"

namespace {

// Each constructor serialises its tag body straight into an output buffer and hands it to
// newSWFOutputBlock, which installs the completion, write and destroy hooks. Completion
// byte-aligns the buffer and returns its length. Writing sends whatever the buffer holds until the
// block is marked completed, and from then on exactly block->length bytes. The UTF-8 check depends
// on the version being laid out, so for frame labels it hangs on the completion hook.
constexpr int kBackgroundBodySize = 3;  // UI8 r, g, b
constexpr int kRemoveObjectBodySize = 4;
constexpr int kRemoveObject2BodySize = 2;
constexpr int kExportCountSize = 2;
constexpr int kExportEntryOverhead = 3;  // UI16 id and the name's terminator

// The cast relies on the SWFBlock_s being the first member of SWFOutputBlock_s.
SWFOutputBlock asOutputBlock(SWFBlock block) { return reinterpret_cast<SWFOutputBlock>(block); }

void destroyOutputBlockHook(SWFBlock block) { destroySWFOutputBlock(asOutputBlock(block)); }

// A frame label is checked when it is completed, where the version of the
// movie being written is known.
int completeFrameLabelBlock(SWFBlock block) {
  SWFOutputBlock ob = asOutputBlock(block);
  const int length = getSWFOutputBlockLength(block);
  // SWFOutput_writeString ended the label with a zero byte, so the buffer can be read as a C
  // string; an empty buffer would have no terminator to stop at.
  if (ob->output && length > 0)
    tulo::checkUtf8Name("SWFMovie_labelFrame", "frame label",
                        reinterpret_cast<const char *>(SWFOutput_getBuffer(ob->output)));
  return length;
}

// Lead byte of a UTF-8 sequence -> number of continuation bytes and the
// least code point the sequence may stand for (anything less is overlong).
struct Utf8Lead { unsigned char mask, value; int continuation; unsigned long least; };
constexpr Utf8Lead kUtf8Leads[] = {
  /* mask  value  continuation  least     */
  {  0x80, 0x00,  0,            0x0       },
  {  0xE0, 0xC0,  1,            0x80      },
  {  0xF0, 0xE0,  2,            0x800     },
  {  0xF8, 0xF0,  3,            0x10000   },
};
constexpr unsigned long kMaxCodePoint = 0x10FFFF;
constexpr unsigned long kSurrogateFirst = 0xD800, kSurrogateLast = 0xDFFF;

}  // namespace

namespace tulo {

bool isUtf8(const char *s) {
  const auto *p = reinterpret_cast<const unsigned char *>(s);
  while (*p) {
    const Utf8Lead *lead = nullptr;
    // The four patterns exclude each other, so at most one matches. A stray continuation byte
    // (0x80 to 0xBF) or a byte from 0xF8 up matches none.
    for (const Utf8Lead &l : kUtf8Leads)
      if ((*p & l.mask) == l.value) lead = &l;
    if (!lead) return false;
    // Keeps the payload bits of the lead. For E2 82 AC that is 0x2, then 0x82 after the second
    // byte and 0x20AC after the third.
    unsigned long code = *p++ & static_cast<unsigned char>(~lead->mask);
    for (int i = 0; i < lead->continuation; ++i, ++p) {
      if ((*p & 0xC0) != 0x80) return false;  // also stops at the terminator
      code = (code << 6) | (*p & 0x3F);
    }
    // C0 80 decodes to 0, below the least value 0x80 for two bytes; F4 90 80 80 decodes to
    // 0x110000, above the maximum.
    if (code < lead->least || code > kMaxCodePoint) return false;
    if (code >= kSurrogateFirst && code <= kSurrogateLast) return false;
  }
  return true;
}

void checkUtf8Name(const char *operation, const char *what, const char *s) {
  constexpr int kUtf8Version = 6;
  if (!s || layoutVersion() < kUtf8Version || isUtf8(s)) return;
  SWF_warn("%s: the %s \"%s\" is not UTF-8, which version-6 players expect; it is written as given",
           operation, what, s);
}

}  // namespace tulo

extern "C" {

// Takes ownership of out, which may be null for a block with an empty body. The caller may replace
// the hooks afterwards, as newSWFFrameLabelBlock does.
SWFOutputBlock newSWFOutputBlock(SWFOutput out, SWFBlocktype type) {
  SWFOutputBlock block = tulo::newRecord<SWFOutputBlock_s>();
  SWFBlockInit(&block->block);
  block->block.type = type;
  block->block.writeBlock = writeSWFOutputBlockToStream;
  block->block.complete = getSWFOutputBlockLength;
  // Also serves as the type mark by which SWFOutputBlock_copy recognises an output block.
  block->block.dtor = destroyOutputBlockHook;
  block->output = out;
  return block;
}

void writeSWFOutputBlockToStream(SWFBlock block, SWFByteOutputMethod method, void *data) {
  SWFOutputBlock ob = asOutputBlock(block);
  if (!block->completed) {
    if (ob->output) SWFOutput_writeToMethod(ob->output, method, data);
    return;
  }
  if (ob->output && SWFOutput_getLength(ob->output) != block->length)
    SWF_warn("SWFOutputBlock_getOutput: the block's bytes changed after it was written; the change is "
             "ignored");
  // Exactly the frozen length: bytes written into the buffer since (its
  // owner still has it) must not reach the tag, and missing ones are zeros.
  const size_t length = block->length > 0 ? static_cast<size_t>(block->length) : 0;
  // With a frozen length of 10, a buffer now holding 12 bytes sends 10, and one holding 7 sends 7
  // followed by 3 zeros.
  const size_t sent = ob->output ? tulo::sendOutput(ob->output, method, data, length) : 0;
  tulo::sendZeros(method, data, length - sent);
}

int getSWFOutputBlockLength(SWFBlock block) {
  SWFOutputBlock ob = asOutputBlock(block);
  if (!ob->output) return 0;
  // Aligning leaves the length as it was, since a partly filled byte is counted already, but later
  // bit fields start in a new byte.
  SWFOutput_byteAlign(ob->output);
  return SWFOutput_getLength(ob->output);
}

void destroySWFOutputBlock(SWFOutputBlock block) {
  if (!block) return;
  if (block->output) destroySWFOutput(block->output);
  free(block);
}

SWFOutput SWFOutputBlock_getOutput(SWFOutputBlock block) { return block->output; }

SWFOutputBlock SWFOutputBlock_copy(SWFBlock block) {
  if (block->dtor != destroyOutputBlockHook) return nullptr;
  SWFOutputBlock ob = asOutputBlock(block);
  SWFOutput out = nullptr;
  if (ob->output) {
    // A chain of buffers is flattened into a single one, sized up front for all its nodes.
    out = newSizedSWFOutput(SWFOutput_getLength(ob->output));
    SWFOutput_writeToMethod(ob->output, SWFOutputMethod, out);
  }
  SWFOutputBlock copy = newSWFOutputBlock(out, block->type);
  // Carries over a replaced hook, so a copied frame label is still checked when it is completed.
  copy->block.writeBlock = block->writeBlock;
  copy->block.complete = block->complete;
  return copy;
}

// Unlike getSWFOutputBlockLength, this does not align, so asking leaves the buffer unchanged.
int SWFOutputBlock_getLength(SWFOutputBlock block) {
  return block->output ? SWFOutput_getLength(block->output) : 0;
}

SWFOutputBlock newSWFSetBackgroundBlock(int r, int g, int b) {
  SWFOutput out = newSizedSWFOutput(kBackgroundBodySize);
  // Only the low 8 bits of a component are kept: 256 is written as 0.
  SWFOutput_writeUInt8(out, r);
  SWFOutput_writeUInt8(out, g);
  SWFOutput_writeUInt8(out, b);
  return newSWFOutputBlock(out, SWF_SETBACKGROUNDCOLOR);
}

SWFOutputBlock newSWFFrameLabelBlock(const char *string) {
  const int length = string ? static_cast<int>(std::strlen(string)) : 0;
  // The extra byte is the terminator; a null string gives a body of that single zero.
  SWFOutput out = newSizedSWFOutput(length + 1);
  SWFOutput_writeString(out, reinterpret_cast<const unsigned char *>(string));
  SWFOutputBlock block = newSWFOutputBlock(out, SWF_FRAMELABEL);
  block->block.complete = completeFrameLabelBlock;
  return block;
}

SWFOutputBlock newSWFRemoveObjectBlock(SWFCharacter character, int depth) {
  SWFOutput out = newSizedSWFOutput(kRemoveObjectBodySize);
  SWFOutput_writeUInt16(out, SWFCharacter_getID(character));
  SWFOutput_writeUInt16(out, tulo::checkedUI16(__func__, "depth", depth));
  return newSWFOutputBlock(out, SWF_REMOVEOBJECT);
}

SWFOutputBlock newSWFRemoveObject2Block(int depth) {
  SWFOutput out = newSizedSWFOutput(kRemoveObject2BodySize);
  SWFOutput_writeUInt16(out, tulo::checkedUI16(__func__, "depth", depth));
  return newSWFOutputBlock(out, SWF_REMOVEOBJECT2);
}

SWFOutputBlock newSWFExportBlock(SWFExports exports, int nExports) {
  // Exporting "ab" and "c" takes 2 + (2 + 3) + (1 + 3) = 11 bytes.
  int size = kExportCountSize;
  for (int i = 0; i < nExports; ++i)
    size += static_cast<int>(std::strlen(exports[i].name)) + kExportEntryOverhead;
  SWFOutput out = newSizedSWFOutput(size);
  SWFOutput_writeUInt16(out, nExports);
  for (int i = 0; i < nExports; ++i) {
    // Id and name are copied into the body now, so the block keeps no pointer into the exports
    // array.
    SWFOutput_writeUInt16(out, SWFCharacter_getID(reinterpret_cast<SWFCharacter>(exports[i].block)));
    SWFOutput_writeString(out, reinterpret_cast<const unsigned char *>(exports[i].name));
  }
  return newSWFOutputBlock(out, SWF_EXPORTASSETS);
}

}  // extern "C"
