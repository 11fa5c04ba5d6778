// build4.cpp -- the builders of the SWF4 dialect's own constructs: the
// three-part for, frame-load tests, tellTarget, clip properties, variables
// addressed by path, and the assignments of a player whose values are all
// strings.  Every pushed value is a push action of its own under the SWF4
// setting.  Where a name is needed twice inside an expression (++l, l = e)
// the code copies it with Dup (0x4C), an action of the SWF5 format that
// players run in version-4 movies as well.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "actioncompiler/build.h"
#include "actioncompiler/context.h"
#include "tulo.h"

namespace codegen {

namespace {

constexpr unsigned long kMaxFrameIndex = 0xFFFF;  // a UI16 frame field

CompilerContext::Literal &literal() { return compilerContext().literal; }

Buffer pushText(const char *s) { return pushName(tulo::dupString(s)); }

// The frame number of a number literal: its integer part, which must fit
// the 16-bit frame field.
int frameNumber(char *number) {
  const unsigned long n = strtoul(number, nullptr, 10);  // saturates, never wraps
  int frame = static_cast<int>(n);
  if (n > kMaxFrameIndex) {
    compilerError()("frame number %s does not fit in 16 bits", number);
    frame = 0;
  }
  free(number);
  return frame;
}

// push sprite, SetProperty's number for the property.
Buffer setPropertyTarget(const char *sprite, char *property) {
  Buffer r = pushText(sprite);
  bufferWriteSetProperty(r, property);
  return r;
}

// push sprite, GetProperty's index for the property, GetProperty.
Buffer readProperty(const char *sprite, char *property) {
  Buffer r = pushText(sprite);
  bufferWriteGetProperty(r, property);
  bufferWriteOp(r, SWFACTION_GETPROPERTY);
  return r;
}

// L, L, GetVariable, push "1", opcode, SetVariable: l changed by one.
Buffer changeByOne(Buffer l, int opcode) {
  Buffer r = copyOf(l);
  r = join(r, l);
  bufferWriteOp(r, SWFACTION_GETVARIABLE);
  r = join(r, pushText("1"));
  bufferWriteOp(r, opcode);
  bufferWriteOp(r, SWFACTION_SETVARIABLE);
  return r;
}

}  // namespace

// --- program and statements --------------------------------------------------------

void buildProgram4(void *result, Buffer code) {
  Buffer out = orNew(code);
  // A break or continue outside any loop (already reported) ends the script.
  bufferResolveJumpsTo(out, bufferLength(out), bufferLength(out));
  *static_cast<Buffer *>(result) = out;
}

Buffer buildFor4(Buffer init, Buffer cond, Buffer update, Buffer s) {
  delctx(CTX_LOOP);
  // continue runs the update and then the test, as in the SWF5 for.
  if (s) bufferResolveJumpsTo(s, bufferLength(s), -1);
  Buffer r = nullptr;
  if (cond) {
    r = cond;
    bufferWriteOp(r, SWFACTION_LOGICALNOT);
    bufferWriteBranch(r, SWFACTION_BRANCHIFTRUE,
                      bufferLength(s) + bufferLength(update) + BRANCH_ACTION_SIZE);
  }
  r = orNew(join(join(r, s), update));
  bufferWriteBranchTo(r, SWFACTION_BRANCHALWAYS, 0);
  bufferResolveJumps(r);
  return join(init, r);
}

Buffer waitForFrame(char *number) {
  const int frame = frameNumber(number);
  Buffer r = newBuffer();
  bufferWriteActionHeader(r, SWFACTION_WAITFORFRAME, 3);
  bufferWriteS16(r, frame);
  bufferWriteU8(r, 1);  // skip count
  return r;
}

Buffer waitForFrameExpr(Buffer e) {
  bufferWriteActionU8(e, SWFACTION_WAITFORFRAMEEXPRESSION, 1);  // skip count
  return e;
}

// The wait skips the branch after it when the frame is not loaded yet.
Buffer buildIfFrameLoaded(Buffer wait, Buffer s) {
  bufferWriteBranch(wait, SWFACTION_BRANCHALWAYS, BRANCH_ACTION_SIZE);
  bufferWriteBranch(wait, SWFACTION_BRANCHALWAYS, bufferLength(s));
  return join(wait, s);
}

Buffer buildIfFrameLoadedElse(Buffer wait, Buffer s1, Buffer s2) {
  bufferWriteBranch(wait, SWFACTION_BRANCHALWAYS, bufferLength(s2) + BRANCH_ACTION_SIZE);
  wait = join(wait, s2);
  bufferWriteBranch(wait, SWFACTION_BRANCHALWAYS, bufferLength(s1));
  return join(wait, s1);
}

Buffer buildIfNotFrameLoaded(Buffer wait, Buffer s) {
  bufferWriteBranch(wait, SWFACTION_BRANCHALWAYS, bufferLength(s));
  return join(wait, s);
}

Buffer buildWhileNotFrameLoaded(Buffer wait, Buffer s) {
  delctx(CTX_LOOP);
  bufferWriteBranch(wait, SWFACTION_BRANCHALWAYS, bufferLength(s) + BRANCH_ACTION_SIZE);
  wait = join(wait, s);
  bufferWriteBranchTo(wait, SWFACTION_BRANCHALWAYS, 0);
  bufferResolveJumps(wait);
  return wait;
}

// The statement runs with the clip as target; SetTarget "" goes back to
// the timeline the action belongs to.
Buffer buildTellTarget(char *path, Buffer s) {
  Buffer r = join(buildStringAction(SWFACTION_SETTARGET, path), s);
  bufferWriteActionString(r, SWFACTION_SETTARGET, "");
  return r;
}

Buffer buildTellTargetExpr(Buffer e, Buffer s) {
  Buffer r = join(buildOp(e, SWFACTION_SETTARGETEXPRESSION), s);
  bufferWriteActionString(r, SWFACTION_SETTARGET, "");
  return r;
}

Buffer buildCallFrameName(char *name) { return buildCallFrame(pushName(name)); }

Buffer buildDuplicateClip4(Buffer a, Buffer b, Buffer c) {
  Buffer r = join(join(a, b), c);
  // The depth of a duplicate is offset by 16384, pushed as a float.
  bufferWriteWTHITProperty(r);
  bufferWriteOp(r, SWFACTION_ADD);
  bufferWriteOp(r, SWFACTION_DUPLICATECLIP);
  return r;
}

Buffer buildGotoFrameNumber(char *number) { return buildGotoFrame(frameNumber(number)); }

// --- expressions --------------------------------------------------------------

char *variablePath(char *sprite, char *name) {
  return stringConcat(stringConcat(sprite, tulo::dupString(":")), name);
}

Buffer numberLiteral(char *text) {
  Buffer b = pushText(text);
  CompilerContext::Literal &lit = literal();
  free(lit.text);
  lit = {b, bufferLength(b), false, 0, 0.0, text};
  return b;
}

Buffer buildNegate4(Buffer a) {
  CompilerContext::Literal &lit = literal();
  if (a && a == lit.buffer && bufferLength(a) == lit.length && lit.text &&
      bufferFirstPushType(a) == PUSH_STRING) {
    destroyBuffer(a);
    lit.buffer = nullptr;
    char *negated = stringConcat(tulo::dupString("-"), lit.text);
    lit.text = nullptr;
    return pushName(negated);
  }
  a = join(a, pushText("-1"));
  bufferWriteOp(a, SWFACTION_MULTIPLY);
  return a;
}

Buffer buildGetVariable(char *name) { return buildOp(pushName(name), SWFACTION_GETVARIABLE); }

Buffer buildGetProperty(Buffer target, char *property) {
  bufferWriteGetProperty(target, property);
  free(property);
  bufferWriteOp(target, SWFACTION_GETPROPERTY);
  return target;
}

Buffer buildPropertyRead(char *sprite, char *property) {
  Buffer r = readProperty(sprite, property);
  free(sprite);
  free(property);
  return r;
}

// push s, GP(p), push s, SP(p), s.p changed by one, GetProperty: the new
// value stays on the stack.
Buffer buildPropertyIncDecExpr(char *sprite, char *property, int opcode) {
  Buffer r = pushText(sprite);
  bufferWriteGetProperty(r, property);
  r = join(r, buildPropertyIncDecStmt(sprite, property, opcode));
  bufferWriteOp(r, SWFACTION_GETPROPERTY);
  return r;
}

Buffer buildPropertyIncDecStmt(char *sprite, char *property, int opcode) {
  Buffer r = join(setPropertyTarget(sprite, property), readProperty(sprite, property));
  r = join(r, pushText("1"));
  bufferWriteOp(r, opcode);
  bufferWriteOp(r, SWFACTION_SETPROPERTY);
  free(sprite);
  free(property);
  return r;
}

// L, Dup, Dup, GetVariable, push "1", opcode, SetVariable, GetVariable.
Buffer buildIncDecExpr4(Buffer l, int opcode) {
  bufferWriteOp(l, SWFACTION_DUP);
  bufferWriteOp(l, SWFACTION_DUP);
  bufferWriteOp(l, SWFACTION_GETVARIABLE);
  l = join(l, pushText("1"));
  bufferWriteOp(l, opcode);
  bufferWriteOp(l, SWFACTION_SETVARIABLE);
  bufferWriteOp(l, SWFACTION_GETVARIABLE);
  return l;
}

Buffer buildIncDecStmt4(Buffer l, int opcode) { return changeByOne(l, opcode); }

// L, Dup, E, SetVariable, GetVariable: SetVariable takes the value and then
// the name, so the name is copied below them and read back.
Buffer buildAssignExpr4(Buffer l, Buffer e) {
  bufferWriteOp(l, SWFACTION_DUP);
  l = join(l, e);
  bufferWriteOp(l, SWFACTION_SETVARIABLE);
  bufferWriteOp(l, SWFACTION_GETVARIABLE);
  return l;
}

Buffer buildUpdateStmt4(Buffer l, int opcode, Buffer e) {
  Buffer r = copyOf(l);
  r = join(r, l);
  bufferWriteOp(r, SWFACTION_GETVARIABLE);
  r = join(r, e);
  bufferWriteOp(r, opcode);
  bufferWriteOp(r, SWFACTION_SETVARIABLE);
  return r;
}

Buffer buildSetProperty(char *sprite, char *property, Buffer e) {
  Buffer r = join(setPropertyTarget(sprite, property), e);
  bufferWriteOp(r, SWFACTION_SETPROPERTY);
  free(sprite);
  free(property);
  return r;
}

Buffer buildPropertyUpdate(char *sprite, char *property, int opcode, Buffer e) {
  Buffer r = join(setPropertyTarget(sprite, property), readProperty(sprite, property));
  r = join(r, e);
  bufferWriteOp(r, opcode);
  bufferWriteOp(r, SWFACTION_SETPROPERTY);
  free(sprite);
  free(property);
  return r;
}

}  // namespace codegen
