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
// A push of the string s; pushText leaves s to the caller.
Buffer pushName(char *s);
Buffer pushText(const char *s);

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
// startDrag(target, lock, left, top, right, bottom).
Buffer buildStartDragRect(Buffer target, Buffer lock, Buffer a3, Buffer a4, Buffer a5, Buffer a6);

// --- SWF5: program and statements -----------------------------------------

// Stores the program's code through result: the constant pool, the
// function declarations, then the other top-level statements.
void buildProgram(void *result);
void buildEmptyProgram(void *result);
void addTopStatement(Buffer s);
void addTopFunction(Buffer f);
// A function's body begins (after "function"): the declarations inside it
// gather apart until buildFunction puts them first in the body.
void beginFunction();
// A function declared inside a block or a function: it runs first in the
// function around it (or in the script).  The declaration itself leaves
// no code where it stands.
Buffer hoistFunction(Buffer f);
// A statement as the list around it sees it: a break statement may be a
// case's own ending, any other statement ends that chance.
Buffer statement(Buffer s);
Buffer breakStatement(Buffer s);
Buffer appendStatement(Buffer list, Buffer s);
Buffer buildWith(Buffer e, Buffer s);
Buffer buildReturn(Buffer v);
Buffer buildFor(Buffer init, Buffer cond, Buffer update, Buffer s);
// for (name in obj) s: a bare name is enumerated by its name; any other
// object from version 6 by its value (Enumerate2), below it through a
// name given to it for the moment.
Buffer buildForIn(char *name, Buffer obj, Buffer s, int isVar);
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
// An expression as a statement: its statement form (an assignment that
// leaves nothing) or its code and a Pop.
Buffer buildExpressionStatement(Buffer e);
// tellTarget (e) s and ifFrameLoaded (e) s: a literal path or frame
// number goes into the action, anything else is evaluated.
Buffer buildTellTarget5(Buffer e, Buffer s);
Buffer buildIfFrameLoaded5(Buffer e, Buffer s);
// ifFrameLoaded(scene, frame) s: reported (buildSceneless).
Buffer buildIfFrameLoadedScene(Buffer scene, Buffer frame, Buffer s);
// A form that names a scene (gotoAndPlay(scene, frame), nextScene()):
// reported, since scenes are the movie's and a script is compiled alone.
// Empty code.
Buffer buildSceneless(const char *form);

// --- SWF5: places and assignments ------------------------------------------

struct lvalue_s makeVariable(char *name);
// The same with a name the scanner read (a copy lexCopyText made, which
// goes back to the scanner for the next name).
struct lvalue_s makeScannedVariable(char *name);
struct lvalue_s makeMember(Buffer obj, char *name);
struct lvalue_s makeComputed(Buffer obj, Buffer key);
// The variable eval(e) names.
struct lvalue_s makeVariableExpr(Buffer e);
Buffer buildReadLvalue(struct lvalue_s l);
Buffer buildAssignStmt(struct lvalue_s l, Buffer v);
// The expression forms of assignments, compound assignments and
// increments leave the place's new value (the old one for l++); each
// notes its statement form, which leaves nothing.
Buffer buildAssignExpr(struct lvalue_s l, Buffer v);
Buffer buildUpdateExpr(struct lvalue_s l, int opcode, Buffer e);
// "l op= e" and, with e null, "++l" and "l++" as statements.
Buffer buildUpdateStmt(struct lvalue_s l, int opcode, Buffer e);
Buffer buildPreIncDecExpr(struct lvalue_s l, int opcode);
Buffer buildPostIncDecExpr(struct lvalue_s l, int opcode);

// --- SWF5: operators and literals -------------------------------------------

// a, push -1, opcode (~a with BitXor).
Buffer buildUnary(Buffer a, int opcode);
// -a: a negated number literal, or a times -1.
Buffer buildNegate(Buffer a);
// +a: a number literal as it is, any other value made a number.
Buffer buildToNumber(Buffer a);
Buffer buildLogical(Buffer a, Buffer b, int isAnd);
// a === b (a !== b with negate): version 6 and above.
Buffer buildStrictEquals(Buffer a, Buffer b, int negate);
// a instanceof b, which players before version 6 do not have.
Buffer buildInstanceOf(Buffer a, Buffer b);
// void e: e runs, the value is undefined.
Buffer buildVoid(Buffer e);
// delete of a variable, a member or an element: true when it was deleted.
Buffer buildDelete(struct lvalue_s l);
Buffer intLiteral(int i);
Buffer doubleLiteral(double d);
Buffer parenthesized(Buffer b);
// A string literal: its push, and its text for the built-ins that take it.
Buffer stringLiteral(char *s);
Buffer pushBoolean(int b);
Buffer pushNull();

// --- SWF5: lists, objects, calls ---------------------------------------------

struct exprlist_s listEmpty();
struct exprlist_s listAppendPair(struct exprlist_s list, char *name, Buffer value);
// The name an integer stands for as an object's property ("7").
char *integerName(int i);
// Arguments and elements in source order; argsAppend notes whether the
// item is a literal.
struct arglist_s argsEmpty();
struct arglist_s argsAppend(struct arglist_s list, Buffer item);
void argsRelease(struct arglist_s *list);
// The items' code, last first (the first ends on top of the stack), and
// their count; the list is consumed.
struct exprlist_s argsToList(struct arglist_s list);
// new target(args): a name is a global constructor (NewObject), a member
// one kept in an object (NewMethod).
Buffer buildNew(struct lvalue_s target, struct arglist_s args);
Buffer buildArray(struct arglist_s items);
Buffer buildObject(struct exprlist_s pairs);
// name(args): a built-in's own action when name is a built-in
// (builtins.cpp), else a call of the function of that name.
Buffer buildCall(char *name, struct arglist_s args);
Buffer buildNamedMethodCall(Buffer obj, char *name, struct arglist_s args);
Buffer buildMethodCall(Buffer obj, Buffer member, struct arglist_s args);
// A call of the function value f leaves (f()(), (a || b)()).
Buffer buildValueCall(Buffer f, struct arglist_s args);
// Whether name is a built-in (in any case); if so *code is its code from
// the arguments (consumed), with its statement form noted when it gives
// no value.
bool buildBuiltinCall(const char *name, struct arglist_s *args, Buffer *code);
// getProperty(target, p), setProperty(target, p, v) with p a property
// name (_x, _alpha, ...).
Buffer buildGetProperty5(Buffer target, char *property);
Buffer buildSetProperty5(Buffer target, char *property, Buffer value);

// --- SWF5: built-in statements -----------------------------------------------

// The level argument of loadMovieNum and loadVariablesNum.
Buffer buildLevel(Buffer e);
// Notes that e, an expression, has the statement form stmt.
void noteStatementForm(Buffer e, Buffer stmt);
// Whether b is still the integer literal reduced last, and its value.
bool isIntegerLiteral(Buffer b, int *value);
// The text of b when it is still the string literal reduced last (the
// literal's push is then taken back from the constant pool), else null.
char *takeStringLiteral(Buffer b);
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
