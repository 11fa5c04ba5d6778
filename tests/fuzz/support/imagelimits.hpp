// imagelimits.hpp -- keeps the image fuzz targets fast.
#ifndef TULO_IMAGELIMITS_HPP
#define TULO_IMAGELIMITS_HPP

#include <cstddef>
#include <cstdint>

namespace fuzzlimits {

// Images may declare up to millions of pixels, which the converters then
// allocate and compress: slow, not wrong (the unit tests check the limits).
// Such inputs are left out so that the fuzzer spends its time elsewhere:
// a GIF whose screen or any image descriptor, or a PNG whose header,
// declares more than a million pixels.
bool declaresHugeImage(const uint8_t *data, size_t size);

}  // namespace fuzzlimits

#endif
