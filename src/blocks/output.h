/* output.h -- SWFOutput: growable, chainable byte buffer with an MSB-first
 * bit writer; the serialisation target of every block. */
#ifndef TULO_OUTPUT_H
#define TULO_OUTPUT_H
#include "libtulo.h"

#ifdef __cplusplus
extern "C" {
#endif

struct SWFOutput_s {
  SWFOutput next;   /* following node of a chain, or null */
  byte *buffer;     /* start of the node's storage, owned */
  byte *pos;        /* where the next byte goes / the byte being filled */
  int buffersize;   /* size of the storage */
  int free;         /* buffersize - (pos - buffer) */
  int bitpos;       /* bits used in the byte at pos, 0..7 */
};

#ifdef __cplusplus
}

#include <memory>
namespace tulo {
struct OutputDeleter {
  void operator()(SWFOutput o) const { if (o) destroySWFOutput(o); }
};
// Owns a temporary output buffer inside a function.
using OutputPtr = std::unique_ptr<SWFOutput_s, OutputDeleter>;
}  // namespace tulo
#endif
#endif
