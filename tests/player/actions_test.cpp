// Scripts compiled with compileSWFActionCode and run in the player: each one
// goes into the first frame of a movie, and its trace output must be what
// the script means.  tulo-dump checks every compiled body as well (action
// boundaries, branch targets, the End action), since the player runs
// malformed code without a word.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "../tools/toolrun.hpp"
#include "player.hpp"
#include "testutil.hpp"

namespace {

// One row of kScripts. compileToMovie gets the script, and the test compares traces with
// everything the player traced, in order and number, so a trace that is missing, extra or out of
// place fails the row.
struct ScriptCase {
  // It also becomes part of the scratch directory's name through testName. It must differ from the
  // other rows' names, since gtest refuses two parameterized tests of one name in a suite.
  const char *name;  // also the test's name: letters and digits
  const char *script;
  // One element for each trace call that runs, not for each one written: a trace in a loop adds an
  // element per pass, and trace(arr) of a four-element array adds the single element
  // "10,20,30,40".
  std::vector<std::string> traces;
  // runs() drops the variants below this number. With the default 5 a script runs in all three
  // variants; with 6, as for Closures, the version 5 movie is left out and two remain.
  int minVersion = 5;  // the first movie version whose players give these traces
};

// gtest finds this by argument-dependent lookup when it prints a parameter, so it has to stay in
// the namespace of ScriptCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const ScriptCase &c, std::ostream *os) { *os << c.name; }

// The scripts are raw strings, so a \t in one reaches the script compiler as a backslash and a t,
// while the same \t in an expected trace is already a tab made by C++. A script cannot contain a
// closing parenthesis directly followed by a double quote, which would end the literal. The
// expected values are worked out by hand: 0x1F + 017 is 31 + 15 = 46 because the leading 0 means
// octal, and -1 >>> 28 keeps the top four of 32 one bits, which is 15.
const ScriptCase kScripts[] = {
  {"ArithmeticAndStrings",
   R"(trace(1 + 2 * 3);
      trace((1 + 2) * 3);
      trace(7 / 2);
      trace(7 % 3);
      trace(10 - 4 - 3);
      trace(-5 + 2);
      x = 4;
      trace(-x);
      trace(2.5 * 2);
      trace(1 << 4);
      trace(-16 >> 2);
      trace(-1 >>> 28);
      trace(6 & 3);
      trace(6 | 3);
      trace(6 ^ 3);
      trace(~5);
      trace(0x1F + 017);
      trace("ab" + "cd");
      trace("n=" + 1 + 2);
      trace(1 + 2 + "n");
      trace('single' + "double");
      trace("tab\there");)",
   {"7", "9", "3.5", "1", "3", "-3", "-4", "5", "16", "-4", "15", "2", "7", "5", "-6", "46",
    "abcd", "n=12", "3n", "singledouble", "tab\there"}},

