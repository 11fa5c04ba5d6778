// assembler.cpp -- labels of the inline assembler.  A branch in an asm
// block names a label; its offset field first holds the label's index in
// this table and bufferPatchTargets later turns it into a distance.
#include "actioncompiler/assembler.h"

#include <cstring>

#include "tulo.h"

namespace {
constexpr int kBranchSize = 5;  // opcode, length 2, 16-bit offset

struct label labels[MAX_LABELS];
int nLabels = 0;
int len = 0;  // position in the assembler buffer a label defined now gets
}  // namespace

void assemblerSetPosition(int position) { len = position; }
int assemblerLabelCount(void) { return nLabels; }

int findLabel(const char *name) {
  for (int i = 0; i < nLabels; ++i)
    if (strcmp(labels[i].name, name) == 0) return i;
  return -1;
}

void addLabel(const char *name) {
  const int i = findLabel(name);
  if (i >= 0) {
    labels[i].offset = len;
    return;
  }
  if (nLabels >= MAX_LABELS) {
    compilerError()("too many assembler labels: %s", name);
    return;
  }
  labels[nLabels].name = tulo::dupString(name);
  labels[nLabels].offset = len;
  ++nLabels;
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
  byte *const start = out->buffer;
  const int limit = len < bufferLength(out) ? len : bufferLength(out);
  int p = 0;
  while (p < limit) {
    const int op = start[p];
    if (op < 0x80) { ++p; continue; }
    if (p + 3 > bufferLength(out)) break;
    const int length = start[p + 1] | (start[p + 2] << 8);
    if ((op == SWFACTION_BRANCHALWAYS || op == SWFACTION_BRANCHIFTRUE) &&
        p + kBranchSize <= bufferLength(out)) {
      const int index = start[p + 3];
      const int offset = (index < nLabels ? labels[index].offset : p + kBranchSize) - (p + kBranchSize);
      start[p + 3] = static_cast<byte>(offset & 0xFF);
      start[p + 4] = static_cast<byte>((offset >> 8) & 0xFF);
    }
    p += 3 + length;
  }
}
