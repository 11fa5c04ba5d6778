/* compile.h -- the script compilers' bytecode buffer and the state the
 * grammars share: action and push-value codes, the constant pool, the
 * control-context stack, break/continue resolution, switch lowering and the
 * property tables of the SWF4 dialect.  The buffer operations themselves
 * are declared in libtulo.h. */
#ifndef TULO_ACTIONCOMPILER_COMPILE_H
#define TULO_ACTIONCOMPILER_COMPILE_H
#include "libtulo.h"
#include "actioncompiler/context.h"

#ifdef __cplusplus
extern "C" {
#endif

struct _buffer {
  byte *buffer;     /* start of the storage, owned */
  byte *pos;        /* next write position */
  int buffersize;   /* bytes allocated */
  int free;         /* buffersize - (pos - buffer) */
  byte *pushloc;    /* length field of the open push action, or null */
};

/* Action opcodes.  A code of 0x80 or above is followed by a 16-bit length
 * and that many payload bytes. */
typedef enum {
#define TULO_ACTION(name, code, display) name = code,
#include "actioncompiler/actions.def"
#undef TULO_ACTION
  SWFACTION_LAST_
} SWFActiontype;

/* Type byte of a value in a push action. */
typedef enum {
  PUSH_STRING = 0,
  PUSH_PROPERTY = 1,
  /* Players read type 2 as null and type 3 as undefined.  The script's
   * null literal pushes PUSH_NULLVALUE; PUSH_NULL is the undefined value of
   * a bare "return;". */
  PUSH_NULLVALUE = 2,
  PUSH_NULL = 3,
  PUSH_REGISTER = 4,
  PUSH_BOOLEAN = 5,
  PUSH_DOUBLE = 6,
  PUSH_INT = 7,
  PUSH_CONSTANT = 8,
  PUSH_CONSTANT16 = 9
} SWFPushtype;

/* Low bits of the GetURL2 flag byte. */
typedef enum {
  GETURL_METHOD_NOSEND = 0,
  GETURL_METHOD_GET = 1,
  GETURL_METHOD_POST = 2
} SWFGetUrl2Method;

typedef enum {
  FUNCTION_RANDOM = 0,
  FUNCTION_LENGTH = 1,
  FUNCTION_TIME = 2,
  FUNCTION_INT = 3,
  FUNCTION_CONCAT = 4,
  FUNCTION_DUPLICATECLIP = 5
} SWFActionFunction;

enum { SWF_BIG_ENDIAN = 0, SWF_LITTLE_ENDIAN = 1 };

/* Sizes of the actions and fields the builders write. */
enum {
  ACTION_HEADER_SIZE = 3,       /* opcode and 16-bit length (codes 0x80 and up) */
  BRANCH_ACTION_SIZE = 5,       /* Jump or If: header and 16-bit offset */
  SETREGISTER_ACTION_SIZE = 4,  /* header and register number */
  MAX_SIZE16 = 0xFFFF           /* a 16-bit length or size field */
};

/* Offsets of branch actions whose targets are not known yet. */
enum { BREAK_MARKER = 0x7FFF, CONTINUE_MARKER = 0x7FFE, WITH_EXIT_MARKER = 0x7FFD };

/* How a with body was left, pushed before its exit branch. */
enum { WITH_EXIT_BREAK = 1, WITH_EXIT_CONTINUE = 2 };

/* Control contexts.  The first four are pushed while the grammar is inside
 * the construct; the last two are only query kinds for chkctx. */
enum ctx {
  CTX_FUNCTION = 1,
  CTX_LOOP = 2,
  CTX_FOR_IN = 3,
  CTX_SWITCH = 4,
  CTX_BREAK = 5,
  CTX_CONTINUE = 6,
  /* Inside the body of a with statement, which players run as a piece of
   * code of its own: a branch out of it is lost. */
  CTX_WITH = 7
};

struct switchcase {
  Buffer cond;    /* the case value's code; null for default (owned) */
  Buffer action;  /* the case's statements; may be null (owned) */
  int condlen;    /* filled in by bufferResolveSwitch */
  int actlen;
  int isbreak;    /* the case ended with its own break */
};

struct switchcases {
  struct switchcase *list;
  int count;
};

/* Pushes a context; pops one, reporting "consistency check in delctx" when
 * the top is not the expected kind. */
void addctx(enum ctx val);
void delctx(enum ctx val);
/* CTX_FUNCTION: values a return must pop (-1 outside a function).
 * CTX_BREAK: values a break must pop (-1 outside a loop or switch).
 * CTX_CONTINUE: 0 inside a loop, -1 outside. */
int chkctx(enum ctx val);
/* Number of switch values a continue must pop on its way to the innermost
 * loop (0 outside a loop). */
int ctxSwitchesBeforeLoop(void);
/* Drops what a for-in loop keeps on the stack (the names not visited yet
 * and the end marker) when the code leaves the loop early. */
int bufferWriteForInExit(Buffer out);
/* What a return leaves behind, innermost first: a switch value for each
 * switch, a for-in loop's names for each for-in, up to the function.
 * Returns -1 (writing nothing) outside a function. */
int bufferWriteFunctionExit(Buffer out);

/* Resolves every pending break (to the end of out) and continue (to its
 * start) in out, function and with bodies included. */
void bufferResolveJumps(Buffer out);
/* The same with explicit targets, as offsets from the start of out; a
 * negative target leaves those markers pending. */
void bufferResolveJumpsTo(Buffer out, int continueTarget, int breakTarget);
/* Resolves the exits of a with body (pending branches holding
 * WITH_EXIT_MARKER) to its end; returns the WITH_EXIT_ kinds seen. */
int bufferResolveWithExits(Buffer out);
/* Whether a break (CTX_BREAK) or continue (CTX_CONTINUE) here leaves a
 * with body on the way to its target. */
int ctxWithBeforeTarget(enum ctx kind);
/* Switch values between here and the innermost with body. */
int ctxSwitchesBeforeWith(void);

/* Appends the lowered cases of a switch to out (which holds the switch
 * value's code) and releases the cases' buffers and list.  The switch value
 * stays on the stack.  When default is not the last case, all tests come
 * first and default's statements run only when none matches. */
void bufferResolveSwitch(Buffer out, struct switchcases *cases);

/* Writes a 16-bit branch offset, reporting an offset that does not fit. */
int bufferWriteBranchOffset(Buffer out, int offset);
/* A Jump or If (opcode) whose offset, counted from the end of the branch,
 * is known; an offset beyond 16 bits is reported and written as 0.  Also
 * writes the pending-jump markers.  Returns BRANCH_ACTION_SIZE. */
int bufferWriteBranch(Buffer out, int opcode, int offset);
/* A branch to position target of out, which the buffer already holds (a
 * loop's back-jump).  Returns BRANCH_ACTION_SIZE. */
int bufferWriteBranchTo(Buffer out, int opcode, int target);
/* A branch whose target is not written yet: returns the branch's position
 * in out for bufferPatchBranch. */
int bufferWriteBranchPlaceholder(Buffer out, int opcode);
/* Points the branch at position branch of out to position target of out. */
void bufferPatchBranch(Buffer out, int branch, int target);

/* Cuts out back to its first length bytes, which closes the push it ended
 * with. */
void bufferTruncate(Buffer out, int length);
/* An action of 0x80 or above: the opcode (closing any open push) and the
 * payload length; the caller appends the payload.  Returns
 * ACTION_HEADER_SIZE. */
int bufferWriteActionHeader(Buffer out, int opcode, int length);
/* Actions whose payload is one byte, one 16-bit value or one string with
 * its 0 byte.  Return the bytes written. */
int bufferWriteActionU8(Buffer out, int opcode, int value);
int bufferWriteActionU16(Buffer out, int opcode, int value);
int bufferWriteActionString(Buffer out, int opcode, const char *s);
/* A push action of its own holding one value of type with n data bytes,
 * whatever the version: it never joins an open push, and nothing joins it. */
int bufferWriteOwnPush(Buffer out, int type, const byte *data, int n);
/* One value, its type byte and data, into a push action whose length the
 * caller fills in (the inline assembler's push).  Return the bytes written. */
int bufferWriteValue(Buffer out, int type, const byte *data, int n);
int bufferWriteIntValue(Buffer out, int i);
int bufferWriteDoubleValue(Buffer out, double d);
/* The type byte of the first value when b starts with a push action, else
 * -1. */
int bufferFirstPushType(Buffer b);
/* The end of out is where a branch lands: the next pushed value opens a
 * push of its own instead of joining the one before the target. */
void bufferMarkBranchTarget(Buffer out);

/* Pushes the value players read as null (type 2). */
int bufferWriteNullValue(Buffer out);

void checkByteOrder(void);
char *stringConcat(char *a, char *b);
void lower(char *s);

/* Property tables of the SWF4 dialect. */
const char *lookupGetProperty(char *name);
int bufferWriteGetProperty(Buffer out, char *name);
int lookupSetProperty(char *name);
int bufferWriteSetProperty(Buffer out, char *name);
int bufferWriteWTHITProperty(Buffer out);

/* Entries currently in the constant pool and the context stack. */
int compilerConstantCount(void);
int compilerContextDepth(void);

#ifdef __cplusplus
}
#endif
#endif
