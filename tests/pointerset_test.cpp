// The pointer set, against std::set as the model: long runs of inserts,
// lookups and erasures over a few hundred pointers, so that runs of
// neighbouring slots form, wrap around the array's end and are cut in the
// middle, while the array doubles.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "pointerset.h"

namespace {

TEST(PointerSet, AgreesWithASetThroughInsertsAndErasures) {
  std::vector<int> targets(300);
  std::vector<const void *> pointers;
  for (int &t : targets) pointers.push_back(&t);
  tulo::PointerSet set;
  std::set<const void *> model;
  uint32_t seed = 1;
  for (int step = 0; step < 200000; ++step) {
    seed = seed * 1103515245u + 12345u;
    const void *p = pointers[(seed >> 8) % pointers.size()];
    switch ((seed >> 24) % 3) {
      case 0: ASSERT_EQ(set.insert(p), model.insert(p).second) << "step " << step; break;
      case 1: ASSERT_EQ(set.erase(p), model.erase(p) == 1) << "step " << step; break;
      default: ASSERT_EQ(set.contains(p), model.count(p) == 1) << "step " << step; break;
    }
    ASSERT_EQ(set.size(), model.size());
  }
  for (const void *p : pointers) EXPECT_EQ(set.contains(p), model.count(p) == 1);
  EXPECT_FALSE(set.contains(nullptr));
}

TEST(PointerSet, EmptySetHoldsNothing) {
  tulo::PointerSet set;
  int x = 0;
  EXPECT_FALSE(set.contains(&x));
  EXPECT_FALSE(set.erase(&x));
  EXPECT_EQ(set.size(), 0u);
}

}  // namespace
