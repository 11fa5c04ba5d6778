#include "shapes.hpp"

#include <cstdlib>
#include <cstring>

#include "blocks/dbl.h"
#include "blocks/shape.h"

namespace tulotest {

std::string recordStreamHex(SWFShape shape) {
  shape->character.block.type = static_cast<SWFBlocktype>(0);
  SWFShape_end(shape);
  return outputHex(SWFShape_getOutput(shape));
}

SWFBitmap makeBitmap(int width, int height) {
  dbl_data data{};
  data.length = 4;
  data.hasalpha = 0;
  data.format = 5;
  data.width = static_cast<unsigned short>(width);
  data.height = static_cast<unsigned short>(height);
  data.data = static_cast<byte *>(std::malloc(4));
  std::memset(data.data, 0, 4);
  return reinterpret_cast<SWFBitmap>(newSWFDBLBitmapData_fromData(&data));
}

SWFBitmap makeSolidBitmap(int width, int height, uint32_t argb) {
  // Format 5: one 32-bit pixel per entry, A R G B.
  std::vector<unsigned char> raw;
  for (int i = 0; i < width * height; ++i)
    for (int shift : {24, 16, 8, 0}) raw.push_back(static_cast<unsigned char>(argb >> shift));
  dbl_data data{};
  data.hasalpha = 0;
  data.format = 5;
  data.width = static_cast<unsigned short>(width);
  data.height = static_cast<unsigned short>(height);
  compressDBLData(&data, raw.data(), raw.size());
  return reinterpret_cast<SWFBitmap>(newSWFDBLBitmapData_fromData(&data));
}

std::vector<Tag> tagsIn(const uint8_t *data, size_t size) {
  std::vector<Tag> tags;
  size_t pos = 0;
  while (pos + 2 <= size) {
    const int head = data[pos] | (data[pos + 1] << 8);
    pos += 2;
    size_t length = head & 0x3F;
    if (length == 0x3F) {
      if (pos + 4 > size) break;
      length = data[pos] | (data[pos + 1] << 8) | (data[pos + 2] << 16) |
               (size_t(data[pos + 3]) << 24);
      pos += 4;
    }
    if (pos + length > size) break;
    tags.push_back({head >> 6, Bytes(data + pos, data + pos + length)});
    pos += length;
  }
  return tags;
}

std::vector<Tag> fileTags(const Bytes &swf) {
  if (swf.size() < 9) return {};
  // After the 8-byte prefix: RECT (5-bit width, four fields), rate, count.
  const int nBits = swf[8] >> 3;
  const size_t rectBytes = (5 + 4 * nBits + 7) / 8;
  const size_t start = 8 + rectBytes + 4;
  if (start > swf.size()) return {};
  return tagsIn(swf.data() + start, swf.size() - start);
}

std::vector<int> codesOf(const std::vector<Tag> &tags) {
  std::vector<int> codes;
  for (const Tag &t : tags) codes.push_back(t.code);
  return codes;
}

}  // namespace tulotest
