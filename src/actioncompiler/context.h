// context.h -- the script compiler's working state.
//
// Everything a compilation keeps outside its code buffers lives in one
// record: the constant pool and the stack of control contexts (compile.cpp),
// the errors reported so far, the assembler's label table (assembler.cpp),
// the code a grammar collects beside its parse stack (the builders), and the
// scanners' sources and places (lexcommon.cpp).  compilerResetState empties it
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

#include <cstddef>

// Files included into one another, at most.
constexpr int kMaxIncludeDepth = 16;

// A text the scanner reads: the script or a file it includes.
struct SourceFile {
  char *name;        // owned; null for a script the host gave no name
  const char *text;  // the whole text
  int length;
  bool ownsText;     // an included file's text, freed with the sources
};

// A stretch of a source: a token, or the end of a line or of the script,
// where a message points.
enum SourcePlaceKind { PLACE_TOKEN = 0, PLACE_LINE_END = 1, PLACE_END = 2 };
struct SourcePlace {
  int file;    // index in the sources' files
  int start;   // byte offset in its text
  int length;
  int kind;    // SourcePlaceKind
};

// Buffers kept for reuse, at most, and the largest storage kept with one.
enum { MAX_SPARE_BUFFERS = 64, MAX_SPARE_STORAGE = 1024 };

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
    int *uses;       // the pushes that refer to each entry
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

  // Buffers destroyed with small storage while a script compiles, kept
  // for the next newBuffer (compile.cpp): every grammar rule makes a buffer
  // and most are joined into another at once, so a script makes and drops
  // them by the hundred thousand.  Outside a compilation destroyBuffer
  // frees.
  struct SpareBuffers {
    Buffer list[MAX_SPARE_BUFFERS];
    int count;
  } spares;
  bool compiling;  // a script is being compiled (compileaction.cpp)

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
  // The function declarations inside each function being compiled,
  // innermost last: they run at the start of its body.
  struct Declarations {
    Buffer *stack;  // owned, null where there are none yet
    int count;
    int capacity;
  } declarations;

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

  // The string literal reduced last, for the built-ins that take a
  // literal's text rather than its value (a frame label, an FSCommand):
  // its text, and the pool entry its push uses (-1 when it is inline).
  struct StringLiteral {
    Buffer buffer;
    int length;
    char *text;  // owned
    int poolIndex;
  } stringLiteral;

  // The expression reduced last that has a statement form of its own (an
  // assignment, an increment, a built-in that gives no value): as a
  // statement it compiles to that code instead of the expression's code
  // and a Pop.
  struct StatementForm {
    Buffer buffer;
    int length;
    Buffer code;  // owned
  } statementForm;

  // The statement list that ends with a break statement following at least
  // one other statement, and its length then (a case whose list is still
  // exactly that ends with its own break), and the break statement reduced
  // last.
  struct CaseEnding {
    Buffer list;
    int length;
  } caseEnding;
  Buffer lastBreak;

  // The texts being scanned: the script, and the files it includes.
  struct Sources {
    struct SourceFile *files;  // every text read so far, in order (owned)
    int count;
    int capacity;
    // The includes being read, outermost first: the file and the start of
    // the scanner's copy of its text, where its matches point.  Entry 0 is
    // the script.
    struct Reading { int file; const char *scanned; } reading[kMaxIncludeDepth + 1];
    int depth;            // entries of reading in use, less one
    // The text the scanner matched last, in the file being read; its place
    // is worked out when a message or the parser needs it.  Null when it is
    // lastMatch (the place held when the file being read changed).
    const char *matchText;
    int matchLength;
    struct SourcePlace lastMatch;
    struct SourcePlace reported;   // the token the parser holds now
    bool lineEnded;       // a line ended since the last token
    int debug;            // echo every token to standard output
    // Copies of names the scanner made and the builders gave back
    // (lexRecycleText), for the next names.
    char *spareTexts[16];
    int spareTextCount;
  } sources;

  // Where the SWF5 dialect's statements may end without a semicolon.
  struct StatementEnds {
    int *open;            // the brackets open now (OpenBracket), innermost last
    int *questions;       // per bracket level, the '?' waiting for their ':'
    int count;
    int capacity;
    int last;             // the tokens handed to the parser last
    int beforeLast;
    int lastFlags;        // what the last token was (TokenFlag)
    int bodyKind;         // the brace a function header is waiting for, or 0
    // A token read ahead: the parser gets a semicolon first.
    struct Pending {
      bool held;
      int token;
      char *str;          // owned
      int intVal;
      double doubleVal;
      bool lineEnded;
      struct SourcePlace place;
    } pending;
  } ends;

  // Set by the scanner of the dialect being compiled: its error routine
  // (the message with the line and a caret under the column), and what
  // frees its buffers.
  void (*reportError)(const char *msg);
  void (*releaseScanner)(void);
};

// Memory the compiler keeps for reuse (buffers, names) is poisoned while
// it is kept under AddressSanitizer, so that a use after it was given back
// is reported as a use after free would be.
#if defined(__SANITIZE_ADDRESS__)
#define TULO_COMPILER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TULO_COMPILER_ASAN 1
#endif
#endif
#ifdef TULO_COMPILER_ASAN
#include <sanitizer/asan_interface.h>
inline void compilerHideKept(const void *p, size_t n) { ASAN_POISON_MEMORY_REGION(p, n); }
inline void compilerShowKept(const void *p, size_t n) { ASAN_UNPOISON_MEMORY_REGION(p, n); }
#else
inline void compilerHideKept(const void *, size_t) {}
inline void compilerShowKept(const void *, size_t) {}
#endif

// The one working state of the compiler (context.cpp).
extern CompilerContext gCompilerContext;
inline CompilerContext &compilerContext() { return gCompilerContext; }
// A buffer is being destroyed: the records of the literal, the string
// literal and the statement form that name it are dropped, so that a new
// buffer at the same address is not taken for it.
inline void compilerForgetBuffer(Buffer b) {
  CompilerContext &c = gCompilerContext;
  if (c.literal.buffer == b) c.literal.buffer = nullptr;
  if (c.stringLiteral.buffer == b) c.stringLiteral.buffer = nullptr;
  if (c.statementForm.buffer == b) c.statementForm.buffer = nullptr;
}
// Frees the spare buffers.
void compilerReleaseSpareBuffers();
// Empties the label table: each asm block has labels of its own.
void compilerClearLabels();

// A fault of the script found by a builder ("break outside switch / loop"),
// reported through the dialect's error routine.
void compilerScriptError(const char *msg);

#endif /* __cplusplus */
#endif
