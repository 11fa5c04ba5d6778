// build5.cpp -- the builders of the SWF5 dialect's own constructs: the
// program with its hoisted functions and constant pool, with, return, for,
// for-in, switch, functions, variables, assignable places, objects, calls
// and the built-ins whose layout is the SWF5 one.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "actioncompiler/build.h"
#include "actioncompiler/context.h"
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

}  // namespace

// --- program ---------------------------------------------------------------

void addTopStatement(Buffer s) { context().statements = join(orNew(context().statements), s); }
void addTopFunction(Buffer f) { context().functions = join(orNew(context().functions), f); }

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
  Buffer out = obj;
  bufferWriteOp(out, SWFACTION_ENUMERATE);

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

Buffer buildMemberRead(Buffer e, char *name) {
  return buildOp(join(e, pushName(name)), SWFACTION_GETMEMBER);
}

Buffer buildElementRead(Buffer e, Buffer key) { return buildOp(join(e, key), SWFACTION_GETMEMBER); }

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

Buffer statementCall(Buffer call) { return buildOp(call, SWFACTION_POP); }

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

Buffer buildReadLvalue(struct lvalue_s l) {
  if (!l.obj) return buildOp(l.ident, SWFACTION_GETVARIABLE);
  return buildOp(join(l.obj, l.ident ? l.ident : l.memexpr), SWFACTION_GETMEMBER);
}

Buffer buildAssignStmt(struct lvalue_s l, Buffer v) {
  if (!l.obj) return buildOp(join(l.ident, v), SWFACTION_SETVARIABLE);
  return buildOp(join(join(l.obj, l.ident ? l.ident : l.memexpr), v), SWFACTION_SETMEMBER);
}

Buffer buildAssignExpr(struct lvalue_s l, Buffer v) {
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

Buffer buildPostIncDecExpr(struct lvalue_s l, int opcode) {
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

// Arguments and elements are pushed last first: the first ends on top.
struct exprlist_s listPrepend(struct exprlist_s list, Buffer item) {
  list.buffer = join(item, list.buffer);
  ++list.count;
  return list;
}

struct exprlist_s listAppendPair(struct exprlist_s list, char *name, Buffer value) {
  list.buffer = join(join(list.buffer, pushName(name)), value);
  ++list.count;
  return list;
}

Buffer buildNew(char *name, struct exprlist_s args) {
  return buildOp(join(withCount(args), pushName(name)), SWFACTION_NEW);
}

Buffer buildArray(struct exprlist_s items) { return buildOp(withCount(items), SWFACTION_INITARRAY); }

Buffer buildObject(struct exprlist_s pairs) { return buildOp(withCount(pairs), SWFACTION_INITOBJECT); }

Buffer buildCall(char *name, struct exprlist_s args) {
  return buildOp(join(withCount(args), pushName(name)), SWFACTION_CALLFUNCTION);
}

Buffer buildNamedMethodCall(Buffer obj, char *name, struct exprlist_s args) {
  return buildMethodCall(obj, pushName(name), args);
}

Buffer buildMethodCall(Buffer obj, Buffer member, struct exprlist_s args) {
  return buildOp(join(join(withCount(args), obj), member), SWFACTION_CALLMETHOD);
}

// --- built-in statements ----------------------------------------------------

Buffer buildDeleteVar(char *name) { return buildOp(pushName(name), SWFACTION_DELETE); }

Buffer buildDeleteNamedMember(Buffer obj, char *name) {
  return buildDeleteMember(obj, pushName(name));
}

Buffer buildDeleteMember(Buffer obj, Buffer key) {
  return buildOp(join(obj, key), SWFACTION_DELETEVAR);
}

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
