/* tulo.h -- internal header: process-wide settings and helpers shared by
 * every module.  Not installed; hosts include libtulo.h. */
#ifndef TULO_INTERNAL_H
#define TULO_INTERNAL_H

#include "libtulo.h"

#ifdef __cplusplus
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace tulo {

// Twips per pixel at the default scale; also the unit of the frame size
// stored in a new movie, which is not scaled by Tulo_scale.
constexpr float kDefaultScale = 20.0f;
constexpr int kDefaultVersion = 5;
// Half a pixel at the default scale: the quadratic pieces of a cubic then
// stay within about 11 twips of it, well inside one pixel (20 twips).
constexpr int kDefaultCubicThreshold = 10;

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

// A value for a UI16 field of a tag (a depth, a clip depth, a ratio) that
// the field cannot carry is pinned to the nearer end of 0..65535 with a
// warning naming the operation and the field, instead of wrapping onto
// another value.
int checkedUI16(const char *operation, const char *what, int value);

// Completion fixes a block's bytes and length for good.  Every operation
// that changes a block asks this first: for a completed block it warns,
// naming the operation, and returns true, and the caller changes nothing.
bool isFrozen(SWFBlock block, const char *operation);

// NaN and the infinities have no twip value and no fixed-point value.  An
// operation that takes floats from the host asks this first: when any value
// is not finite it reports through SWF_error, naming the operation, and
// returns false, and the caller leaves the drawing or transform unchanged.
bool allFinite(const char *operation, std::initializer_list<double> values);

// toTwips for an operation that refuses what it cannot draw: the twips of
// each value go to twips[] in order.  A value that is not finite is reported
// as allFinite does, one whose twip value lies beyond the int range through
// reportBeyondTwips; the result is then false and the caller changes nothing.
bool checkedTwips(const char *operation, std::initializer_list<float> values, int *twips);

// Reports through SWF_error that a value of the operation lies beyond the
// twips an int holds, so that the call is ignored.
void reportBeyondTwips(const char *operation);

// Beyond this many degrees a float holds no whole degrees any more.
constexpr float kMaxDegrees = 16777216.0f;  // 2^24

// False, after reporting through SWF_error naming the operation, when an
// angle (finite, in degrees) lies beyond kMaxDegrees; the caller then
// changes nothing.
bool anglesInRange(const char *operation, std::initializer_list<float> degrees);

// The SWF version whose layout completed blocks follow: the version of the
// movie being written while SWFMovie_toOutput runs, SWF_versionNum
// otherwise.  A layout that depends on the version reads it here, at
// completion, never SWF_versionNum directly.
int layoutVersion();

// Sets layoutVersion() for the lifetime of the scope (scopes nest).
class LayoutVersionScope {
 public:
  explicit LayoutVersionScope(int version);
  ~LayoutVersionScope();
  LayoutVersionScope(const LayoutVersionScope &) = delete;
  LayoutVersionScope &operator=(const LayoutVersionScope &) = delete;

 private:
  int saved_;
};

}  // namespace tulo
#endif

#endif
