// swfcheck.hpp -- whole-file checks of a written movie, independent of the
// library's writer: tulo-dump reads every tag (lengths, records, clip
// actions, nested sprite tags), and the character check below follows the
// ids.
#ifndef TULO_SWFCHECK_HPP
#define TULO_SWFCHECK_HPP

#include <gtest/gtest.h>

#include "testutil.hpp"

namespace tulotest {

// Success when the uncompressed file is well formed for tulo-dump (exit 0,
// no warning), every character id is defined once (by its definition tag or
// an ImportAssets tag), and every placement, in the file or in a sprite, and
// every export names an id defined before it (before the sprite for the tags
// inside one), as do the records of a button and the button and sounds of a
// button sound tag (which no sprite holds).  The message says what is wrong.
::testing::AssertionResult wellFormedMovie(const Bytes &swf);

}  // namespace tulotest

#endif
