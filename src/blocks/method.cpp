// method.cpp -- byte sinks: to a stdio stream, to an output buffer, the
// little-endian multi-byte writes that block writers send straight to a
// sink, and the run sinks that take a pointer and a length.
//
// Block writers hand their bytes on in runs (tulo::sendBytes): the
// library's own sinks take a run in one piece, a host's byte sink still
// gets one call per byte.
#include "blocks/method.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "blocks/output.h"
#include "tulo.h"

namespace tulo {

void RunSink::put(int b, void *self) {
  auto *sink = static_cast<RunSink *>(self);
  if (sink->used_ == kGather) sink->flush();
  sink->pending_[sink->used_++] = static_cast<unsigned char>(b & 0xff);
}

void RunSink::write(const unsigned char *bytes, size_t n) {
  if (n < kGather - used_) {
    std::memcpy(pending_ + used_, bytes, n);
    used_ += n;
    return;
  }
  flush();
  // The sink takes an int length: a longer run goes in pieces.
  while (n > 0) {
    const size_t piece = std::min<size_t>(n, INT_MAX);
    method_(bytes, static_cast<int>(piece), data_);
    bytes += piece;
    n -= piece;
  }
}

void RunSink::flush() {
  if (used_ == 0) return;
  method_(pending_, static_cast<int>(used_), data_);
  used_ = 0;
}

void sendBytes(SWFByteOutputMethod method, void *data, const unsigned char *bytes, size_t n) {
  if (n == 0) return;
  if (method == SWFOutputMethod) {
    SWFOutput out = static_cast<SWFOutput>(data);
    // The common case: aligned, with room (and the spare byte) left.
    if (out->bitpos == 0 && static_cast<size_t>(out->free) > n) {
      if (n <= 8) {
        for (size_t i = 0; i < n; ++i) out->pos[i] = bytes[i];
      } else {
        std::memcpy(out->pos, bytes, n);
      }
      out->pos += n;
      out->free -= static_cast<int>(n);
      return;
    }
    SWFOutput_byteAlign(out);
    // writeBuffer takes an int count.
    while (n > 0) {
      const size_t piece = std::min<size_t>(n, INT_MAX / 2);
      SWFOutput_writeBuffer(out, reinterpret_cast<char *>(const_cast<unsigned char *>(bytes)),
                            static_cast<int>(piece));
      bytes += piece;
      n -= piece;
    }
  } else if (method == RunSink::put) {
    static_cast<RunSink *>(data)->write(bytes, n);
  } else if (method == fileOutputMethod) {
    std::fwrite(bytes, 1, n, static_cast<FILE *>(data));
  } else {
    for (size_t i = 0; i < n; ++i) method(bytes[i], data);
  }
}

size_t sendOutput(SWFOutput out, SWFByteOutputMethod method, void *data, size_t limit) {
  size_t sent = 0;
  for (SWFOutput node = out; node && sent < limit; node = node->next) {
    SWFOutput_byteAlign(node);
    const size_t n = std::min(static_cast<size_t>(node->pos - node->buffer), limit - sent);
    sendBytes(method, data, node->buffer, n);
    sent += n;
  }
  return sent;
}

void sendZeros(SWFByteOutputMethod method, void *data, size_t n) {
  static const unsigned char kZeros[256] = {};
  while (n > 0) {
    const size_t piece = std::min(n, sizeof kZeros);
    sendBytes(method, data, kZeros, piece);
    n -= piece;
  }
}

}  // namespace tulo

extern "C" {

void fileOutputMethod(int b, void *data) {
  // Write errors are found by the caller with ferror (see SWFMovie_save).
  std::fputc(b & 0xff, static_cast<FILE *>(data));
}

void SWFOutputMethod(int i, void *data) { SWFOutput_writeUInt8(static_cast<SWFOutput>(data), i & 0xff); }

void fileRunOutputMethod(const unsigned char *bytes, int length, void *data) {
  if (length > 0) std::fwrite(bytes, 1, static_cast<size_t>(length), static_cast<FILE *>(data));
}

void SWFOutputRunMethod(const unsigned char *bytes, int length, void *data) {
  if (length > 0) tulo::sendBytes(SWFOutputMethod, data, bytes, static_cast<size_t>(length));
}

void methodWriteUInt16(int i, SWFByteOutputMethod method, void *data) {
  const uint32_t v = static_cast<uint32_t>(i);
  const unsigned char bytes[2] = {static_cast<unsigned char>(v & 0xff), static_cast<unsigned char>((v >> 8) & 0xff)};
  tulo::sendBytes(method, data, bytes, sizeof bytes);
}

void methodWriteUInt32(int i, SWFByteOutputMethod method, void *data) {
  const uint32_t v = static_cast<uint32_t>(i);  // two's complement for negatives
  unsigned char bytes[4];
  for (int k = 0; k < 4; ++k) bytes[k] = static_cast<unsigned char>((v >> (8 * k)) & 0xff);
  tulo::sendBytes(method, data, bytes, sizeof bytes);
}

}  // extern "C"
