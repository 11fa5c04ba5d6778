// context.cpp -- the script compiler's working state and its one reset.
#include "actioncompiler/context.h"

#include <cstdlib>

#include "tulo.h"

namespace {
// One static record, so a compilation's state outlives each call and two compilations cannot
// overlap.
CompilerContext gContext = {};
}  // namespace

CompilerContext &compilerContext() { return gContext; }

// Whatever is freed here is also nulled or counted out, because the reset runs again after the
// compilation and would otherwise free it twice. The byteorder field is left alone.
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
  free(c.literal.text);
  // Only the literal's text is freed; its buffer pointer is dropped without destroying the buffer.
  c.literal = {};
  c.caseEnding = {};
  c.lastBreak = nullptr;
  c.lines.number = 0;
  c.lines.column = 0;
  c.lines.text[0][0] = c.lines.text[1][0] = '\0';
  c.lines.current = c.lines.text[0];
  c.lines.length = 0;
  c.lines.debug = 0;
  c.reportError = nullptr;
  // The scanner's buffers; the next scan starts in the INITIAL condition.
  if (c.releaseScanner) c.releaseScanner();
  c.releaseScanner = nullptr;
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

// Counts when the callback is fetched, not when it is called, so fetch it anew for each report.
SWFMsgFunc compilerError(void) {
  ++gContext.errors;
  return SWF_error;
}

int compilerErrorCount(void) { return gContext.errors; }

void compilerScriptError(const char *msg) {
  // Only the fallback counts the error here; a dialect's routine has to do its own counting, as
  // lexError does.
  if (gContext.reportError) gContext.reportError(msg);
  else compilerError()("%s", msg);
}
