// context.h -- the script compiler's working state.
//
// Everything a compilation keeps outside its code buffers lives in one
// record: the constant pool and the stack of control contexts (compile.cpp),
// the errors reported so far, the assembler's label table (assembler.cpp),
// the code a grammar collects beside its parse stack (the builders), and the
// scanners' line bookkeeping (lexcommon.cpp).  compilerResetState empties it
// all; the entry calls it before and after every compilation.  One
// compilation runs at a time in a process.
#ifndef TULO_ACTIONCOMPILER_CONTEXT_H
#define TULO_ACTIONCOMPILER_CONTEXT_H

#include "libtulo.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Empties the compiler's whole working state: the constant pool, the
 * context stack, the error count, the assembler's labels, the code a
 * grammar has collected and the scanner's buffers and lines.  Every
 * compilation starts from it and ends with it, so that none depends on how
 * the previous one ended. */
void compilerResetState(void);
/* The error callback, once one more error has been counted against the
 * compilation in progress.  Every error of the compiler is reported through
 * it, so that a compilation that reported any returns no code:
 *   compilerError()("branch offset %d does not fit in 16 bits", offset); */
SWFMsgFunc compilerError(void);
/* Errors counted since the compiler state was last reset. */
int compilerErrorCount(void);

#ifdef __cplusplus
}

// A line's text keeps its first 1023 characters.
constexpr int kLineTextSize = 1024;

// The label table's size, and one label: a name in an asm block and the
// byte position it stands for in the block's code, once the block has
// defined it (a branch may name a label before its definition).
enum { MAX_LABELS = 256 };
struct label {
  char *name;  // owned
  int offset;
  int defined;
};

struct CompilerContext {
  // The constant pool of the script being compiled, in index order.
  struct Pool {
    char **entries;  // owned strings
    int count;
    int capacity;
    int bytes;       // sum of (length + 1) over the entries
  } pool;

  // Control contexts (enum ctx) of the constructs being compiled,
  // innermost last.
  struct Contexts {
    int *stack;
    int count;
    int capacity;
  } contexts;

  int errors;     // reported during the compilation in progress
  int byteorder;  // SWF_LITTLE_ENDIAN or SWF_BIG_ENDIAN, the host's

  // The inline assembler: the labels of the block being assembled and the
  // position in its code that a label defined now stands for.
  struct Labels {
    struct label table[MAX_LABELS];
    int count;
    int position;
  } labels;
  Buffer asmBuffer;  // the asm block being assembled

  // The SWF5 program's top-level function declarations and statements.
  Buffer functions;
  Buffer statements;

  // The number literal reduced last, so that a minus sign or a level
  // argument that applies to it directly sees the literal itself; the
  // buffer's length tells whether anything was appended to it since.
  struct Literal {
    Buffer buffer;
    int length;
    bool isDouble;
    int intVal;
    double doubleVal;
    char *text;  // an SWF4 number's text (owned)
  } literal;

  // The statement list that ends with a break statement following at least
  // one other statement, and its length then (a case whose list is still
  // exactly that ends with its own break), and the break statement reduced
  // last.
  struct CaseEnding {
    Buffer list;
    int length;
  } caseEnding;
  Buffer lastBreak;

  // The scanner's view of the script's lines.
  struct Lines {
    int number;      // completed lines; the reported line is this + 1
    int column;      // characters of the current line consumed
    char text[2][kLineTextSize];  // the current and the previous line
    char *current;   // text[number & 1]
    int length;      // characters stored in current
    int debug;       // echo every token to standard output
  } lines;

  // Set by the scanner of the dialect being compiled: its error routine
  // (the message with the line and a caret under the column), and what
  // frees its buffers.
  void (*reportError)(const char *msg);
  void (*releaseScanner)(void);
};

// The one working state of the compiler.
CompilerContext &compilerContext();
// Empties the label table: each asm block has labels of its own.
void compilerClearLabels();

// A fault of the script found by a builder ("break outside switch / loop"),
// reported through the dialect's error routine.
void compilerScriptError(const char *msg);

#endif /* __cplusplus */
#endif
