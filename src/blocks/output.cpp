// output.cpp -- SWFOutput, the growable and chainable byte buffer every tag
// body, record and finally the whole file is serialised into.  Bit fields go
// most significant bit first; integers little-endian.
//
// Invariant kept by every capacity check: at least one byte stays free
// beyond what the caller asked for, because the bit writer clears the byte
// after the last one it completes.
#include "blocks/output.h"

#include <climits>
#include <cstdint>
#include <cstring>

#include "blocks/method.h"
#include "tulo.h"

namespace {

constexpr int kDefaultCapacity = 1024;
constexpr int kGrowStep = 1024;
// From this size on a buffer grows by half its size (in whole steps), so
// that a long body is copied a bounded number of times, not once per step.
constexpr int kProportionalFrom = 64 * 1024;

int bytesUsed(SWFOutput out) {
  return static_cast<int>(out->pos - out->buffer) + (out->bitpos > 0 ? 1 : 0);
}

// Sizes are ints: a buffer that would pass INT_MAX bytes cannot exist.
void resize(SWFOutput out, int64_t growth) {
  if (static_cast<int64_t>(out->buffersize) + growth > INT_MAX) tulo::outOfMemory();
  const ptrdiff_t offset = out->pos - out->buffer;
  byte *grown = tulo::growArray(out->buffer, static_cast<size_t>(out->buffersize) + growth);
  out->buffer = grown;
  out->pos = grown + offset;
  out->buffersize += static_cast<int>(growth);
  out->free += static_cast<int>(growth);
}

// Width of an unsigned field for a magnitude: position of the highest set
// bit plus one, 0 for 0.
int bitWidth(uint32_t v) {
  int n = 0;
  while (v) {
    v >>= 1;
    ++n;
  }
  return n;
}

constexpr int kMaxFieldBits = 32;  // a field is at most one int wide

// A width outside 0..32 describes no field: reported, and nothing written.
bool widthInRange(const char *operation, int bits) {
  if (bits >= 0 && bits <= kMaxFieldBits) return true;
  SWF_error("%s: a field of %d bits cannot be written; nothing is written", operation, bits);
  return false;
}

// Appends the low `bits` bits of value (which holds no others), most
// significant first, continuing in the partly filled byte.  Logical shifts
// of the unsigned value: a 32-bit field's sign bit must not spread into the
// bits already in the byte.
void writeField(SWFOutput out, uint32_t value, int bits) {
  int b = out->bitpos;
  if (b == 0) *out->pos = 0;
  SWFOutput_checkSize(out, (b + bits + 7) / 8);
  while (bits > 0) {
    if (b + bits >= 8) {
      *out->pos = static_cast<byte>(*out->pos + ((value >> (b + bits - 8)) & 0xff));
      bits = b + bits - 8;
      ++out->pos;
      *out->pos = 0;
      --out->free;
      b = 0;
    } else {
      *out->pos = static_cast<byte>(*out->pos + ((value << (8 - bits - b)) & 0xff));
      b += bits;
      bits = 0;
    }
  }
  out->bitpos = b;
}

SWFOutput newOutputWithCapacity(int capacity) {
  SWFOutput out = tulo::newRecord<SWFOutput_s>();
  // Not cleared: every writer sets the bytes it reaches (the bit writer
  // clears each byte it starts), as it must for storage added by growing.
  out->buffer = static_cast<byte *>(std::malloc(static_cast<size_t>(capacity > 0 ? capacity : 1)));
  if (!out->buffer) tulo::outOfMemory();
  out->pos = out->buffer;
  out->buffersize = capacity;
  out->free = capacity;
  out->bitpos = 0;
  out->next = nullptr;
  *out->pos = 0;
  return out;
}

}  // namespace

