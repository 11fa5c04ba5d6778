/*
 * Compiles one script twice in a row and compares the two results, so that state the first run
 * leaves behind shows as a difference.
 */
#include "compilecheck.hpp"

#include "fuzzcheck.hpp"

namespace fuzzcheck {

void checkCompile(const std::string &script) {
  std::vector<uint8_t> bodies[2];
  bool compiled[2];
  for (int i = 0; i < 2; ++i) {
    SWFAction action = compileSWFActionCode(script.c_str());
    compiled[i] = action != nullptr;
    if (action) {
      bodies[i] = actionBytes(action);
      destroySWFAction(action);
    }
  }
  if (compiled[0] != compiled[1]) fail("the script compiles once and not the second time");
  // Both runs gave no action, so there are no bytes to check.
  if (!compiled[0]) return;
  if (bodies[0] != bodies[1]) fail("the script compiles to different bytes the second time");
  checkActionBody(bodies[0].data(), bodies[0].size(), "compiled script");
}

}  // namespace fuzzcheck
