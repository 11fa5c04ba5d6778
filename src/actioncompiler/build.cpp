// build.cpp -- the builders both script dialects share: joining code,
// operators, if and the while and do loops, break and continue, and the
// built-in actions whose layout is the same in both.
#include "actioncompiler/build.h"

#include <cstdlib>
#include <cstring>

#include "actioncompiler/context.h"
#include "tulo.h"

namespace codegen {

namespace {

constexpr int kMaxFrameIndex = 0xFFFF;  // GotoFrame's UI16 frame

// A string payload too long for its action is replaced by the empty string.
char *checkedPayload(char *s, int extra, const char *what) {
  if (fitsSize16(static_cast<int>(strlen(s)) + extra, what)) return s;
  s[0] = '\0';
  return s;
}

// A break or continue inside a with body: the player runs the body as a
// piece of its own, so the exit leaves the body with its kind on the stack
// and the code after the with statement branches on (buildWith).
Buffer buildWithExit(int kind) {
  Buffer r = newBuffer();
  // A continue passes over switches inside the body: their values go first.
  for (int i = ctxSwitchesBeforeWith(); i > 0; --i) bufferWriteOp(r, SWFACTION_POP);
  bufferWriteInt(r, kind);
  bufferWriteBranch(r, SWFACTION_BRANCHALWAYS, WITH_EXIT_MARKER);
  return r;
}

}  // namespace

// --- pieces ------------------------------------------------------------------

Buffer orNew(Buffer b) { return b ? b : newBuffer(); }

Buffer join(Buffer a, Buffer b) {
  if (!a) return b;
  if (!b) return a;
  bufferConcat(a, b);
  return a;
}

Buffer copyOf(Buffer b) {
  Buffer c = newBuffer();
  bufferWriteBuffer(c, b);
  return c;
}

Buffer buildOp(Buffer a, int opcode) {
  a = orNew(a);
  bufferWriteOp(a, opcode);
  return a;
}

Buffer buildOp0(int opcode) { return buildOp(nullptr, opcode); }

Buffer buildNot(Buffer a) { return buildOp(a, SWFACTION_LOGICALNOT); }

Buffer buildBinary(Buffer a, Buffer b, int opcode) { return buildOp(join(a, b), opcode); }

Buffer buildBinaryNot(Buffer a, Buffer b, int opcode) {
  return buildOp(buildBinary(a, b, opcode), SWFACTION_LOGICALNOT);
}

Buffer buildTernary(Buffer a, Buffer b, Buffer c, int opcode) {
  return buildOp(join(join(a, b), c), opcode);
}

Buffer buildConditional(Buffer p, Buffer a, Buffer b) {
  bufferWriteBranch(p, SWFACTION_BRANCHIFTRUE, bufferLength(b) + BRANCH_ACTION_SIZE);
  p = join(p, b);
  bufferWriteBranch(p, SWFACTION_BRANCHALWAYS, bufferLength(a));
  p = join(p, a);
  bufferMarkBranchTarget(p);
  return p;
}

Buffer pushName(char *s) {
  Buffer b = newBuffer();
  bufferWriteString(b, reinterpret_cast<const byte *>(s), static_cast<int>(strlen(s)) + 1);
  free(s);
  return b;
}

bool fitsSize16(int size, const char *what) {
  if (size <= MAX_SIZE16) return true;
  compilerError()("%s of %d bytes does not fit in 16 bits", what, size);
  return false;
}

// --- statements ----------------------------------------------------------------

Buffer buildIf(Buffer c, Buffer s) {
  bufferWriteOp(c, SWFACTION_LOGICALNOT);
  bufferWriteBranch(c, SWFACTION_BRANCHIFTRUE, bufferLength(s));
  c = join(c, s);
  bufferMarkBranchTarget(c);
  return c;
}

Buffer buildIfElse(Buffer c, Buffer s1, Buffer s2) {
  bufferWriteBranch(c, SWFACTION_BRANCHIFTRUE, bufferLength(s2) + BRANCH_ACTION_SIZE);
  c = join(c, s2);
  bufferWriteBranch(c, SWFACTION_BRANCHALWAYS, bufferLength(s1));
  c = join(c, s1);
  bufferMarkBranchTarget(c);
  return c;
}

Buffer buildWhile(Buffer c, Buffer s) {
  delctx(CTX_LOOP);
  bufferWriteOp(c, SWFACTION_LOGICALNOT);
  bufferWriteBranch(c, SWFACTION_BRANCHIFTRUE, bufferLength(s) + BRANCH_ACTION_SIZE);
  c = join(c, s);
  bufferWriteBranchTo(c, SWFACTION_BRANCHALWAYS, 0);
  bufferResolveJumps(c);
  bufferMarkBranchTarget(c);
  return c;
}

Buffer buildDoWhile(Buffer s, Buffer c) {
  delctx(CTX_LOOP);
  Buffer r = orNew(s);
  // continue runs the test, as in the other loops.
  const int test = bufferLength(r);
  r = join(r, c);
  bufferWriteBranchTo(r, SWFACTION_BRANCHIFTRUE, 0);
  bufferResolveJumpsTo(r, test, bufferLength(r));
  bufferMarkBranchTarget(r);
  return r;
}

Buffer buildContinue() {
  if (chkctx(CTX_CONTINUE) < 0) compilerScriptError("continue outside loop");
  else if (ctxWithBeforeTarget(CTX_CONTINUE)) return buildWithExit(WITH_EXIT_CONTINUE);
  Buffer r = newBuffer();
  // The values of the switches being left stay on the stack otherwise.
  for (int i = ctxSwitchesBeforeLoop(); i > 0; --i) bufferWriteOp(r, SWFACTION_POP);
  bufferWriteBranch(r, SWFACTION_BRANCHALWAYS, CONTINUE_MARKER);
  return r;
}

Buffer buildBreak() {
  const int context = chkctx(CTX_BREAK);
  if (context < 0) compilerScriptError("break outside switch / loop");
  else if (ctxWithBeforeTarget(CTX_BREAK)) return buildWithExit(WITH_EXIT_BREAK);
  Buffer r = newBuffer();
  // Leaving a for-in drops all the names it has not visited.
  if (context > 0) bufferWriteForInExit(r);
  else if (context < 0) bufferWriteOp(r, SWFACTION_POP);
  bufferWriteBranch(r, SWFACTION_BRANCHALWAYS, BREAK_MARKER);
  return r;
}

// --- built-in actions ------------------------------------------------------------

Buffer buildGetURL2(Buffer url, Buffer target, int flags) {
  Buffer r = join(url, target);
  bufferWriteActionU8(r, SWFACTION_GETURL2, flags);
  return r;
}

Buffer buildGetURL1(char *url, char *target) {
  if (!fitsSize16(static_cast<int>(strlen(url) + strlen(target)) + 2, "getURL1 action")) {
    url[0] = '\0';
    target[0] = '\0';
  }
  const int lu = static_cast<int>(strlen(url)), lt = static_cast<int>(strlen(target));
  Buffer r = newBuffer();
  bufferWriteActionHeader(r, SWFACTION_GETURL, lu + lt + 2);
  bufferWriteHardString(r, reinterpret_cast<const byte *>(url), lu + 1);
  bufferWriteHardString(r, reinterpret_cast<const byte *>(target), lt + 1);
  free(url);
  free(target);
  return r;
}

Buffer buildGotoFrame(int frame) {
  if (frame < 0 || frame > kMaxFrameIndex) {
    compilerError()("frame number %d does not fit in 16 bits", frame);
    frame = 0;
  }
  Buffer r = newBuffer();
  bufferWriteActionU16(r, SWFACTION_GOTOFRAME, frame);
  return r;
}

Buffer buildStringAction(int opcode, char *s) {
  s = checkedPayload(s, 1, "action string");
  Buffer r = newBuffer();
  bufferWriteActionString(r, opcode, s);
  free(s);
  return r;
}

Buffer buildGotoExpr(Buffer e, int play) {
  bufferWriteActionU8(e, SWFACTION_GOTOEXPRESSION, play ? 1 : 0);
  return e;
}

Buffer buildCallFrame(Buffer e) {
  bufferWriteActionHeader(e, SWFACTION_CALLFRAME, 0);
  return e;
}

Buffer buildStartDrag(Buffer target, Buffer lock) {
  Buffer r = pushName(tulo::dupString("0"));
  return buildOp(join(join(r, lock), target), SWFACTION_STARTDRAGMOVIE);
}

Buffer buildStartDragRect(Buffer target, Buffer lock, Buffer a3, Buffer a4, Buffer a5, Buffer a6) {
  // The rectangle's arguments go in the order 3, 5, 4, 6.
  Buffer r = join(join(join(a3, a5), a4), a6);
  r = join(r, pushName(tulo::dupString("1")));
  return buildOp(join(join(r, lock), target), SWFACTION_STARTDRAGMOVIE);
}

}  // namespace codegen
