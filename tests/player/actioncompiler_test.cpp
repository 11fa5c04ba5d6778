// Compiled scripts whose leftovers on the player's stack would show: a
// for-in loop left early by break or return must drop the names it has not
// visited, or the caller's expression and the enclosing loop read them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "player.hpp"
#include "testutil.hpp"

namespace {

// Compiles the script into a version 6 movie of one frame and plays it.
void playScript(const char *script, tuloplayer::PlayResult &played) {
  tulotest::resetLibrary();
  SWFMovie movie = newSWFMovieWithVersion(6);
  SWFAction action = compileSWFActionCode(script);
  ASSERT_NE(action, nullptr);
  SWFMovie_add(movie, SWFBLOCK(action));
  SWFMovie_nextFrame(movie);
  played = tuloplayer::play(movie, 1, {});
  destroySWFMovie(movie);
}

TEST(CompiledScriptInPlayer, LeavingForInEarlyCleansTheStack) {
  tuloplayer::PlayResult played;
  ASSERT_NO_FATAL_FAILURE(playScript(R"(
      function findKey(obj, want) { for (var q in obj) { if (obj[q] == want) return q; } return "none"; }
      o = {a: 1, b: 2, c: 3};
      trace("x" + findKey(o, 1) + findKey(o, 2) + "y");
      s = "";
      for (k in o) { for (j in o) { break; } s += k; }
      trace(s.length);
      function g() { for (var q in o) { switch (q) { case "b": return 7; } } return 0; }
      trace(1 + g() * 2);)", played));
  EXPECT_TRUE(tuloplayer::playedCleanly(played));
  EXPECT_EQ(played.traces, (std::vector<std::string>{"xaby", "3", "15"}));
}

TEST(CompiledScriptInPlayer, LeavingNestedWithBodies) {
  tuloplayer::PlayResult played;
  ASSERT_NO_FATAL_FAILURE(playScript(R"(
      o = {a: 1, b: 2, c: 3};
      p = {v: 5};
      q = {w: 7};
      n = 0;
      for (k in o) { n++; with (p) { with (q) { if (n == 2) break; } } }
      trace(n);
      s = "";
      for (i = 0; i < 4; i++) { with (p) { switch (i) { case 1: continue; default: s += v + i; } } }
      trace(s);
      function f() { for (k in o) { with (p) { return v; } } return 0; }
      trace("r" + f());)", played));
  EXPECT_TRUE(tuloplayer::playedCleanly(played));
  EXPECT_EQ(played.traces, (std::vector<std::string>{"2", "578", "r5"}));
}

}  // namespace
