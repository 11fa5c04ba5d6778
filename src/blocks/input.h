/* input.h -- SWFInput: byte source over a file, a memory buffer or a
 * buffered non-seekable stream. */
#ifndef TULO_INPUT_H
#define TULO_INPUT_H
#include "libtulo.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SWFInput_s {
  void (*destroy)(SWFInput input);
  int (*getChar)(SWFInput input);
  int (*read)(SWFInput input, unsigned char *buffer, int count);
  void (*seek)(SWFInput input, long offset, int whence);
  int (*eof)(SWFInput input);
  int offset;  /* current position */
  int length;  /* total length as far as known */
  void *data;  /* FILE*, byte array or SWFInputStreamData* */
};

/* The record behind a stream input. */
struct SWFInputStreamData {
  FILE *file;
  unsigned char *buffer;  /* every byte read so far */
};

#ifdef __cplusplus
}

namespace tulo {
// Sends count bytes of input from offset on to the sink.  A tag whose
// length was fixed from these bytes must get all of them: should the input
// end early after all, zeros stand in for the missing ones.
void copyInputBytes(SWFInput input, long offset, long count, SWFByteOutputMethod method, void *data);
}  // namespace tulo
#endif
#endif
