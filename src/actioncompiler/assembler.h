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
 * working state (context.h); each asm block starts with an empty one.  The
 * position a label defined now stands for: */
void assemblerSetPosition(int position);
int assemblerLabelCount(void);

/* Index of the label called name, or -1. */
int findLabel(const char *name);
/* name stands at position len from now on (it is defined).  A label beyond
 * the table's 256 entries is reported through SWF_error ("too many
 * assembler labels: %s") and not recorded. */
void addLabel(const char *name);
/* Writes the 16-bit offset field of an assembler branch as the label's
 * index; a label not known yet is recorded, not defined.  Returns 2. */
int bufferBranchTarget(Buffer out, const char *name);
/* Turns the label indexes of the branches in the first len bytes of out
 * into distances: the label's position minus the end of the branch.  A
 * branch to a label that was never defined ("undefined assembler label:
 * %s") and a distance beyond 16 bits are reported, a label the full table
 * could not record was reported already; such a branch gets the offset 0
 * and falls through, so that no branch keeps an index. */
void bufferPatchTargets(Buffer out);

#ifdef __cplusplus
}
#endif
#endif
