// build5.cpp -- the builders of the SWF5 dialect's own constructs: the
// program with its hoisted functions and constant pool, with, return, for,
// for-in, switch, functions, variables, assignable places, objects, calls
// and the built-ins whose layout is the SWF5 one.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "actioncompiler/build.h"
#include "actioncompiler/context.h"
#include "actioncompiler/lexcommon.h"
#include "tulo.h"

namespace codegen {

namespace {

constexpr int kDuplicateDepth = 16384;

CompilerContext &context() { return compilerContext(); }

// A code block (function or with body) too long for its size field is
// dropped after the report, so that the actions around it stay whole.
Buffer checkedBody(Buffer body, const char *what) {
  if (body && !fitsSize16(bufferLength(body), what)) {
    destroyBuffer(body);
    return nullptr;
  }
  return body;
}

// After a with body left by exits: Dup, push kind, Equals2, Not, If over
// the exit's code; Pop and the break or continue itself.
void appendWithDispatch(Buffer r, int kind, Buffer exitCode) {
  bufferWriteOp(r, SWFACTION_DUP);
  bufferWriteInt(r, kind);
  bufferWriteOp(r, SWFACTION_NEWEQUALS);
  bufferWriteOp(r, SWFACTION_LOGICALNOT);
  bufferWriteBranch(r, SWFACTION_BRANCHIFTRUE, bufferLength(exitCode) + 1);
  bufferWriteOp(r, SWFACTION_POP);
  bufferConcat(r, exitCode);
}

// K, O, SETREGISTER 0, SWAP, DUP, R0, SWAP, GETMEMBER: reads o[k] and
// leaves o and k below it for the SETMEMBER that follows.
Buffer readComputedForUpdate(struct lvalue_s l) {
  Buffer r = join(l.memexpr, l.obj);
  bufferWriteSetRegister(r, 0);
  bufferWriteOp(r, SWFACTION_SWAP);
  bufferWriteOp(r, SWFACTION_DUP);
  bufferWriteRegister(r, 0);
  bufferWriteOp(r, SWFACTION_SWAP);
  bufferWriteOp(r, SWFACTION_GETMEMBER);
  return r;
}

Buffer pushInt(int i) {
  Buffer b = newBuffer();
  bufferWriteInt(b, i);
  return b;
}

Buffer pushDouble(double d) {
  Buffer b = newBuffer();
  bufferWriteDouble(b, d);
  return b;
}

// Whether b is still the number literal reduced last, as it was then.
bool isBareLiteral(Buffer b) {
  const CompilerContext::Literal &lit = context().literal;
  return b && b == lit.buffer && bufferLength(b) == lit.length &&
         bufferFirstPushType(b) == (lit.isDouble ? PUSH_DOUBLE : PUSH_INT);
}

// The items, then their count.
Buffer withCount(struct exprlist_s list) {
  Buffer r = orNew(list.buffer);
  bufferWriteInt(r, list.count);
  return r;
}

Buffer pushLevel(int level) {
  char name[32];
  snprintf(name, sizeof name, "_level%d", level);
  return pushName(tulo::dupString(name));
}

// The first players with the actions of version 6 (StrictEquals,
// InstanceOf, Enumerate2).
constexpr int kVersion6 = 6;

// The name a for-in loop below version 6 gives the object it enumerates:
// Enumerate takes a name.  No script can name it (a name has no space),
// and it is deleted once the names are on the stack.
constexpr const char *kEnumeratedName = "for in";

// Whether b is exactly the read of a variable named by one string: a push
// of that string, then GetVariable.
// The pool index a push of one string uses: its value is of type 8 or 9,
// written after the push's 3-byte header.
int pooledIndex(Buffer b) {
  const byte *value = b->buffer + ACTION_HEADER_SIZE;
  if (value[0] == PUSH_CONSTANT) return value[1];
  if (value[0] == PUSH_CONSTANT16) return value[1] | (value[2] << 8);
  return -1;
}

bool isVariableRead(Buffer b) {
  const int n = bufferLength(b);
  const byte *p = b ? b->buffer : nullptr;
  if (n < ACTION_HEADER_SIZE + 3 || p[0] != SWFACTION_PUSHDATA || p[n - 1] != SWFACTION_GETVARIABLE)
    return false;
  const int length = p[1] | (p[2] << 8);
  if (length != n - ACTION_HEADER_SIZE - 1) return false;
  const byte *value = p + ACTION_HEADER_SIZE;
  switch (value[0]) {
    case PUSH_STRING: return memchr(value + 1, 0, static_cast<size_t>(length - 1)) == value + length - 1;
    case PUSH_CONSTANT: return length == 2;
    case PUSH_CONSTANT16: return length == 3;
    default: return false;
  }
}

Buffer assignExpr(struct lvalue_s l, Buffer v);
Buffer preIncDecExpr(struct lvalue_s l, int opcode);
Buffer postIncDecExpr(struct lvalue_s l, int opcode);

// An arglist grows in steps of this many items.
constexpr int kArgsIncrement = 8;

// Arguments and elements are pushed last first: the first ends on top.
struct exprlist_s listPrepend(struct exprlist_s list, Buffer item) {
  list.buffer = join(item, list.buffer);
  ++list.count;
  return list;
}

}  // namespace

// --- program ---------------------------------------------------------------

void addTopStatement(Buffer s) { context().statements = join(orNew(context().statements), s); }
void addTopFunction(Buffer f) { context().functions = join(orNew(context().functions), f); }

void beginFunction() {
  addctx(CTX_FUNCTION);
  CompilerContext::Declarations &d = context().declarations;
  if (d.count == d.capacity) {
    d.capacity = d.capacity ? d.capacity * 2 : 8;
    d.stack = tulo::growArray(d.stack, static_cast<size_t>(d.capacity));
  }
  d.stack[d.count++] = nullptr;
}

Buffer hoistFunction(Buffer f) {
  CompilerContext::Declarations &d = context().declarations;
  if (d.count == 0) addTopFunction(f);
  else d.stack[d.count - 1] = join(orNew(d.stack[d.count - 1]), f);
  return nullptr;
}

void buildProgram(void *result) {
  CompilerContext &c = context();
  Buffer out = newBuffer();
  bufferWriteConstants(out);
  if (c.functions) bufferWriteBuffer(out, c.functions);
  if (c.statements) {
    // A break or continue that stood outside any loop (already reported)
    // ends the script instead of jumping outside the code.
    bufferResolveJumpsTo(c.statements, bufferLength(c.statements), bufferLength(c.statements));
    bufferWriteBuffer(out, c.statements);
  }
  destroyBuffer(c.functions);
  destroyBuffer(c.statements);
  c.functions = c.statements = nullptr;
  bufferMarkBranchTarget(out);
  *static_cast<Buffer *>(result) = out;
}

void buildEmptyProgram(void *result) { *static_cast<Buffer *>(result) = newBuffer(); }

// --- statements --------------------------------------------------------------

Buffer statement(Buffer s) {
  context().lastBreak = nullptr;
  context().caseEnding.list = nullptr;
  return s;
}

Buffer breakStatement(Buffer s) {
  context().caseEnding.list = nullptr;
  context().lastBreak = s;
  return s;
}

Buffer appendStatement(Buffer list, Buffer s) {
  CompilerContext &c = context();
  const bool isBreak = s && s == c.lastBreak;
  list = join(list, s);
  if (isBreak) c.caseEnding = {list, bufferLength(list)};
  c.lastBreak = nullptr;
  return list;
}

Buffer buildWith(Buffer e, Buffer s) {
  delctx(CTX_WITH);
  int exits = 0;
  if (s) {
    bufferMarkBranchTarget(s);
    const int end = bufferLength(s);
    bufferWriteInt(s, 0);  // the end of a body left normally
    exits = bufferResolveWithExits(s);
    if (!exits) bufferTruncate(s, end);  // no exits: the body as written
  }
  s = checkedBody(s, "with block");
  bufferWriteActionU16(e, SWFACTION_WITH, bufferLength(s));
  e = join(e, s);
  if (exits && s) {
    if (exits & WITH_EXIT_BREAK) appendWithDispatch(e, WITH_EXIT_BREAK, buildBreak());
    if (exits & WITH_EXIT_CONTINUE) appendWithDispatch(e, WITH_EXIT_CONTINUE, buildContinue());
    bufferWriteOp(e, SWFACTION_POP);
  }
  bufferMarkBranchTarget(e);
  return e;
}

Buffer buildReturn(Buffer v) {
  Buffer r = newBuffer();
  // The switch values and for-in names of the constructs being left.
  if (bufferWriteFunctionExit(r) < 0) compilerScriptError("return outside function");
  if (v) r = join(r, v);
  else bufferWriteNull(r);
  bufferWriteOp(r, SWFACTION_RETURN);
  return r;
}

Buffer buildFor(Buffer init, Buffer cond, Buffer update, Buffer s) {
  delctx(CTX_LOOP);
  Buffer out = orNew(init);
  if (update) bufferWriteBranch(out, SWFACTION_BRANCHALWAYS, bufferLength(update));
  Buffer r = orNew(update);
  if (cond) {
    r = join(r, cond);
    bufferWriteOp(r, SWFACTION_LOGICALNOT);
    bufferWriteBranch(r, SWFACTION_BRANCHIFTRUE, bufferLength(s) + BRANCH_ACTION_SIZE);
  }
  r = join(r, s);
  bufferWriteBranchTo(r, SWFACTION_BRANCHALWAYS, 0);
  bufferResolveJumps(r);
  out = join(out, r);
  bufferMarkBranchTarget(out);
  return out;
}

Buffer buildForIn(char *name, Buffer obj, Buffer s, int isVar) {
  delctx(CTX_FOR_IN);
  Buffer out;
  if (isVariableRead(obj)) {
    // Enumerate reads the variable itself.
    bufferTruncate(obj, bufferLength(obj) - 1);
    out = buildOp(obj, SWFACTION_ENUMERATE);
  } else if (SWF_versionNum >= kVersion6) {
    out = buildOp(obj, SWFACTION_ENUM2);
  } else {
    out = buildOp(join(pushName(tulo::dupString(kEnumeratedName)), obj), SWFACTION_VAREQUALS);
    out = buildOp(join(out, pushName(tulo::dupString(kEnumeratedName))), SWFACTION_ENUMERATE);
    out = buildOp(join(out, pushName(tulo::dupString(kEnumeratedName))), SWFACTION_DELETE);
    bufferWriteOp(out, SWFACTION_POP);
  }

  // The test: the next name, or the end of the enumeration (a value of
  // type 2), which leaves the loop.
  Buffer loop = newBuffer();
  bufferWriteSetRegister(loop, 0);
  bufferWriteOwnPush(loop, PUSH_NULLVALUE, nullptr, 0);
  bufferWriteOp(loop, SWFACTION_NEWEQUALS);
  const int exit = bufferWriteBranchPlaceholder(loop, SWFACTION_BRANCHIFTRUE);

  Buffer body = pushName(name);
  bufferWriteRegister(body, 0);
  bufferWriteOp(body, isVar ? SWFACTION_VAREQUALS : SWFACTION_SETVARIABLE);
  body = join(body, s);
  loop = join(loop, body);
  bufferWriteBranchTo(loop, SWFACTION_BRANCHALWAYS, 0);
  bufferPatchBranch(loop, exit, bufferLength(loop));
  // continue fetches the next name, break leaves the loop.
  bufferResolveJumps(loop);
  out = join(out, loop);
  bufferMarkBranchTarget(out);
  return out;
}

struct switchcases casesEmpty() {
  struct switchcases list = {nullptr, 0};
  return list;
}

struct switchcase makeCase(Buffer cond, Buffer action, int mayEndWithBreak) {
  CompilerContext &ctx = context();
  struct switchcase c;
  c.cond = cond;
  c.action = action;
  c.condlen = 0;
  c.actlen = 0;
  c.isbreak = 0;
  if (mayEndWithBreak && action && action == ctx.caseEnding.list &&
      bufferLength(action) == ctx.caseEnding.length) {
    // Drop the break statement: the case's closing jump becomes the break.
    bufferTruncate(action, bufferLength(action) - BRANCH_ACTION_SIZE);
    c.isbreak = 1;
  }
  ctx.caseEnding.list = nullptr;
  return c;
}

struct switchcases appendCase(struct switchcases list, struct switchcase c) {
  list.list = tulo::growArray(list.list, static_cast<size_t>(list.count) + 1);
  list.list[list.count++] = c;
  return list;
}

Buffer buildSwitch(Buffer e, struct switchcases cases) {
  delctx(CTX_SWITCH);
  bufferResolveSwitch(e, &cases);
  // Breaks leave the switch; continues belong to the enclosing loop.
  bufferResolveJumpsTo(e, -1, bufferLength(e));
  bufferWriteOp(e, SWFACTION_POP);
  return e;
}

struct exprlist_s addFormal(struct exprlist_s list, char *name) {
  list.buffer = orNew(list.buffer);
  bufferWriteHardString(list.buffer, reinterpret_cast<const byte *>(name),
                        static_cast<int>(strlen(name)) + 1);
  ++list.count;
  free(name);
  return list;
}

Buffer buildFunction(char *name, struct exprlist_s formals, Buffer body) {
  delctx(CTX_FUNCTION);
  CompilerContext::Declarations &d = context().declarations;
  Buffer declared = d.count > 0 ? d.stack[--d.count] : nullptr;
  const char *fname = name ? name : "";
  int nameLength = static_cast<int>(strlen(fname));
  // name, 0 byte, parameter count, parameters, body size
  constexpr int kFixedHeader = 1 + 2 + 2;
  if (!fitsSize16(nameLength + bufferLength(formals.buffer) + kFixedHeader, "function header")) {
    fname = "";
    nameLength = 0;
    destroyBuffer(formals.buffer);
    formals = listEmpty();
  }
  Buffer r = newBuffer();
  bufferWriteActionHeader(r, SWFACTION_DEFINEFUNCTION,
                          nameLength + bufferLength(formals.buffer) + kFixedHeader);
  bufferWriteHardString(r, reinterpret_cast<const byte *>(fname), nameLength + 1);
  bufferWriteS16(r, formals.count);
  if (formals.buffer) bufferWriteBuffer(r, formals.buffer);
  if (body) {
    // A stray break or continue (already reported) returns from the body.
    bufferResolveJumpsTo(body, bufferLength(body), bufferLength(body));
  }
  if (declared) body = join(declared, body);
  body = checkedBody(body, "function body");
  bufferWriteS16(r, bufferLength(body));
  if (body) bufferWriteBuffer(r, body);
  bufferMarkBranchTarget(r);
  destroyBuffer(body);
  destroyBuffer(formals.buffer);
  free(name);
  return r;
}

Buffer buildVarInit(char *name, Buffer value) {
  return buildOp(join(pushName(name), value), SWFACTION_VAREQUALS);
}

Buffer buildVarDecl(char *name) { return buildOp(pushName(name), SWFACTION_VAR); }

void noteStatementForm(Buffer e, Buffer stmt) {
  CompilerContext::StatementForm &f = context().statementForm;
  destroyBuffer(f.code);
  f = {e, bufferLength(e), stmt};
}

Buffer buildExpressionStatement(Buffer e) {
  CompilerContext::StatementForm &f = context().statementForm;
  if (e && e == f.buffer && bufferLength(e) == f.length) {
    Buffer code = f.code;
    f = {};
    destroyBuffer(e);
    return code;
  }
  return buildOp(e, SWFACTION_POP);
}

Buffer buildTellTarget5(Buffer e, Buffer s) {
  if (char *path = takeStringLiteral(e)) {
    destroyBuffer(e);
    return buildTellTarget(path, s);
  }
  return buildTellTargetExpr(e, s);
}

Buffer buildIfFrameLoaded5(Buffer e, Buffer s) {
  int frame;
  if (isIntegerLiteral(e, &frame)) {
    // Frames count from 1 in scripts, from 0 in the action.
    destroyBuffer(e);
    if (frame < 1) {
      compilerScriptError("ifFrameLoaded: frames are numbered from 1");
      frame = 1;
    }
    char number[16];
    snprintf(number, sizeof number, "%d", frame - 1);
    return buildIfFrameLoaded(waitForFrame(tulo::dupString(number)), s);
  }
  return buildIfFrameLoaded(waitForFrameExpr(e), s);
}

Buffer buildIfFrameLoadedScene(Buffer scene, Buffer frame, Buffer s) {
  destroyBuffer(scene);
  destroyBuffer(frame);
  destroyBuffer(s);
  return buildSceneless("ifFrameLoaded(scene, frame)");
}

// --- places ----------------------------------------------------------------

struct lvalue_s makeVariable(char *name) {
  struct lvalue_s l = {nullptr, pushName(name), nullptr};
  return l;
}

struct lvalue_s makeMember(Buffer obj, char *name) {
  struct lvalue_s l = {obj, pushName(name), nullptr};
  return l;
}

struct lvalue_s makeComputed(Buffer obj, Buffer key) {
  struct lvalue_s l = {obj, nullptr, key};
  return l;
}

struct lvalue_s makeScannedVariable(char *name) {
  struct lvalue_s l = {nullptr, pushText(name), nullptr};
  lexRecycleText(name);
  return l;
}

struct lvalue_s makeVariableExpr(Buffer e) {
  struct lvalue_s l = {nullptr, e, nullptr};
  return l;
}

Buffer buildReadLvalue(struct lvalue_s l) {
  if (!l.obj) return buildOp(l.ident, SWFACTION_GETVARIABLE);
  return buildOp(join(l.obj, l.ident ? l.ident : l.memexpr), SWFACTION_GETMEMBER);
}

Buffer buildAssignStmt(struct lvalue_s l, Buffer v) {
  if (!l.obj) return buildOp(join(l.ident, v), SWFACTION_SETVARIABLE);
  return buildOp(join(join(l.obj, l.ident ? l.ident : l.memexpr), v), SWFACTION_SETMEMBER);
}

namespace {
struct lvalue_s copyOfPlace(const struct lvalue_s &l) {
  struct lvalue_s c = {l.obj ? copyOf(l.obj) : nullptr, l.ident ? copyOf(l.ident) : nullptr,
                       l.memexpr ? copyOf(l.memexpr) : nullptr};
  return c;
}
Buffer copyOrNull(Buffer b) { return b ? copyOf(b) : nullptr; }
}  // namespace

Buffer buildAssignExpr(struct lvalue_s l, Buffer v) {
  Buffer stmt = buildAssignStmt(copyOfPlace(l), copyOrNull(v));
  Buffer e = assignExpr(l, v);
  noteStatementForm(e, stmt);
  return e;
}

Buffer buildUpdateExpr(struct lvalue_s l, int opcode, Buffer e) {
  Buffer stmt = buildUpdateStmt(copyOfPlace(l), opcode, copyOrNull(e));
  Buffer r;
  if (!l.obj) {
    // N, Dup, GetVariable, E, op, SetRegister 0, SetVariable, R0.
    r = l.ident;
    bufferWriteOp(r, SWFACTION_DUP);
    bufferWriteOp(r, SWFACTION_GETVARIABLE);
    r = join(r, e);
    bufferWriteOp(r, opcode);
    bufferWriteSetRegister(r, 0);
    bufferWriteOp(r, SWFACTION_SETVARIABLE);
  } else if (l.ident) {
    r = l.obj;
    bufferWriteOp(r, SWFACTION_DUP);
    bufferWriteBuffer(r, l.ident);
    bufferWriteOp(r, SWFACTION_GETMEMBER);
    r = join(r, e);
    bufferWriteOp(r, opcode);
    r = join(r, l.ident);
    bufferWriteOp(r, SWFACTION_SWAP);
    bufferWriteSetRegister(r, 0);
    bufferWriteOp(r, SWFACTION_SETMEMBER);
  } else {
    r = join(readComputedForUpdate(l), e);
    bufferWriteOp(r, opcode);
    bufferWriteSetRegister(r, 0);
    bufferWriteOp(r, SWFACTION_SETMEMBER);
  }
  bufferWriteRegister(r, 0);
  noteStatementForm(r, stmt);
  return r;
}

namespace {
Buffer assignExpr(struct lvalue_s l, Buffer v) {
  if (!l.obj) {
    // V, DUP, N, SWAP, SETVARIABLE: the value stays on the stack.
    bufferWriteOp(v, SWFACTION_DUP);
    v = join(v, l.ident);
    bufferWriteOp(v, SWFACTION_SWAP);
    bufferWriteOp(v, SWFACTION_SETVARIABLE);
    return v;
  }
  Buffer r = join(join(l.obj, l.ident ? l.ident : l.memexpr), v);
  bufferWriteSetRegister(r, 0);
  bufferWriteOp(r, SWFACTION_SETMEMBER);
  bufferWriteRegister(r, 0);
  return r;
}
}  // namespace

Buffer buildUpdateStmt(struct lvalue_s l, int opcode, Buffer e) {
  Buffer r;
  if (!l.obj) {
    r = l.ident;
    bufferWriteOp(r, SWFACTION_DUP);
    bufferWriteOp(r, SWFACTION_GETVARIABLE);
    r = join(r, e);
    bufferWriteOp(r, opcode);
    bufferWriteOp(r, SWFACTION_SETVARIABLE);
  } else if (l.ident) {
    r = l.obj;
    bufferWriteOp(r, SWFACTION_DUP);
    bufferWriteBuffer(r, l.ident);
    bufferWriteOp(r, SWFACTION_GETMEMBER);
    r = join(r, e);
    bufferWriteOp(r, opcode);
    r = join(r, l.ident);
    bufferWriteOp(r, SWFACTION_SWAP);
    bufferWriteOp(r, SWFACTION_SETMEMBER);
  } else {
    r = join(readComputedForUpdate(l), e);
    bufferWriteOp(r, opcode);
    bufferWriteOp(r, SWFACTION_SETMEMBER);
  }
  return r;
}

Buffer buildPreIncDecExpr(struct lvalue_s l, int opcode) {
  Buffer stmt = buildUpdateStmt(copyOfPlace(l), opcode, nullptr);
  Buffer r = preIncDecExpr(l, opcode);
  noteStatementForm(r, stmt);
  return r;
}

Buffer buildPostIncDecExpr(struct lvalue_s l, int opcode) {
  Buffer stmt = buildUpdateStmt(copyOfPlace(l), opcode, nullptr);
  Buffer r = postIncDecExpr(l, opcode);
  noteStatementForm(r, stmt);
  return r;
}

namespace {
Buffer preIncDecExpr(struct lvalue_s l, int opcode) {
  Buffer r;
  if (!l.obj) {
    r = copyOf(l.ident);
    bufferWriteOp(r, SWFACTION_GETVARIABLE);
    bufferWriteOp(r, opcode);
    bufferWriteOp(r, SWFACTION_DUP);
    r = join(r, l.ident);
    bufferWriteOp(r, SWFACTION_SWAP);
    bufferWriteOp(r, SWFACTION_SETVARIABLE);
    return r;
  }
  if (l.ident) {
    r = l.obj;
    bufferWriteOp(r, SWFACTION_DUP);
    bufferWriteBuffer(r, l.ident);
    bufferWriteOp(r, SWFACTION_SWAP);
    r = join(r, l.ident);
    bufferWriteOp(r, SWFACTION_GETMEMBER);
  } else {
    r = readComputedForUpdate(l);
  }
  bufferWriteOp(r, opcode);
  bufferWriteSetRegister(r, 0);
  bufferWriteOp(r, SWFACTION_SETMEMBER);
  bufferWriteRegister(r, 0);
  return r;
}

Buffer postIncDecExpr(struct lvalue_s l, int opcode) {
  Buffer r;
  if (!l.obj) {
    r = copyOf(l.ident);
    bufferWriteOp(r, SWFACTION_GETVARIABLE);
    bufferWriteOp(r, SWFACTION_DUP);
    bufferWriteOp(r, opcode);
    r = join(r, l.ident);
    bufferWriteOp(r, SWFACTION_SWAP);
    bufferWriteOp(r, SWFACTION_SETVARIABLE);
    return r;
  }
  if (l.ident) {
    r = l.obj;
    bufferWriteOp(r, SWFACTION_DUP);
    bufferWriteBuffer(r, l.ident);
    bufferWriteOp(r, SWFACTION_GETMEMBER);
    bufferWriteSetRegister(r, 0);
    bufferWriteOp(r, SWFACTION_SWAP);
    r = join(r, l.ident);
    bufferWriteRegister(r, 0);
    bufferWriteOp(r, opcode);
    bufferWriteOp(r, SWFACTION_SETMEMBER);
    return r;
  }
  r = readComputedForUpdate(l);
  bufferWriteSetRegister(r, 0);
  bufferWriteOp(r, opcode);
  bufferWriteOp(r, SWFACTION_SETMEMBER);
  bufferWriteRegister(r, 0);
  return r;
}
}  // namespace

// --- operators and literals ----------------------------------------------

Buffer intLiteral(int i) {
  Buffer b = pushInt(i);
  context().literal = {b, bufferLength(b), false, i, 0.0, nullptr};
  return b;
}

Buffer doubleLiteral(double d) {
  Buffer b = pushDouble(d);
  context().literal = {b, bufferLength(b), true, 0, d, nullptr};
  return b;
}

Buffer parenthesized(Buffer b) {
  if (b == context().literal.buffer) context().literal.buffer = nullptr;
  return b;
}

// "-" directly before a number literal pushes the negated number.
Buffer buildNegate(Buffer a) {
  if (isBareLiteral(a)) {
    const CompilerContext::Literal lit = context().literal;
    context().literal.buffer = nullptr;
    destroyBuffer(a);
    if (lit.isDouble) return pushDouble(-lit.doubleVal);
    return pushInt(static_cast<int>(0u - static_cast<unsigned>(lit.intVal)));
  }
  return buildUnary(a, SWFACTION_MULTIPLY);
}

Buffer buildToNumber(Buffer a) {
  if (isBareLiteral(a)) return a;
  return buildOp(a, SWFACTION_TONUMBER);
}

Buffer buildUnary(Buffer a, int opcode) {
  bufferWriteInt(a, -1);
  bufferWriteOp(a, opcode);
  return a;
}

Buffer buildLogical(Buffer a, Buffer b, int isAnd) {
  bufferWriteOp(a, SWFACTION_DUP);
  if (isAnd) bufferWriteOp(a, SWFACTION_LOGICALNOT);
  bufferWriteBranch(a, SWFACTION_BRANCHIFTRUE, bufferLength(b) + 1);
  bufferWriteOp(a, SWFACTION_POP);
  a = join(a, b);
  // The branch lands at the end: a following value must not join b's push.
  bufferMarkBranchTarget(a);
  return a;
}

Buffer buildStrictEquals(Buffer a, Buffer b, int negate) {
  if (SWF_versionNum < kVersion6) {
    char msg[96];
    snprintf(msg, sizeof msg, "%s needs version 6 or above: version %d players have no strict equality",
             negate ? "!==" : "===", SWF_versionNum);
    compilerScriptError(msg);
  }
  Buffer r = buildBinary(a, b, SWFACTION_STRICTEQ);
  return negate ? buildNot(r) : r;
}

Buffer buildInstanceOf(Buffer a, Buffer b) {
  if (SWF_versionNum < kVersion6) {
    char msg[96];
    snprintf(msg, sizeof msg, "instanceof needs version 6 or above: version %d players skip it",
             SWF_versionNum);
    swf5warning(msg);
  }
  return buildBinary(a, b, SWFACTION_INSTANCEOF);
}

Buffer buildVoid(Buffer e) {
  bufferWriteOp(e, SWFACTION_POP);
  bufferWriteNull(e);
  return e;
}

// Delete2 takes a name, Delete an object and a name; both leave whether
// something was deleted.
Buffer buildDelete(struct lvalue_s l) {
  if (!l.obj) return buildOp(l.ident, SWFACTION_DELETE);
  return buildOp(join(l.obj, l.ident ? l.ident : l.memexpr), SWFACTION_DELETEVAR);
}

Buffer stringLiteral(char *s) {
  CompilerContext::StringLiteral &lit = context().stringLiteral;
  free(lit.text);
  Buffer b = newBuffer();
  bufferWriteString(b, reinterpret_cast<const byte *>(s), static_cast<int>(strlen(s)) + 1);
  lit = {b, bufferLength(b), s, pooledIndex(b)};  // the record keeps the text
  return b;
}

bool isIntegerLiteral(Buffer b, int *value) {
  if (!isBareLiteral(b) || context().literal.isDouble) return false;
  *value = context().literal.intVal;
  return true;
}

char *takeStringLiteral(Buffer b) {
  CompilerContext::StringLiteral &lit = context().stringLiteral;
  if (!b || b != lit.buffer || bufferLength(b) != lit.length) return nullptr;
  char *text = lit.text;
  compilerUnuseConstant(lit.poolIndex);
  lit = {};
  return text;
}

Buffer pushBoolean(int v) {
  Buffer b = newBuffer();
  bufferWriteBoolean(b, v);
  return b;
}

// The null literal: type 3 would read as undefined in players.
Buffer pushNull() {
  Buffer b = newBuffer();
  bufferWriteNullValue(b);
  return b;
}

// --- lists, objects, calls ---------------------------------------------------

struct exprlist_s listEmpty() {
  struct exprlist_s l = {nullptr, 0};
  return l;
}

struct exprlist_s listAppendPair(struct exprlist_s list, char *name, Buffer value) {
  list.buffer = join(join(list.buffer, pushName(name)), value);
  ++list.count;
  return list;
}

char *integerName(int i) {
  char text[16];
  snprintf(text, sizeof text, "%d", i);
  return tulo::dupString(text);
}

struct arglist_s argsEmpty() {
  struct arglist_s l = {nullptr, 0};
  return l;
}

struct arglist_s argsAppend(struct arglist_s list, Buffer item) {
  if (list.count % kArgsIncrement == 0)
    list.items = tulo::growArray(list.items, static_cast<size_t>(list.count + kArgsIncrement));
  struct argument_s &a = list.items[list.count++];
  a = {item, ARGUMENT_VALUE, 0, 0.0, nullptr, -1};
  const CompilerContext::Literal &lit = context().literal;
  const CompilerContext::StringLiteral &str = context().stringLiteral;
  if (isBareLiteral(item)) {
    a.literal = lit.isDouble ? ARGUMENT_DOUBLE : ARGUMENT_INTEGER;
    a.intVal = lit.intVal;
    a.doubleVal = lit.doubleVal;
  } else if (item && item == str.buffer && bufferLength(item) == str.length) {
    a.literal = ARGUMENT_STRING;
    a.text = tulo::dupString(str.text);
    a.poolIndex = str.poolIndex;
  }
  return list;
}

void argsRelease(struct arglist_s *list) {
  for (int i = 0; i < list->count; ++i) {
    destroyBuffer(list->items[i].code);
    free(list->items[i].text);
  }
  free(list->items);
  *list = argsEmpty();
}

struct exprlist_s argsToList(struct arglist_s list) {
  struct exprlist_s out = listEmpty();
  for (int i = 0; i < list.count; ++i) {
    out = listPrepend(out, list.items[i].code);
    list.items[i].code = nullptr;
  }
  argsRelease(&list);
  return out;
}

Buffer buildNew(struct lvalue_s target, struct arglist_s args) {
  Buffer r = withCount(argsToList(args));
  if (!target.obj) return buildOp(join(r, target.ident), SWFACTION_NEW);
  r = join(join(r, target.obj), target.ident ? target.ident : target.memexpr);
  return buildOp(r, SWFACTION_NEWMETHOD);
}

Buffer buildArray(struct arglist_s items) {
  return buildOp(withCount(argsToList(items)), SWFACTION_INITARRAY);
}

Buffer buildObject(struct exprlist_s pairs) { return buildOp(withCount(pairs), SWFACTION_INITOBJECT); }

Buffer buildCall(char *name, struct arglist_s args) {
  Buffer code;
  if (buildBuiltinCall(name, &args, &code)) {
    free(name);
    return code;
  }
  return buildOp(join(withCount(argsToList(args)), pushName(name)), SWFACTION_CALLFUNCTION);
}

Buffer buildNamedMethodCall(Buffer obj, char *name, struct arglist_s args) {
  return buildMethodCall(obj, pushName(name), args);
}

Buffer buildMethodCall(Buffer obj, Buffer member, struct arglist_s args) {
  return buildOp(join(join(withCount(argsToList(args)), obj), member), SWFACTION_CALLMETHOD);
}

// A method call with an undefined name calls the object itself.
Buffer buildValueCall(Buffer f, struct arglist_s args) {
  Buffer r = join(withCount(argsToList(args)), f);
  bufferWriteNull(r);
  return buildOp(r, SWFACTION_CALLMETHOD);
}

// --- built-in statements ----------------------------------------------------

int urlMethodFromString(char *s) {
  int method = GETURL_METHOD_NOSEND;
  if (strcmp(s, "GET") == 0) method = GETURL_METHOD_GET;
  else if (strcmp(s, "POST") == 0) method = GETURL_METHOD_POST;
  else swf5warning("unknown URL method, the variables are not sent");
  free(s);
  return method;
}

Buffer buildLevel(Buffer e) {
  if (isBareLiteral(e) && !context().literal.isDouble) {
    const int level = context().literal.intVal;
    context().literal.buffer = nullptr;
    destroyBuffer(e);
    return pushLevel(level);
  }
  return buildOp(join(pushName(tulo::dupString("_level")), e), SWFACTION_STRINGCONCAT);
}

Buffer buildDuplicateClip(Buffer a, Buffer b, Buffer c) {
  Buffer r = join(join(a, b), c);
  // The depth of a duplicate is offset with the old add.
  bufferWriteInt(r, kDuplicateDepth);
  bufferWriteOp(r, SWFACTION_ADD);
  bufferWriteOp(r, SWFACTION_DUPLICATECLIP);
  return r;
}

}  // namespace codegen
