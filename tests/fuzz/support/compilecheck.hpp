// compilecheck.hpp -- the oracle of the compiler targets.
#ifndef TULO_COMPILECHECK_HPP
#define TULO_COMPILECHECK_HPP

#include <string>

namespace fuzzcheck {

// Compiles the script twice under the current settings: either both give
// no action, or both give the same bytes, which pass checkActionBody.
// Reports must return (quietHandlers).
void checkCompile(const std::string &script);

}  // namespace fuzzcheck

#endif
