// dbl.cpp -- the two lossless bitmap characters (DefineBitsLossless and
// DefineBitsLossless2): the DBL bitmap, whose payload is a ready-made tag
// body copied from its DBL file when it is written, and the bitmap built
// from converted pixel data, which owns its compressed bytes.
//
// DBL file layout:
//   0  "DB"
//   2  'L' (2-byte length) or 'l' (4-byte length)
//   3  type: 1 DefineBitsLossless, 2 DefineBitsLossless2
//   4  payload length n, big-endian
//   6 or 8: n payload bytes, the tag body without the character id:
//      format UI8, width UI16, height UI16, [format 3: table size - 1 UI8],
//      zlib-compressed colour table and pixels
#include "blocks/dbl.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cassert>

#include <algorithm>
#include <climits>

#include "blocks/deflate.h"
#include "blocks/input.h"
#include "blocks/method.h"
#include "tulo.h"

namespace {

constexpr int kDblTypeLossless = 1;
constexpr int kDblTypeLossless2 = 2;
constexpr int kIdSize = 2;           // the character id in front of the body
constexpr int kBodyHeaderSize = 5;   // format, width, height
constexpr int kColorMapped = 3;      // format with a colour-table size byte

SWFDBLBitmap asDBLBitmap(SWFBlock b) {
  assert(b->type == SWF_DEFINELOSSLESS || b->type == SWF_DEFINELOSSLESS2);
  return reinterpret_cast<SWFDBLBitmap>(b);
}

SWFDBLBitmapData asDBLBitmapData(SWFBlock b) {
  assert(b->type == SWF_DEFINELOSSLESS || b->type == SWF_DEFINELOSSLESS2);
  return reinterpret_cast<SWFDBLBitmapData>(b);
}

void destroyDBLBitmap(SWFBlock b) { destroySWFCharacter(reinterpret_cast<SWFCharacter>(b)); }

void setPixelBounds(SWFCharacter c, int width, int height) {
  c->bounds = newSWFRect(0, width, 0, height);
}

// Releases a DBL bitmap that could not be read: a half-read header would
// make a tag the player misreads (type 0 is the end tag).
SWFDBLBitmap failDBL(SWFDBLBitmap dbl) {
  destroySWFCharacter(reinterpret_cast<SWFCharacter>(dbl));
  return nullptr;
}

}  // namespace

SWFDBLBitmap newSWFDBLBitmap_fromInput(SWFInput input) {
  SWFDBLBitmap dbl = tulo::newRecord<SWFDBLBitmap_s>();
  SWFCharacter c = &dbl->character;
  SWFCharacterInit(c);
  c->id = SWFCharacter_nextID();
  c->block.writeBlock = writeSWFDBLBitmapToMethod;
  c->block.complete = completeSWFDBLBitmap;
  c->block.dtor = destroyDBLBitmap;
  dbl->input = input;

  const int d = SWFInput_getChar(input);
  const int b = SWFInput_getChar(input);
  const int sizeLetter = SWFInput_getChar(input);
  if (d != 'D' || b != 'B' || (sizeLetter != 'L' && sizeLetter != 'l')) {
    SWF_error("File is not a DBL file!");
    return failDBL(dbl);
  }

  const int type = SWFInput_getChar(input);
  if (type == kDblTypeLossless) {
    c->block.type = SWF_DEFINELOSSLESS;
  } else if (type == kDblTypeLossless2) {
    c->block.type = SWF_DEFINELOSSLESS2;
  } else {
    SWF_error("Unexpected DBL type byte!");
    return failDBL(dbl);
  }

  const unsigned long n = sizeLetter == 'l' ? SWFInput_getUInt32_BE(input)
                                            : static_cast<unsigned long>(SWFInput_getUInt16_BE(input));
  // The writer sends exactly n bytes after the id: the payload must be in
  // the file, or the tag's length would not match its body.
  const long available = static_cast<long>(SWFInput_length(input)) - SWFInput_tell(input);
  if (SWFInput_eof(input) || available < 0 || n > static_cast<unsigned long>(available) ||
      n < static_cast<unsigned long>(kBodyHeaderSize)) {
    SWF_error("DBL payload is shorter than its length field!");
    return failDBL(dbl);
  }
  c->block.length = static_cast<int>(n) + kIdSize;

  SWFInput_getChar(input);  // format
  const int width = SWFInput_getUInt16(input);
  const int height = SWFInput_getUInt16(input);
  SWFInput_seek(input, -kBodyHeaderSize, 1);
  dbl->payload = SWFInput_tell(input);
  setPixelBounds(c, width, height);
  return dbl;
}

SWFDBLBitmap newSWFDBLBitmap(FILE *f) {
  SWFInput input = newSWFInput_file(f);
  SWFDBLBitmap dbl = newSWFDBLBitmap_fromInput(input);
  if (!dbl) {
    destroySWFInput(input);
    return nullptr;
  }
  dbl->character.block.dtor = destroySWFDBLBitmap_andInputs;
  return dbl;
}

