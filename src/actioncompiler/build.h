// build.h -- the code builders of the script compilers.
//
// The grammars (swf5compiler.y, swf4compiler.y) hold the rules and call one
// builder per rule; the builders own every byte layout.  Each builder takes
// the code of the construct's parts (Buffers, owned from then on; null for
// a part without code) and returns the construct's code.  Strings passed in
// are owned by the builder too.
//
// build.cpp holds what both dialects share, build5.cpp the SWF5 dialect's
// own constructs, build4.cpp the SWF4 dialect's, assembler.cpp the inline
// assembler's.  Pushes follow the version setting: SWF5 code merges
// consecutive pushed values into one push action, SWF4 code pushes each
// value on its own (compile.h).
#ifndef TULO_ACTIONCOMPILER_BUILD_H
#define TULO_ACTIONCOMPILER_BUILD_H

#include "actioncompiler/compile.h"
#include "actioncompiler/swf5compiler.h"

namespace codegen {

// --- shared: pieces --------------------------------------------------------

// a followed by b (pushes merged, b consumed); either may be null.
Buffer join(Buffer a, Buffer b);
// b, or a new empty buffer when b is null.
Buffer orNew(Buffer b);
// A copy of b.
Buffer copyOf(Buffer b);
// The code of a, then the action opcode (a may be null).
Buffer buildOp(Buffer a, int opcode);
Buffer buildOp0(int opcode);
// a, b, opcode; then Not for the negated forms.
Buffer buildBinary(Buffer a, Buffer b, int opcode);
Buffer buildBinaryNot(Buffer a, Buffer b, int opcode);
Buffer buildTernary(Buffer a, Buffer b, Buffer c, int opcode);
Buffer buildNot(Buffer a);
// p ? a : b.
Buffer buildConditional(Buffer p, Buffer a, Buffer b);
// A push of the string s.
Buffer pushName(char *s);

// Whether a size fits its 16-bit field; one that does not is reported.
bool fitsSize16(int size, const char *what);

// --- shared: statements ----------------------------------------------------

Buffer buildIf(Buffer c, Buffer s);
Buffer buildIfElse(Buffer c, Buffer s1, Buffer s2);
// Loops close the CTX_LOOP context their grammar rule opened.
Buffer buildWhile(Buffer c, Buffer s);
Buffer buildDoWhile(Buffer s, Buffer c);
// A break or continue statement: a pending jump, reported when it stands
// outside any construct it may leave.
Buffer buildContinue();
Buffer buildBreak();

// --- shared: built-in actions ----------------------------------------------

// GetURL2 with flags (method and load flags) after the url and target code.
Buffer buildGetURL2(Buffer url, Buffer target, int flags);
Buffer buildGetURL1(char *url, char *target);
Buffer buildGotoFrame(int frame);
// An action whose payload is the string s (GotoLabel, SetTarget).
Buffer buildStringAction(int opcode, char *s);
// GotoFrame2 on the frame e leaves: stop there, or play with play set.
Buffer buildGotoExpr(Buffer e, int play);
Buffer buildCallFrame(Buffer e);
Buffer buildStartDrag(Buffer target, Buffer lock);
// startDrag(target, lock, a3, a4, a5, a6).
Buffer buildStartDragRect(Buffer target, Buffer lock, Buffer a3, Buffer a4, Buffer a5, Buffer a6);

// --- SWF5: program and statements -----------------------------------------

// Stores the program's code through result: the constant pool, the
// function declarations, then the other top-level statements.
void buildProgram(void *result);
void buildEmptyProgram(void *result);
void addTopStatement(Buffer s);
void addTopFunction(Buffer f);
// A statement as the list around it sees it: a break statement may be a
// case's own ending, any other statement ends that chance.
Buffer statement(Buffer s);
Buffer breakStatement(Buffer s);
Buffer appendStatement(Buffer list, Buffer s);
Buffer buildWith(Buffer e, Buffer s);
Buffer buildReturn(Buffer v);
Buffer buildFor(Buffer init, Buffer cond, Buffer update, Buffer s);
Buffer buildForIn(char *name, Buffer obj, Buffer s, int isVar);
// The object of a for-in loop or of a delete: e.name, e[k].
Buffer buildMemberRead(Buffer e, char *name);
Buffer buildElementRead(Buffer e, Buffer key);
struct switchcases casesEmpty();
struct switchcases appendCase(struct switchcases list, struct switchcase c);
// A case; mayEndWithBreak: a case (not default) whose statements end with
// their own break.
struct switchcase makeCase(Buffer cond, Buffer action, int mayEndWithBreak);
Buffer buildSwitch(Buffer e, struct switchcases cases);
// A function declaration (name) or expression (name null); closes the
// CTX_FUNCTION context.
Buffer buildFunction(char *name, struct exprlist_s formals, Buffer body);
struct exprlist_s addFormal(struct exprlist_s list, char *name);
Buffer buildVarInit(char *name, Buffer value);
Buffer buildVarDecl(char *name);
// A call whose result is dropped.
Buffer statementCall(Buffer call);

// --- SWF5: places and assignments ------------------------------------------

struct lvalue_s makeVariable(char *name);
struct lvalue_s makeMember(Buffer obj, char *name);
struct lvalue_s makeComputed(Buffer obj, Buffer key);
Buffer buildReadLvalue(struct lvalue_s l);
Buffer buildAssignStmt(struct lvalue_s l, Buffer v);
Buffer buildAssignExpr(struct lvalue_s l, Buffer v);
// "l op= e" and, with e null, "++l" and "l++" as statements.
Buffer buildUpdateStmt(struct lvalue_s l, int opcode, Buffer e);
Buffer buildPreIncDecExpr(struct lvalue_s l, int opcode);
Buffer buildPostIncDecExpr(struct lvalue_s l, int opcode);

// --- SWF5: operators and literals -------------------------------------------

// a, push -1, opcode (~a with BitXor).
Buffer buildUnary(Buffer a, int opcode);
// -a: a negated number literal, or a times -1.
Buffer buildNegate(Buffer a);
Buffer buildLogical(Buffer a, Buffer b, int isAnd);
Buffer intLiteral(int i);
Buffer doubleLiteral(double d);
Buffer parenthesized(Buffer b);
Buffer pushBoolean(int b);
Buffer pushNull();

// --- SWF5: lists, objects, calls ---------------------------------------------

struct exprlist_s listEmpty();
struct exprlist_s listPrepend(struct exprlist_s list, Buffer item);
struct exprlist_s listAppendPair(struct exprlist_s list, char *name, Buffer value);
Buffer buildNew(char *name, struct exprlist_s args);
Buffer buildArray(struct exprlist_s items);
Buffer buildObject(struct exprlist_s pairs);
Buffer buildCall(char *name, struct exprlist_s args);
Buffer buildNamedMethodCall(Buffer obj, char *name, struct exprlist_s args);
Buffer buildMethodCall(Buffer obj, Buffer member, struct exprlist_s args);

// --- SWF5: built-in statements -----------------------------------------------

Buffer buildDeleteVar(char *name);
Buffer buildDeleteNamedMember(Buffer obj, char *name);
Buffer buildDeleteMember(Buffer obj, Buffer key);
// The level argument of loadMovieNum and loadVariablesNum.
Buffer buildLevel(Buffer e);
Buffer buildDuplicateClip(Buffer a, Buffer b, Buffer c);
int urlMethodFromString(char *s);

// --- SWF4 (build4.cpp) ---------------------------------------------------------
// Every value is a string; L below is the code that pushes a variable's
// name (an lhs_expr), a sprite a clip path ("" for the clip itself) and a
// property one of the names of the property tables (compile.h).

// Stores the program's code through result.
void buildProgram4(void *result, Buffer code);
Buffer buildFor4(Buffer init, Buffer cond, Buffer update, Buffer s);
// The wait actions of a frame-load test: WaitForFrame with frame number
// (its text) or WaitForFrame2 after the frame's code; both skip one action
// when the frame is not loaded yet.
Buffer waitForFrame(char *number);
Buffer waitForFrameExpr(Buffer e);
Buffer buildIfFrameLoaded(Buffer wait, Buffer s);
Buffer buildIfFrameLoadedElse(Buffer wait, Buffer s1, Buffer s2);
Buffer buildIfNotFrameLoaded(Buffer wait, Buffer s);
// Closes the CTX_LOOP context, like the other loops.
Buffer buildWhileNotFrameLoaded(Buffer wait, Buffer s);
Buffer buildTellTarget(char *path, Buffer s);
Buffer buildTellTargetExpr(Buffer e, Buffer s);
Buffer buildCallFrameName(char *name);
Buffer buildDuplicateClip4(Buffer a, Buffer b, Buffer c);
Buffer buildGotoFrameNumber(char *number);

// sprite:name, the name of a variable of another clip.
char *variablePath(char *sprite, char *name);
// A number literal: its text pushed as a string.
Buffer numberLiteral(char *text);
// -a: "-" and a number literal's text, or a times -1.
Buffer buildNegate4(Buffer a);
Buffer buildGetVariable(char *name);
// getProperty(target, "p") and sprite.p.
Buffer buildGetProperty(Buffer target, char *property);
Buffer buildPropertyRead(char *sprite, char *property);
// ++sprite.p and --sprite.p (opcode Add or Subtract), leaving the new value
// or as a statement.
Buffer buildPropertyIncDecExpr(char *sprite, char *property, int opcode);
Buffer buildPropertyIncDecStmt(char *sprite, char *property, int opcode);
// ++l and --l, leaving the new value or as a statement (l++ and l-- too).
Buffer buildIncDecExpr4(Buffer l, int opcode);
Buffer buildIncDecStmt4(Buffer l, int opcode);
// l = e inside an expression: sets l and leaves its new value.
Buffer buildAssignExpr4(Buffer l, Buffer e);
// l op= e (opcode Multiply, Divide, Add, Subtract).
Buffer buildUpdateStmt4(Buffer l, int opcode, Buffer e);
Buffer buildSetProperty(char *sprite, char *property, Buffer e);
Buffer buildPropertyUpdate(char *sprite, char *property, int opcode, Buffer e);

// --- SWF5: the inline assembler (assembler.cpp) ------------------------------
// Each returns the size in bytes of what it wrote into the block.

void asmBegin();
Buffer asmEnd();
int asmOp(int opcode);
int asmPushBegin();
int asmPushEnd(int itemsSize);
int asmWithBegin();
int asmWithEnd(int bodySize);
int asmSetRegister(char *digits);
// "name:" defines a label at the current position (size 0); a second
// definition of the name in the block is reported.
int asmLabel(char *name);
// A Jump or If (opcode) to the label named, patched at the block's end.
int asmBranch(int opcode, char *label);
int asmPushString(char *s);
int asmPushInt(int i);
int asmPushDouble(double d);
int asmPushBoolean(int b);
int asmPushNull();
int asmPushRegister(char *digits);

}  // namespace codegen

#endif
