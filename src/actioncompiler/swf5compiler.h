/* swf5compiler.h -- the SWF5 dialect: scanner and grammar, as the entry
 * (compileaction.cpp) and each other see them.  Their state is part of the
 * compiler's working state, so one script is compiled at a time. */
#ifndef TULO_ACTIONCOMPILER_SWF5COMPILER_H
#define TULO_ACTIONCOMPILER_SWF5COMPILER_H
#include <limits.h>

#include "actioncompiler/compile.h"

/* The longest script the scanner takes, in bytes: its buffer, the script
 * and two end bytes, has an int size. */
enum { SWF5_MAX_SCRIPT = INT_MAX - 2 };

#ifdef __cplusplus
extern "C" {
#endif

/* Semantic values of the grammar besides buffers and strings. */
struct exprlist_s {
  Buffer buffer;  /* the items' code (owned), or the parameter names */
  int count;
};

struct lvalue_s {
  Buffer obj;      /* pushes the owning object; null for a variable */
  Buffer ident;    /* pushes the name; null for a computed member */
  Buffer memexpr;  /* pushes the computed key; null otherwise */
};

/* Prepares the scanner for script (the line bookkeeping included); the
 * compiler's working state has been reset before (compilerResetState). */
void swf5ParseInit(const char *script, int debug);
/* Parses the script: on success stores the program's code (owned by the
 * caller, never null) through result and returns 0; returns non-zero after
 * a syntax error or when the parse stack would exceed 10000 entries. */
int swf5parse(void *result);
int swf5lex(void);
void swf5error(const char *msg);
/* A warning in the scanner's format: the previous and current line, a
 * caret under the column and the line number. */
void swf5warning(const char *msg);
int swf5wrap(void);
void do_unput5(int c);
/* Frees the scanner's buffers; the next scan starts in the INITIAL start
 * condition. */
void swf5ScannerRelease(void);

#ifdef __cplusplus
}
#endif
#endif