  {"ComparisonsAndIf",
   R"(trace(1 < 2);
      trace(2 < 1);
      trace(2 > 1);
      trace(2 <= 2);
      trace(3 <= 2);
      trace(2 >= 3);
      trace(1 == 1);
      trace(1 != 1);
      trace("a" < "b");
      trace(!true);
      if (1 < 2) trace("then"); else trace("else");
      if (1 > 2) trace("no"); else trace("yes");
      if (0) trace("skipped");
      if (1) if (0) trace("inner"); else trace("dangling");)",
   {"true", "false", "true", "true", "false", "false", "true", "false", "true", "false",
    "then", "yes", "dangling"}},

  // Each call of bump counts in n, so the output shows which operands ran.
  {"AndOrConditionalSideEffects",
   R"(n = 0;
      function bump(v) { n++; return v; }
      trace(bump(false) && bump(true));
      trace(n);
      trace(bump(true) || bump(false));
      trace(n);
      trace(bump(0) || bump("x"));
      trace(n);
      trace(bump(1) && bump("y"));
      trace(n);
      trace(bump(1) ? "yes" : bump("no"));
      trace(n);
      trace(bump(0) ? bump("a") : "b");
      trace(n);)",
   {"false", "1", "true", "2", "x", "4", "y", "6", "yes", "7", "b", "8"}},

  // The code of a || b, a && b and c ? x : y ends with a push that is a
  // branch target; here more pushes follow at once (the next argument, the
  // argument count and the function name; a following operand; a value),
  // which must not swallow that target.
  {"BranchTargetsFollowedByPushes",
   R"(function show(a, b, c) { return a + "|" + b + "|" + c; }
      t = 1;
      f = 0;
      trace(show(t || "r", "m", 5));
      trace(show(f || "r", "m", 5));
      trace(show(1, t || "r", 2));
      trace(show(1, f || "r", 2));
      trace(show(t && "y", 1, 2));
      trace(show(f && "y", 1, 2));
      trace(show(t ? "p" : "q", 1, 2));
      trace(show(f ? "p" : "q", 1, 2));
      trace(show(1, 2, t ? "p" : "q"));
      trace((t || "a") + (f || "b"));
      trace((f ? "x" : "y") + "z");
      o = {};
      o[f || "k"] = "v";
      trace(o.k);
      s = "";
      for (i = 0; i < 3; i++) { s += (i ? "+" : "") + i; }
      trace(s);
      i = 0;
      while ((i < 2 || "") != "") { i++; }
      trace(i);)",
   {"1|m|5", "r|m|5", "1|1|2", "1|r|2", "y|1|2", "0|1|2", "p|1|2", "q|1|2", "1|2|p", "1b",
    "yz", "v", "0+1+2", "2"}},

  {"LoopsBreakContinue",
   R"(s = "";
      i = 0;
      while (i < 10) { i++; if (i == 2) continue; if (i == 5) break; s += i; }
      trace(s);
      s = "";
      i = 0;
      do { i++; if (i >= 3) continue; s += i; } while (i < 3)
      trace(s + "/" + i);
      s = "";
      for (i = 0; i < 6; i++) { if (i == 1) continue; if (i == 4) break; s += i; }
      trace(s + "/" + i);
      n = 0;
      for (;;) { n++; if (n == 3) break; }
      trace(n);
      s = "";
      for (var j = 0; j < 3; j++) s += j;
      trace(s);
      s = "";
      for (i = 0; i < 3; i++) { for (j = 0; j < 3; j++) { if (j == 1) break; s += i + "" + j + ","; } }
      trace(s);
      o = {a: 1, b: 2, c: 3};
      sum = 0;
      for (k in o) { if (k == "b") continue; sum += o[k]; }
      trace(sum);
      cnt = 0;
      for (var k2 in o) { cnt++; if (cnt == 2) break; }
      trace(cnt);
      arr = [5, 6];
      tot = 0;
      for (k in arr) tot += arr[k];
      trace(tot);
      n = 0;
      for (i = 0, j = 10; i < j; i++, j--) n++;
      trace(n + "/" + i + "/" + j);
      i = 0;
      while (i < 3) i++;
      trace(i);
      i = 0;
      do { i++; if (i == 2) break; } while (true)
      trace(i);
      trace("after");)",
   {"134", "12/3", "023/4", "3", "012", "00,10,20,", "4", "2", "11", "5/5/5", "3", "2",
    "after"}},

  {"LoopsLeavingFunctions",
   R"(function firstOver(lim) { for (var i = 0; i < 100; i++) { if (i * i > lim) return i; } return -1; }
      function findKey(obj, want) { for (var q in obj) { if (obj[q] == want) return q; } return "none"; }
      function countTo(obj, stop) { var c = 0; for (var q in obj) { c++; if (c == stop) break; } return c; }
      o = {a: 1, b: 2, c: 3};
      trace(firstOver(50));
      trace(firstOver(100000));
      trace(findKey(o, 2));
      trace(findKey(o, 9));
      trace(countTo(o, 2));
      trace(countTo(o, 9));)",
   {"8", "-1", "b", "none", "2", "3"}},

  // Leaving a for-in loop early must not leave the names not yet visited on
  // the stack, where they would take the place of the caller's values.
  {"LeavingForInKeepsTheStack",
   R"(o = {a: 1, b: 2, c: 3};
      function findKey(obj, want) { for (var q in obj) { if (obj[q] == want) return q; } return "none"; }
      function firstOne(obj) { var c = 0; for (var q in obj) { c++; break; } return c; }
      function show(a, b, c) { return a + "|" + b + "|" + c; }
      trace(show(findKey(o, 2), "y", "z"));
      trace(show(firstOne(o), "y", "z"));)",
   {"b|y|z", "1|y|z"}},

  // Leaving loops, switches and with bodies nested in each other; the
  // function results go into argument lists, where a stack left unbalanced
  // would show.
  {"NestedExits",
   R"(o = {a: 1, b: 2};
      p = {x: 1, y: 2, z: 3};
      function show(a, b, c) { return a + "|" + b + "|" + c; }
      function nested(u, v) { var n = 0; for (var k in u) { for (var j in v) { n++; break; } } return n; }
      trace(show(nested(o, p), "y", "z"));
      function sw(u) { var s = 0; for (var k in u) { switch (u[k]) { case 1: continue; default: s += u[k]; } } return s; }
      trace(show(sw(p), "y", "z"));
      function ret(u) { for (var k in u) { switch (k) { case "y": return k; } } return "none"; }
      trace(show(ret(p), "y", "z"));
      function wr(u) { while (true) { with (u) { return x + y; } } }
      trace(show(wr(p), "y", "z"));
      function wb(u) { var n = 0; for (var k in u) { with (u) { n += x; if (n > 1) break; } } return n; }
      trace(show(wb(p), "y", "z"));
      i = 0;
      s = "";
      do { i++; switch (i) { case 2: continue; default: s += i; } } while (i < 4)
      trace(s);)",
   {"2|y|z", "5|y|z", "y|y|z", "3|y|z", "2|y|z", "134"}},

  {"Switch",
   R"(function sw(v) {
        var r = "";
        switch (v) {
          case 1: r += "one"; break;
          case 2: r += "two";
          case 3: r += "three"; break;
          case "s": r += "string";
          default: r += "other";
        }
        return r;
      }
      function name(v) { switch (v) { case 1: return "one"; default: return "many"; } }
      trace(sw(1));
      trace(sw(2));
      trace(sw(3));
      trace(sw("s"));
      trace(sw(7));
      trace(name(1) + name(2));
      s = "";
      for (i = 0; i < 4; i++) {
        switch (i) { case 1: continue; case 2: s += "two"; break; default: s += i; }
        s += ";";
      }
      trace(s);
      s = "";
      for (i = 0; i < 5; i++) { switch (i) { case 3: break; default: s += i; } }
      trace(s);
      switch (5) { }
      trace("empty");)",
   {"one", "twothree", "three", "stringother", "other", "onemany", "0;two;3;", "0124",
    "empty"}},

  // A default that is not the last case: the cases after it still match.
  {"SwitchDefaultNotLast",
   R"(function sw(v) {
        var r = "";
        switch (v) { case 1: r = "one"; break; default: r = "other"; break; case 2: r = "two"; break; }
        return r;
      }
      trace(sw(1));
      trace(sw(2));
      trace(sw(3));)",
   {"one", "two", "other"}},

  // break and continue inside a with body leave the body as well as the
  // loop around it.
  {"BreakContinueThroughWith",
   R"(o = {a: 1};
      n = 0;
      while (true) { n++; with (o) { if (n == 3) break; a++; } }
      trace(n + "/" + o.a);
      s = "";
      for (i = 0; i < 4; i++) { with (o) { if (i == 1) continue; s += i; } }
      trace(s);
      trace("end");)",
   {"3/3", "023", "end"}},

  {"Functions",
   R"(function add(a, b) { return a + b; }
      function fact(n) { if (n <= 1) return 1; return n * fact(n - 1); }
      function noret() { side = 1; }
      function early(v) { if (v) { return "early"; } return "late"; }
      function bare() { return; }
      trace(add(2, 3));
      trace(fact(5));
      trace(typeof(noret()));
      trace(side);
      trace(early(true));
      trace(early(false));
      trace(typeof(bare()));
      var sq = function (v) { return v * v; };
      trace(sq(7));
      fib = function (n) { return n < 2 ? n : fib(n - 1) + fib(n - 2); };
      trace(fib(10));
      trace(add(add(1, 2), add(3, 4)));
      add(1, 2);
      trace("statement call");)",
   {"5", "120", "undefined", "1", "early", "late", "undefined", "49", "55", "10",
    "statement call"}},

  // A function made inside another one keeps the other's locals (version 6
  // players; version 5 has no closures).
  {"Closures",
   R"(function outer(a) { var inner = function (b) { return a + b; }; return inner(10); }
      function counter() { var n = 0; return function () { n++; return n; }; }
      trace(outer(5));
      c1 = counter();
      c2 = counter();
      c1();
      trace(c1());
      trace(c2());)",
   {"15", "2", "1"}, 6},

  {"WithObjectsArrays",
   R"(o = {a: 1, b: 2};
      with (o) { trace(a + b); a = 10; }
      trace(o.a);
      box = {name: "box", size: 3};
      trace(box.name);
      trace(box["size"]);
      box.size = 4;
      trace(box.size);
      box["color"] = "red";
      trace(box.color);
      arr = [10, 20, 30];
      trace(arr.length);
      trace(arr[1]);
      arr[3] = 40;
      trace(arr.length);
      trace(arr);
      grid = [[1, 2], [3, 4]];
      trace(grid[1][0]);
      nest = {inner: {v: 5}};
      trace(nest.inner.v);
      nest.inner.v = 6;
      trace(nest.inner.v);
      trace(typeof({}));
      trace([]);
      trace(a = b = 3);
      trace(a + b);
      trace((z = 4) + 1);
      trace(z);
      trace(box.q = 7);
      trace(box.q);
      function inside(p) { with (p) { return a * 10; } }
      trace(inside(o));)",
   {"3", "10", "box", "3", "4", "red", "3", "20", "4", "10,20,30,40", "3", "5", "6", "object",
    "", "3", "6", "5", "4", "7", "7", "100"}},

  {"ScopesAndCoercions",
   R"(function f() { var loc = 5; return loc; }
      f();
      trace(typeof(loc));
      function g() { glob = 7; }
      g();
      trace(glob);
      trace("10" < "9");
      trace(1 + "2" * 3);
      trace("5" - 2);
      o = {};
      o.f = function () { return this == o; };
      trace(o.f());
      trace(typeof(undefined));
      i = 0;
      while (i++ < 3) {}
      trace(i);
      for (i = 0; i < 3;) { i++; continue; }
      trace(i);
      do {} while (false)
      switch (2) { case 1 + 1: trace("two"); break; default: trace("no"); }
      fs = [];
      for (i = 0; i < 3; i++) { fs[i] = function () { return i * 10; }; }
      trace(fs[0]());
      x = 5;
      if ((x = 0)) trace("set"); else trace("zero");
      trace(x);
      a = [1, 2, 3];
      delete a[1];
      trace(typeof(a[1]));
      trace(a.length);)",
   {"undefined", "7", "true", "7", "3", "true", "undefined", "4", "3", "two", "30", "zero", "0",
    "undefined", "3"}},

  {"MethodsNewInstanceof",
   R"(o = {v: 2};
      o.twice = function (x) { return x * this.v; };
      trace(o.twice(5));
      trace(o["twice"](6));
      s = "hello";
      trace(s.toUpperCase());
      trace(s.substr(1, 3));
      trace(s.length);
      trace(s.charAt(0));
      list = [3, 1, 2];
      list.push(4);
      trace(list.join("-"));
      function Point(x, y) { this.x = x; this.y = y; }
      Point.prototype.sum = function () { return this.x + this.y; };
      pt = new Point(2, 3);
      trace(pt.sum());
      trace(pt instanceof Point);
      trace(o instanceof Point);
      trace(!(pt instanceof Point));
      made = new Array(1, 2, 3);
      trace(made.length);
      plain = new Object;
      trace(typeof(plain));)",
   {"10", "12", "HELLO", "ell", "5", "h", "3-1-2-4", "5", "true", "false", "false", "3",
    "object"}},

  {"DeleteTypeof",
   R"(o = {a: 1, b: 2};
      delete o.a;
      trace(typeof(o.a));
      trace(o.b);
      k = "b";
      delete o[k];
      trace(typeof(o.b));
      g = 5;
      delete g;
      trace(typeof(g));
      function ff() {}
      trace(typeof(1));
      trace(typeof(1.5));
      trace(typeof("s"));
      trace(typeof(true));
      trace(typeof({}));
      trace(typeof([1]));
      trace(typeof(nothing));
      trace(typeof(ff));)",
   {"undefined", "2", "undefined", "undefined", "number", "number", "string", "boolean",
    "object", "object", "undefined", "function"}},

  {"NullLiteral",
   R"(trace(null);
      trace(typeof(null));
      x = null;
      trace(typeof(x));
      trace(x == nothing);
      function give() { return null; }
      trace(typeof(give()));
      o = {v: null};
      trace(typeof(o.v));)",
   {"null", "null", "null", "true", "null", "null"}},

  {"IncrementsCompoundAssignments",
   R"(x = 5;
      x++;
      trace(x);
      x--;
      trace(x);
      ++x;
      trace(x);
      y = x++;
      trace(y + "," + x);
      y = ++x;
      trace(y + "," + x);
      y = x--;
      trace(y + "," + x);
      y = --x;
      trace(y + "," + x);
      x += 4;
      trace(x);
      x -= 3;
      trace(x);
      x *= 2;
      trace(x);
      x /= 7;
      trace(x);
      x <<= 3;
      trace(x);
      x >>= 1;
      trace(x);
      x |= 3;
      trace(x);
      x &= 6;
      trace(x);
      x = -16;
      x >>>= 28;
      trace(x);
      s = "a";
      s += "b";
      trace(s);
      o = {n: 1};
      o.n++;
      trace(o.n);
      o.n += 5;
      trace(o.n);
      y = o.n++;
      trace(y + "," + o.n);
      y = ++o.n;
      trace(y + "," + o.n);
      y = o.n--;
      trace(y + "," + o.n);
      o.n *= 2;
      trace(o.n);
      a = [1, 2, 3];
      i = 1;
      a[i]++;
      trace(a);
      a[i + 1] += 10;
      trace(a);
      y = a[0]++;
      trace(y + "," + a[0]);
      y = --a[2];
      trace(y + "," + a[2]);
      --a[1];
      trace(a);)",
   {"6", "5", "6", "6,7", "8,8", "8,7", "6,6", "10", "7", "14", "2", "16", "8", "11", "2", "15",
    "ab", "2", "7", "7,8", "9,9", "9,8", "16", "1,3,3", "1,3,13", "1,2", "12,12", "2,2,12"}},

  // Inline assembler blocks: arithmetic, a register, a with body, a loop
  // made of a label and a conditional branch back to it, forward branches
  // over code that must not run, a block inside a loop.
  {"AssemblerBlocks",
   R"(asm { push 'r', 6, 7 multiply setvariable };
      trace(r);
      asm { push 'q', 10 setregister r:1 pop push r:1, 5 add setvariable };
      trace(q);
      o = {v: "in o"};
      asm { push 'o' getvariable with push 'v' getvariable trace end };
      asm { push 's', '' setvariable push 'i', 0 setvariable
            loop:
            push 's', 's' getvariable push 'i' getvariable add setvariable
            push 'i', 'i' getvariable inc setvariable
            push 'i' getvariable push 4 lessthan branchiftrue 'loop' };
      trace(s);
      asm { push true branchiftrue 'skip' push 'not skipped' trace skip: push 'after skip' trace };
      n = 0;
      while (n < 2) { asm { push 'n', 'n' getvariable inc dup push 5 lessthan
                            branchiftrue 'keep' pop push 5 keep: setvariable }; }
      trace(n);)",
   {"42", "15", "in o", "0123", "after skip", "2"}},

  {"BuiltInCalls",
   R"(trace(int(3.7));
      trace(int(-3.7));
      ok = true;
      for (i = 0; i < 50; i++) { r = random(5); if (r < 0 || r > 4 || int(r) != r) ok = false; }
      trace(ok);
      trace(random(1));
      trace(typeof(getTimer()));
      trace(getTimer() >= 0);
      trace(length("hello"));
      word = "hello";
      trace(length(word));
      trace(word.substr(1, 3));
      trace(chr(65));
      trace(ord("a"));
      trace(chr(ord("b") + 1));
      v1 = "found";
      trace(eval("v1"));
      nm = "v";
      trace(eval(nm + "1"));
      trace(concat("con", "cat"));
      trace("done");)",
   {"3", "-3", "true", "0", "number", "true", "5", "5", "ell", "A", "97", "c", "found", "found",
    "concat", "done"}},
};

