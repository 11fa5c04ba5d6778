// shapes.hpp -- small helpers for the shape, morph and clip tests.
#ifndef TULO_TEST_SHAPES_HPP
#define TULO_TEST_SHAPES_HPP

#include <memory>
#include <string>
#include <vector>

#include "testutil.hpp"

namespace tulotest {

struct ShapeDeleter { void operator()(SWFShape s) const { destroySWFShape(s); } };
using ShapePtr = std::unique_ptr<std::remove_pointer_t<SWFShape>, ShapeDeleter>;

// The shape's record stream alone (index-width byte, records, end record),
// as the inner shapes of a morph produce it: block type 0 drops the header.
std::string recordStreamHex(SWFShape shape);

// One edge of a shape record stream, in absolute twips: a straight edge from
// (x0, y0) to (x1, y1), or a quadratic curve through the control (cx, cy).
struct Edge {
  bool curve;
  int64_t x0, y0, cx, cy, x1, y1;
};
// The edges of a record stream as recordStreamHex gives it (index-width
// byte, records, end record), read with the format's own rules; moves set
// the pen, which starts at (0, 0).
std::vector<Edge> decodeEdges(const Bytes &stream);

// A lossless bitmap of the given size in pixels (one 32-bit pixel of data,
// enough for the tag; the size is what the shape code reads).
SWFBitmap makeBitmap(int width, int height);
// A lossless bitmap of that size in one colour, its pixels zlib-compressed
// as the format wants (players and tulo-dump read it).
SWFBitmap makeSolidBitmap(int width, int height, uint32_t argb);

// One tag of a file or of a sprite body.
struct Tag {
  int code;
  Bytes body;
};
// The tags of an uncompressed SWF file, after the header, in order.
std::vector<Tag> fileTags(const Bytes &swf);
// The tags in a byte run that holds nothing but tags (a sprite body after
// its id and frame count).
std::vector<Tag> tagsIn(const uint8_t *data, size_t size);
// The tag codes alone.
std::vector<int> codesOf(const std::vector<Tag> &tags);

}  // namespace tulotest

#endif
