// assembler.cpp -- the inline assembler: the builders of asm blocks and
// their label table.  A block defines a label by writing its name and a
// colon ("loop:") and a branch names it as a string ("branchiftrue
// 'loop'"), before or after the definition; the branch's offset field first
// holds the label's index in the table, and the end of the block turns it
// into a distance.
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

namespace {

// The index field of a branch to a label that the full table could not take.
constexpr int kUnrecordedLabel = 0xFFFF;

// The index of name, recorded (as defined, or as named by a branch) when it
// is new; -1 when the table is full.
int recordLabel(const char *name, bool define) {
  CompilerContext::Labels &l = labels();
  int i = findLabel(name);
  if (i < 0) {
    if (l.count >= MAX_LABELS) {
      compilerError()("too many assembler labels: %s", name);
      return -1;
    }
    i = l.count++;
    l.table[i].name = tulo::dupString(name);
    l.table[i].offset = l.position;
    l.table[i].defined = 0;
  }
  if (define) {
    l.table[i].offset = l.position;
    l.table[i].defined = 1;
  }
  return i;
}

}  // namespace

void assemblerSetPosition(int position) { labels().position = position; }
int assemblerLabelCount(void) { return labels().count; }

int findLabel(const char *name) {
  for (int i = 0; i < labels().count; ++i)
    if (strcmp(labels().table[i].name, name) == 0) return i;
  return -1;
}

void addLabel(const char *name) { recordLabel(name, true); }

int bufferBranchTarget(Buffer out, const char *name) {
  const int i = recordLabel(name, false);
  return bufferWriteS16(out, i < 0 ? kUnrecordedLabel : i);
}

void bufferPatchTargets(Buffer out) {
  const CompilerContext::Labels &l = labels();
  const byte *const start = out->buffer;
  const int size = bufferLength(out);
  const int limit = l.position < size ? l.position : size;
  int p = 0;
  while (p < limit) {
    const int op = start[p];
    if (op < 0x80) { ++p; continue; }
    if (p + ACTION_HEADER_SIZE > size) break;
    const int length = start[p + 1] | (start[p + 2] << 8);
    if ((op == SWFACTION_BRANCHALWAYS || op == SWFACTION_BRANCHIFTRUE) &&
        p + BRANCH_ACTION_SIZE <= size) {
      const int index = start[p + 3] | (start[p + 4] << 8);
      int target = p + BRANCH_ACTION_SIZE;  // falls through
      if (index < l.count && l.table[index].defined)
        target = l.table[index].offset;
      else if (index < l.count)
        compilerError()("undefined assembler label: %s", l.table[index].name);
      bufferPatchBranch(out, p, target);
    }
    p += ACTION_HEADER_SIZE + length;
  }
}

// --- the builders of asm blocks ---------------------------------------------------

namespace codegen {

void asmBegin() {
  destroyBuffer(asmBuffer());
  asmBuffer() = newBuffer();
  compilerClearLabels();
}

// The block's branches get their distances, and its labels go.
Buffer asmEnd() {
  Buffer r = asmBuffer();
  asmBuffer() = nullptr;
  assemblerSetPosition(bufferLength(r));
  bufferPatchTargets(r);
  compilerClearLabels();
  return r;
}

int asmLabel(char *name) {
  const int i = findLabel(name);
  if (i >= 0 && labels().table[i].defined) {
    compilerError()("duplicate assembler label: %s", name);  // the first one stays
  } else {
    assemblerSetPosition(bufferLength(asmBuffer()));
    addLabel(name);
  }
  free(name);
  return 0;
}

int asmBranch(int opcode, char *label) {
  bufferWriteActionHeader(asmBuffer(), opcode, 2);
  bufferBranchTarget(asmBuffer(), label);
  free(label);
  return BRANCH_ACTION_SIZE;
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