// The movie file of one script: a movie of the version whose first frame
// runs it.
// Strings go through the constant pool, or are pushed inline when pooled is
// false.
tulotest::Bytes compileToMovie(const char *script, int version, bool pooled,
                              std::string *problem) {
  // The settings below take no movie or action as an argument: they hold for whatever is compiled
  // or created next. So the reset comes first, and the version is set before both
  // compileSWFActionCode and newSWFMovie, which must agree on it.
  tulotest::resetLibrary();
  Tulo_useSWFVersion(version);
  // It has to exist before the compile, so that what the compiler reports ends up in it.
  tulotest::MessageCapture messages;
  Tulo_useConstants(pooled);
  SWFAction action = compileSWFActionCode(script);
  // Pooling goes back on before the null check below, so the early return cannot leave it off for
  // a later test. swf4Movie, for one, never sets this switch itself.
  Tulo_useConstants(1);
  // Messages are copied before the result is looked at, so a failed compile still brings its
  // reasons along. Warnings count as problems too: the callers expect the string to be empty, so a
  // script that compiles with a warning fails its test.
  for (const std::string &e : messages.errors()) *problem += "error: " + e + "\n";
  for (const std::string &w : messages.warnings()) *problem += "warning: " + w + "\n";
  if (!action) {
    *problem += "the script did not compile\n";
    // An empty file is the sign of failure. The callers stop on it with ASSERT_FALSE(file.empty())
    // before anything is written, dumped or played.
    return {};
  }
  // The movie is created only once there is an action to put in it, so the failure path above has
  // nothing to destroy.
  SWFMovie movie = newSWFMovie();
  // The action belongs to the frame that is open when it is added, and nextFrame then closes that
  // frame. Swapping the two lines would move the script out of the first frame.
  SWFMovie_add(movie, SWFBLOCK(action));
  SWFMovie_nextFrame(movie);
  // The bytes are taken while the movie still exists; file holds them on its own, so the movie can
  // be destroyed before the return.
  tulotest::Bytes file = tulotest::movieBytes(movie);
  destroySWFMovie(movie);
  return file;
}

