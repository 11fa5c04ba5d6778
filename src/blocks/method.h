/* method.h -- internal: moving runs of bytes through the byte sinks. */
#ifndef TULO_METHOD_H
#define TULO_METHOD_H
#include "libtulo.h"

#ifdef __cplusplus
#include <cstddef>

namespace tulo {

// Sends n bytes, in order, to a byte sink.  The library's own sinks
// (SWFOutputMethod, fileOutputMethod, a run sink's adapter) take them in one
// piece; a host's byte sink gets them one call per byte, as its signature
// promises.
void sendBytes(SWFByteOutputMethod method, void *data, const unsigned char *bytes, size_t n);

// Sends at most limit bytes of the buffer's chain (aligning each node, as
// SWFOutput_writeToMethod does) and returns how many were sent.
size_t sendOutput(SWFOutput out, SWFByteOutputMethod method, void *data, size_t limit);

// Sends n zero bytes.
void sendZeros(SWFByteOutputMethod method, void *data, size_t n);

// A run sink behind the byte-sink signature the block writers take: give
// RunSink::put as the method and the RunSink as its data.  Single bytes
// (tag headers, ids) gather in a small buffer; long runs pass straight
// through.  flush() hands on what is gathered; the destructor flushes too.
class RunSink {
 public:
  RunSink(SWFRunOutputMethod method, void *data) : method_(method), data_(data) {}
  ~RunSink() { flush(); }
  RunSink(const RunSink &) = delete;
  RunSink &operator=(const RunSink &) = delete;

  static void put(int b, void *self);
  void write(const unsigned char *bytes, size_t n);
  void flush();

 private:
  static constexpr size_t kGather = 4096;
  SWFRunOutputMethod method_;
  void *data_;
  size_t used_ = 0;
  unsigned char pending_[kGather];
};

}  // namespace tulo
#endif
#endif
