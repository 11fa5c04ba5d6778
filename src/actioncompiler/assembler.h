/* assembler.h -- the label table of the inline assembler: named branch
 * targets inside asm blocks. */
#ifndef TULO_ACTIONCOMPILER_ASSEMBLER_H
#define TULO_ACTIONCOMPILER_ASSEMBLER_H
#include "actioncompiler/compile.h"

#ifdef __cplusplus
extern "C" {
#endif

enum { MAX_LABELS = 256 };

struct label {
  char *name;  /* owned */
  int offset;  /* byte position in the assembler buffer */
};

/* The table is process-wide and its labels live for the whole process.
 * The position a label defined now stands for: */
void assemblerSetPosition(int position);
int assemblerLabelCount(void);

/* Index of the label called name, or -1. */
int findLabel(const char *name);
/* name stands at position len from now on.  A label beyond the table's 256
 * entries is reported through SWF_error and not recorded. */
void addLabel(const char *name);
/* Writes the 16-bit offset field of an assembler branch as the label's
 * index (an unknown label is added first).  Returns 2. */
int bufferBranchTarget(Buffer out, const char *name);
/* Turns the label indexes of the branches in the first len bytes of out
 * into offsets. */
void bufferPatchTargets(Buffer out);

#ifdef __cplusplus
}
#endif
#endif
