// compileaction.cpp -- the script compiler's entry: picks the dialect,
// compiles and wraps the bytecode in a DoAction block.
#include <cstring>

#include "actioncompiler/swf4compiler.h"
#include "actioncompiler/swf5compiler.h"
#include "blocks/action.h"
#include "tulo.h"

namespace {

// The SWF4 dialect's version setting.
constexpr int kSWF4Version = 4;

// A dialect: its scanner's set-up and its parser.
struct Dialect {
  void (*parseInit)(const char *script, int debug);
  int (*parse)(void *result);
};

// Compiles script with the dialect, from a clean working state and back to
// one.  Returns the program's code, or null after any error reported while
// the script compiled: the grammars go on after the errors their builders
// report (an oversized body, a stray break), and the stand-ins that keep
// the parse going are not what the script says.
Buffer compileScript(const Dialect &dialect, const char *script) {
  compilerResetState();
  dialect.parseInit(script, 0);
  Buffer program = nullptr;
  int failed = dialect.parse(&program);
  if (!failed && compilerErrorCount() > 0) failed = 1;
  // After an error the parser has released its own values; the reset
  // releases the parts the builders had collected.
  compilerResetState();
  if (failed) {
    destroyBuffer(program);
    return nullptr;
  }
  return program;
}

}  // namespace

SWFAction compileSWFActionCode(const char *script) {
  if (!script) {
    SWF_error("compileSWFActionCode: no script given");
    return nullptr;
  }
  static_assert(int{SWF4_MAX_SCRIPT} == int{SWF5_MAX_SCRIPT}, "one limit for both scanners");
  if (std::strlen(script) > static_cast<size_t>(SWF5_MAX_SCRIPT)) {
    SWF_error("compileSWFActionCode: the script is longer than %d bytes", SWF5_MAX_SCRIPT);
    return nullptr;
  }
  const Dialect swf4 = {swf4ParseInit, swf4parse};
  const Dialect swf5 = {swf5ParseInit, swf5parse};
  Buffer code = compileScript(SWF_versionNum == kSWF4Version ? swf4 : swf5, script);
  if (!code) return nullptr;
  SWFOutput out = newSWFOutput();
  for (const byte *p = code->buffer; p < code->pos; ++p) SWFOutput_writeUInt8(out, *p);
  destroyBuffer(code);
  SWFOutput_writeUInt8(out, SWFACTION_END);
  return newSWFAction_fromOutput(out);
}
