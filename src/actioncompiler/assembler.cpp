// assembler.cpp -- the inline assembler: the builders of asm blocks and
// their label table.  A branch in an asm block names a label; its offset
// field first holds the label's index in the table and bufferPatchTargets
// later turns it into a distance.
#include "actioncompiler/assembler.h"

#include <cstdlib>
#include <cstring>

#include "actioncompiler/build.h"
#include "actioncompiler/context.h"
#include "tulo.h"

namespace {

constexpr unsigned long kMaxRegister = 0xFF;
constexpr int kWithActionSize = ACTION_HEADER_SIZE + 2;  // header and body size

CompilerContext::Labels &labels() { return compilerContext().labels; }
Buffer &asmBuffer() { return compilerContext().asmBuffer; }

// Register numbers are one byte in SetRegister and in a pushed register.
int registerNumber(char *digits) {
  const unsigned long n = strtoul(digits, nullptr, 10);  // saturates, never wraps
  int number = static_cast<int>(n);
  if (n > kMaxRegister) {
    compilerError()("register r:%s does not fit in 8 bits", digits);
    number = 0;
  }
  free(digits);
  return number;
}

// A list of items too long for the 16-bit field that holds its size is
// cut from the block after the report, so that the block stays whole.
int checkedItems(int size, const char *what) {
  if (codegen::fitsSize16(size, what)) return size;
  bufferTruncate(asmBuffer(), bufferLength(asmBuffer()) - size);
  return 0;
}

}  // namespace

// --- the label table ----------------------------------------------------------

void assemblerSetPosition(int position) { labels().position = position; }
int assemblerLabelCount(void) { return labels().count; }

int findLabel(const char *name) {
  for (int i = 0; i < labels().count; ++i)
    if (strcmp(labels().table[i].name, name) == 0) return i;
  return -1;
}

void addLabel(const char *name) {
  CompilerContext::Labels &l = labels();
  const int i = findLabel(name);
  if (i >= 0) {
    l.table[i].offset = l.position;
    return;
  }
  if (l.count >= MAX_LABELS) {
    compilerError()("too many assembler labels: %s", name);
    return;
  }
  l.table[l.count].name = tulo::dupString(name);
  l.table[l.count].offset = l.position;
  ++l.count;
}

int bufferBranchTarget(Buffer out, const char *name) {
  int i = findLabel(name);
  if (i < 0) {
    addLabel(name);
    i = findLabel(name);
  }
  // An unrecorded label (table full) points at index 0, a harmless target.
  return bufferWriteS16(out, i < 0 ? 0 : i);
}

void bufferPatchTargets(Buffer out) {
  const CompilerContext::Labels &l = labels();
  byte *const start = out->buffer;
  const int limit = l.position < bufferLength(out) ? l.position : bufferLength(out);
  int p = 0;
  while (p < limit) {
    const int op = start[p];
    if (op < 0x80) { ++p; continue; }
    if (p + ACTION_HEADER_SIZE > bufferLength(out)) break;
    const int length = start[p + 1] | (start[p + 2] << 8);
    if ((op == SWFACTION_BRANCHALWAYS || op == SWFACTION_BRANCHIFTRUE) &&
        p + BRANCH_ACTION_SIZE <= bufferLength(out)) {
      const int index = start[p + 3];
      const int offset =
          (index < l.count ? l.table[index].offset : p + BRANCH_ACTION_SIZE) - (p + BRANCH_ACTION_SIZE);
      start[p + 3] = static_cast<byte>(offset & 0xFF);
      start[p + 4] = static_cast<byte>((offset >> 8) & 0xFF);
    }
    p += ACTION_HEADER_SIZE + length;
  }
}

// --- the builders of asm blocks ---------------------------------------------------

namespace codegen {

void asmBegin() {
  destroyBuffer(asmBuffer());
  asmBuffer() = newBuffer();
}

Buffer asmEnd() {
  Buffer r = asmBuffer();
  asmBuffer() = nullptr;
  return r;
}

int asmOp(int opcode) { return bufferWriteOp(asmBuffer(), opcode); }

int asmPushBegin() { return bufferWriteActionHeader(asmBuffer(), SWFACTION_PUSHDATA, 0); }

int asmPushEnd(int itemsSize) {
  // An empty push stays: the values cannot be described by its length.
  itemsSize = checkedItems(itemsSize, "push");
  bufferPatchLength(asmBuffer(), itemsSize);
  return itemsSize + ACTION_HEADER_SIZE;
}

int asmWithBegin() {
  bufferWriteActionU16(asmBuffer(), SWFACTION_WITH, 0);
  return kWithActionSize;
}

int asmWithEnd(int bodySize) {
  bodySize = checkedItems(bodySize, "with block");
  bufferPatchLength(asmBuffer(), bodySize);
  return bodySize + kWithActionSize;
}

int asmSetRegister(char *digits) {
  return bufferWriteSetRegister(asmBuffer(), registerNumber(digits));
}

int asmPushString(char *s) {
  const int n = bufferWriteConstantString(asmBuffer(), reinterpret_cast<const byte *>(s),
                                          static_cast<int>(strlen(s)) + 1);
  free(s);
  return n;
}

int asmPushInt(int i) { return bufferWriteIntValue(asmBuffer(), i); }

int asmPushDouble(double d) { return bufferWriteDoubleValue(asmBuffer(), d); }

int asmPushBoolean(int b) {
  const byte data = b ? 1 : 0;
  return bufferWriteValue(asmBuffer(), PUSH_BOOLEAN, &data, 1);
}

int asmPushNull() { return bufferWriteValue(asmBuffer(), PUSH_NULLVALUE, nullptr, 0); }

int asmPushRegister(char *digits) {
  const byte data = static_cast<byte>(registerNumber(digits));
  return bufferWriteValue(asmBuffer(), PUSH_REGISTER, &data, 1);
}

}  // namespace codegen