extern "C" {

SWFOutput newSWFOutput(void) { return newOutputWithCapacity(kDefaultCapacity); }

SWFOutput newSizedSWFOutput(int size) {
  if (size >= INT_MAX) tulo::outOfMemory();  // the spare byte would not fit an int
  return newOutputWithCapacity((size > 0 ? size : 0) + 1);
}

void destroySWFOutput(SWFOutput out) {
  while (out) {
    SWFOutput next = out->next;
    free(out->buffer);
    free(out);
    out = next;
  }
}

void SWFOutput_checkSize(SWFOutput out, int bytes) {
  if (out->free > bytes) return;
  const int shortfall = bytes - out->free;  // 0 or more
  int64_t growth = static_cast<int64_t>(kGrowStep) * (shortfall / kGrowStep + 1);
  if (out->buffersize >= kProportionalFrom) {
    const int64_t half = (static_cast<int64_t>(out->buffersize) / 2 + kGrowStep - 1) / kGrowStep * kGrowStep;
    // Near the int limit the least growth that fits is enough.
    if (half > growth && static_cast<int64_t>(out->buffersize) + half <= INT_MAX) growth = half;
  }
  resize(out, growth);
}

void SWFOutput_grow(SWFOutput out) { resize(out, kGrowStep); }

void SWFOutput_setNext(SWFOutput out, SWFOutput next) { out->next = next; }

SWFOutput SWFOutput_getNext(SWFOutput out) { return out->next; }

byte *SWFOutput_getBuffer(SWFOutput out) { return out->buffer; }

byte *SWFOutput_getCurPos(SWFOutput out) { return out->pos; }

int SWFOutput_getLength(SWFOutput out) {
  int length = 0;
  for (; out; out = out->next) length += bytesUsed(out);
  return length;
}

void SWFOutput_truncate(SWFOutput out, int size) {
  SWF_assert(size < out->buffersize);
  if (size >= out->buffersize || size < 0) return;  // the handler returned: keep the buffer intact
  out->pos = out->buffer + size;
  out->free = out->buffersize - size;
}

void SWFOutput_writeToMethod(SWFOutput out, SWFByteOutputMethod method, void *data) {
  // Every node is aligned, not only the first: getLength counts a partly
  // filled byte of any node, and a block's header takes its length from
  // there, so the sink must receive that byte too.
  tulo::sendOutput(out, method, data, SIZE_MAX);
}

void SWFOutput_writeToRunMethod(SWFOutput out, SWFRunOutputMethod method, void *data) {
  tulo::RunSink sink(method, data);
  tulo::sendOutput(out, tulo::RunSink::put, &sink, SIZE_MAX);
}

void SWFOutput_byteAlign(SWFOutput out) {
  if (out->bitpos == 0) return;
  SWFOutput_checkSize(out, 1);
  ++out->pos;
  --out->free;
  out->bitpos = 0;
}

void SWFOutput_writeBits(SWFOutput out, int data, int bits) {
  if (!widthInRange("SWFOutput_writeBits", bits)) return;
  // Unchecked, stray high bits would merge into the fields written before.
  if (bits < kMaxFieldBits && (static_cast<uint32_t>(data) >> bits) != 0) {
    SWF_error("SWFOutput_writeBits: %d does not fit in %d bits; 0 is written", data, bits);
    data = 0;
  }
  writeField(out, static_cast<uint32_t>(data), bits);
}

void SWFOutput_writeSBits(SWFOutput out, int data, int bits) {
  if (!widthInRange("SWFOutput_writeSBits", bits)) return;
  // Unchecked, 2 in a 2-bit field would come out as -2.
  const int64_t limit = int64_t{1} << (bits > 0 ? bits - 1 : 0);
  if (bits < kMaxFieldBits && (bits == 0 ? data != 0 : (data < -limit || data >= limit))) {
    SWF_error("SWFOutput_writeSBits: %d does not fit in %d signed bits; 0 is written", data, bits);
    data = 0;
  }
  // Two's complement: the low bits of the value's 32-bit pattern.
  const uint32_t pattern = static_cast<uint32_t>(data);
  writeField(out, bits < kMaxFieldBits ? pattern & ((uint32_t{1} << bits) - 1) : pattern, bits);
}

int SWFOutput_numBits(int num) { return num <= 0 ? 0 : bitWidth(static_cast<uint32_t>(num)); }

// numSBits gives -1 two bits and -4 four, one more than two's complement
// needs.  Every width in the file follows this rule, so "fixing" it changes
// bytes that stored files and players already agree on.
int SWFOutput_numSBits(int num) {
  const uint32_t magnitude = num < 0 ? 0u - static_cast<uint32_t>(num) : static_cast<uint32_t>(num);
  return bitWidth(magnitude) + 1;
}

void SWFOutput_writeUInt8(SWFOutput out, int data) {
  SWFOutput_byteAlign(out);
  SWFOutput_checkSize(out, 1);
  *out->pos = static_cast<byte>(data & 0xff);
  ++out->pos;
  --out->free;
}

void SWFOutput_writeSInt8(SWFOutput out, int data) { SWFOutput_writeUInt8(out, data < 0 ? data + 256 : data); }

void SWFOutput_writeUInt16(SWFOutput out, int data) {
  SWFOutput_writeUInt8(out, data & 0xff);
  SWFOutput_writeUInt8(out, (data >> 8) & 0xff);
}

void SWFOutput_writeSInt16(SWFOutput out, int data) { SWFOutput_writeUInt16(out, data < 0 ? data + 0x10000 : data); }

void SWFOutput_writeUInt32(SWFOutput out, long data) {
  const uint32_t v = static_cast<uint32_t>(data);
  for (int shift = 0; shift < 32; shift += 8) SWFOutput_writeUInt8(out, static_cast<int>((v >> shift) & 0xff));
}

void SWFOutput_writeSInt32(SWFOutput out, long data) { SWFOutput_writeUInt32(out, data); }

void SWFOutput_writeBuffer(SWFOutput out, char *buffer, int bytes) {
  if (bytes <= 0) return;
  SWFOutput_checkSize(out, bytes);
  std::memcpy(out->pos, buffer, static_cast<size_t>(bytes));
  out->pos += bytes;
  out->free -= bytes;
}

void SWFOutput_writeString(SWFOutput out, const unsigned char *string) {
  SWFOutput_byteAlign(out);
  if (string) {
    for (const unsigned char *p = string; *p; ++p) SWFOutput_writeUInt8(out, *p);
  }
  SWFOutput_writeUInt8(out, 0);
}

}  // extern "C"
