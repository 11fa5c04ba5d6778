// compileaction.cpp -- the script compiler's entry: picks the dialect,
// compiles and wraps the bytecode in a DoAction block.
#include <cstring>

#include "actioncompiler/swf5compiler.h"
#include "blocks/action.h"
#include "tulo.h"

namespace {
// The SWF4 dialect's version setting.
constexpr int kSWF4Version = 4;
}

SWFAction compileSWFActionCode(const char *script) {
  if (!script) {
    SWF_error("compileSWFActionCode: no script given");
    return nullptr;
  }
  if (SWF_versionNum == kSWF4Version) {
    SWF_error("The SWF4 script dialect is not available: cannot compile for SWF version 4");
    return nullptr;
  }
  if (std::strlen(script) > static_cast<size_t>(SWF5_MAX_SCRIPT)) {
    SWF_error("compileSWFActionCode: the script is longer than %d bytes", SWF5_MAX_SCRIPT);
    return nullptr;
  }
  Buffer code = nullptr;
  if (swf5CompileScript(script, &code) != 0) return nullptr;
  SWFOutput out = newSWFOutput();
  if (code) {
    for (const byte *p = code->buffer; p < code->pos; ++p) SWFOutput_writeUInt8(out, *p);
    destroyBuffer(code);
  }
  SWFOutput_writeUInt8(out, SWFACTION_END);
  return newSWFAction_fromOutput(out);
}
