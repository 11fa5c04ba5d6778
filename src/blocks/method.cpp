// method.cpp -- byte sinks: to a stdio stream, to an output buffer, and the
// little-endian multi-byte writes that block writers send straight to a sink.
#include "tulo.h"

#include <cstdint>
#include <cstdio>

extern "C" {

void fileOutputMethod(int b, void *data) {
  // Write errors are found by the caller with ferror (see SWFMovie_save).
  std::fputc(b & 0xff, static_cast<FILE *>(data));
}

void SWFOutputMethod(int i, void *data) { SWFOutput_writeUInt8(static_cast<SWFOutput>(data), i & 0xff); }

void methodWriteUInt16(int i, SWFByteOutputMethod method, void *data) {
  const uint32_t v = static_cast<uint32_t>(i);
  method(static_cast<int>(v & 0xff), data);
  method(static_cast<int>((v >> 8) & 0xff), data);
}

void methodWriteUInt32(int i, SWFByteOutputMethod method, void *data) {
  const uint32_t v = static_cast<uint32_t>(i);  // two's complement for negatives
  for (int shift = 0; shift < 32; shift += 8) method(static_cast<int>((v >> shift) & 0xff), data);
}

}  // extern "C"
