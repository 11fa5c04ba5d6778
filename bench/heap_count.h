// heap_count.h -- counts the bytes of heap in use and their peak, by
// standing in for malloc and its kin in the benchmark program (the library
// and libpng call the program's).  Include it in one source file of a
// program only.  Sizes are what the allocator really hands out
// (malloc_usable_size), so a figure includes its rounding.
#ifndef TULO_BENCH_HEAP_COUNT_H
#define TULO_BENCH_HEAP_COUNT_H

#include <malloc.h>

#include <cerrno>
#include <cstddef>

extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
void __libc_free(void *);
}

namespace heapcount {
inline long long gInUse = 0;
inline long long gPeak = 0;
inline void added(void *p) {
  if (!p) return;
  gInUse += static_cast<long long>(malloc_usable_size(p));
  if (gInUse > gPeak) gPeak = gInUse;
}
inline void removed(void *p) {
  if (p) gInUse -= static_cast<long long>(malloc_usable_size(p));
}
// Starts a new peak from what is in use now.
inline void resetPeak() { gPeak = gInUse; }
}  // namespace heapcount

extern "C" {
void *malloc(size_t n) {
  void *p = __libc_malloc(n);
  heapcount::added(p);
  return p;
}
void *calloc(size_t n, size_t size) {
  void *p = __libc_calloc(n, size);
  heapcount::added(p);
  return p;
}
void *realloc(void *old, size_t n) {
  heapcount::removed(old);
  void *p = __libc_realloc(old, n);
  if (p) heapcount::added(p);
  else heapcount::added(old);  // a failed realloc keeps the old block
  return p;
}
void free(void *p) {
  heapcount::removed(p);
  __libc_free(p);
}
void *memalign(size_t alignment, size_t n) {
  void *p = __libc_memalign(alignment, n);
  heapcount::added(p);
  return p;
}
void *aligned_alloc(size_t alignment, size_t n) { return memalign(alignment, n); }
int posix_memalign(void **out, size_t alignment, size_t n) {
  void *p = memalign(alignment, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
}

#endif