// Each script is run in a version 6 movie with its strings in the constant
// pool, again with them pushed inline (which changes the sizes of pushes and
// branches), and in a version 5 movie, the library's default.
struct Variant { int version; bool pooled; };
// Each entry differs from the first in one setting only, so a script that fails in just one
// variant points to inline pushes or to version 5. A new entry needs a name of its own from
// testName.
const Variant kVariants[] = {{6, true}, {6, false}, {5, true}};

// The fixture holds no state. It exists to carry the parameter type, a script paired with a
// variant, as runs() builds them.
class ScriptInPlayer : public ::testing::TestWithParam<std::tuple<ScriptCase, Variant>> {};

// The first variant adds nothing to the name and the others add what differs: the Switch script
// gives "Switch", "Switch_NoPool" and "Switch_Version5". The result serves as gtest's test name,
// which allows only letters, digits and underscores, and as part of the scratch directory, so the
// variants of a script do not overwrite each other's file.
std::string testName(const ScriptCase &c, Variant v) {
  return std::string(c.name) + (v.pooled ? "" : "_NoPool") + (v.version == 6 ? "" : "_Version5");
}

// Checks one script in three stages: it compiles without a message, tulo-dump finds its bytecode
// well formed, and the player traces what the row expects. The dump comes before the play, so its
// listing can be attached to a wrong trace.
TEST_P(ScriptInPlayer, TracesWhatItMeans) {
  const ScriptCase &c = std::get<0>(GetParam());
  const Variant v = std::get<1>(GetParam());
  std::string problem;
  tulotest::Bytes file = compileToMovie(c.script, v.version, v.pooled, &problem);
  // This one is not fatal, so the messages are shown even when the next line ends the test for
  // lack of a file.
  EXPECT_EQ(problem, "");
  ASSERT_FALSE(file.empty());

  // The compiled body, read back by tulo-dump: every action whole, every
  // branch target and body end on an action boundary, an End action.
  std::string path = tulotest::scratchDir("actions_in_player_" + testName(c, v)) +
                     "/script.swf";
  // The file on disk is for tulo-dump, which takes a path; the player further down gets the same
  // bytes from memory.
  tulotest::writeFile(path, file);
  tulotest::ToolResult listing = tulotest::runTool("tulo-dump", {path});
  // The exit status alone is not relied on: the two searches after it also look for error text
  // within the listing. Here npos means the text is absent, which is what these two want.
  EXPECT_EQ(listing.status, 0) << listing.output;
  EXPECT_EQ(listing.output.find("(error:"), std::string::npos) << listing.output;
  EXPECT_EQ(listing.output.find("tulo-dump: error"), std::string::npos) << listing.output;
  // The sense is reversed here: the text must be found. The leading space and the line break keep
  // it from matching a longer word that merely contains End.
  EXPECT_NE(listing.output.find(" End\n"), std::string::npos) << listing.output;

  // The player is run even if a check of the listing failed, because those are EXPECTs; one run
  // then shows both the malformed code and what it does when played.
  tuloplayer::PlayResult played = tuloplayer::play(file, 1, {});
  // Kept apart from the comparison of traces, so a run that traced the right lines but did not
  // play cleanly still fails.
  EXPECT_TRUE(tuloplayer::playedCleanly(played));
  // The whole vectors are compared, so order and count matter as well as text. The listing is
  // printed on failure to show the bytecode behind the wrong trace.
  EXPECT_EQ(played.traces, c.traces) << listing.output;
}

