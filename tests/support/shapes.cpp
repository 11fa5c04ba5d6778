#include "shapes.hpp"

#include <cstdlib>
#include <cstring>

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

}  // namespace tulotest
