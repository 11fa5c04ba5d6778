/*
 * Holds the values the library must refuse and composes the messages expected for them, so that
 * tests need not spell out the wording.
 */
#include "refusals.hpp"

#include <cmath>
#include <limits>

namespace tulotest {

const BadValue kBadValues[4] = {
    {"NaN", std::numeric_limits<float>::quiet_NaN()},
    {"+inf", std::numeric_limits<float>::infinity()},
    {"-inf", -std::numeric_limits<float>::infinity()},
    {"1e30", 1e30f},
};

std::string refusal(const std::string &operation, const BadValue &v, const std::string &beyondRange) {
  // 1e30 fits in a float and counts as finite, so it alone gets beyondRange.
  const std::string reason = std::isfinite(v.value) ? beyondRange : "a value is not a finite number";
  return operation + ": " + reason + "; the call is ignored";
}

std::string frozenWarning(const std::string &operation) {
  return operation + ": the block was already written; the change is ignored";
}

}  // namespace tulotest
