// compiletest.hpp -- helpers of the script compiler's tests.
#ifndef TULO_COMPILETEST_HPP
#define TULO_COMPILETEST_HPP

#include <string>

#include "testutil.hpp"

namespace tulotest {

// The body of the DoAction block compiled from script, as hex, or "null"
// when the compilation failed.
inline std::string compileHex(const char *script) {
  SWFAction action = compileSWFActionCode(script);
  if (!action) return "null";
  std::string h = outputHex(SWFOutputBlock_getOutput(action));
  destroySWFAction(action);
  return h;
}

// The same with pooling off, so that names are written inline.
inline std::string compileInlineHex(const char *script) {
  Tulo_useConstants(0);
  std::string h = compileHex(script);
  Tulo_useConstants(1);
  return h;
}

}  // namespace tulotest

#endif