// Prints the second half of the parameter in failure messages, for example "version 6, inline
// strings". Like the one for ScriptCase, it must share a namespace with its type to be found.
void PrintTo(const Variant &v, std::ostream *os) {
  *os << "version " << v.version << (v.pooled ? ", pooled" : ", inline strings");
}

// Every script with every variant its players support.
std::vector<std::tuple<ScriptCase, Variant>> runs() {
  // The tuples hold copies of the rows, not references into kScripts. The name and script pointers
  // in them still point to string literals, which live as long as the program.
  std::vector<std::tuple<ScriptCase, Variant>> all;
  // Scripts form the outer loop, so the variants of one script run next to each other. Closures,
  // with minVersion 6, passes 6 >= 6 twice and fails 5 >= 6 once, giving two entries.
  for (const ScriptCase &c : kScripts)
    for (const Variant &v : kVariants)
      if (v.version >= c.minVersion) all.emplace_back(c, v);
  return all;
}

// Without the function in the last argument gtest would number the tests, and adding a row in the
// middle of kScripts would rename those after it.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptInPlayer, ::testing::ValuesIn(runs()),
    [](const ::testing::TestParamInfo<std::tuple<ScriptCase, Variant>> &info) {
      // The full name of a test becomes, for example,
      // Scripts/ScriptInPlayer.TracesWhatItMeans/Switch_NoPool, which can be given to
      // --gtest_filter.
      return testName(std::get<0>(info.param), std::get<1>(info.param));
    });

