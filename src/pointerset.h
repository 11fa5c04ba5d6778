/* pointerset.h -- internal: a set of pointers for the passes that record
 * each block or character once. */
#ifndef TULO_POINTERSET_H
#define TULO_POINTERSET_H

#ifdef __cplusplus
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "tulo.h"

namespace tulo {

// Open addressing with linear probing in one array whose size is a power of
// two, at most half full: a lookup is one probe or a few neighbouring ones,
// and an insertion allocates only when the array doubles.  A movie of many
// characters asks such a set several times per character, and a set of
// nodes would cost an allocation and a cache miss more each time.  Null is
// never a member (it marks a free slot).  A failed allocation ends the
// process (outOfMemory).
class PointerSet {
 public:
  PointerSet() = default;
  ~PointerSet() { std::free(slots_); }
  PointerSet(const PointerSet &) = delete;
  PointerSet &operator=(const PointerSet &) = delete;

  size_t size() const { return size_; }

  bool contains(const void *p) const {
    if (size_ == 0 || !p) return false;
    for (size_t i = home(p);; i = (i + 1) & mask_) {
      if (slots_[i] == p) return true;
      if (!slots_[i]) return false;
    }
  }

  // True when p was not a member.
  bool insert(const void *p) {
    if (2 * (size_ + 1) > capacity()) grow();
    size_t i = home(p);
    for (; slots_[i]; i = (i + 1) & mask_)
      if (slots_[i] == p) return false;
    slots_[i] = p;
    ++size_;
    return true;
  }

  // True when p was a member.  The members after it in its run move back
  // into the gap where their probe passes it, so lookups never stop short.
  bool erase(const void *p) {
    if (size_ == 0 || !p) return false;
    size_t i = home(p);
    for (; slots_[i] != p; i = (i + 1) & mask_)
      if (!slots_[i]) return false;
    for (size_t j = (i + 1) & mask_; slots_[j]; j = (j + 1) & mask_) {
      const size_t k = home(slots_[j]);
      // slots_[j] stays if its home lies cyclically in (i, j].
      const bool stays = i <= j ? (i < k && k <= j) : (i < k || k <= j);
      if (stays) continue;
      slots_[i] = slots_[j];
      i = j;
    }
    slots_[i] = nullptr;
    --size_;
    return true;
  }

 private:
  static constexpr size_t kFirstCapacity = 16;

  size_t capacity() const { return slots_ ? mask_ + 1 : 0; }

  // Pointers are aligned and often a fixed distance apart: the bits are
  // mixed (the 64-bit finaliser of MurmurHash3) before the low ones pick the slot.
  size_t home(const void *p) const {
    uint64_t x = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    return static_cast<size_t>(x) & mask_;
  }

  void grow() {
    const size_t oldCapacity = capacity();
    const void **old = slots_;
    const size_t grown = oldCapacity ? 2 * oldCapacity : kFirstCapacity;
    slots_ = static_cast<const void **>(std::calloc(grown, sizeof *slots_));
    if (!slots_) outOfMemory();
    mask_ = grown - 1;
    for (size_t i = 0; i < oldCapacity; ++i) {
      if (!old[i]) continue;
      size_t j = home(old[i]);
      while (slots_[j]) j = (j + 1) & mask_;
      slots_[j] = old[i];
    }
    std::free(old);
  }

  const void **slots_ = nullptr;
  size_t mask_ = 0;
  size_t size_ = 0;
};

}  // namespace tulo
#endif
#endif
