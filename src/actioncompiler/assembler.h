/* assembler.h -- the label table of the inline assembler: named branch
 * targets inside asm blocks.  The assembler's builders are declared with the
 * other builders (build.h). */
#ifndef TULO_ACTIONCOMPILER_ASSEMBLER_H
#define TULO_ACTIONCOMPILER_ASSEMBLER_H
#include "actioncompiler/compile.h"
#include "actioncompiler/context.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The table (MAX_LABELS entries of struct label) is part of the compiler's
 * working state (context.h) and is emptied with it.  The position a label
 * defined now stands for: */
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
