/* tulo.h -- internal header: process-wide settings and helpers shared by
 * every module.  Not installed; hosts include libtulo.h. */
#ifndef TULO_INTERNAL_H
#define TULO_INTERNAL_H

#include "libtulo.h"

#ifdef __cplusplus
#include <cstdlib>
#include <cstring>

namespace tulo {

// Twips per pixel at the default scale; also the unit of the frame size
// stored in a new movie, which is not scaled by Tulo_scale.
constexpr float kDefaultScale = 20.0f;
constexpr int kDefaultVersion = 5;
constexpr int kDefaultCubicThreshold = 10000;

// Reports through SWF_error and ends the process: the library has no error
// path for a failed allocation, and going on would write through null.
[[noreturn]] void outOfMemory();

// Records are plain C structs allocated with calloc and released with free
// by their destroy operation (destroySWFCharacter frees any character
// record), so every record of the library is allocated here.
template <class T> T *newRecord() {
  void *p = std::calloc(1, sizeof(T));
  if (!p) outOfMemory();
  return static_cast<T *>(p);
}

template <class T> T *allocArray(size_t n) {
  void *p = std::calloc(n ? n : 1, sizeof(T));
  if (!p) outOfMemory();
  return static_cast<T *>(p);
}

template <class T> T *growArray(T *array, size_t n) {
  void *p = std::realloc(array, (n ? n : 1) * sizeof(T));
  if (!p) outOfMemory();
  return static_cast<T *>(p);
}

inline char *dupString(const char *s) {
  if (!s) return nullptr;
  char *d = strdup(s);
  if (!d) outOfMemory();
  return d;
}

// floor(v * Tulo_scale + 0.5): user units to twips, halves rounded up.
int toTwips(float v);

}  // namespace tulo
#endif

#endif