// More than 256 strings: the later pool entries are pushed with 16-bit
// indexes.
TEST(ScriptsInPlayer, ManyStrings) {
  // This statement brings in the first two strings of the pool, "t" and the empty string, as
  // entries 0 and 1. The index expected in the listing below depends on it.
  std::string script = "t = \"\";\n";
  std::string expected;
  // Every word is different, so each needs its own pool entry, while "t" is repeated in every
  // statement and must share one. Word k lands at index k + 2: "w253," is 255, the last index that
  // fits in a byte, and "w254," is 256, the first that needs two.
  for (int k = 0; k < 300; ++k) {
    script += "t += \"w" + std::to_string(k) + ",\";\n";
    expected += "w" + std::to_string(k) + ",";
  }
  // A single trace at the end makes the expected output one long element, from "w0,w1," to
  // "w299,", with the last comma kept.
  script += "trace(t);\n";
  std::string problem;
  // Pooling has to be on here, since strings pushed inline have no index to test.
  tulotest::Bytes file = compileToMovie(script.c_str(), 6, true, &problem);
  EXPECT_EQ(problem, "");
  ASSERT_FALSE(file.empty());
  std::string path = tulotest::scratchDir("actions_in_player_ManyStrings") + "/script.swf";
  tulotest::writeFile(path, file);
  tulotest::ToolResult listing = tulotest::runTool("tulo-dump", {path});
  EXPECT_EQ(listing.status, 0) << listing.output;
  // 299 + 2 = 301. This shows that the last word really went through the pool with an index above
  // 255; the traces alone would also be right if it had been pushed inline. A different count of
  // strings before the words, or "t" stored more than once, would change the number.
  EXPECT_NE(listing.output.find("Push constant 301 \"w299,\""), std::string::npos) << listing.output;
  tuloplayer::PlayResult played = tuloplayer::play(file, 1, {});
  EXPECT_TRUE(tuloplayer::playedCleanly(played));
  // An index cut to one byte would fetch an earlier entry, 301 becoming 45, which is "w43,".
  // Comparing the whole text catches that for any of the words.
  EXPECT_EQ(played.traces, std::vector<std::string>{expected});
}

// --- the SWF4 dialect -------------------------------------------------------------

// Scripts compiled with the version setting 4 and played as SWF4 movies.
// To a version-4 player every value is a string that arithmetic reads as a
// number, and a comparison or a logical operator gives 1 or 0.
struct Swf4Case {
  // Like ScriptCase, it names the test and the scratch directory, so it must be unique within
  // kSwf4Scripts and keep to letters and digits.
  const char *name;
  const char *script;
  std::vector<std::string> traces;
};

// A separate overload is needed because the two case types are unrelated; it makes gtest print the
// script's name instead of the struct's bytes.
void PrintTo(const Swf4Case &c, std::ostream *os) { *os << c.name; }

