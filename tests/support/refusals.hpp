// refusals.hpp -- the values the library refuses to draw or transform with,
// and the messages it reports for them and for changes of written blocks.
#ifndef TULO_TEST_REFUSALS_HPP
#define TULO_TEST_REFUSALS_HPP

#include <string>

namespace tulotest {

// NaN, the two infinities, and a finite value far beyond every range.
struct BadValue {
  const char *name;
  float value;
};
extern const BadValue kBadValues[4];

// The message of `operation` refusing v: "<operation>: a value is not a
// finite number; the call is ignored" for the non-finite values, and
// "<operation>: <beyondRange>; the call is ignored" for the finite one.
std::string refusal(const std::string &operation, const BadValue &v, const std::string &beyondRange);

// What the operations of a coordinate say beyond the int range of twips.
constexpr char kBeyondTwips[] = "a value is beyond the twip range";

// The warning of an operation on a completed block.
std::string frozenWarning(const std::string &operation);

}  // namespace tulotest

#endif