SWFDBLBitmapData newSWFDBLBitmapData_fromData(dblData data) {
  SWFDBLBitmapData bitmap = tulo::newRecord<SWFDBLBitmapData_s>();
  SWFCharacter c = &bitmap->character;
  SWFCharacterInit(c);
  c->id = SWFCharacter_nextID();
  c->block.type = data->hasalpha ? SWF_DEFINELOSSLESS2 : SWF_DEFINELOSSLESS;
  c->block.writeBlock = writeSWFDBLBitmapDataToMethod;
  c->block.complete = completeSWFDBLBitmap;
  c->block.dtor = destroySWFDBLBitmapData;

  bitmap->width = data->width;
  bitmap->height = data->height;
  bitmap->format = data->format;
  bitmap->format2 = data->format2;
  bitmap->data = data->data;
  bitmap->length = data->length;
  // id, format, width, height and, for a colour-mapped image, the table size
  c->block.length = data->length + kIdSize + kBodyHeaderSize + (data->format == kColorMapped ? 1 : 0);
  setPixelBounds(c, data->width, data->height);
  return bitmap;
}

int completeSWFDBLBitmap(SWFBlock block) { return block->length; }

void writeSWFDBLBitmapToMethod(SWFBlock block, SWFByteOutputMethod method, void *data) {
  SWFDBLBitmap dbl = asDBLBitmap(block);
  methodWriteUInt16(dbl->character.id, method, data);
  // The payload was measured at creation; should the input end early after
  // all, the body is filled up with zeros so that the tag keeps its length.
  // Each write starts from the payload again: a movie saved twice, or a
  // second movie showing the bitmap, gets the same bytes.
  tulo::AlreadyCompressed packed(method, data);
  tulo::copyInputBytes(dbl->input, dbl->payload, block->length - kIdSize, method, data);
}

void destroySWFDBLBitmap_andInputs(SWFBlock block) {
  SWFDBLBitmap dbl = asDBLBitmap(block);
  destroySWFInput(dbl->input);
  destroySWFCharacter(reinterpret_cast<SWFCharacter>(dbl));
}

void writeSWFDBLBitmapDataToMethod(SWFBlock block, SWFByteOutputMethod method, void *data) {
  SWFDBLBitmapData bitmap = asDBLBitmapData(block);
  const int id = bitmap->character.id;
  const unsigned char fields[kIdSize + kBodyHeaderSize + 1] = {
      static_cast<unsigned char>(id & 0xff),            static_cast<unsigned char>((id >> 8) & 0xff),
      static_cast<unsigned char>(bitmap->format & 0xff), static_cast<unsigned char>(bitmap->width & 0xff),
      static_cast<unsigned char>((bitmap->width >> 8) & 0xff), static_cast<unsigned char>(bitmap->height & 0xff),
      static_cast<unsigned char>((bitmap->height >> 8) & 0xff), static_cast<unsigned char>(bitmap->format2 & 0xff)};
  tulo::sendBytes(method, data, fields, sizeof fields - (bitmap->format == kColorMapped ? 0 : 1));
  tulo::AlreadyCompressed packed(method, data);
  if (bitmap->length > 0) tulo::sendBytes(method, data, bitmap->data, static_cast<size_t>(bitmap->length));
}

void destroySWFDBLBitmapData(SWFBlock block) {
  SWFDBLBitmapData bitmap = asDBLBitmapData(block);
  free(bitmap->data);
  destroySWFCharacter(reinterpret_cast<SWFCharacter>(bitmap));
}

namespace {
// zlib's worst case: 1.01 times the input plus 12 bytes, or compressBound
// where that is larger (small inputs).
uLong compressedBound(unsigned long size) {
  return std::max<uLong>(static_cast<uLong>(size * 1.01 + 12), compressBound(size));
}
constexpr uLong kMaxCompressed = INT_MAX - 16;  // room for the tag fields
}  // namespace

int dblDataFits(unsigned long size) { return compressedBound(size) <= kMaxCompressed; }

namespace {
// A few bytes of PNG or GIF header can declare 65535 x 65535 pixels, which
// the decoders would allocate before reading any.  The limit is what
// players show at most (4096 x 4096 and its equal in pixels).
constexpr unsigned long long kMaxPixels = 1ull << 24;
}  // namespace

int dblPixelsFit(unsigned long width, unsigned long height) {
  return static_cast<unsigned long long>(width) * height <= kMaxPixels;
}

int compressDBLData(dblData result, const unsigned char *raw, unsigned long size) {
  result->data = nullptr;
  result->length = 0;
  if (!dblDataFits(size)) return 0;
  // In pieces, so that no buffer of the worst case's size stands beside the
  // pixels of a large image.
  size_t length = 0;
  unsigned char *out = tulo::zlibCompressInPieces(raw, size, Z_BEST_COMPRESSION, &length);
  if (!out) return 0;
  if (length > kMaxCompressed) {
    free(out);
    return 0;
  }
  // The storage beyond the stream goes back.
  auto *fitted = static_cast<unsigned char *>(realloc(out, length));
  result->data = fitted ? fitted : out;
  result->length = static_cast<int>(length);
  return 1;
}

namespace tulo {

// Levels keep zlib's numbers: libdeflate's 0 to 9 correspond to them (its
// 10 to 12, slower still, are not used).  Its streams are not zlib's bytes
// but inflate to the same data; at level 9 they come out a little shorter.
size_t zlibCompress(unsigned char *out, size_t room, const unsigned char *in, size_t n, int level) {
  libdeflate_compressor *c = libdeflate_alloc_compressor(std::clamp(level, 0, 9));
  if (!c) return 0;
  const size_t length = libdeflate_zlib_compress(c, in, n, out, room);
  libdeflate_free_compressor(c);
  return length;
}

size_t zlibBound(size_t n) {
  // The bound does not depend on the level when no compressor is given.
  return libdeflate_zlib_compress_bound(nullptr, n);
}

}  // namespace tulo