// The operators differ from those in kScripts. + always adds, so "3" + "4" is 7, and & joins: "n="
// & 1 + 2 adds first and gives "n=3". == compares as numbers and === as strings, so "10" and
// "10.0" are equal to the first and different to the second. <=> gives 1 when the left string
// sorts before the right one. substr counts from 1 here, so substr("hello", 2, 3) is "ell", while
// the substr method in kScripts reaches the same text from 1, counting from 0.
const Swf4Case kSwf4Scripts[] = {
  {"Variables",
   R"(x = 5;
      trace(x);
      name = "x";
      trace(valueOf(name));
      /:top = "root";
      trace(top);
      trace(/:top);
      a = b = 7;
      trace(a & "," & b);
      "c" = 9;
      trace(c);
      n = 1;
      n++;
      trace(n);
      n += 4;
      trace(n);
      n *= 2;
      trace(n);
      n -= 2;
      n /= 2;
      trace(n);
      trace(++n);
      trace(n);
      trace(--n);
      m = n = 3;
      trace(m + n);)",
   {"5", "5", "root", "root", "7,7", "9", "2", "6", "12", "5", "6", "6", "5", "6"}},

  {"Arithmetic",
   R"(trace(1 + 2 * 3);
      trace((1 + 2) * 3);
      trace(7 / 2);
      trace(10 - 4 - 3);
      trace(-5 + 2);
      x = 4;
      trace(-x);
      trace(- -x);
      trace(2.5 * 2);
      trace("3" + "4");
      trace(int(3.7));
      trace(1 < 2);
      trace(2 < 1);
      trace(2 > 1);
      trace(2 <= 2);
      trace(3 >= 4);
      trace(1 == 1.0);
      trace(1 != 1);
      trace(!0);
      trace(1 && 0);
      trace(0 || 1);
      trace(1 ? "yes" : "no");
      trace(0 ? "yes" : 2 > 1 ? "second" : "no");)",
   {"7", "9", "3.5", "3", "-3", "-4", "4", "5", "7", "3", "1", "0", "1", "1", "0", "1", "0",
    "1", "0", "1", "yes", "second"}},

  {"StringOperators",
   R"(s = "ab" & "cd";
      trace(s);
      trace(length(s));
      trace(substr("hello", 2, 3));
      trace(concat("con", "cat"));
      trace(chr(65));
      trace(ord("a"));
      trace("a" === "a");
      trace("a" !== "a");
      trace("abc" <=> "abd");
      trace("b" <=> "a");
      trace("10" === "10.0");
      trace("10" == "10.0");
      trace("n=" & 1 + 2);)",
   {"abcd", "4", "ell", "concat", "A", "97", "1", "0", "1", "0", "0", "1", "n=3"}},

  // continue runs a for loop's update and a do loop's test.
  {"IfWhileFor",
   R"(s = "";
      i = 0;
      while (i < 10) { i++; if (i == 2) continue; if (i == 5) break; s = s & i; }
      trace(s);
      s = "";
      for (i = 0; i < 6; i++) { if (i == 1) continue; if (i == 4) break; s = s & i; }
      trace(s & "/" & i);
      s = "";
      i = 0;
      do { i++; if (i >= 3) continue; s = s & i; } while (i < 3)
      trace(s & "/" & i);
      if (s == "12") trace("then"); else trace("else");
      if (0) trace("no"); else if (1) trace("else if");
      n = 0;
      for (;;) { n++; if (n == 3) break; }
      trace(n);
      s = "";
      for (i = 0, j = 3; i < j; i++, j--) s = s & i & j;
      trace(s);
      s = "";
      for (i = 0; i < 3; i++) { for (j = 0; j < 3; j++) { if (j == 1) break; s = s & i & j & ","; } }
      trace(s);)",
   {"134", "023/4", "12/3", "then", "else if", "3", "0312", "00,10,20,"}},

  // The second frame, labelled "sub", counts its runs in calls.
  {"FrameCalls",
   R"(calls = 0;
      callFrame("sub");
      trace(calls);
      callFrame(sub);
      callFrame(/:sub);
      trace(calls);
      trace("end");)",
   {"sub ran", "1", "sub ran", "sub ran", "3", "end"}},

  // The clip named "clip" stands at (30, 40).
  {"Properties",
   R"(trace(clip.x);
      trace(/clip.y);
      clip.x = 50;
      trace(getProperty("/clip", "x"));
      clip.x += 5;
      trace(clip.x);
      ++clip.x;
      trace(clip.x);
      trace(++clip.y);
      clip.y -= 1;
      --clip.y;
      trace(clip.y);
      clip.xscale = 200;
      trace(clip.xscale);
      trace(clip.name);
      trace(this.currentframe);
      trace(this.totalframes);)",
   {"30", "40", "50", "55", "56", "41", "39", "200", "clip", "1", "3"}},

  {"TellTarget",
   R"(/clip:v = "inside";
      tellTarget("/clip") { trace(v); w = "set in the clip"; };
      trace(/clip:w);
      path = "/clip";
      tellTarget(path) { trace(v & "!"); };
      v = "outside";
      trace(v);
      tellTarget("/clip") { trace(..:v & " and " & v); };)",
   {"inside", "set in the clip", "inside!", "outside", "outside and inside"}},

  // Every frame of the movie has been loaded when the first one runs.
  {"IfFrameLoaded",
   R"(if (frameLoaded(0)) trace("first loaded");
      if (frameLoaded(2)) trace("third loaded"); else trace("third not loaded");
      if (!frameLoaded(1)) trace("second missing");
      n = 0;
      while (!frameLoaded(1)) { n++; if (n > 5) break; }
      trace(n);
      f = 2;
      if (frameLoaded(f)) trace("loaded by expression");
      if (!frameLoaded(f - 1)) trace("missing by expression");
      trace("end");)",
   {"first loaded", "third loaded", "0", "loaded by expression", "end"}},
};

// A version-4 movie of three frames: the first places a clip named "clip"
// at (30, 40) and runs the script, the second (labelled "sub") traces
// "sub ran" and counts its runs in calls, the third is empty.
tulotest::Bytes swf4Movie(const char *script, std::string *problem) {
  // As in compileToMovie, the version is set after the reset and before anything is compiled or
  // created, so both actions and the movie are made for version 4.
  tulotest::resetLibrary();
  Tulo_useSWFVersion(4);
  tulotest::MessageCapture messages;
  SWFAction main = compileSWFActionCode(script);
  // It shares its variables with the main script, which is how FrameCalls sees the count: calls
  // starts at 0, is 1 after the first callFrame and 3 after two more.
  SWFAction sub = compileSWFActionCode("trace(\"sub ran\"); calls = calls + 1;");
  // Both scripts are compiled before the messages are read, so a problem in either one ends up in
  // the string.
  for (const std::string &e : messages.errors()) *problem += "error: " + e + "\n";
  for (const std::string &w : messages.warnings()) *problem += "warning: " + w + "\n";
  if (!main || !sub) {
    *problem += "a script did not compile\n";
    // No movie exists yet to hold the action that did compile, so it has to be destroyed here. On
    // the normal path the actions are added to the movie and not destroyed separately.
    if (main) destroySWFAction(main);
    if (sub) destroySWFAction(sub);
    return {};
  }
  SWFMovie movie = newSWFMovie();
  SWFMovieClip clip = newSWFMovieClip();
  // Closes the clip's only frame, which is empty: the scripts use the clip just for its properties
  // and variables.
  SWFMovieClip_nextFrame(clip);
  // The returned item stands for this placement of the clip, not for the clip itself; the name and
  // position below are set on it.
  SWFDisplayItem item = SWFMovie_add(movie, SWFBLOCK(clip));
  // The scripts reach the clip by this name, as clip.x, "/clip" or /clip:v, and Properties also
  // traces it.
  SWFDisplayItem_setName(item, "clip");
  // Properties relies on these numbers: it expects 30 and 40 first, and its later values follow
  // from them, such as y going 40, 41, 40, 39.
  SWFDisplayItem_moveTo(item, 30, 40);
  // The script goes into the same frame as the clip, before nextFrame closes it, so the clip is
  // there for the script to address.
  SWFMovie_add(movie, SWFBLOCK(main));
  SWFMovie_nextFrame(movie);
  // The label goes to the frame that is open now, the second, because the first was closed just
  // above. callFrame("sub") finds the frame by it.
  SWFMovie_labelFrame(movie, "sub");
  SWFMovie_add(movie, SWFBLOCK(sub));
  // This closes the second frame and the next call adds the empty third one. The scripts depend on
  // the total: Properties expects totalframes to be 3, and IfFrameLoaded asks for frame 2,
  // counting from 0.
  SWFMovie_nextFrame(movie);
  SWFMovie_nextFrame(movie);
  tulotest::Bytes file = tulotest::movieBytes(movie);
  // The movie goes first because it holds a placement of the clip; the clip is destroyed only when
  // nothing here uses it any more.
  destroySWFMovie(movie);
  destroySWFMovieClip(clip);
  return file;
}

