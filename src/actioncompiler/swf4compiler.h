/* swf4compiler.h -- the SWF4 dialect: scanner and grammar, as the entry
 * (compileaction.cpp) and each other see them.  Their state is part of the
 * compiler's working state, so one script is compiled at a time. */
#ifndef TULO_ACTIONCOMPILER_SWF4COMPILER_H
#define TULO_ACTIONCOMPILER_SWF4COMPILER_H
#include <limits.h>

#include "actioncompiler/compile.h"

/* The longest script the scanner takes, in bytes (as SWF5_MAX_SCRIPT). */
enum { SWF4_MAX_SCRIPT = INT_MAX - 2 };

#ifdef __cplusplus
extern "C" {
#endif

/* Prepares the scanner for script (the line bookkeeping included); the
 * compiler's working state has been reset before (compilerResetState). */
void swf4ParseInit(const char *script, int debug);
/* Parses the script: on success stores the program's code (owned by the
 * caller) through result and returns 0; returns non-zero after a syntax
 * error (an empty script is one) or when the parse stack would exceed
 * 10000 entries. */
int swf4parse(void *result);
int swf4lex(void);
void swf4error(const char *msg);
int swf4wrap(void);
void do_unput4(int c);
/* Frees the scanner's buffers. */
void swf4ScannerRelease(void);

#ifdef __cplusplus
}
#endif
#endif
