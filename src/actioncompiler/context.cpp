// context.cpp -- the script compiler's working state and its one reset.
#include "actioncompiler/context.h"

#include <cstdlib>

#include "actioncompiler/lexcommon.h"
#include "tulo.h"

CompilerContext gCompilerContext = {};

namespace {
CompilerContext &gContext = gCompilerContext;
}  // namespace

void compilerResetState(void) {
  CompilerContext &c = gContext;
  for (int i = 0; i < c.pool.count; ++i) free(c.pool.entries[i]);
  c.pool.count = 0;
  c.pool.bytes = 0;  // the entries array keeps its capacity
  c.contexts.count = 0;
  c.errors = 0;
  compilerClearLabels();
  destroyBuffer(c.asmBuffer);
  destroyBuffer(c.functions);
  destroyBuffer(c.statements);
  c.asmBuffer = c.functions = c.statements = nullptr;
  for (int i = 0; i < c.declarations.count; ++i) destroyBuffer(c.declarations.stack[i]);
  c.declarations.count = 0;  // the stack keeps its capacity
  free(c.literal.text);
  c.literal = {};
  free(c.stringLiteral.text);
  c.stringLiteral = {};
  destroyBuffer(c.statementForm.code);
  c.statementForm = {};
  c.caseEnding = {};
  c.lastBreak = nullptr;
  lexReleaseSources();
  free(c.ends.open);
  free(c.ends.questions);
  free(c.ends.pending.str);
  c.ends = {};
  c.reportError = nullptr;
  // The scanner's buffers; the next scan starts in the INITIAL condition.
  if (c.releaseScanner) c.releaseScanner();
  c.releaseScanner = nullptr;
  c.compiling = false;
  compilerReleaseSpareBuffers();  // last: the buffers destroyed above went there
}

void compilerClearLabels() {
  CompilerContext::Labels &l = gContext.labels;
  for (int i = 0; i < l.count; ++i) {
    free(l.table[i].name);
    l.table[i].name = nullptr;
  }
  l.count = 0;
  l.position = 0;
}

SWFMsgFunc compilerError(void) {
  ++gContext.errors;
  return SWF_error;
}

int compilerErrorCount(void) { return gContext.errors; }

void compilerScriptError(const char *msg) {
  if (gContext.reportError) gContext.reportError(msg);
  else compilerError()("%s", msg);
}