// Its parameter is the bare row, with no variant: these scripts run once each, as version 4 movies
// with the library's settings after a reset.
class Swf4ScriptInPlayer : public ::testing::TestWithParam<Swf4Case> {};

// Follows the same three stages as the test of ScriptInPlayer, with the movie built by swf4Movie
// and a check of its version added.
TEST_P(Swf4ScriptInPlayer, TracesWhatItMeans) {
  const Swf4Case &c = GetParam();
  std::string problem;
  tulotest::Bytes file = swf4Movie(c.script, &problem);
  EXPECT_EQ(problem, "");
  ASSERT_FALSE(file.empty());
  // An SWF file starts with a three-byte signature, so the version is the byte at index 3. The
  // check is fatal because the expected traces hold only for a version-4 player: a later one would
  // join "3" + "4" into 34.
  ASSERT_EQ(file[3], 4);  // the movie's version

  // The prefix differs from the one used for kScripts, so a name that appears in both tables would
  // still get two directories.
  std::string path = tulotest::scratchDir(std::string("swf4_in_player_") + c.name) + "/script.swf";
  tulotest::writeFile(path, file);
  tulotest::ToolResult listing = tulotest::runTool("tulo-dump", {path});
  EXPECT_EQ(listing.status, 0) << listing.output;
  // The dump may report trouble in the text of the listing, so both forms of error message are
  // searched for as well as the status being checked.
  EXPECT_EQ(listing.output.find("(error:"), std::string::npos) << listing.output;
  EXPECT_EQ(listing.output.find("tulo-dump: error"), std::string::npos) << listing.output;

  // "sub ran" is expected only in FrameCalls, where the script calls the second frame. In the
  // other cases it would be an extra trace, so they also check that the run does not go on into
  // that frame.
  tuloplayer::PlayResult played = tuloplayer::play(file, 1, {});
  EXPECT_TRUE(tuloplayer::playedCleanly(played));
  EXPECT_EQ(played.traces, c.traces) << listing.output;
}

// The prefix Scripts can be used again because it is combined with the suite's name, which differs
// from that of the first instantiation.
INSTANTIATE_TEST_SUITE_P(Scripts, Swf4ScriptInPlayer, ::testing::ValuesIn(kSwf4Scripts),
                         [](const ::testing::TestParamInfo<Swf4Case> &info) {
                           // The row's name is enough here, as there are no variants to tell
                           // apart: TellTarget becomes
                           // Scripts/Swf4ScriptInPlayer.TracesWhatItMeans/TellTarget.
                           return std::string(info.param.name);
                         });

// tulo-compile's movie plays the script, on a stage of the size asked for.
TEST(TuloCompileInPlayer, MovieRunsTheScript) {
  // The tool is run in this directory, so it can be given the bare name hello.as. No output name
  // is passed; the test expects the movie beside the source, as hello.swf.
  std::string dir = tulotest::scratchDir("tulo_compile_in_player");
  // Covers a function definition and a call of it besides a plain trace; twice(21) must give the
  // 42 expected below.
  const std::string script = "function twice(v) { return v * 2; }\ntrace(\"from the tool\");\n"
                             "trace(twice(21));\n";
  tulotest::writeFile(dir + "/hello.as", tulotest::Bytes(script.begin(), script.end()));
  tulotest::ToolResult r =
      tulotest::runTool("tulo-compile", {"-v", "6", "--size", "200x100", "hello.as"}, dir);
  // Fatal, because after a failed run there may be no hello.swf to read.
  ASSERT_EQ(r.status, 0) << r.output;
  tuloplayer::PlayResult played = tuloplayer::play(tulotest::readFile(dir + "/hello.swf"), 1, {});
  EXPECT_TRUE(tuloplayer::playedCleanly(played));
  // The extra parentheses are needed: the preprocessor does not treat braces as grouping, so the
  // comma in the list would otherwise split it into two macro arguments.
  EXPECT_EQ(played.traces, (std::vector<std::string>{"from the tool", "42"}));
  // Width and height are given different values, so a tool that swapped the two parts of 200x100
  // would fail both checks.
  EXPECT_EQ(played.width, 200);
  EXPECT_EQ(played.height, 100);
}

}  // namespace
